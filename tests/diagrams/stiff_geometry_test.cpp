// The Stiff geometry through the numbers: the slots of the "Stiff" column, the drawing sizes
// and the column layout, the horizontal scale, "Zoom tout", the scale lines, and the vertices
// of real analyses against meq/L worked out by hand from the published table.
#include "diagrams/stiff/stiff_diagram.h"
#include "diagrams/stiff/stiff_geometry.h"
#include "diagrams/frame/frame_units.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include "kwale_document.h"

#include "tests/support/numbers.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vsq::diagrams {
namespace {

using platform::Point;

// A document of `cells.size()` analyses with the given "Stiff" cells.
engine::Document withStiffCells(const std::vector<std::string>& cells)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    table.setRowCount(static_cast<int>(cells.size()) + 1);
    table.setAnalysisCount(static_cast<int>(cells.size()));
    const int column = table.findColumn(engine::header::stiff);
    for (size_t i = 0; i < cells.size(); ++i)
        table.setCell(static_cast<int>(i) + 1, column, cells[i]);
    return document;
}

// ---- Slots ------------------------------------------------------------------------------------

TEST(StiffSlots, IntegersFrom1To40TheLaterRowWinning)
{
    const engine::Document document = withStiffCells(
        {"3", " 7 ", "0", "41", "abc", "2.5", "-1", "", "3", "40", "26", "1e1"});
    const std::vector<int> slots = stiffSlots(document.table);
    std::vector<int> expected(40, 0);
    expected[3 - 1] = 9; // rows 1 and 9 both name 3: the later one
    expected[7 - 1] = 2;
    expected[40 - 1] = 10;
    expected[26 - 1] = 11; // 26 is a Stiff slot, though not a Schoeller one
    EXPECT_EQ(slots, expected);
    const std::vector<FilledSlot> filled = filledSlots(slots);
    ASSERT_EQ(filled.size(), 4u);
    EXPECT_EQ(filled[0].slot, 3);
    EXPECT_EQ(filled[3].slot, 40);
    EXPECT_EQ(filled[3].row, 10);
}

// ---- Sizes and layout -------------------------------------------------------------------------

TEST(StiffLayout, DrawingSizeOfEachFormat)
{
    const DrawingSize a4 = stiffDrawingSize(StiffFormat::A4, 972);
    EXPECT_EQ(a4.width, 687); // 972 x 210 / 297 = 687.27
    EXPECT_EQ(a4.height, 972);
    EXPECT_EQ(verticalExtent(a4), 1414); // 972000 / 687 = 1414.8
    const DrawingSize square = stiffDrawingSize(StiffFormat::Square, 972);
    EXPECT_EQ(square.width, 972);
    EXPECT_EQ(square.height, 972);
    EXPECT_EQ(verticalExtent(square), 1000);
    // The exported picture at 100 %: 1502 high, 1062 wide.
    EXPECT_EQ(stiffDrawingSize(StiffFormat::A4, 1502).width, 1062);
}

TEST(StiffLayout, ColumnsCountsAndBlockTop)
{
    const struct {
        const char* name;
        int n, pitch, extent;
        bool compact;
        int columns, first, second, top, height, left1, width1, left2;
    } cases[] = {
        // (1414 - 80) / 100 = 13 < 25: two columns of 13 and 12, block (1414 - 1300) / 2.
        {"TwentyFiveOnA4", 25, 100, 1414, false, 2, 13, 12, 57, 1300, 160, 240, 660},
        {"ThirteenOnA4", 13, 100, 1414, false, 1, 13, 0, 57, 1300, 350, 300, 0},
        {"FourteenOnA4", 14, 100, 1414, false, 2, 7, 7, 357, 700, 160, 240, 660},
        {"FortyOnA4", 40, 100, 1414, false, 2, 20, 20, -293, 2000, 160, 240, 660},
        {"NineSquare", 9, 100, 1000, false, 1, 9, 0, 50, 900, 350, 300, 0},
        {"TenSquare", 10, 100, 1000, false, 2, 5, 5, 250, 500, 160, 240, 660},
        {"OddTopTruncated", 3, 100, 1001, false, 1, 3, 0, 350, 300, 350, 300, 0},
        {"PitchFifty", 25, 50, 1414, false, 1, 25, 0, 82, 1250, 350, 300, 0},
        {"PitchSixty", 25, 60, 1414, false, 2, 13, 12, 317, 780, 160, 240, 660}, // 1334 / 60 = 22
        {"PitchZeroIsTheDefault", 25, 0, 1414, false, 2, 13, 12, 57, 1300, 160, 240, 660},
        {"NoneIsOneEmptyColumn", 0, 100, 1414, false, 1, 0, 0, 707, 0, 350, 300, 0},
        // Compact: P' = 150, block 2P' = 300, one column up to 12 polygons.
        {"CompactTwelve", 12, 100, 1414, true, 1, 12, 0, 557, 300, 250, 500, 0},
        {"CompactThirteen", 13, 100, 1414, true, 2, 7, 6, 557, 300, 160, 240, 660},
        {"CompactOddPitch", 5, 101, 1000, true, 1, 5, 0, 349, 302, 250, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StiffLayout l = stiffLayout(c.n, c.pitch, c.extent, c.compact, 12);
        EXPECT_EQ(l.columns, c.columns);
        EXPECT_EQ(l.firstCount, c.first);
        EXPECT_EQ(l.frames[0].count, c.first);
        EXPECT_EQ(l.frames[1].count, c.second);
        EXPECT_EQ(l.blockTop, c.top);
        EXPECT_EQ(l.blockHeight, c.height);
        EXPECT_EQ(l.frames[0].left, c.left1);
        EXPECT_EQ(l.frames[0].width, c.width1);
        if (c.columns == 2) {
            EXPECT_EQ(l.frames[1].left, c.left2);
            EXPECT_EQ(l.frames[1].width, 240);
        }
    }
    // Rows and tops: G = 30 and polygon k at y0 + (k - 1) P; compact G = P' - 20 and every
    // polygon at y0 + 40 - P', title gap 50 instead of 80.
    const StiffLayout plain = stiffLayout(25, 100, 1414, false, 12);
    EXPECT_EQ(plain.rowPitch, 30);
    EXPECT_EQ(plain.titleGap, 80);
    EXPECT_EQ(plain.polygonTop(1), 57);
    EXPECT_EQ(plain.polygonTop(13), 1257);
    EXPECT_EQ(plain.polygonIndex(2, 1), 14);
    const StiffLayout compact = stiffLayout(5, 101, 1000, true, 12);
    EXPECT_EQ(compact.pitch, 151);
    EXPECT_EQ(compact.rowPitch, 131);
    EXPECT_EQ(compact.titleGap, 50);
    EXPECT_EQ(compact.polygonTop(1), 349 + 40 - 151);
    EXPECT_EQ(compact.polygonTop(4), compact.polygonTop(1));
}

TEST(StiffLayout, CompactNameList)
{
    // One column of 12: x0 = 250 - 30 + 200; ye = y0 - 36 (n - k + 2).
    const StiffLayout one = stiffLayout(12, 100, 1414, true, 12);
    EXPECT_EQ(nameListEntry(one, 12, 1, 1, 36), (Point{420, 557 - 36 * 13}));
    EXPECT_EQ(nameListEntry(one, 12, 1, 12, 36), (Point{420, 557 - 36 * 2}));
    // Two columns of 7 and 6: the first column's list above the second's, x0 = c - 30 + 100.
    const StiffLayout two = stiffLayout(13, 100, 1414, true, 12);
    EXPECT_EQ(nameListEntry(two, 13, 1, 7, 36), (Point{230, 557 - 36 * 8}));
    EXPECT_EQ(nameListEntry(two, 13, 2, 1, 36), (Point{730, 557 - 36 * 7}));
    EXPECT_EQ(nameListEntry(two, 13, 2, 6, 36), (Point{730, 557 - 36 * 2}));
}

// ---- Scale ------------------------------------------------------------------------------------

TEST(StiffScale, LengthsFromTheCentreAxis)
{
    const struct {
        double meq, max;
        int width, length;
    } cases[] = {
        {1.5, 3, 300, 75},   {3, 3, 300, 150},  {0, 3, 300, 0},
        {0.25, 3, 300, 12},  // 12.5: the half goes to the even 12
        {0.35, 3, 300, 18},  // 17.5 -> 18
        {4.5, 3, 300, 225},  // beyond the frame's edge at 150
        {1, 3, 240, 40},     {2.2, 7, 500, 79}, // 78.57
        {1, 0, 300, 0},      {1, -2, 300, 0},   // no scale: nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleLength(c.meq, c.width, c.max), c.length) << c.meq << " of " << c.max;
}

TEST(StiffScale, ZoomAllKeepsTheFirstDigit)
{
    const struct {
        double read;
        std::optional<double> max;
    } cases[] = {
        {7.3, 7}, {0.73, 0.7}, {0.7, 0.7}, {12.5, 10}, {9.99, 9}, {250, 200},
        {0.000123, 0.0001}, {1, 1}, {1e-5, std::nullopt}, {0, std::nullopt},
        {-3, std::nullopt}, {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const auto zoomed = zoomAll(c.read);
        ASSERT_EQ(zoomed.has_value(), c.max.has_value());
        if (!zoomed)
            continue;
        EXPECT_TRUE(test::nearRelative(zoomed->max, *c.max, 1e-12));
        EXPECT_TRUE(test::nearRelative(zoomed->step, *c.max / 10, 1e-12));
    }
}

TEST(StiffScale, LinesUpToTheMaximumAndSoundDefaults)
{
    const std::vector<double> half = scaleValues({3, 0.5});
    ASSERT_EQ(half.size(), 7u);
    EXPECT_DOUBLE_EQ(half.back(), 3);
    // 10 x 0.7 is a little above 7 in binary: the last line is still drawn.
    const std::vector<double> zoomed = scaleValues({7, 0.7});
    ASSERT_EQ(zoomed.size(), 11u);
    EXPECT_TRUE(test::nearRelative(zoomed.back(), 7, 1e-12));
    EXPECT_EQ(scaleValues({3, 0.7}).size(), 5u); // 0 to 2.8

    const struct {
        const char* name;
        StiffScale asked, sound;
    } cases[] = {
        {"Defaults", {3, 0.5}, {3, 0.5}},
        {"StepZero", {3, 0}, {3, 0.3}},
        {"StepNegative", {3, -1}, {3, 0.3}},
        {"StepTiny", {3, 1e-9}, {3, 0.3}},     // would draw three billion lines
        {"StepAboveMax", {3, 5}, {3, 5}},     // the centre line alone
        {"MaxZero", {0, 0.5}, {3, 0.5}},
        {"MaxNegative", {-4, 0.5}, {3, 0.5}},
        {"MaxNotANumber", {std::nan(""), 0.5}, {3, 0.5}},
        {"StepInfinite", {3, INFINITY}, {3, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StiffScale s = soundScale(c.asked);
        EXPECT_DOUBLE_EQ(s.max, c.sound.max);
        EXPECT_DOUBLE_EQ(s.step, c.sound.step);
        const size_t lines = scaleValues(s).size();
        EXPECT_GE(lines, 1u);
        EXPECT_LE(lines, static_cast<size_t>(kMostScaleLines) + 1);
    }
}

// ---- Vertices ---------------------------------------------------------------------------------

TEST(StiffVertices, SixCornersAboutTheCentreAxis)
{
    StiffValues v;
    v.meq = {1.5, 2.25, 0.5, 1.2, 3.0, 0};
    v.so4 = 0.25; // 12.5 -> 12
    v.no3 = 0.35; // 17.5 -> 18: scaled apart, 30 in all (0.6 scaled at once gives 30 too)
    v.meq[5] = v.so4 + v.no3;
    const StiffFrame frame{350, 300, 1}; // O = 500
    const auto corners = stiffVertices(v, frame, 57, 30, 3);
    const std::array<Point, 6> expected = {{{500 - 75, 87},
                                            {500 - 112, 117}, // 112.5 -> 112
                                            {500 - 25, 147},
                                            {500 + 12 + 18, 147},
                                            {500 + 150, 117},
                                            {500 + 60, 87}}};
    EXPECT_EQ(corners, expected);
    EXPECT_EQ(vertexXByIon(corners),
              (std::array<int, 6>{425, 388, 475, 560, 650, 530}));
    // On a 687-pixel drawing each length is converted alone: O = 343, 75 -> 51, 112 -> 76,
    // 12 -> 8 and 18 -> 12 (so 20, where 30 at once would give 20 too), rows 87 -> 59.
    const auto pixels = stiffVertices(v, frame, 57, 30, 3, 687);
    EXPECT_EQ(pixels[0], (Point{343 - 51, 59}));
    EXPECT_EQ(pixels[1], (Point{343 - 76, 80}));
    EXPECT_EQ(pixels[3], (Point{343 + 8 + 12, 100}));
    // A value above the maximum lies outside the frame: 4.5 meq/L of Cl at 3 reaches 725.
    v.meq[3] = 4.5;
    const int cl = stiffVertices(v, frame, 57, 30, 3)[5].x;
    EXPECT_EQ(cl, 725);
    EXPECT_GT(cl, frame.left + frame.width);
}

// ---- Real analyses ----------------------------------------------------------------------------

// Milliequivalents by hand: mg/L / (g/mol) x charge, a negative or missing value as nothing.
double meq(double mg, double molarMass, int charge) { return mg > 0 ? mg / molarMass * charge : 0; }

struct HandStiff {
    std::array<double, 6> meq; // Na+K, Ca, Mg, Cl, HCO3, SO4+NO3
    double so4, no3;
};
HandStiff byHand(const test::PublishedTable& t, size_t row)
{
    const auto v = [&](const char* c) { return std::max(0.0, t.value(row, c)); };
    HandStiff h;
    h.so4 = meq(v("SO4"), 96.06, 2);
    h.no3 = meq(v("NO3"), 62.004, 1);
    h.meq = {meq(v("Na"), 22.990, 1) + meq(v("K"), 39.098, 1), meq(v("Ca"), 40.078, 2),
             meq(v("Mg"), 24.305, 2), meq(v("Cl"), 35.453, 1), meq(v("alkalinity"), 61.017, 1),
             h.so4 + h.no3};
    return h;
}

class StiffKwale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_document = new engine::Document;
        ASSERT_TRUE(test::loadKwale(*s_document));
        s_published = new test::PublishedTable(test::kKwalePath);
        // 25 analyses in slots 25 down to 1 from every fifth row, so the slot order is not the
        // row order.
        engine::AnalysisTable& table = s_document->table;
        const int column = table.findColumn(engine::header::stiff);
        for (int k = 1; k <= 25; ++k)
            table.setCell(5 * k, column, std::to_string(26 - k));
    }
    static void TearDownTestSuite()
    {
        delete s_document;
        delete s_published;
        s_document = nullptr;
        s_published = nullptr;
    }
    static engine::Document* s_document;
    static test::PublishedTable* s_published;
    const engine::SpeciesTable m_species;
};
engine::Document* StiffKwale::s_document = nullptr;
test::PublishedTable* StiffKwale::s_published = nullptr;

TEST_F(StiffKwale, ValuesAndVerticesMatchTheHandCalculationOnA4)
{
    StiffDiagram diagram(*s_document, m_species);
    diagram.options().scale = {5, 1};
    test::RecordingCanvas canvas(687, 972);
    diagram.traite_canvas(canvas, 'F', 972, 687);
    const StiffLayout& layout = diagram.layout();
    ASSERT_EQ(layout.columns, 2);
    EXPECT_EQ(layout.frames[0].count, 13);
    EXPECT_EQ(layout.frames[1].count, 12);
    ASSERT_EQ(diagram.drawnPolygons().size(), 25u);

    double largest = 0;
    int k = 0;
    for (const StiffPolygon& p : diagram.drawnPolygons()) {
        ++k;
        SCOPED_TRACE("slot " + std::to_string(p.slot));
        EXPECT_EQ(p.slot, k) << "polygons in slot order";
        EXPECT_EQ(p.row, 5 * (26 - p.slot));
        EXPECT_EQ(p.column, k <= 13 ? 1 : 2);
        EXPECT_EQ(p.k, k <= 13 ? k : k - 13);
        const HandStiff h = byHand(*s_published, static_cast<size_t>(p.row - 1));
        for (size_t i = 0; i < 6; ++i) {
            // Molar masses differ in their fifth digit between tables.
            EXPECT_TRUE(test::nearRelative(p.values.meq[i], h.meq[i], 2e-4)) << i;
            largest = std::max(largest, h.meq[i]);
        }
        // Each vertex by hand: O = c + E / 2 and nint(x E / 10) from it, E = 240; a meq/L
        // value right on a rounding half may fall either way between molar-mass tables.
        const int c = k <= 13 ? 160 : 660, o = c + 120;
        const auto len = [](double x) { return static_cast<int>(std::nearbyint(x * 240 / 10)); };
        const std::array<int, 6> x = vertexXByIon(p.vertices);
        EXPECT_NEAR(x[0], o - len(h.meq[0]), 1);
        EXPECT_NEAR(x[1], o - len(h.meq[1]), 1);
        EXPECT_NEAR(x[2], o - len(h.meq[2]), 1);
        EXPECT_NEAR(x[3], o + len(h.meq[3]), 1);
        EXPECT_NEAR(x[4], o + len(h.meq[4]), 1);
        EXPECT_NEAR(x[5], o + len(h.so4) + len(h.no3), 2);
        // Rows at y0 + (k - 1) 100 + 30, 60, 90 with y0 = 57.
        const int top = 57 + (p.k - 1) * 100;
        EXPECT_EQ(p.vertices[0].y, top + 30);
        EXPECT_EQ(p.vertices[1].y, top + 60);
        EXPECT_EQ(p.vertices[2].y, top + 90);
        EXPECT_EQ(p.vertices[3].y, top + 90);
    }
    ASSERT_TRUE(diagram.readValue().has_value());
    EXPECT_TRUE(test::nearRelative(*diagram.readValue(), largest, 2e-4));

    // The polygons drawn are the vertices converted to the 687-pixel drawing.
    const auto polygons = canvas.ofKind(test::DrawnShape::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 25u);
    const StiffPolygon& first = diagram.drawnPolygons().front();
    EXPECT_EQ(polygons[0]->points[0].y, (57 + 30) * 687 / 1000);
    EXPECT_EQ(polygons[0]->points[1].x,
              toPixels(280, 687) - toPixels(280 - first.vertices[1].x, 687));
}

TEST_F(StiffKwale, ZoomAllFromTheLargestValueRead)
{
    StiffDiagram diagram(*s_document, m_species);
    EXPECT_FALSE(diagram.zoomAll()) << "nothing read before a drawing";
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_TRUE(diagram.readValue().has_value());
    const double read = *diagram.readValue();
    ASSERT_TRUE(diagram.zoomAll());
    const double power = std::pow(10.0, std::floor(std::log10(read)));
    EXPECT_TRUE(test::nearRelative(diagram.options().scale.max,
                                   std::floor(read / power) * power, 1e-9));
    EXPECT_LE(diagram.options().scale.max, read);
    EXPECT_GT(diagram.options().scale.max, read / 10);
}

// ---- Bad input --------------------------------------------------------------------------------

// One analysis in slot 1 with the given ion cells (mg/L).
engine::Document oneAnalysis(const std::vector<std::pair<std::string_view, std::string>>& ions)
{
    engine::Document document = withStiffCells({"1"});
    for (const auto& [ion, text] : ions)
        document.table.setCell(1, document.table.findColumn(ion), text);
    return document;
}

TEST(StiffBadInput, AnAnalysisWithoutIonsIsAFlatPolygonOnTheAxis)
{
    const engine::Document document = oneAnalysis({{engine::header::calcium, "-4"}});
    const engine::SpeciesTable species;
    StiffDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_EQ(diagram.drawnPolygons().size(), 1u);
    for (const Point& p : diagram.drawnPolygons()[0].vertices)
        EXPECT_EQ(p.x, 500);
    EXPECT_EQ(diagram.readValue(), 0.0);
    EXPECT_FALSE(diagram.zoomAll()) << "a value read of 0 leaves the scale";
    EXPECT_DOUBLE_EQ(diagram.options().scale.max, 3);
}

TEST(StiffBadInput, ScalesThatMakeNoSenseDrawWithSoundDefaults)
{
    // 40.078 mg/L of Ca: 2 meq/L, at 100 thousandths left of the axis with the default 3 meq/L.
    const engine::Document document = oneAnalysis({{engine::header::calcium, "40.078"}});
    const engine::SpeciesTable species;
    const struct {
        const char* name;
        StiffScale scale;
        bool refused;
        size_t lines; // vertical scale lines
    } cases[] = {
        {"Defaults", {3, 0.5}, false, 13},
        {"MaxZero", {0, 0.5}, true, 13},
        {"MaxNegative", {-3, 0.5}, true, 13},
        {"StepZero", {3, 0}, true, 21},      // a tenth of 3: 0 to 3 by 0.3
        {"StepNegative", {3, -0.5}, true, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StiffDiagram diagram(document, species);
        diagram.options().scale = c.scale;
        diagram.options().format = StiffFormat::Square;
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        EXPECT_EQ(diagram.scaleRefused(), c.refused);
        ASSERT_EQ(diagram.drawnPolygons().size(), 1u);
        EXPECT_EQ(diagram.drawnPolygons()[0].vertices[1].x, 400);
        size_t vertical = 0;
        for (const auto* l : canvas.ofKind(test::DrawnShape::Kind::Line))
            vertical += l->points[0].x == l->points[1].x;
        EXPECT_EQ(vertical, c.lines);
    }
}

TEST(StiffBadInput, NoSlotWithAnalysesIsToldAndDrawsAnEmptyFrame)
{
    const engine::Document document = withStiffCells({"", "0", "abc"});
    const engine::SpeciesTable species;
    StiffDiagram diagram(document, species);
    test::RecordingCanvas canvas(687, 972);
    diagram.traite_canvas(canvas, 'F', 972, 687);
    EXPECT_TRUE(diagram.noSlotChosen());
    EXPECT_TRUE(diagram.drawnPolygons().empty());
    EXPECT_TRUE(canvas.ofKind(test::DrawnShape::Kind::Polygon).empty());
    EXPECT_FALSE(diagram.readValue().has_value());
    EXPECT_FALSE(canvas.ofKind(test::DrawnShape::Kind::Line).empty()) << "the empty frame";
}

TEST(StiffBadInput, GapsInTheSlotsNeitherHideNorRepeatAnAnalysis)
{
    // Slots 1, 2 and 5: three polygons, rows 1, 3 and 2 in slot order.
    const engine::Document document = withStiffCells({"1", "5", "2"});
    const engine::SpeciesTable species;
    StiffDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_EQ(diagram.drawnPolygons().size(), 3u);
    EXPECT_EQ(diagram.drawnPolygons()[0].row, 1);
    EXPECT_EQ(diagram.drawnPolygons()[1].row, 3);
    EXPECT_EQ(diagram.drawnPolygons()[2].row, 2);
    EXPECT_EQ(diagram.drawnPolygons()[2].slot, 5);
    EXPECT_EQ(diagram.drawnPolygons()[2].k, 3);
}

} // namespace
} // namespace vsq::diagrams

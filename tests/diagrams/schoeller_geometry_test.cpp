// The Schoeller-Berkaloff geometry through the numbers: column limits, levels and graduations
// worked out by hand, the slots of the "Schoeller" column, the sums and points of real
// analyses against meq/L computed independently, slot styles and styled-line marks.
#include "diagrams/schoeller/schoeller_diagram.h"
#include "diagrams/schoeller/schoeller_geometry.h"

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

const SchoellerColumn& column(int index) { return schoellerColumns()[static_cast<size_t>(index)]; }

// ---- Columns, levels and graduations ----------------------------------------------------------

TEST(SchoellerColumns, LimitsOfEachColumn)
{
    const MeqLimits limits; // 0.001 to 300 meq/L
    const struct {
        const char* name;
        int index;
        PlotUnit unit;
        double low, high; // mg/L or meq/L
    } cases[] = {
        {"LeftScale", 0, PlotUnit::Mg, 0.001, 300},
        // 40.1 / 2 = 20.05 mg per meq.
        {"Ca", 1, PlotUnit::Mg, 0.02005, 6015},
        {"Mg", 2, PlotUnit::Mg, 0.01215, 3645},
        {"NaK", 3, PlotUnit::Mg, 0.023, 6900},
        {"Cl", 4, PlotUnit::Mg, 0.0355, 10650},
        {"SO4", 5, PlotUnit::Mg, 0.04805, 14415},
        {"HCO3CO3", 6, PlotUnit::Mg, 0.061, 18300},
        {"NO3", 7, PlotUnit::Mg, 0.062, 18600},
        {"RightScale", 8, PlotUnit::Mg, 0.001, 300},
        {"CaInMeq", 1, PlotUnit::Meq, 0.001, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisLimits a = columnLimits(column(c.index), limits, c.unit);
        EXPECT_TRUE(test::nearRelative(a.low, c.low, 1e-12));
        EXPECT_TRUE(test::nearRelative(a.high, c.high, 1e-12));
    }
    // Left to right every 80 thousandths from 60 to 700; the scales carry no ions.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(column(i).x, 60 + 80 * i);
    EXPECT_TRUE(column(0).scale && column(8).scale);
    EXPECT_EQ(ionColumn(SchoellerIon::NaK).label, "Na+K");
    EXPECT_EQ(ionColumn(SchoellerIon::Hco3Co3).labelOffset, -40);
}

TEST(SchoellerColumns, LevelsOnTheLogarithmicAxis)
{
    const AxisLimits ca{0.02005, 6015};
    const AxisLimits scale{0.001, 300};
    // 980 - nint(log10(v / low) / log10(high / low) x 861), log10(300000) = 5.47712.
    const struct {
        const char* name;
        double value;
        AxisLimits limits;
        int y; // thousandths
    } cases[] = {
        {"CaLow", 0.02005, ca, 980},
        {"CaHigh", 6015, ca, 119},  // 861 levels up: one above the axis top
        {"Ca003", 0.03, ca, 952},   // 27.51 -> 28
        {"Ca01", 0.1, ca, 870},     // 109.71
        {"Ca1000", 1000, ca, 241},  // 738.50 -> 739 (not a half)
        {"Ca7000", 7000, ca, 109},  // beyond the top
        {"Scale1", 1, scale, 508},  // 471.60
        {"Scale200", 200, scale, 147},
        {"BelowLow", 0.0005, scale, 1027}, // 980 + 47.32: below the axis
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto y = levelOf(c.value, c.limits);
        ASSERT_TRUE(y.has_value());
        EXPECT_EQ(*y, c.y);
    }
    EXPECT_FALSE(levelOf(0, scale));
    EXPECT_FALSE(levelOf(-3, scale));
    EXPECT_FALSE(levelOf(std::nan(""), scale));
    EXPECT_FALSE(levelOf(1, {0, 300}));
    EXPECT_FALSE(levelOf(1, {300, 300}));
    EXPECT_FALSE(levelOf(1, {500, 300}));
}

TEST(SchoellerColumns, OneLevelIsOneMeqValueInEveryColumn)
{
    // A meq/L value on a scale and the same value times the column's weight in mg/L on an ion
    // column sit at the same level.
    const MeqLimits limits;
    for (int i = 1; i <= kIonColumnCount; ++i) {
        const AxisLimits ion = columnLimits(column(i), limits, PlotUnit::Mg);
        for (double meq : {0.0013, 0.05, 0.7, 2.5, 31.0, 299.0})
            EXPECT_EQ(levelOf(meq * column(i).weight, ion), levelOf(meq, {0.001, 300}))
                << column(i).label << " " << meq;
    }
}

TEST(SchoellerColumns, CalciumGraduationsFromTheirFirstTick)
{
    const ColumnGraduations g = columnGraduations({0.02005, 6015});
    ASSERT_GE(g.ticks.size(), 10u);
    // 0.02 is not above 0.02005: the first long tick is 0.03, its short ticks 0.04 to 0.09,
    // then 0.1 long and 0.2 short.
    const struct {
        double value;
        bool major;
        int y;
    } first[] = {{0.03, true, 952},  {0.04, false, 933}, {0.05, false, 0}, {0.06, false, 0},
                 {0.07, false, 0},   {0.08, false, 0},   {0.09, false, 877}, {0.1, true, 870},
                 {0.2, false, 823}};
    for (size_t i = 0; i < std::size(first); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(g.ticks[i].value, first[i].value);
        EXPECT_EQ(g.ticks[i].major, first[i].major);
        if (first[i].y != 0) {
            EXPECT_EQ(g.ticks[i].y, first[i].y);
        }
    }
    // Long ticks: 0.03, 0.1, 1, 10, 100, 1000; 7000 is past the top and not drawn; the last
    // value graduated is 6000, one level above the axis top.
    std::vector<double> majors;
    for (const Graduation& t : g.ticks)
        if (t.major)
            majors.push_back(t.value);
    EXPECT_EQ(majors, (std::vector<double>{0.03, 0.1, 1, 10, 100, 1000}));
    ASSERT_TRUE(g.last.has_value());
    EXPECT_DOUBLE_EQ(g.last->value, 6000);
    EXPECT_EQ(g.last->y, 119);
    for (const Graduation& t : g.ticks) {
        EXPECT_GE(t.y, kSchoellerTop - 1);
        EXPECT_LE(t.y, kSchoellerBottom);
    }
    // Figures as the graduations write them.
    EXPECT_EQ(graduationText(0.03, '.'), "0.03");
    EXPECT_EQ(graduationText(0.07, ','), "0,07");
    EXPECT_EQ(graduationText(6000, '.'), "6000");
}

TEST(SchoellerColumns, GraduationsOfOtherLimits)
{
    const struct {
        const char* name;
        AxisLimits limits;
        double firstMajor;
        double last;
        size_t majors;
    } cases[] = {
        // A round lower limit is not above itself: the scale starts at 0.002.
        {"MeqScale", {0.001, 300}, 0.002, 300, 6},
        {"NarrowDecade", {2.5, 8}, 3, 8, 1},
        {"Sulphate", {0.04805, 14415}, 0.05, 10000, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnGraduations g = columnGraduations(c.limits);
        ASSERT_FALSE(g.ticks.empty());
        EXPECT_DOUBLE_EQ(g.ticks.front().value, c.firstMajor);
        EXPECT_TRUE(g.ticks.front().major);
        ASSERT_TRUE(g.last.has_value());
        EXPECT_DOUBLE_EQ(g.last->value, c.last);
        size_t majors = 0;
        for (const Graduation& t : g.ticks)
            majors += t.major;
        EXPECT_EQ(majors, c.majors);
    }
    // Limits that make no scale give no graduation, and a huge range stops at 10^11.
    EXPECT_TRUE(columnGraduations({0, 300}).ticks.empty());
    EXPECT_TRUE(columnGraduations({300, 3}).ticks.empty());
    EXPECT_LE(columnGraduations({1e-3, 1e300}).ticks.size(), 200u);
}

// ---- Slots ------------------------------------------------------------------------------------

// A document of `cells.size()` analyses with the given "Schoeller" cells.
engine::Document withSchoellerCells(const std::vector<std::string>& cells)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    table.setRowCount(static_cast<int>(cells.size()) + 1);
    table.setAnalysisCount(static_cast<int>(cells.size()));
    const int column = table.findColumn(engine::header::schoeller);
    for (size_t i = 0; i < cells.size(); ++i)
        table.setCell(static_cast<int>(i) + 1, column, cells[i]);
    return document;
}

TEST(SchoellerSlots, IntegersFrom1To25TheLaterRowWinning)
{
    const engine::Document document = withSchoellerCells(
        {"3", " 7 ", "0", "26", "abc", "2.5", "-1", "", "3", "25", "1e1", "007"});
    const auto rows = schoellerSlots(document.table);
    std::array<int, kSchoellerSlotCount> expected{};
    expected[3 - 1] = 9;   // rows 1 and 9 both name 3: the later one
    expected[7 - 1] = 12;  // " 7 " on row 2, "007" on row 12
    expected[25 - 1] = 10;
    EXPECT_EQ(rows, expected);
}

TEST(SchoellerSlots, ATableWithoutTheColumnHasNoSlot)
{
    engine::Document document = withSchoellerCells({"1", "2"});
    const int column = document.table.findColumn(engine::header::schoeller);
    document.table.setCell(0, column, "Autre");
    const auto rows = schoellerSlots(document.table);
    for (int row : rows)
        EXPECT_EQ(row, 0);
}

// ---- Real analyses ----------------------------------------------------------------------------

// Milliequivalents by hand: mg/L / (g/mol) x charge, a negative or missing value as nothing.
double meq(double mg, double molarMass, int charge) { return mg > 0 ? mg / molarMass * charge : 0; }

// The meq/L and mg/L of the seven columns of a published Kwale analysis (alkalinity as HCO3).
struct HandColumns {
    std::array<double, kIonColumnCount> meq;
    std::array<double, kIonColumnCount> mg;
};
HandColumns byHand(const test::PublishedTable& t, size_t row)
{
    const auto v = [&](const char* c) { return std::max(0.0, t.value(row, c)); };
    HandColumns h;
    h.meq = {meq(v("Ca"), 40.078, 2),
             meq(v("Mg"), 24.305, 2),
             meq(v("Na"), 22.990, 1) + meq(v("K"), 39.098, 1),
             meq(v("Cl"), 35.453, 1),
             meq(v("SO4"), 96.06, 2),
             meq(v("alkalinity"), 61.017, 1),
             meq(v("NO3"), 62.004, 1)};
    h.mg = {v("Ca"), v("Mg"), v("Na") + v("K"), v("Cl"), v("SO4"), v("alkalinity"), v("NO3")};
    return h;
}

// The level by hand, thousandths: the published value on the column's axis.
int handLevel(double v, double low, double high)
{
    return 980 - static_cast<int>(std::nearbyint(std::log10(v / low) / std::log10(high / low) *
                                                 861));
}

class SchoellerKwale : public ::testing::TestWithParam<PlotUnit> {
protected:
    static void SetUpTestSuite()
    {
        s_document = new engine::Document;
        ASSERT_TRUE(test::loadKwale(*s_document));
        s_published = new test::PublishedTable(test::kKwalePath);
        // 25 analyses in slots 25 down to 1, from every sixth row: the slot order is not the
        // row order.
        engine::AnalysisTable& table = s_document->table;
        const int column = table.findColumn(engine::header::schoeller);
        for (int k = 1; k <= kSchoellerSlotCount; ++k)
            table.setCell(6 * k, column, std::to_string(26 - k));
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
engine::Document* SchoellerKwale::s_document = nullptr;
test::PublishedTable* SchoellerKwale::s_published = nullptr;

TEST_P(SchoellerKwale, SumsAndLevelsMatchTheHandCalculation)
{
    const PlotUnit unit = GetParam();
    SchoellerDiagram diagram(*s_document, m_species);
    diagram.options().unit = unit;
    const std::vector<SchoellerSlot> filled = diagram.filledSlots();
    ASSERT_EQ(filled.size(), 25u);
    int points = 0, missing = 0;
    for (const SchoellerSlot& s : filled) {
        EXPECT_EQ(s.row, 6 * (26 - s.slot));
        SCOPED_TRACE("slot " + std::to_string(s.slot) + ", analysis " + std::to_string(s.row));
        const HandColumns h = byHand(*s_published, static_cast<size_t>(s.row - 1));
        for (int i = 0; i < kIonColumnCount; ++i) {
            const auto c = static_cast<size_t>(i);
            SCOPED_TRACE(std::string(column(i + 1).label));
            // Molar masses differ in their fifth digit between tables.
            EXPECT_TRUE(test::near(s.sums.meq[c], h.meq[c], 2e-4 * h.meq[c] + 1e-9));
            EXPECT_TRUE(test::near(s.sums.mg[c], h.mg[c], 1e-6 * h.mg[c] + 1e-12));
            const Point p = s.points.points[c];
            EXPECT_EQ(p.x, 140 + 80 * i);
            if (h.meq[c] <= 0) {
                EXPECT_EQ(p.y, kNoPoint);
                ++missing;
                continue;
            }
            // mg/L: the published value over the weighted limits; meq/L: the hand meq/L over
            // the common limits (one level of slack for a value on a half).
            const double w = column(i + 1).weight;
            const int y = unit == PlotUnit::Mg ? handLevel(h.mg[c], 0.001 * w, 300 * w)
                                               : handLevel(h.meq[c], 0.001, 300);
            EXPECT_NEAR(p.y, y, 1);
            EXPECT_TRUE(test::near(s.points.meq[c], h.meq[c], 2e-4 * h.meq[c]));
            ++points;
        }
    }
    EXPECT_GT(points, 150);
    EXPECT_GT(missing, 0) << "a few analyses lack an ion";
}

INSTANTIATE_TEST_SUITE_P(Schoeller, SchoellerKwale,
                         ::testing::Values(PlotUnit::Mg, PlotUnit::Meq),
                         [](const auto& info) {
                             return std::string(info.param == PlotUnit::Mg ? "Mg" : "Meq");
                         });

TEST_F(SchoellerKwale, ReadValuesAreTheLargestAndSmallestMeqPlotted)
{
    SchoellerDiagram diagram(*s_document, m_species);
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_TRUE(diagram.readValues().has_value());
    double high = 0, low = 1e9;
    for (int k = 1; k <= kSchoellerSlotCount; ++k) {
        const HandColumns h = byHand(*s_published, static_cast<size_t>(6 * k - 1));
        for (double v : h.meq)
            if (v > 0) {
                high = std::max(high, v);
                low = std::min(low, v);
            }
    }
    EXPECT_TRUE(test::nearRelative(diagram.readValues()->max, high, 2e-4));
    EXPECT_TRUE(test::nearRelative(diagram.readValues()->min, low, 2e-4));
    EXPECT_EQ(diagram.drawnSlots().size(), 25u);
}

// ---- Missing values ---------------------------------------------------------------------------

// One analysis in slot 1 with the given ion cells (mg/L).
engine::Document oneAnalysis(const std::vector<std::pair<std::string_view, std::string>>& ions)
{
    engine::Document document = withSchoellerCells({"1"});
    for (const auto& [ion, text] : ions)
        document.table.setCell(1, document.table.findColumn(ion), text);
    return document;
}

TEST(SchoellerMissing, NoSodiumAndNoPotassiumLeaveAGapBridgedByADottedSegment)
{
    namespace h = engine::header;
    const engine::Document document =
        oneAnalysis({{h::calcium, "40.078"}, {h::magnesium, "12"}, {h::sodium, "0"},
                     {h::potassium, ""}, {h::chloride, "35.453"}, {h::sulphate, "48"},
                     {h::bicarbonate, "122"}, {h::nitrate, "6.2"}});
    const engine::SpeciesTable species;
    SchoellerDiagram diagram(document, species);
    const std::vector<SchoellerSlot> filled = diagram.filledSlots();
    ASSERT_EQ(filled.size(), 1u);
    const SlotPoints& p = filled[0].points;
    EXPECT_FALSE(p.hasPoint(2)) << "Na + K";
    for (int i : {0, 1, 3, 4, 5, 6})
        EXPECT_TRUE(p.hasPoint(i)) << i;

    test::RecordingCanvas canvas(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    const Point mg = p.points[1], cl = p.points[3];
    int dotted = 0, solidAcross = 0, solid = 0;
    for (const auto* line : canvas.ofKind(test::DrawnShape::Kind::Line)) {
        if (line->pen != defaultSlotColour(1))
            continue;
        const bool bridge = line->points == std::vector<Point>{mg, cl};
        if (bridge)
            (line->penStyle == platform::PenStyle::Dot ? dotted : solidAcross) += 1;
        else if (line->points[0].x >= 140 && line->points[1].x <= 620)
            solid += line->penStyle == platform::PenStyle::Solid;
    }
    EXPECT_EQ(dotted, 1);
    EXPECT_EQ(solidAcross, 0);
    EXPECT_EQ(solid, 4) << "Ca-Mg, Cl-SO4, SO4-HCO3, HCO3-NO3";
    // A dot of radius 3 (the default width) at each of the six points.
    int dots = 0;
    for (const auto* e : canvas.ofKind(test::DrawnShape::Kind::Ellipse))
        dots += e->points[1].x - e->points[0].x == 6;
    EXPECT_EQ(dots, 6);

    // With "cellule vide (meq) =" 0.05 the column gets a point at 0.05 meq/L: 0.05 x 22.99
    // mg/L of Na on the Na+K axis (0.023 to 6900 mg/L), and no dotted segment is left.
    diagram.options().emptyValue = 0.05;
    test::RecordingCanvas second(1000, 1000);
    diagram.traite_canvas(second, 'F', 1000, 1000);
    const SlotPoints& q = diagram.drawnSlots()[0].points;
    ASSERT_TRUE(q.hasPoint(2));
    EXPECT_NEAR(q.points[2].y, handLevel(0.05 * 22.99, 0.023, 6900), 1);
    EXPECT_DOUBLE_EQ(q.meq[2], 0.05);
    for (const auto* line : second.ofKind(test::DrawnShape::Kind::Line))
        EXPECT_NE(line->penStyle, platform::PenStyle::Dot);
    // The values read: the empty-cell value is now the smallest plotted (NO3 is 0.1 meq/L),
    // Ca the largest (2 meq/L).
    ASSERT_TRUE(diagram.readValues().has_value());
    EXPECT_DOUBLE_EQ(diagram.readValues()->min, 0.05);
    EXPECT_TRUE(test::nearRelative(diagram.readValues()->max, 2, 2e-4));
}

TEST(SchoellerMissing, AnAnalysisWithoutIonsDrawsNoLineAndNoCrash)
{
    const engine::Document document = oneAnalysis({});
    const engine::SpeciesTable species;
    SchoellerDiagram diagram(document, species);
    test::RecordingCanvas canvas(800, 800);
    diagram.traite_canvas(canvas, 'E', 800, 800);
    ASSERT_EQ(diagram.drawnSlots().size(), 1u);
    EXPECT_FALSE(diagram.drawnSlots()[0].hasPoints());
    EXPECT_FALSE(diagram.readValues().has_value());
    for (const auto* e : canvas.ofKind(test::DrawnShape::Kind::Ellipse))
        ADD_FAILURE() << "a dot at " << e->points[0].x << ", " << e->points[0].y;
    // A negative value counts as nothing: no point either.
    const engine::Document negative = oneAnalysis({{engine::header::calcium, "-4"}});
    SchoellerDiagram other(negative, species);
    EXPECT_FALSE(other.filledSlots()[0].points.hasPoint(0));
}

TEST(SchoellerMissing, LimitsThatMakeNoScaleFallBackToTheDefaults)
{
    const engine::Document document = oneAnalysis({{engine::header::calcium, "20.04"}});
    const engine::SpeciesTable species;
    const struct {
        const char* name;
        MeqLimits limits;
        bool refused;
    } cases[] = {
        {"Defaults", {0.001, 300}, false},
        {"MinimumAboveMaximum", {300, 0.001}, true},
        {"ZeroMinimum", {0, 300}, true},
        {"NegativeMaximum", {0.001, -5}, true},
        {"Equal", {10, 10}, true},
        {"NotANumber", {std::nan(""), 300}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchoellerDiagram diagram(document, species);
        diagram.options().limits = c.limits;
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        EXPECT_EQ(diagram.limitsRefused(), c.refused);
        // 1 meq/L of Ca: 20.04 / 40.078 x 2, on the default axis at 508.
        ASSERT_EQ(diagram.drawnSlots().size(), 1u);
        EXPECT_EQ(diagram.drawnSlots()[0].points.points[0].y, 508);
    }
}

TEST(SchoellerMissing, ThePrintMarginMovesEveryPointDown)
{
    const engine::Document document = oneAnalysis({{engine::header::calcium, "20.04"}});
    const engine::SpeciesTable species;
    SchoellerDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1150);
    diagram.traite_canvas(canvas, 'P', 1150, 1000);
    EXPECT_EQ(diagram.drawnSlots()[0].points.points[0].y, 508 + 150);
}

// ---- Slot styles and styled lines -------------------------------------------------------------

TEST(SchoellerStyles, SlotStylesFromTheLineStyleTable)
{
    engine::TextGrid table = engine::SchoellerSettings::defaultLineStyles();
    table[4] = {"255", "", "12", "4.6"};      // red, style 12, 5 thousandths
    table[5] = {"bleu", "", "x", "-3"};       // unreadable colour and style; width 0
    table[6] = {"", "", "2", "1E9"};          // width held to the widest
    table[20] = {"16711680", "", "20", "3"};  // slot 20 given blue
    const struct {
        const char* name;
        int slot;
        platform::Rgb colour;
        int style;
        int width;
    } cases[] = {
        {"Slot1", 1, {152, 60, 3}, 1, 3},
        {"Slot14", 14, {100, 75, 137}, 14, 3},
        {"Slot15Black", 15, {0, 0, 0}, 15, 3},
        {"Chosen", 4, {255, 0, 0}, 12, 5},
        {"Unreadable", 5, {136, 6, 151}, 5, 0},
        {"Widest", 6, {139, 12, 44}, 2, kWidestSlotLine},
        {"Slot20Blue", 20, {0, 0, 255}, 20, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SlotStyle s = slotStyle(table, c.slot, '.');
        EXPECT_EQ(s.colour, c.colour);
        EXPECT_EQ(s.dashStyle, c.style);
        EXPECT_EQ(s.width, c.width);
    }
}

TEST(SchoellerStyles, MarksAlongAStyledLine)
{
    const struct {
        const char* name;
        Point from, to;
        int spacing; // pixels
        int style;
        size_t count;
        MarkShape first, second;
    } cases[] = {
        // 100 pixels at 15: nint(6.67) = 7 steps, 8 marks.
        {"SmallSquares", {0, 0}, {100, 0}, 15, 1, 8, MarkShape::SmallSquare,
         MarkShape::SmallSquare},
        {"SquareAndCircle", {0, 0}, {0, 60}, 20, 5, 4, MarkShape::SmallSquare, MarkShape::Circle},
        {"TriangleAndSquare", {10, 10}, {40, 50}, 10, 8, 6, MarkShape::Triangle,
         MarkShape::Square},
        {"CrossAndCircle", {0, 0}, {30, 0}, 15, 9, 3, MarkShape::Cross, MarkShape::Circle},
        // Ends closer than half the spacing: one mark, at the end.
        {"TooShort", {0, 0}, {6, 0}, 15, 2, 1, MarkShape::Circle, MarkShape::Circle},
        {"PenStyle", {0, 0}, {100, 0}, 15, 12, 0, MarkShape::Circle, MarkShape::Circle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Mark> marks = styledMarks(c.from, c.to, c.spacing, c.style);
        ASSERT_EQ(marks.size(), c.count);
        if (marks.empty())
            continue;
        EXPECT_EQ(marks.front().at, c.to) << "from the end back";
        EXPECT_EQ(marks.front().shape, c.first);
        if (marks.size() > 1) {
            EXPECT_EQ(marks.back().at, c.from);
            EXPECT_EQ(marks[1].shape, c.second);
        }
    }
    EXPECT_EQ(penStyleOf(11), platform::PenStyle::Dash);
    EXPECT_EQ(penStyleOf(12), platform::PenStyle::Dot);
    EXPECT_EQ(penStyleOf(13), platform::PenStyle::DashDot);
    EXPECT_EQ(penStyleOf(14), platform::PenStyle::DashDotDot);
    EXPECT_EQ(penStyleOf(15), platform::PenStyle::Solid);
    EXPECT_EQ(penStyleOf(-3), platform::PenStyle::Dot);
}

TEST(SchoellerStyles, PenStylesDrawOneLinePerPixelOfWidth)
{
    const engine::Document document =
        oneAnalysis({{engine::header::calcium, "40"}, {engine::header::magnesium, "24"}});
    engine::Document styled = document;
    styled.schoeller.lineStyles[1][2] = "13"; // dash-dot
    styled.schoeller.lineStyles[1][3] = "4";
    const engine::SpeciesTable species;
    SchoellerDiagram diagram(styled, species);
    diagram.options().styled = true;
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    const SlotPoints& p = diagram.drawnSlots()[0].points;
    std::vector<int> offsets;
    for (const auto* line : canvas.ofKind(test::DrawnShape::Kind::Line))
        if (line->penStyle == platform::PenStyle::DashDot && line->points[0].x == 140)
            offsets.push_back(line->points[0].y - p.points[0].y);
    EXPECT_EQ(offsets, (std::vector<int>{-2, -1, 0, 1}));
}

} // namespace
} // namespace vsq::diagrams

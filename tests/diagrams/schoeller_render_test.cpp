// The Schoeller-Berkaloff diagram of 25 Kwale analyses rendered to PNG, SVG and PDF under
// <build>/renders/schoeller/, for a person to look at; each file checked for being a real
// picture of the drawing, and the drawn texts and lines checked where the layout puts them.
#include "diagrams/schoeller/schoeller_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "kwale_document.h"

#include "tests/support/recording_canvas.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vsq::diagrams {
namespace {

const std::filesystem::path kRenders =
    std::filesystem::path(VSQ_BINARY_DIR) / "renders" / "schoeller";

struct RenderCase {
    const char* name;
    void (*options)(SchoellerOptions&);
};

class SchoellerRender : public ::testing::TestWithParam<RenderCase> {
protected:
    static void SetUpTestSuite()
    {
        s_document = new engine::Document;
        ASSERT_TRUE(test::loadKwale(*s_document));
        // Slots 1 to 25 from analysis 11 on, every third one.
        engine::AnalysisTable& table = s_document->table;
        const int column = table.findColumn(engine::header::schoeller);
        for (int k = 1; k <= kSchoellerSlotCount; ++k)
            table.setCell(8 + 3 * k, column, std::to_string(k));
        s_document->schoeller.placeTitle = "Kwale 2016";
        std::filesystem::create_directories(kRenders);
    }
    static void TearDownTestSuite()
    {
        delete s_document;
        s_document = nullptr;
    }
    static engine::Document* s_document;
    const engine::SpeciesTable m_species;
};
engine::Document* SchoellerRender::s_document = nullptr;

void save(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_P(SchoellerRender, KwaleToPngSvgAndPdf)
{
    const RenderCase& c = GetParam();
    SchoellerDiagram diagram(*s_document, m_species);
    c.options(diagram.options());
    constexpr int kSize = 1502; // pixels: the exported picture at 100 %
    const platform::DrawRoutine draw = [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', kSize, kSize);
    };

    auto png = platform::renderPicture(platform::PictureFormat::Png, kSize, kSize, draw);
    ASSERT_TRUE(png.ok()) << png.error;
    save(kRenders / (std::string(c.name) + ".png"), png.bytes);
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    ASSERT_EQ(image.size(), QSize(kSize, kSize));
    // Far from a blank page: nine axes and 25 broken lines darken thousands of pixels.
    int dark = 0;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
            dark += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(dark, 3000);
    ASSERT_EQ(diagram.drawnSlots().size(), 25u);
    // Every point lies on its column, within the axis (a point of a value above the maximum
    // would leave it).
    for (const SchoellerSlot& s : diagram.drawnSlots())
        for (int i = 0; i < kIonColumnCount; ++i)
            if (s.points.hasPoint(i)) {
                EXPECT_GE(s.points.points[static_cast<size_t>(i)].y, kSchoellerTop - 1);
                EXPECT_LE(s.points.points[static_cast<size_t>(i)].y, kSchoellerBottom);
            }
    // The point of slot 1 on the Ca axis is inked in the picture in its slot colour (or black).
    const SchoellerSlot& first = diagram.drawnSlots().front();
    ASSERT_TRUE(first.points.hasPoint(0));
    const int px = 140 * kSize / 1000, py = first.points.points[0].y * kSize / 1000;
    EXPECT_LT(qGray(image.pixel(px, py)), 200) << "the dot of slot 1 on the Ca axis";

    auto svg = platform::renderPicture(platform::PictureFormat::Svg, kSize, kSize, draw);
    ASSERT_TRUE(svg.ok()) << svg.error;
    save(kRenders / (std::string(c.name) + ".svg"), svg.bytes);
    QXmlStreamReader xml(QByteArray::fromStdString(svg.bytes));
    int shapes = 0, texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            shapes += xml.name() == QLatin1String("path") ||
                      xml.name() == QLatin1String("polyline") ||
                      xml.name() == QLatin1String("ellipse") ||
                      xml.name() == QLatin1String("circle");
            texts += xml.name() == QLatin1String("text");
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(shapes, 200);
    EXPECT_GT(texts, 60);

    auto pdf = platform::renderPicture(platform::PictureFormat::Pdf, kSize, kSize, draw);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    save(kRenders / (std::string(c.name) + ".pdf"), pdf.bytes);
    EXPECT_EQ(pdf.bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.bytes.find("%%EOF"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Schoeller, SchoellerRender,
    ::testing::Values(RenderCase{"kwale", [](SchoellerOptions&) {}},
                      RenderCase{"kwale_meq_styled",
                                 [](SchoellerOptions& o) {
                                     o.unit = PlotUnit::Meq;
                                     o.styled = true;
                                     o.legend = SlotLegend::Number;
                                 }},
                      RenderCase{"kwale_grey_empty_cells",
                                 [](SchoellerOptions& o) {
                                     o.filter = ColourFilter::Grey;
                                     o.emptyValue = 0.001;
                                     o.bold = false;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchoellerRender, TextsAndLegendWhereTheLayoutPutsThem)
{
    SchoellerDiagram diagram(*s_document, m_species);
    test::RecordingCanvas canvas(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    const auto textAt = [&](const std::string& text) -> std::optional<platform::Point> {
        for (const auto* t : canvas.ofKind(test::DrawnShape::Kind::Text))
            if (t->text == text)
                return t->points[0];
        return std::nullopt;
    };
    // Column labels at y 50 with their offsets, units at 80.
    EXPECT_EQ(textAt("Ca"), (platform::Point{140, 50}));
    EXPECT_EQ(textAt("HCO3+CO3"), (platform::Point{500, 50}));
    EXPECT_EQ(textAt("Na+K"), (platform::Point{280, 50}));
    int mgUnits = 0, meqUnits = 0;
    for (const auto* t : canvas.ofKind(test::DrawnShape::Kind::Text)) {
        mgUnits += t->text == "mg/L" && t->points[0].y == 80;
        meqUnits += t->text == "meq/L" && t->points[0].y == 80;
    }
    EXPECT_EQ(mgUnits, 7);
    EXPECT_EQ(meqUnits, 2);
    // The name at the right, the title right-aligned to 950 (the test canvas: half the height
    // per character).
    EXPECT_EQ(textAt("Schöeller"), (platform::Point{830, 70}));
    EXPECT_EQ(textAt("Berkaloff"), (platform::Point{830, 100}));
    const std::string title = "Kwale 2016";
    EXPECT_EQ(textAt(title), (platform::Point{950 - static_cast<int>(title.size()) * 32 / 2, 10}));
    // The first Ca tick's figure beside it: 0.03 at 952 - 10.
    EXPECT_EQ(textAt("0.03"), (platform::Point{150, 942}));
    // Legend of slot k at 30 k + 200: its name and a line from 730 to 760 ten lower.
    const engine::AnalysisTable& table = s_document->table;
    for (const SchoellerSlot& s : diagram.drawnSlots()) {
        const std::string name(engine::trimmed(table.cell(s.row, table.findColumn("Nom"))));
        const int y = 30 * s.slot + 200;
        EXPECT_EQ(textAt(" " + name), (platform::Point{760, y})) << "slot " << s.slot;
        int legendLines = 0;
        for (const auto* l : canvas.ofKind(test::DrawnShape::Kind::Line))
            legendLines += l->points == std::vector<platform::Point>{{730, y + 10}, {760, y + 10}};
        EXPECT_EQ(legendLines, 1) << "slot " << s.slot;
    }
}

TEST_F(SchoellerRender, AScreenDrawingIsFramedAndColumnsUseTheirColours)
{
    SchoellerDiagram diagram(*s_document, m_species);
    diagram.options().filter = ColourFilter::BlackAndWhite;
    test::RecordingCanvas canvas(800, 800);
    diagram.traite_canvas(canvas, 'E', 800, 800);
    const auto rectangles = canvas.ofKind(test::DrawnShape::Kind::Rectangle);
    ASSERT_FALSE(rectangles.empty());
    EXPECT_EQ(rectangles.front()->points, (std::vector<platform::Point>{{0, 0}, {800, 800}}));
    // In black and white every axis and every slot line is black.
    for (const auto* l : canvas.ofKind(test::DrawnShape::Kind::Line))
        EXPECT_EQ(l->pen, platform::kBlack);
}

TEST_F(SchoellerRender, PickingInTheLegendAndNearAPoint)
{
    SchoellerDiagram diagram(*s_document, m_species);
    EXPECT_FALSE(diagram.slotAt({100, 100})) << "before any drawing";
    test::RecordingCanvas canvas(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(canvas, 'E', 1000, 1000);
    // The legend: row k from 30 k + 200, nint((y - 200) / 30).
    const struct {
        const char* name;
        platform::Point at;
        std::optional<int> slot;
    } legend[] = {
        {"Row5", {740, 355}, 5},           // 5.17
        {"Row5Low", {990, 364}, 5},        // 5.47
        {"Row6", {740, 366}, 6},           // 5.53
        {"Row25", {800, 950}, 25},
        {"BelowTheLast", {740, 1000}, std::nullopt}, // 26.7 -> 27
        {"AboveTheFirst", {740, 200}, std::nullopt}, // 0
    };
    for (const auto& c : legend)
        EXPECT_EQ(diagram.slotAt(c.at), c.slot) << c.name;
    // On a point: its own slot, or an earlier slot with a point on the same pixel.
    int exact = 0;
    for (const SchoellerSlot& s : diagram.drawnSlots())
        for (int i = 0; i < kIonColumnCount; ++i) {
            if (!s.points.hasPoint(i))
                continue;
            const platform::Point p = s.points.points[static_cast<size_t>(i)];
            const auto picked = diagram.slotAt(p);
            ASSERT_TRUE(picked.has_value());
            EXPECT_LE(*picked, s.slot);
            exact += *picked == s.slot;
            bool there = false;
            for (const SchoellerSlot& other : diagram.drawnSlots())
                if (other.slot == *picked)
                    for (const platform::Point& q : other.points.points)
                        there = there || q == p;
            EXPECT_TRUE(there);
        }
    EXPECT_GT(exact, 100);
    // Far from every point: on a 6000-pixel drawing, 630 pixels right of the NO3 column and
    // above the axes' top, beyond the reach of 500000 square pixels.
    test::RecordingCanvas large(6000, 6000);
    diagram.traite_canvas(large, 'E', 6000, 6000);
    EXPECT_FALSE(diagram.slotAt({4350, 0}));
    EXPECT_TRUE(diagram.slotAt({3720, 3000}).has_value());
}

TEST_F(SchoellerRender, APickedSlotIsRetracedInXor)
{
    SchoellerDiagram diagram(*s_document, m_species);
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'E', 1000, 1000);
    test::RecordingCanvas overlay(1000, 1000);
    diagram.highlightSlot(overlay, 4);
    const SchoellerSlot* slot = nullptr;
    for (const SchoellerSlot& s : diagram.drawnSlots())
        if (s.slot == 4)
            slot = &s;
    ASSERT_NE(slot, nullptr);
    std::vector<platform::Point> through;
    for (int i = 0; i < kIonColumnCount; ++i)
        if (slot->points.hasPoint(i))
            through.push_back(slot->points.points[static_cast<size_t>(i)]);
    ASSERT_EQ(overlay.shapes.size(), 2u);
    EXPECT_EQ(overlay.shapes[0].points, through);
    EXPECT_EQ(overlay.shapes[0].mode, platform::PenMode::Xor);
    EXPECT_EQ(overlay.shapes[0].pen, (platform::Rgb{255, 255, 0}));
    EXPECT_EQ(overlay.shapes[0].penWidth, 9);
    EXPECT_EQ(overlay.shapes[1].points, (std::vector<platform::Point>{{720, 330}, {750, 330}}));
    EXPECT_EQ(overlay.shapes[1].penWidth, 20);
    // An empty slot or one out of range draws nothing.
    test::RecordingCanvas none(1000, 1000);
    diagram.highlightSlot(none, 26);
    diagram.highlightSlot(none, 0);
    EXPECT_TRUE(none.shapes.empty());
}

} // namespace
} // namespace vsq::diagrams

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

} // namespace
} // namespace vsq::diagrams

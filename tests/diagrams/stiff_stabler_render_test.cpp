// The Stiff and Stabler diagrams of Kwale analyses rendered to PNG, SVG and PDF under
// <build>/renders/stiff/ and <build>/renders/stabler/, for a person to look at; each file
// checked for being a real picture of the drawing, and the frame texts and the mask mode of
// the polygons checked where the layout puts them.
#include "diagrams/stabler/stabler_diagram.h"
#include "diagrams/stiff/stiff_diagram.h"
#include "diagrams/frame/frame_units.h"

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
#include <functional>
#include <ostream>

namespace vsq::diagrams {
namespace {

using platform::Point;

// Every picture file goes under this root in the build tree, in a stiff or stabler subfolder, so
// it is still there for a person to open after the run.
const std::filesystem::path kRenders = std::filesystem::path(VSQ_BINARY_DIR) / "renders";

// The Kwale set with `count` analyses in the Stiff slots, from analysis 11 on, every third.
engine::Document* kwaleWithSlots(int count)
{
    // The document is returned as a raw pointer, and each caller wraps it in a unique_ptr at once.
    // A failed load is only an EXPECT, so the test goes on with whatever the load left in the
    // table.
    auto* document = new engine::Document;
    EXPECT_TRUE(test::loadKwale(*document));
    engine::AnalysisTable& table = document->table;
    const int column = table.findColumn(engine::header::stiff);
    // Slot k goes into row 8 + 3k, so k = 1 gives row 11, k = 2 gives row 14 and k = 25 gives row
    // 83. The cell holds the slot number as text.
    for (int k = 1; k <= count; ++k)
        table.setCell(8 + 3 * k, column, std::to_string(k));
    // FrameTextsWhereTheLayoutPutsThem expects this title text at its layout place.
    document->stiff.placeTitle = "Kwale 2016";
    return document;
}

void save(const std::filesystem::path& path, const std::string& bytes)
{
    // The folder is made on demand, so the first run creates renders/stiff and renders/stabler.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream flushes and closes at the end of the statement. A failed write is not
    // reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Renders `draw` to the three formats under `dir`/`name`, checking each (a negative
// `minimumTexts`: no text at all); returns the PNG.
QImage renderAll(const std::filesystem::path& dir, const std::string& name, DrawingSize size,
                 const platform::DrawRoutine& draw, int minimumShapes, int minimumTexts)
{
    // Each format is rendered by a separate call to the same routine, so `draw` must give the same
    // drawing every time it is called.
    auto png = platform::renderPicture(platform::PictureFormat::Png, size.width, size.height,
                                       draw);
    EXPECT_TRUE(png.ok()) << png.error;
    save(dir / (name + ".png"), png.bytes);
    // The PNG is decoded again so that its size and pixels are checked, not just its bytes.
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    EXPECT_EQ(image.size(), QSize(size.width, size.height));
    // Every second pixel in both directions is sampled, a quarter of the page. More than 2000
    // samples below grey 200 means roughly 8000 pixels carry ink.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(dark, 2000) << "a blank page";

    auto svg = platform::renderPicture(platform::PictureFormat::Svg, size.width, size.height,
                                       draw);
    EXPECT_TRUE(svg.ok()) << svg.error;
    save(dir / (name + ".svg"), svg.bytes);
    QXmlStreamReader xml(QByteArray::fromStdString(svg.bytes));
    int shapes = 0, texts = 0;
    // The SVG is walked as XML, and start elements are counted: path, polyline, polygon and rect
    // as shapes, text as texts. A parse error ends the walk and is reported just after.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            shapes += xml.name() == QLatin1String("path") ||
                      xml.name() == QLatin1String("polyline") ||
                      xml.name() == QLatin1String("polygon") ||
                      xml.name() == QLatin1String("rect");
            texts += xml.name() == QLatin1String("text");
        }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(shapes, minimumShapes);
    // With a negative `minimumTexts` there must be exactly zero text elements. Otherwise the count
    // must be strictly greater than the minimum.
    if (minimumTexts < 0)
        EXPECT_EQ(texts, 0) << "a drawing without any text";
    else
        EXPECT_GT(texts, minimumTexts);

    auto pdf = platform::renderPicture(platform::PictureFormat::Pdf, size.width, size.height,
                                       draw);
    EXPECT_TRUE(pdf.ok()) << pdf.error;
    save(dir / (name + ".pdf"), pdf.bytes);
    // rfind at position 0 tests only the prefix, so the file must start with "%PDF". The "%%EOF"
    // trailer may be anywhere.
    EXPECT_EQ(pdf.bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.bytes.find("%%EOF"), std::string::npos);
    return image;
}

// `name` is both the gtest case name and the file stem. `options` is a plain function pointer, so
// only lambdas without captures fit. It edits the options before the size is computed.
struct StiffCase {
    const char* name;
    int count;
    void (*options)(StiffOptions&);
};

// gtest prints a parameter with this instead of dumping its raw bytes.
void PrintTo(const StiffCase& c, std::ostream* os) { *os << c.name; }

class StiffRender : public ::testing::TestWithParam<StiffCase> {};

TEST_P(StiffRender, KwaleToPngSvgAndPdf)
{
    const StiffCase& c = GetParam();
    const std::unique_ptr<engine::Document> document(kwaleWithSlots(c.count));
    const engine::SpeciesTable species;
    StiffDiagram diagram(*document, species);
    // The options are applied before stiffDrawingSize, because `format` decides the page size.
    c.options(diagram.options());
    const DrawingSize size = stiffDrawingSize(diagram.options().format, 1502);
    const QImage image = renderAll(kRenders / "stiff", c.name, size,
                                   [&](platform::Canvas& canvas) {
                                       // The canvas call takes the height before the width.
                                       diagram.traite_canvas(canvas, 'F', size.height,
                                                             size.width);
                                   },
                                   c.count, diagram.options().polygonsOnly ? -1 : 2 * c.count);
    // The assert stops the test before front() could run on an empty list.
    ASSERT_EQ(static_cast<int>(diagram.drawnPolygons().size()), c.count);
    // Inside the first polygon, on its centre axis between the first two rows: in mask mode
    // the axis shows through the fill (its colour ANDed with it), in copy mode the fill hides
    // it.
    const StiffPolygon& first = diagram.drawnPolygons().front();
    const StiffFrame& frame = diagram.layout().frames[0];
    // Both coordinates are scaled with the width, as is every thousandths-to-pixels conversion
    // here.
    const int x = toPixels(frame.centre(), size.width);
    // rowPitch * 3 / 2 is integer arithmetic, so an odd pitch is rounded down.
    const int y = toPixels(diagram.layout().polygonTop(1) + diagram.layout().rowPitch * 3 / 2,
                           size.width);
    // The colour sample is taken only when these four meq values all exceed 0.5. Otherwise the
    // point may lie outside the fill and nothing is checked.
    const bool inside = first.values.meq[0] > 0.5 && first.values.meq[3] > 0.5 &&
                        first.values.meq[1] > 0.5 && first.values.meq[4] > 0.5;
    const StiffOptions& o = diagram.options();
    // Compact layout, group fill and non-colour filters each change either the fill or where the
    // axis lies, so those cases skip the colour check.
    if (inside && !o.compact && !o.groupFill && o.filter == ColourFilter::Colour) {
        const QColor seen = image.pixelColor(x, y);
        if (o.transparent)
            EXPECT_EQ(seen, QColor(0, 125, 135)) << "the axis (1,125,135) AND the fill";
        else
            EXPECT_EQ(seen, QColor(128, 255, 255)) << "the fill over the axis";
    }
}

// Each case name becomes part of the gtest name, so it may hold only letters, digits and
// underscores, and it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Stiff, StiffRender,
    ::testing::Values(StiffCase{"kwale_a4_25", 25,
                                [](StiffOptions& o) {
                                    o.scale = {5, 1};
                                    o.showTitle = true;
                                }},
                      StiffCase{"kwale_square_opaque_9", 9,
                                [](StiffOptions& o) {
                                    o.format = StiffFormat::Square;
                                    // This is the one case that is not transparent while still in
                                    // colour without compact or group fill, so it is the only one
                                    // that reaches the copy-mode branch.
                                    o.transparent = false;
                                    o.showTitle = true;
                                    o.placement = TitlePlacement::Centre;
                                }},
                      StiffCase{"kwale_compact_12", 12,
                                [](StiffOptions& o) {
                                    o.compact = true;
                                    o.scale = {5, 1};
                                }},
                      StiffCase{"kwale_compact_two_columns_grey", 20,
                                [](StiffOptions& o) {
                                    o.compact = true;
                                    o.filter = ColourFilter::Grey;
                                    o.scale = {5, 1};
                                }},
                      StiffCase{"kwale_group_fill_polygons_only", 25,
                                [](StiffOptions& o) {
                                    o.groupFill = true;
                                    // polygonsOnly makes renderAll demand an SVG with no text at
                                    // all.
                                    o.polygonsOnly = true;
                                    o.transparent = false;
                                    o.scale = {5, 1};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StiffTexts, FrameTextsWhereTheLayoutPutsThem)
{
    const std::unique_ptr<engine::Document> document(kwaleWithSlots(3));
    const engine::SpeciesTable species;
    StiffDiagram diagram(*document, species);
    diagram.options().showTitle = true;
    test::RecordingCanvas canvas(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    // Three polygons on a square: y0 = (1000 - 300) / 2 = 350; frame 350 to 650, O = 500.
    const auto count = [&](const std::string& text, platform::Point at) {
        int n = 0;
        for (const auto* t : canvas.ofKind(test::DrawnShape::Kind::Text))
            n += t->text == text && t->points[0] == at;
        return n;
    };
    // The four unit labels sit at 500 - 165 and 500 + 165, at the frame's top 350 and bottom 650.
    EXPECT_EQ(count("Meq/L", {335, 350}), 1);
    EXPECT_EQ(count("Meq/L", {335, 650}), 1);
    EXPECT_EQ(count("Meq/L", {665, 350}), 1);
    EXPECT_EQ(count("Meq/L", {665, 650}), 1);
    // Figures of 1.5 meq/L at 500 +- 75, above and below.
    EXPECT_EQ(count("1.5", {425, 350}) + count("1.5", {575, 350}), 2);
    EXPECT_EQ(count("1.5", {425, 650}) + count("1.5", {575, 650}), 2);
    EXPECT_EQ(count("0", {500, 350}), 1);
    // Ion labels of polygon 2 (top 450): bottom at 450 + 10 + 30, 60, 90.
    EXPECT_EQ(count("Na+K", {344, 490}), 1);
    EXPECT_EQ(count("HCO3+CO3", {656, 520}), 1);
    EXPECT_EQ(count("SO4+NO3", {656, 550}), 1);
    // The name of polygon 1 ending at 320, bottom at 350 + 12 + 60; the title 80 above the
    // block; "Stiff" at (30, 350).
    const engine::AnalysisTable& table = document->table;
    // The name is taken from the row of the first drawn polygon, trimmed, so it does not depend on
    // which analysis landed first.
    const std::string name(
        engine::trimmed(table.cell(diagram.drawnPolygons()[0].row, table.findColumn("Nom"))));
    // The name's bottom is 350 + 12 + 60 = 422, and it ends at x = 320.
    EXPECT_EQ(count(name, {320, 422}), 1);
    // 270 is 350 - 80, above the block. x = 950 puts it at the right.
    EXPECT_EQ(count("Kwale 2016", {950, 270}), 1);
    EXPECT_EQ(count("Stiff", {30, 350}), 1);
    // Polygons in mask mode, filled with panel 2 and outlined with panel 1, 2 wide.
    for (const auto* p : canvas.ofKind(test::DrawnShape::Kind::Polygon)) {
        EXPECT_EQ(p->mode, platform::PenMode::Mask);
        EXPECT_EQ(p->brush, (platform::Rgb{128, 255, 255}));
        EXPECT_EQ(p->pen, (platform::Rgb{10, 32, 135}));
        EXPECT_EQ(p->penWidth, 2);
    }
    // The print margin moves everything 150 down.
    test::RecordingCanvas printed(1000, 1150);
    diagram.traite_canvas(printed, 'P', 1150, 1000);
    // A page 1150 high: y0 = (1150 - 300) / 2 = 425, its first row at 455, then the margin.
    EXPECT_EQ(diagram.drawnPolygons()[0].vertices[0].y, 425 + 30 + 150);
}

TEST(StiffTexts, CompactOutlinesInGroupColoursWithTheirNameList)
{
    const std::unique_ptr<engine::Document> document(kwaleWithSlots(3));
    const engine::SpeciesTable species;
    StiffDiagram diagram(*document, species);
    diagram.options().compact = true;
    test::RecordingCanvas canvas(1000, 1000); // pixels are thousandths
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    // One column 500 wide from 250; P' = 150, block 300 from y0 = 350, every polygon's top at
    // 350 + 40 - 150 = 240 and its rows 130 apart.
    ASSERT_EQ(diagram.drawnPolygons().size(), 3u);
    for (const StiffPolygon& p : diagram.drawnPolygons()) {
        // A polygon top of 240 puts the first row at 240 + 130 = 370, then 500 and 630.
        EXPECT_EQ(p.vertices[0].y, 370);
        EXPECT_EQ(p.vertices[1].y, 500);
        EXPECT_EQ(p.vertices[2].y, 630);
    }
    const engine::AnalysisTable& table = document->table;
    // The group number is read with stoi, which throws on a non-numeric cell. It then indexes the
    // document's colour list directly.
    const auto groupFill = [&](int row) {
        const int group = std::stoi(std::string(engine::trimmed(
            table.cell(row, table.findColumn(engine::header::group)))));
        return rgbOf(document->colours[static_cast<size_t>(group)].fill);
    };
    // polygons[i] is paired with drawnPolygons()[i], which needs the canvas recording order to
    // match the drawn-polygon order.
    const auto polygons = canvas.ofKind(test::DrawnShape::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const int row = diagram.drawnPolygons()[i].row;
        EXPECT_EQ(polygons[i]->pen, groupFill(row));
        // A clear brush means an outline only, in the group's fill colour and 6 wide.
        EXPECT_EQ(polygons[i]->brushStyle, platform::BrushStyle::Clear);
        EXPECT_EQ(polygons[i]->penWidth, 6);
        EXPECT_EQ(polygons[i]->mode, platform::PenMode::Mask);
        // Its name-list entry: a line 60 long from (420, ye - 10), ye = 350 - 36 (3 - k + 2).
        const int ye = 350 - 36 * (3 - static_cast<int>(i) + 1);
        int entries = 0;
        for (const auto* l : canvas.ofKind(test::DrawnShape::Kind::Line))
            entries += l->points == std::vector<Point>{{420, ye - 10}, {480, ye - 10}} &&
                       l->pen == groupFill(row);
        EXPECT_EQ(entries, 1) << "polygon " << i + 1;
        const std::string name(
            engine::trimmed(table.cell(row, table.findColumn(engine::header::name))));
        int texts = 0;
        for (const auto* t : canvas.ofKind(test::DrawnShape::Kind::Text))
            texts += t->text == " " + name && t->points[0] == Point{480, ye};
        EXPECT_EQ(texts, 1) << name;
    }
    // The ion labels once for the frame, not once per polygon.
    int naK = 0;
    for (const auto* t : canvas.ofKind(test::DrawnShape::Kind::Text))
        naK += t->text == "Na+K";
    EXPECT_EQ(naK, 1);
}

// The fields work as in StiffCase, but the options are StablerOptions.
struct StablerCase {
    const char* name;
    int count;
    void (*options)(StablerOptions&);
};

void PrintTo(const StablerCase& c, std::ostream* os) { *os << c.name; }

class StablerRender : public ::testing::TestWithParam<StablerCase> {};

TEST_P(StablerRender, KwaleToPngSvgAndPdf)
{
    const StablerCase& c = GetParam();
    const std::unique_ptr<engine::Document> document(kwaleWithSlots(c.count));
    const engine::SpeciesTable species;
    StablerDiagram diagram(*document, species);
    c.options(diagram.options());
    // The Stabler page size comes from the same stiffDrawingSize, with the format taken from the
    // Stabler options.
    const DrawingSize size = stiffDrawingSize(diagram.options().format, 1502);
    const QImage image = renderAll(kRenders / "stabler", c.name, size,
                                   [&](platform::Canvas& canvas) {
                                       diagram.traite_canvas(canvas, 'F', size.height,
                                                             size.width);
                                   },
                                   4 * c.count, 5 * c.count);
    ASSERT_EQ(static_cast<int>(diagram.drawnBars().size()), c.count);
    // The middle of the first bar's first segment is painted in its colour (Ca: green).
    const StablerBar& bar = diagram.drawnBars().front();
    // A first share above 5 keeps the first segment wide enough for its midpoint to fall inside
    // the painted area.
    ASSERT_GT(bar.shares[0], 5);
    // The sample is the segment's middle in x and 3 thousandths below the bar's top, both
    // converted with the width.
    const int x = toPixels((bar.segments[0].from + bar.segments[0].to) / 2, size.width);
    const int y = toPixels(bar.top + 3, size.width);
    EXPECT_EQ(image.pixelColor(x, y), QColor(0, 128, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Stabler, StablerRender,
    ::testing::Values(StablerCase{"kwale_a4_25", 25, [](StablerOptions&) {}},
                      StablerCase{"kwale_square_inside_12", 12,
                                  [](StablerOptions& o) {
                                      o.format = StiffFormat::Square;
                                      o.outside = false;
                                      o.legend = SlotLegend::Number;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsq::diagrams

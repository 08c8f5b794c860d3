// The Piper diagram of the Kwale set rendered to PNG, SVG and PDF under <build>/renders/piper/,
// for a person to look at; each file checked for being a real picture of the drawing.
#include "diagrams/piper/piper_diagram.h"

#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_render.h"

#include "io/language/language_file.h"

#include "engine/language_table.h"
#include "engine/text_util.h"

#include "kwale_document.h"

#include "tests/support/recording_canvas.h"

#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vsq::diagrams {
namespace {

// Each render case writes its three files here under its own name, so a later run replaces the
// pictures of the one before; the directory is made in SetUpTestSuite.
const std::filesystem::path kRenders = std::filesystem::path(VSQ_BINARY_DIR) / "renders" / "piper";

// The name serves both as the test's suffix and as the file stem; `options` is a plain function
// pointer, which the captureless lambdas of the instantiation convert to, and it adjusts the
// diagram's options before anything is drawn.
struct RenderCase {
    const char* name;
    void (*options)(PiperOptions&);
};

// The Kwale document and the French language table are loaded once for the whole suite and shared
// by every test; a test that changes the document works on a copy (see the fixture tests below) so
// the others still see it as loaded.
class PiperRender : public ::testing::TestWithParam<RenderCase> {
protected:
    static void SetUpTestSuite()
    {
        s_document = new engine::Document;
        ASSERT_TRUE(test::loadKwale(*s_document));
        s_texts = new engine::LanguageTable;
        // The French texts give the diagram its captions and the text numbered 898 that the
        // water-type test looks for.
        ASSERT_TRUE(io::loadLanguageFile(VSQ_DATA_DIR, "Vasquel_lng.fr.txt", *s_texts, false)
                        .has_value());
        // The directory must exist before `save`, since an output file stream does not create
        // missing directories; an existing directory is left as it is.
        std::filesystem::create_directories(kRenders);
    }
    static void TearDownTestSuite()
    {
        delete s_document;
        delete s_texts;
        s_document = nullptr;
        s_texts = nullptr;
    }
    static engine::Document* s_document;
    static engine::LanguageTable* s_texts;
    const engine::SpeciesTable m_species;
};
engine::Document* PiperRender::s_document = nullptr;
engine::LanguageTable* PiperRender::s_texts = nullptr;

// Binary mode writes the PNG and PDF bytes unchanged, with no newline translation; the temporary
// stream closes at the end of the statement.
void save(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST_P(PiperRender, KwaleToPngSvgAndPdf)
{
    const RenderCase& c = GetParam();
    PiperDiagram diagram(*s_document, m_species, s_texts);
    c.options(diagram.options());
    // 1502 is the width whose figure corners are worked out in the Piper layout test (cation
    // origin 75, 1351).
    constexpr int kSize = 1502; // pixels: the exported picture at 100 %
    // The routine captures the diagram by reference, so each format below draws the same diagram
    // with the same options afresh.
    const platform::DrawRoutine draw = [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', kSize, kSize);
    };

    auto png = platform::renderPicture(platform::PictureFormat::Png, kSize, kSize, draw);
    ASSERT_TRUE(png.ok()) << png.error;
    save(kRenders / (std::string(c.name) + ".png"), png.bytes);
    // The PNG bytes are decoded back to prove they form an image, and of the size asked for.
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    ASSERT_EQ(image.size(), QSize(kSize, kSize));
    // Far from a blank page: the grids alone darken thousands of pixels.
    int dark = 0;
    // Every second pixel in each direction is sampled: 751 x 751 = 564,001 samples, of which more
    // than 2000 must have a grey level below 200.
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
            dark += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(dark, 2000);
    // Points were drawn, every one on the picture.
    EXPECT_GT(diagram.cationPoints().size() + diagram.anionPoints().size(), 140u);
    // The point lists hold what the last drawing (the PNG one) placed, so every cation, anion and
    // diamond point must lie inside the 1502 x 1502 picture.
    for (const auto* points :
         {&diagram.cationPoints(), &diagram.anionPoints(), &diagram.diamondPoints()})
        for (const PiperPoint& p : *points) {
            ASSERT_TRUE(QRect(0, 0, kSize, kSize).contains(p.position.x, p.position.y));
        }

    auto svg = platform::renderPicture(platform::PictureFormat::Svg, kSize, kSize, draw);
    ASSERT_TRUE(svg.ok()) << svg.error;
    save(kRenders / (std::string(c.name) + ".svg"), svg.bytes);
    // Only start elements named path, polyline or polygon are counted; any malformed XML stops the
    // reader and sets its error, checked after the loop.
    QXmlStreamReader xml(QByteArray::fromStdString(svg.bytes));
    int paths = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline") ||
             xml.name() == QLatin1String("polygon")))
            ++paths;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(paths, 100);

    auto pdf = platform::renderPicture(platform::PictureFormat::Pdf, kSize, kSize, draw);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    save(kRenders / (std::string(c.name) + ".pdf"), pdf.bytes);
    // `rfind` from position 0 can only match at the very start, so the file must begin with the
    // PDF marker; the end-of-file marker may be anywhere.
    EXPECT_EQ(pdf.bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.bytes.find("%%EOF"), std::string::npos);
}

// Five cases: the default global view; TDS circles at factor 1 with areas proportional and water
// types after the points; grey without nitrate and with number labels; the cation triangle alone;
// the anion triangle in black and white.
INSTANTIATE_TEST_SUITE_P(
    Piper, PiperRender,
    ::testing::Values(
        RenderCase{"kwale", [](PiperOptions&) {}},
        RenderCase{"kwale_circles_types",
                   [](PiperOptions& o) {
                       o.tdsCircles = true;
                       o.tdsFactor = 1;
                       o.proportionalArea = true;
                       o.waterTypes = WaterTypes::AfterPoints;
                   }},
        RenderCase{"kwale_grey_sans_no3",
                   [](PiperOptions& o) {
                       o.filter = ColourFilter::Grey;
                       o.withoutNitrate = true;
                       o.labels = LabelField::Number;
                   }},
        RenderCase{"kwale_cations", [](PiperOptions& o) { o.view = PiperView::Cations; }},
        RenderCase{"kwale_anions_nb",
                   [](PiperOptions& o) {
                       o.view = PiperView::Anions;
                       o.filter = ColourFilter::BlackAndWhite;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A bitmap canvas that draws every figure in place instead of copying it.
class InPlaceCanvas : public platform::PainterCanvas {
public:
    using PainterCanvas::PainterCanvas;
    // The key, size and pen mode are ignored and the symbol is drawn directly at its centre,
    // giving the one-by-one reference that copied symbols must match.
    void stamp(const platform::StampKey&, platform::Point centre, int, platform::PenMode,
               const std::function<void(Canvas&, platform::Point)>& draw) override
    {
        draw(*this, centre);
    }
};

// Symbols copied from one drawing of each group's symbol give the very pixels of symbols drawn
// one by one: opaque and tinting, tilted, crossed, thick and thin outlines, circles and
// polygons, at odd and even sizes, over grids, circles and each other.
TEST_F(PiperRender, CopiedSymbolsAreThePixelsOfSymbolsDrawnInPlace)
{
    // Working on a copy keeps the suite's shared styles unchanged for the other tests.
    engine::Document document = *s_document;
    engine::TextGrid& styles = document.piper.styles;
    // Row 0 is skipped: group g's style lives in row g. Row 1 becomes size 8, polygon 1, tilted,
    // unfilled, pen 1, crossed; row 3 size 14, polygon 3, tilted, filled, pen 3, no cross.
    for (size_t row = 1; row < styles.size(); ++row) {
        auto& style = styles[row];
        style[engine::styleColumn::kSize] = std::to_string(5 + static_cast<int>(row) * 3);
        style[engine::styleColumn::kPolygon] = std::to_string(static_cast<int>(row) % 9);
        style[engine::styleColumn::kTilted] = row % 2 ? "x" : "";
        style[engine::styleColumn::kFilled] = row % 3 ? "" : "x";
        style[engine::styleColumn::kPenWidth] = std::to_string(static_cast<int>(row) % 4);
        style[engine::styleColumn::kCross] = row % 4 == 1 ? "x" : "";
    }
    // Both odd and even widths, from very small to the exported 1502, so symbol sizes scale to odd
    // and even pixel counts.
    for (const int width : {151, 972, 1166, 1502}) {
        SCOPED_TRACE(width);
        // A fresh diagram for each render; the stamp count is written only for the copying canvas,
        // hence the null pointer for the in-place one.
        const auto render = [&](bool inPlace, size_t* stamps) {
            PiperDiagram diagram(document, m_species, s_texts);
            diagram.options().tdsCircles = true;
            diagram.options().tdsFactor = 2;
            QImage image(width, width, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            if (inPlace) {
                InPlaceCanvas canvas(painter, width, width, &image);
                diagram.traite_canvas(canvas, 'F', width, width);
            } else {
                platform::PainterCanvas canvas(painter, width, width, &image);
                diagram.traite_canvas(canvas, 'F', width, width);
                *stamps = canvas.stampCount();
            }
            // Ending the painter before returning makes sure all drawing has reached the image.
            painter.end();
            return image;
        };
        size_t stamps = 0;
        const QImage copied = render(false, &stamps);
        const QImage drawn = render(true, nullptr);
        // A few pictures for many symbols: they were copied, not drawn one by one.
        EXPECT_GT(stamps, 3u);
        // With 4 widths and one picture per group symbol, fewer than 120 pictures means symbols
        // were reused rather than made per point.
        EXPECT_LT(stamps, 4 * 30u);
        int differing = 0;
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x)
                differing += copied.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
        // Pixel-exact equality: any difference, even of one channel, counts.
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PiperRender, LabelsFollowThePiperCellAndTheChosenField)
{
    PiperDiagram diagram(*s_document, m_species, s_texts);
    diagram.options().labels = LabelField::Number;
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    // Every fifth analysis asks for its three labels ("CLA"); a label starts one symbol radius
    // (9 thousandths by default) to the right of its point, on the point's line.
    const engine::AnalysisTable& table = s_document->table;
    // Column "n" holds the text a Number label shows, trimmed before comparing.
    const int numberColumn = table.findColumn("n");
    int expected = 0, found = 0, strays = 0;
    // For each diamond point, a text equal to its number at 9 thousandths to its right on the same
    // line counts as found when loadKwale set its piper cell to "CLA" (row multiple of 5),
    // otherwise as a stray.
    for (const PiperPoint& p : diagram.diamondPoints()) {
        const std::string n(engine::trimmed(table.cell(p.row, numberColumn)));
        expected += p.row % 5 == 0;
        for (const auto* text : canvas.ofKind(test::DrawnShape::Kind::Text)) {
            if (text->text != n || text->points[0] != platform::Point{p.position.x + 9, p.position.y})
                continue;
            (p.row % 5 == 0 ? found : strays) += 1;
        }
    }
    // Of 157 analyses, 31 rows are multiples of 5; those without a diamond point drop out, and
    // more than 20 must remain.
    EXPECT_GT(expected, 20);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(strays, 0);
}

TEST_F(PiperRender, AMovedLabelIsDrawnWhereItWasLeftWithALeader)
{
    engine::Document document = *s_document;
    engine::LabelPosition moved;
    // Row 5 is a multiple of 5, so loadKwale asked for its labels.
    moved.row = 5; // labelled ("CLA")
    moved.labelX = 700;
    moved.labelY = 300;
    moved.letter = "L";
    // Only the diamond label is stored as moved; the cation and anion labels of the same analysis
    // keep their default places.
    document.labels.diamond = {moved};
    PiperDiagram diagram(document, m_species, s_texts);
    diagram.options().labels = LabelField::Number;
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);

    const PiperPoint* point = nullptr;
    for (const PiperPoint& p : diagram.diamondPoints())
        if (p.row == 5)
            point = &p;
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->labelMoved);
    const std::string n(
        engine::trimmed(document.table.cell(5, document.table.findColumn("n"))));
    int atStoredPlace = 0;
    for (const auto* text : canvas.ofKind(test::DrawnShape::Kind::Text))
        atStoredPlace += text->text == n && text->points[0] == platform::Point{700, 300};
    // The label text must appear once, exactly at the stored place and nowhere else with that
    // position.
    EXPECT_EQ(atStoredPlace, 1);
    // The leader: from the point to the label's foot (300 + 25 / 2 + 15 = 327), then 30 along.
    int leaders = 0;
    // The leader is the one polyline from the point to (700, 327) and on to (730, 327).
    for (const auto* line : canvas.ofKind(test::DrawnShape::Kind::Polyline))
        leaders += line->points ==
                   std::vector<platform::Point>{point->position, {700, 327}, {730, 327}};
    EXPECT_EQ(leaders, 1);
    // The other two points of analysis 5 keep their labels beside them.
    for (const PiperPoint& p : diagram.cationPoints())
        if (p.row == 5) {
            EXPECT_FALSE(p.labelMoved);
        }
}

TEST_F(PiperRender, WaterTypesNeedTheClassicChoices)
{
    PiperDiagram diagram(*s_document, m_species, s_texts);
    // With the default triangle choices the water types can be drawn, and the language text
    // numbered 898 appears exactly once.
    diagram.options().waterTypes = WaterTypes::BeforePoints;
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    EXPECT_FALSE(diagram.waterTypesUnavailable());
    int examples = 0;
    for (const auto* text : canvas.ofKind(test::DrawnShape::Kind::Text))
        examples += text->text == s_texts->text(898);
    EXPECT_EQ(examples, 1);

    // The same diagram redrawn with Cl-HCO3 on the anion side sets the unavailable flag, and text
    // 898 must then be absent from every drawn text.
    diagram.options().anions = AnionChoice::ClHco3;
    test::RecordingCanvas other(1000, 1000);
    diagram.traite_canvas(other, 'F', 1000, 1000);
    EXPECT_TRUE(diagram.waterTypesUnavailable());
    for (const auto* text : other.ofKind(test::DrawnShape::Kind::Text))
        EXPECT_NE(text->text, s_texts->text(898));
}

} // namespace
} // namespace vsq::diagrams

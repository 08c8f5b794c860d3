// The XY diagram of the Kwale analyses rendered to PNG, SVG and PDF under <build>/renders/xy/
// for a person to look at: conductivity against chloride with the regression and the legend,
// a log-log plot, the 18O / 2H plot with the world meteoric water line, the Durov and Chadha
// plots and a frequency curve. Each file is checked for being a real picture.
#include "diagrams/xy/xy_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "kwale_document.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace vsq::diagrams {
namespace {

// Pictures go under the build tree at VSQ_BINARY_DIR, so each run overwrites the previous renders
// instead of writing into the sources.
const std::filesystem::path kRenders = std::filesystem::path(VSQ_BINARY_DIR) / "renders" / "xy";
constexpr int kSize = 1502; // pixels, the export picture at 100 %

void save(const std::filesystem::path& path, const std::string& bytes)
{
    // Missing parent directories are created first, so the first save of a run works on a fresh
    // build tree; the stream is binary so PNG and PDF bytes are written unchanged.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same draw routine is rendered three times, once per format, and each output is saved and
// checked on its own. An ASSERT here only returns from this helper, so a failed PNG skips the SVG
// and PDF checks while the calling test goes on.
void renderAll(const std::string& name, const platform::DrawRoutine& draw)
{
    auto png = platform::renderPicture(platform::PictureFormat::Png, kSize, kSize, draw);
    ASSERT_TRUE(png.ok()) << png.error;
    save(kRenders / (name + ".png"), png.bytes);
    // Decoding the saved bytes back into an image checks that the PNG is readable and has the
    // requested size, not just that bytes came out.
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    EXPECT_EQ(image.size(), QSize(kSize, kSize));
    // The blank-page check samples every second pixel in each direction, 751 × 751 = 564,001
    // samples of the 1502-pixel square, and counts those with a gray level below 200; more than
    // 2000 dark samples means the plot put ink on the page.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(dark, 2000) << "a blank page";

    auto svg = platform::renderPicture(platform::PictureFormat::Svg, kSize, kSize, draw);
    ASSERT_TRUE(svg.ok()) << svg.error;
    save(kRenders / (name + ".svg"), svg.bytes);
    // Reading the whole SVG to its end is what lets hasError report malformed XML; the loop also
    // counts the <text> start elements.
    QXmlStreamReader xml(QByteArray::fromStdString(svg.bytes));
    int texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            texts += xml.name() == QLatin1String("text");
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // More than ten text elements means the titles, tick labels and legend reached the SVG as text
    // elements.
    EXPECT_GT(texts, 10);

    auto pdf = platform::renderPicture(platform::PictureFormat::Pdf, kSize, kSize, draw);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    save(kRenders / (name + ".pdf"), pdf.bytes);
    // rfind with start position 0 can only match at byte 0, so this checks that the file begins
    // with the PDF signature.
    EXPECT_EQ(pdf.bytes.rfind("%PDF", 0), 0u);
}

// The name is both the file stem of the renders and the test-name suffix given by the generator at
// the end of the instantiation; each case's prepare is a captureless lambda converted to this
// function pointer.
struct RenderCase {
    const char* name;
    // Sets the options and the settings; returns the fewest analyses the plot must draw.
    int (*prepare)(engine::Document&, const engine::SpeciesTable&, XyDiagram&);
};

// gtest prints a failing parameter through PrintTo, so a failure shows the case name instead of
// the struct's raw bytes.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class XyRender : public ::testing::TestWithParam<RenderCase> {};

// The x and y names become both the diagram columns and the axis titles; the plot title is built
// as y=f(x), for example "Cl=f(c25°C)" for x "c25°C" and y "Cl".
void columns(engine::Document& document, XyDiagram& diagram, std::string_view x, std::string_view y)
{
    diagram.options().xColumn = x;
    diagram.options().yColumn = y;
    document.xy.xTitle = x;
    document.xy.yTitle = y;
    diagram.options().title = std::string(y) + "=f(" + std::string(x) + ")";
}

void legendOn(engine::Document& document, XyDiagram& diagram)
{
    diagram.options().showLegend = true;
    diagram.options().legendPosition = {700, 120};
    // Groups 1 to 10 copy their text from the document legend into the legend column of the XY
    // style rows; row 0 is never touched.
    for (int g = 1; g <= 10; ++g)
        document.xy.styles[static_cast<size_t>(g)][engine::styleColumn::kLegend] =
            document.legend[static_cast<size_t>(g)][engine::legendColumn::kLegend];
}

TEST_P(XyRender, KwaleToPngSvgAndPdf)
{
    const RenderCase& c = GetParam();
    // Each case loads its own Kwale document, so settings one prepare function writes into the
    // document never reach another case.
    engine::Document document;
    ASSERT_TRUE(test::loadKwale(document));
    const engine::SpeciesTable species;
    XyDiagram diagram(document, species);
    // prepare runs before any render and may write axis rows, lines and labels into the document;
    // the diagram reads them each time it draws.
    const int fewest = c.prepare(document, species, diagram);
    renderAll(c.name,
              [&](platform::Canvas& canvas) { diagram.traite_canvas(canvas, 'F', kSize, kSize); });
    // drawing() describes the most recent of the three draws, the PDF one; its message and points
    // caption are printed only when a check fails.
    EXPECT_EQ(diagram.drawing().stop, XyStop::None) << diagram.drawing().message;
    // fewest is the value prepare returns: 140 for the scatter cases, and 0 for the frequency
    // case, where only the stop state is checked.
    EXPECT_GE(diagram.drawing().counters.drawn, fewest) << diagram.drawing().pointsCaption;
}

INSTANTIATE_TEST_SUITE_P(
    Xy, XyRender,
    ::testing::Values(
        RenderCase{"kwale_conductivity_chloride_regression",
                   [](engine::Document& d, const engine::SpeciesTable& s, XyDiagram& diagram) {
                       columns(d, diagram, "c25°C", "Cl");
                       diagram.options().unit = XyUnit::Mg;
                       diagram.options().xUnitLabel = "(µS/cm)";
                       diagram.options().yUnitLabel = "(mg/L)";
                       legendOn(d, diagram);
                       // zoomAllAxes must run before readAxisRow, so the X and Y rows hold the
                       // range of the data; clipLine trims the regression line to that box and
                       // yields nothing if the line misses it.
                       EXPECT_TRUE(zoomAllAxes(diagram, d.xy, false));
                       const XyRegression r = regression(regressionPairs(
                           d, s, diagram.options(), diagram.options().regression.groups));
                       EXPECT_TRUE(r.defined);
                       const XyAxisRow x = readAxisRow(d.xy, XyAxis::X);
                       const XyAxisRow y = readAxisRow(d.xy, XyAxis::Y);
                       const auto line =
                           clipLine(static_cast<double>(r.slope), static_cast<double>(r.intercept),
                                    {x.min, x.max, false}, {y.min, y.max, false});
                       EXPECT_TRUE(line);
                       // The texts are formatted with '.' as separator; only their title is used,
                       // in the regression panel shown below.
                       const XyRegressionTexts texts = regressionTexts(r, '.');
                       writeRegressionLine(d.xy, *line, "droite de régression");
                       d.xy.lines[5][10] = "420";
                       d.xy.lines[5][11] = "640";
                       diagram.options().regression.panelShown = true;
                       diagram.options().regression.showTitle = true;
                       diagram.options().regression.title = texts.title;
                       return 140;
                   }},
        RenderCase{"kwale_chloride_sodium_log_log",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       columns(d, diagram, "Cl", "Na");
                       // The log flags are set before zoomAllAxes, so the zoom is computed with
                       // both axes already logarithmic.
                       diagram.options().x.log = true;
                       diagram.options().y.log = true;
                       diagram.options().bisector = true;
                       EXPECT_TRUE(zoomAllAxes(diagram, d.xy, false));
                       return 140;
                   }},
        RenderCase{"kwale_18O_2H_meteoric_line",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       // The preset writes both the axis settings and the diagram options, so this
                       // case needs no columns() call.
                       applyIsotopePreset(IsotopePreset::O18H2, d.xy, diagram.options());
                       d.xy.lines[6][10] = "520";
                       d.xy.lines[6][11] = "480";
                       legendOn(d, diagram);
                       // legendOn sets the position to {700, 120}, so it has to run before this
                       // override.
                       diagram.options().legendPosition = {130, 120};
                       return 140;
                   }},
        RenderCase{"kwale_durov",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       columns(d, diagram, engine::header::durovX, engine::header::durovY);
                       // The Durov and Chadha cases give fixed steps instead of zooming: 0 to 100
                       // by 10 here, -100 to 100 by 20 for Chadha, with a fourth value of 0 in
                       // both.
                       writeAxisSteps(d.xy, XyAxis::X, {0, 100, 10, 0});
                       writeAxisSteps(d.xy, XyAxis::Y, {0, 100, 10, 0});
                       diagram.options().xUnitLabel = "";
                       diagram.options().yUnitLabel = "";
                       return 140;
                   }},
        RenderCase{"kwale_chadha",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       columns(d, diagram, engine::header::cationDifference,
                               engine::header::anionDifference);
                       writeAxisSteps(d.xy, XyAxis::X, {-100, 100, 20, 0});
                       writeAxisSteps(d.xy, XyAxis::Y, {-100, 100, 20, 0});
                       diagram.options().xUnitLabel = "";
                       diagram.options().yUnitLabel = "";
                       return 140;
                   }},
        RenderCase{"kwale_labels_rings_moved_label",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       columns(d, diagram, "Ca", "HCO3");
                       diagram.options().labels = PointLabel::Name;
                       diagram.options().labelSize = 18;
                       diagram.options().rings = true;
                       engine::AnalysisTable& table = d.table;
                       const int xy = table.findColumn(engine::header::xy);
                       // Every ninth analysis, rows 1, 10, 19 and so on, is marked "x" in the xy
                       // column, so the rings are drawn on a subset of the points.
                       for (int row = 1; row <= table.analysisCount(); row += 9)
                           table.setCell(row, xy, "x");
                       d.labels.xy.push_back({10, 0, 0, 600, 300, ""});
                       EXPECT_TRUE(zoomAllAxes(diagram, d.xy, false));
                       return 140;
                   }},
        RenderCase{"kwale_conductivity_frequency",
                   [](engine::Document& d, const engine::SpeciesTable&, XyDiagram& diagram) {
                       columns(d, diagram, "c25°C", "TDS");
                       writeAxisSteps(d.xy, XyAxis::X, {0, 3000, 300, 0});
                       // The class count of 15 goes both to the frequency scales and to the
                       // frequency options below; the mode is cumulative.
                       applyFrequencyScales(d.xy, 15, FrequencyMode::Cumulated);
                       diagram.options().title = "Fréquences de c25°C";
                       diagram.options().frequency.panelShown = true;
                       diagram.options().frequency.classes = 15;
                       diagram.options().xUnitLabel = "(µS/cm)";
                       diagram.options().yUnitLabel = "%";
                       return 0;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsq::diagrams

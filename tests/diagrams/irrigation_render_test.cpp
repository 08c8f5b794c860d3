// The Riverside, Wilcox log and Wilcox diagrams of the Kwale analyses rendered to PNG, SVG and
// PDF under <build>/renders/irrigation/, for a person to look at; each file checked for being a
// real picture, and the points checked against the classes of their analyses.
#include "diagrams/irrigation/irrigation_diagram.h"
#include "diagrams/frame/frame_units.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/species_table.h"

#include "kwale_document.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

namespace vsq::diagrams {
namespace {

const std::filesystem::path kRenders =
    std::filesystem::path(VSQ_BINARY_DIR) / "renders" / "irrigation";

void save(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct RenderCase {
    const char* name;
    IrrigationVariant variant;
    SodiumMeasure measure;
    ColourFilter filter;
    ConductivitySource source = ConductivitySource::Calculated;
    int stopRow = 0; // the analysis the drawing stops at, 0 for none
};

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class IrrigationRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(IrrigationRender, KwaleToPngSvgAndPdf)
{
    const RenderCase& c = GetParam();
    engine::Document document;
    ASSERT_TRUE(test::loadKwale(document));
    // The XY window's styles (and this window's copy) name the geologies, as the window keeps
    // all copies identical.
    engine::copyStyleRows(document.piper.styles, document.xy.styles);
    engine::AnalysisTable& table = document.table;
    const int xy = table.findColumn(engine::header::xy);
    for (int row = 7; row <= table.analysisCount(); row += 15)
        table.setCell(row, xy, "x");
    const engine::SpeciesTable species;
    IrrigationDiagram diagram(document, species);
    IrrigationOptions& o = diagram.options();
    o.styles = document.xy.styles;
    o.chooseVariant(c.variant);
    o.chooseMeasure(c.measure);
    o.filter = c.filter;
    o.conductivity = c.source;
    o.title = "Kwale 2016";

    const int side = 1502;
    const platform::DrawRoutine draw = [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', side, side);
    };
    auto png = platform::renderPicture(platform::PictureFormat::Png, side, side, draw);
    ASSERT_TRUE(png.ok()) << png.error;
    save(kRenders / (std::string(c.name) + ".png"), png.bytes);
    if (c.stopRow > 0) {
        // The published table has no conductivity for some analyses: the measured column stops
        // the drawing at the first of them, as the window does, message and all.
        EXPECT_EQ(diagram.stopRow(), c.stopRow);
        EXPECT_NE(diagram.stopMessage().find("<>"), std::string::npos);
        EXPECT_EQ(static_cast<int>(diagram.points().size()), c.stopRow - 1);
    } else {
        EXPECT_TRUE(diagram.stopMessage().empty()) << diagram.stopMessage();
        EXPECT_EQ(static_cast<int>(diagram.points().size()), table.analysisCount());
    }
    EXPECT_TRUE(diagram.negativeRows().empty());

    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    ASSERT_EQ(image.size(), QSize(side, side));
    // Each point where its analysis' values map to, read again from the table.
    const IrrigationReader reader(table, species, o.conductivity);
    const IrrigationAxes axes = irrigationAxes(o.variant, o.measure);
    int inside = 0;
    for (const IrrigationPoint& p : diagram.points()) {
        const IrrigationSample s = reader.sample(p.row);
        const int x = *conductivityX(axes, drawnConductivity(o.variant, s.conductivity));
        const int y = measureY(axes, drawnMeasure(axes, sodiumMeasure(o.measure, s.ions)));
        EXPECT_EQ(p.position, (platform::Point{toPixels(x, side), toPixels(y, side)})) << p.row;
        inside += x >= kPlotLeft && x <= kPlotRight && y >= kPlotTop && y <= kPlotBottom;
    }
    // Most analyses lie inside the plot (negative ESP values of low SAR below it).
    EXPECT_GT(inside, static_cast<int>(diagram.points().size()) / 2);
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 200;
    EXPECT_GT(dark, 2000) << "a blank page";

    auto svg = platform::renderPicture(platform::PictureFormat::Svg, side, side, draw);
    ASSERT_TRUE(svg.ok()) << svg.error;
    save(kRenders / (std::string(c.name) + ".svg"), svg.bytes);
    QXmlStreamReader xml(QByteArray::fromStdString(svg.bytes));
    int texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            texts += xml.name() == QLatin1String("text");
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(texts, 15);

    auto pdf = platform::renderPicture(platform::PictureFormat::Pdf, side, side, draw);
    ASSERT_TRUE(pdf.ok()) << pdf.error;
    save(kRenders / (std::string(c.name) + ".pdf"), pdf.bytes);
    EXPECT_EQ(pdf.bytes.rfind("%PDF", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kwale, IrrigationRender,
    ::testing::Values(RenderCase{"riverside_sar", IrrigationVariant::Riverside, SodiumMeasure::Sar,
                                 ColourFilter::Colour},
                      RenderCase{"riverside_measured_stops", IrrigationVariant::Riverside,
                                 SodiumMeasure::Sar, ColourFilter::Colour,
                                 ConductivitySource::Measured, 35},
                      RenderCase{"riverside_na_percent", IrrigationVariant::Riverside,
                                 SodiumMeasure::SodiumPercent, ColourFilter::Colour},
                      RenderCase{"wilcox_log_sar", IrrigationVariant::WilcoxLog, SodiumMeasure::Sar,
                                 ColourFilter::Colour},
                      RenderCase{"wilcox_log_esp_grey", IrrigationVariant::WilcoxLog,
                                 SodiumMeasure::Esp, ColourFilter::Grey},
                      RenderCase{"wilcox", IrrigationVariant::Wilcox, SodiumMeasure::SodiumPercent,
                                 ColourFilter::Colour},
                      RenderCase{"wilcox_black_and_white", IrrigationVariant::Wilcox,
                                 SodiumMeasure::Sar, ColourFilter::BlackAndWhite}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsq::diagrams

// The titration diagram: volumes and pH to thousandths and back, the indicator strips, the
// readings under the pointer, and a picture rendered to <build>/screenshots/ whose pixels are
// checked where the geometry puts the strips, the pKa levels and the curve.
#include "diagrams/titration/titration_diagram.h"

#include "diagrams/frame/frame_units.h"

#include "platform/qt/picture_render.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace vsq::diagrams {
namespace {

// The volume axis runs 0 to 50 mL in steps of 5, and the pH axis 0 to 14 in steps of 1.
const TitrationAxes kDefaultAxes{{0, 50, 5}, {0, 14, 1}};

struct PlaceCase {
    double v, pH;
    int x, y; // thousandths
};

class TitrationPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(TitrationPlace, VolumeAndPhToThousandthsAndBack)
{
    const PlaceCase& c = GetParam();
    // The forward mappings must hit the integer thousandths exactly.
    EXPECT_EQ(volumeX(kDefaultAxes, c.v), c.x);
    EXPECT_EQ(phY(kDefaultAxes, c.pH), c.y);
    // A tolerance of one thousandth of each span (50/800 mL, 14/800 pH) covers rounding to whole
    // thousandths.
    EXPECT_NEAR(volumeAtX(kDefaultAxes, c.x), c.v, 50.0 / 800);
    EXPECT_NEAR(phAtY(kDefaultAxes, c.y), c.pH, 14.0 / 800);
}

// The box: left 100, bottom 900, 800 wide and high; 16 thousandths per mL, 800/14 per pH unit.
INSTANTIATE_TEST_SUITE_P(DefaultAxes, TitrationPlace,
                         testing::Values(PlaceCase{0, 0, 100, 900}, PlaceCase{50, 14, 900, 100},
                                         PlaceCase{25, 7, 500, 500}, PlaceCase{12.5, 3.5, 300, 700},
                                         PlaceCase{52, 8.4, 932, 420}));

TEST(TitrationGeometry, ShiftedAxesMapTheirEnds)
{
    const TitrationAxes axes{{10, 30, 2}, {4, 12, 1}};
    // Whatever the axis range, its ends land on the plot edges.
    EXPECT_EQ(volumeX(axes, 10), kTitrationPlotLeft);
    EXPECT_EQ(volumeX(axes, 30), kTitrationPlotRight);
    EXPECT_EQ(phY(axes, 4), kTitrationPlotBottom);
    EXPECT_EQ(phY(axes, 12), kTitrationPlotTop);
    // 500 is the middle of the box, so the midpoints are 20 mL and pH 8.
    EXPECT_DOUBLE_EQ(volumeAtX(axes, 500), 20);
    EXPECT_DOUBLE_EQ(phAtY(axes, 500), 8);
    // The minimum corner counts as inside. 9.99 mL and pH 12.01 are just outside.
    EXPECT_TRUE(insidePlot(axes, 10, 4));
    EXPECT_FALSE(insidePlot(axes, 9.99, 5));
    EXPECT_FALSE(insidePlot(axes, 20, 12.01));
}

TEST(TitrationGeometry, IndicatorStripsRightOfTheVolumeMaximum)
{
    // pH 4.5 gives 900 - 4.5 × 800 / 14 ≈ 642.9, rounded to 643. Each strip column is split at its
    // turning pH into an upper and a lower rectangle.
    const auto strips = indicatorStrips(kDefaultAxes, {4.5, 8.4});
    // 50 to 52 mL and 52 to 54 mL: x 900 to 932 and 932 to 964; pH 4.5 at y 643, 8.4 at 420.
    const std::array<StripRectangle, 4> expected{{{900, 100, 932, 643, {200, 220, 220}},
                                                  {900, 643, 932, 900, {255, 185, 255}},
                                                  {932, 100, 964, 420, {255, 185, 255}},
                                                  {932, 420, 964, 900, {240, 240, 240}}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strips[i].left, expected[i].left) << i;
        EXPECT_EQ(strips[i].top, expected[i].top) << i;
        EXPECT_EQ(strips[i].right, expected[i].right) << i;
        EXPECT_EQ(strips[i].bottom, expected[i].bottom) << i;
        EXPECT_EQ(strips[i].colour, expected[i].colour) << i;
    }
    // A turning pH beyond the axis is held at its end.
    const auto clamped = indicatorStrips(kDefaultAxes, {-3, 20});
    EXPECT_EQ(clamped[0].bottom, kTitrationPlotBottom);
    EXPECT_EQ(clamped[2].bottom, kTitrationPlotTop);
}

TEST(TitrationGeometry, TicksAndSecondDerivativeHeight)
{
    // Both ends are counted, so 0 to 14 by 1 gives 15 ticks. 0 to 1 by 0.1 still gives 11 despite
    // the floating-point steps.
    EXPECT_EQ(axisTicks({0, 14, 1}).size(), 15u);
    EXPECT_EQ(axisTicks({0, 1, 0.1}).size(), 11u);
    // 0.1 × 3 is 0.30000000000000004 in doubles, and the tick text still reads "0.3".
    EXPECT_EQ(titrationTickText(0.1 * 3), "0.3");
    // A zero second derivative draws with zero height.
    EXPECT_DOUBLE_EQ(secondDerivativeHeight(kDefaultAxes, 0), 0);
    // sqrt(0.0004) x 500 + 1 = 11.
    EXPECT_NEAR(secondDerivativeHeight(kDefaultAxes, -0.0004), std::log(11.0) * 1.4, 1e-12);
}

TEST(TitrationReading, CaptionsUnderThePointerFollowTheEngine)
{
    TitrationDiagram diagram;
    diagram.options().simulation.reagent = engine::Reagent::Base;
    // x 420 is 20 mL on the default axes, y 500 pH 7.
    const auto r = diagram.readingAt(420, 500);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->v, 20);
    EXPECT_DOUBLE_EQ(r->pH, 7);
    const engine::TitrationOptions& o = diagram.options().simulation;
    const engine::AcidConstants k = engine::acidConstants(o);
    const auto start = engine::initialAdjustment(o, k);
    ASSERT_TRUE(start.has_value());
    // `added` is the pointer volume minus the base content of the initial adjustment.
    EXPECT_NEAR(r->added, 20 - start->content.base, 1e-12);
    // The simulated pH must equal the engine's cellPh at 20 mL, with the second input 0.
    EXPECT_DOUBLE_EQ(r->simulatedPh, engine::cellPh(o, k, {20, 0}));
    EXPECT_EQ(positionCaption(r->v, r->pH), "(20.000 ; 7.000)");
    // At pH 7 with pKa 6.35: A = 1 / (1 + 10^0.65) = 18.3 %.
    EXPECT_EQ(percentCaption(r->fractions[0]), "18.3");
    // Three decimals round 8.3456 to 8.346, and the caption is padded by one space on each side.
    EXPECT_EQ(simulatedCaption(1.25, 8.3456), " pH(1.250)=8.346 ");
}

TEST(TitrationRender, DefaultCurveToPng)
{
    TitrationDiagram diagram;
    engine::TitrationOptions& o = diagram.options().simulation;
    o.reagent = engine::Reagent::Base;
    o.secondDerivative = true;
    o.gran = true;
    // At 1000 pixels a thousandth equals a pixel, but colourAt still converts through toPixels.
    const int side = 1000;
    const platform::DrawRoutine draw = [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', side, side);
    };
    auto png = platform::renderPicture(platform::PictureFormat::Png, side, side, draw);
    ASSERT_TRUE(png.ok()) << png.error;
    // problem() and curve() are read after rendering, because the drawing pass fills them.
    ASSERT_TRUE(diagram.problem().empty()) << diagram.problem();
    ASSERT_TRUE(diagram.curve().has_value());
    const std::filesystem::path dir = std::filesystem::path(VSQ_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "titration.png", std::ios::binary) << png.bytes;

    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    ASSERT_EQ(image.size(), QSize(side, side));
    const auto colourAt = [&](int x, int y) {
        const QRgb c = image.pixel(toPixels(x, side), toPixels(y, side));
        return platform::Rgb{static_cast<unsigned char>(qRed(c)),
                             static_cast<unsigned char>(qGreen(c)),
                             static_cast<unsigned char>(qBlue(c))};
    };
    // Inside each strip, away from its edges.
    EXPECT_EQ(colourAt(916, 300), (platform::Rgb{200, 220, 220}));
    EXPECT_EQ(colourAt(916, 800), (platform::Rgb{255, 185, 255}));
    EXPECT_EQ(colourAt(948, 300), (platform::Rgb{255, 185, 255}));
    EXPECT_EQ(colourAt(948, 800), (platform::Rgb{240, 240, 240}));
    // The pKa2 level (10.35) in green across the box, away from the curve.
    EXPECT_EQ(colourAt(850, phY(kDefaultAxes, 10.35)), (platform::Rgb{0, 128, 0}));
    // The curve's first point is navy where the geometry puts it.
    const engine::TitrationPoint& first = diagram.curve()->points[1];
    EXPECT_EQ(colourAt(volumeX(kDefaultAxes, first.v), phY(kDefaultAxes, first.pH)),
              (platform::Rgb{0, 0, 128}));
}

TEST(TitrationRender, RefusedOptionsDrawNothingButTheBackground)
{
    TitrationDiagram diagram;
    // Zero steps must be refused with a message containing "résolution" and no curve.
    diagram.options().simulation.steps = 0;
    const int side = 200;
    auto png = platform::renderPicture(
        platform::PictureFormat::Png, side, side,
        [&](platform::Canvas& canvas) { diagram.traite_canvas(canvas, 'F', side, side); });
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_NE(diagram.problem().find("résolution"), std::string::npos);
    EXPECT_FALSE(diagram.curve().has_value());
    const QImage image = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
    // Every seventh pixel in both directions must be pure white. The first non-white one aborts
    // with its coordinates.
    for (int y = 0; y < side; y += 7)
        for (int x = 0; x < side; x += 7)
            ASSERT_EQ(qGray(image.pixel(x, y)), 255) << x << "," << y;
}

} // namespace
} // namespace vsq::diagrams

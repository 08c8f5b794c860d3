// The irrigation diagrams as numbers: the sodium measures with their values for a zero
// denominator, the axis mappings, the boundary lines, the classes at and around each boundary,
// the Wilcox quality areas, and what a drawing does with bad conductivities.
#include "diagrams/irrigation/irrigation_diagram.h"
#include "diagrams/irrigation/irrigation_geometry.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/species_table.h"

#include "kwale_document.h"

#include "tests/support/numbers.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vsq::diagrams {
namespace {

using test::near;

// ions holds Ca, Mg, Na and K in that order. The cases bear this out: {2, 6, 4, 2} gives SAR 4 /
// sqrt(8 / 2) = 2, and Na % (4 + 2) / 14.
struct MeasureCase {
    const char* name;
    IrrigationIons ions; // meq/L
    double sar, percent, esp;
    bool sarUndefined, percentUndefined;
};

// gtest calls this to name a failing case, instead of dumping its bytes.
void PrintTo(const MeasureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SodiumMeasures : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(SodiumMeasures, GiveThePartsFormulasAndSpecialValues)
{
    const MeasureCase& c = GetParam();
    // The formulas are checked within 1e-9. The dispatch through sodiumMeasure is checked with
    // exact equality, so it must give a bit-identical value.
    EXPECT_TRUE(near(sodiumAdsorptionRatio(c.ions), c.sar, 1e-9));
    EXPECT_TRUE(near(sodiumPercent(c.ions), c.percent, 1e-9));
    EXPECT_TRUE(near(exchangeableSodiumPercent(c.ions), c.esp, 1e-9));
    EXPECT_EQ(sodiumMeasure(SodiumMeasure::Sar, c.ions), sodiumAdsorptionRatio(c.ions));
    EXPECT_EQ(sodiumMeasure(SodiumMeasure::Esp, c.ions), exchangeableSodiumPercent(c.ions));
    EXPECT_EQ(measureUndefined(SodiumMeasure::Sar, c.ions), c.sarUndefined);
    // ESP has no undefined flag of its own: it is undefined exactly when SAR is, as it is derived
    // from SAR.
    EXPECT_EQ(measureUndefined(SodiumMeasure::Esp, c.ions), c.sarUndefined);
    // Na % is undefined only when all four cations are zero. With Ca and Mg both zero it still
    // gives 100.
    EXPECT_EQ(measureUndefined(SodiumMeasure::SodiumPercent, c.ions), c.percentUndefined);
}

// ESP = 100 v / (1 + v), v = 0.01475 SAR - 0.0126.
constexpr double espOf(double sar)
{
    // The cases other than the worked one get their expected ESP from this formula. For SAR 0, v =
    // -0.0126 and ESP = -1.26 / 0.9874 = -1.276. For SAR -10, v = -0.1601 and ESP is about -19.06.
    return 100 * (0.01475 * sar - 0.0126) / (1 + 0.01475 * sar - 0.0126);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SodiumMeasures,
    ::testing::Values(
        // The worked case: SAR 2, Na% 33.33, ESP 100 x 0.0169 / 1.0169 = 1.662.
        MeasureCase{"WorkedCase", {4, 4, 4, 0}, 2, 100.0 / 3, 100 * 0.0169 / 1.0169, false, false},
        // Potassium counts in Na % only.
        MeasureCase{"WithPotassium", {2, 6, 4, 2}, 2, 100.0 * 6 / 14, espOf(2), false, false},
        // No calcium nor magnesium: SAR -1, and the ESP starts from a SAR of -10.
        MeasureCase{"NoCalciumNorMagnesium", {0, 0, 3, 1}, -1, 100, espOf(-10), true, false},
        // No cation at all: Na % -10 too.
        MeasureCase{"NoCations", {0, 0, 0, 0}, -1, -10, espOf(-10), true, true},
        // No sodium: SAR 0 gives a slightly negative ESP by the formula.
        MeasureCase{"NoSodium", {2, 2, 0, 0}, 0, 0, espOf(0), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The two tolerances mean the values round to 33.33 at two decimals and to 1.662 at three.
TEST(SodiumMeasures, WorkedCaseRoundsToThePublishedFigures)
{
    const IrrigationIons ions{4, 4, 4, 0};
    EXPECT_TRUE(near(sodiumPercent(ions), 33.33, 0.005));
    EXPECT_TRUE(near(exchangeableSodiumPercent(ions), 1.662, 0.0005));
}

// Kwale analyses 1 and 2 worked by hand from the published mg/L (Ca 40.08 / 2, Mg 24.305 / 2,
// Na 22.98977, K 39.0983 g per equivalent) against what the diagram reads from the table.
TEST(SodiumMeasures, RealAnalysesReadFromTheTableMatchHandWorkedValues)
{
    engine::Document document;
    ASSERT_TRUE(test::loadKwale(document));
    const engine::SpeciesTable species;
    // With the Measured source, the conductivity comes from the table's measured column rather
    // than being calculated from the ions.
    const IrrigationReader reader(document.table, species, ConductivitySource::Measured);
    struct Expected {
        int row;
        double conductivity, sar, percent, esp;
    };
    // The expected values are the hand-worked results at full double precision. The looser 1e-6
    // tolerance allows for the table's mg/L being converted in a different order. Row 2 shows that
    // a small SAR gives a negative ESP: v = 0.01475 x 0.7355 - 0.0126 = -0.00175.
    for (const Expected& e :
         {Expected{1, 343.6, 3.2876311055497935, 74.6905416998386, 3.4648920394022795},
          Expected{2, 218.6, 0.7355319511132508, 32.26916494428017, -0.17539747620170473}}) {
        SCOPED_TRACE(e.row);
        const IrrigationSample s = reader.sample(e.row);
        // Both rows hold a numeric, positive conductivity, so neither is flagged.
        EXPECT_EQ(s.state, ConductivityState::Usable);
        EXPECT_TRUE(near(s.conductivity, e.conductivity, 1e-9));
        EXPECT_TRUE(near(sodiumAdsorptionRatio(s.ions), e.sar, 1e-6));
        EXPECT_TRUE(near(sodiumPercent(s.ions), e.percent, 1e-6));
        EXPECT_TRUE(near(exchangeableSodiumPercent(s.ions), e.esp, 1e-6));
    }
    // Analysis 1: between the ticks 250 and 750, under the first line of both log variants
    // (7.51 and 7.63 SAR there); in Wilcox under the lower curve (80.5 % at 343.6 µS/cm).
    const IrrigationSample first = reader.sample(1);
    const double sar = sodiumAdsorptionRatio(first.ions);
    // 343.6 lies between the ticks 250 and 750, giving C2, and SAR 3.29 is below the first line,
    // giving S1.
    EXPECT_EQ(irrigationClass(IrrigationVariant::Riverside, first.conductivity, sar), "C2-S1");
    EXPECT_EQ(irrigationClass(IrrigationVariant::WilcoxLog, first.conductivity, sar), "C2-S1");
    EXPECT_EQ(wilcoxQuality(first.conductivity, sodiumPercent(first.ions)),
              WilcoxQuality::Excellent);
}

TEST(IrrigationAxes, EachVariantsScalesAndMappings)
{
    const IrrigationAxes riverside =
        irrigationAxes(IrrigationVariant::Riverside, SodiumMeasure::Sar);
    // Riverside maps log conductivity from 20 to 10000 onto x 200 to 900. For 343.6, log(343.6 /
    // 20) / log(500) = 0.4576, and 700 x 0.4576 = 320, which gives 520.
    EXPECT_TRUE(riverside.logarithmic);
    EXPECT_EQ(riverside.ticks, (std::vector<double>{20, 100, 250, 750, 2250, 5000, 10000}));
    EXPECT_EQ(riverside.measureMax, 32);
    EXPECT_EQ(riverside.measureStep, 2);
    EXPECT_EQ(conductivityX(riverside, 20), 200);
    EXPECT_EQ(conductivityX(riverside, 10000), 900);
    EXPECT_EQ(conductivityX(riverside, 343.6), 520); // 200 + round(0.45759 x 700)
    // log(5 / 20) / log(500) = -0.223, and x -0.223 x 700 = -156, which gives 44.
    EXPECT_EQ(conductivityX(riverside, 5), 44);      // left of the axis, not clamped
    // A log axis has no place for zero or a negative value, so the result is empty rather than a
    // number.
    EXPECT_FALSE(conductivityX(riverside, 0));
    EXPECT_FALSE(conductivityX(riverside, -50));

    const IrrigationAxes wilcoxLog =
        irrigationAxes(IrrigationVariant::WilcoxLog, SodiumMeasure::Esp);
    // With ESP asked for, the measure axis runs from 0 to 100 in steps of 10, against 0 to 32 in
    // steps of 2 for SAR.
    EXPECT_EQ(wilcoxLog.ticks, (std::vector<double>{100, 250, 750, 2250, 5000}));
    EXPECT_EQ(wilcoxLog.measureMax, 100);
    EXPECT_EQ(wilcoxLog.measureStep, 10);
    EXPECT_EQ(conductivityX(wilcoxLog, 100), 200);
    EXPECT_EQ(conductivityX(wilcoxLog, 5000), 900);

    // Wilcox is linear and always in per cent, even when SAR is asked for.
    const IrrigationAxes wilcox = irrigationAxes(IrrigationVariant::Wilcox, SodiumMeasure::Sar);
    EXPECT_FALSE(wilcox.logarithmic);
    EXPECT_EQ(wilcox.ticks.size(), 8u);
    EXPECT_EQ(wilcox.ticks.back(), 3500);
    EXPECT_EQ(wilcox.measureMax, 100);
    // The linear Wilcox axis gives 700 pixels for 3500 µS/cm, 0.2 per unit: 500 lands at 300.
    // Unlike the log axes, zero is mapped.
    EXPECT_EQ(conductivityX(wilcox, 0), 200);
    EXPECT_EQ(conductivityX(wilcox, 500), 300);
    EXPECT_EQ(conductivityX(wilcox, 3500), 900);
    // 5000 µS/cm is drawn at 3700, beyond the last tick.
    EXPECT_EQ(drawnConductivity(IrrigationVariant::Wilcox, 5000), 3700);
    // 3700 x 0.2 + 200 = 940, so the point sits 40 thousandths right of the plot's edge.
    EXPECT_EQ(conductivityX(wilcox, drawnConductivity(IrrigationVariant::Wilcox, 5000)), 940);
    EXPECT_EQ(drawnConductivity(IrrigationVariant::Wilcox, 3600), 3600);
    // Only Wilcox moves a conductivity; on Riverside even 50000 is returned as given.
    EXPECT_EQ(drawnConductivity(IrrigationVariant::Riverside, 50000), 50000);

    // Vertical: 800 - round(v / max x 700), halves to even; above the top at max + 1.
    EXPECT_EQ(measureY(riverside, 0), 800);
    EXPECT_EQ(measureY(riverside, 32), 100);
    // 2 / 32 x 700 = 43.75, which rounds to 44, giving 800 - 44.
    EXPECT_EQ(measureY(riverside, 2), 756);  // 43.75
    // -1 / 32 x 700 = -21.875, which rounds to -22 and so lands below y 800.
    EXPECT_EQ(measureY(riverside, -1), 822); // the special value lies below the axis
    // Values above the axis are drawn at max + 1: 40 becomes 33, while 32 is kept.
    EXPECT_EQ(drawnMeasure(riverside, 40), 33);
    EXPECT_EQ(drawnMeasure(riverside, 32), 32);
    // 100.5 becomes 101 on a 0 to 100 axis, and 101 / 100 x 700 = 707, giving 93, just above the
    // top at 100.
    EXPECT_EQ(measureY(wilcox, drawnMeasure(wilcox, 100.5)), 93);
}

TEST(IrrigationAxes, MeasureRulesOfTheVariants)
{
    // Riverside and Wilcox log start on SAR, while Wilcox starts on Na %.
    EXPECT_EQ(initialMeasure(IrrigationVariant::Riverside), SodiumMeasure::Sar);
    EXPECT_EQ(initialMeasure(IrrigationVariant::WilcoxLog), SodiumMeasure::Sar);
    EXPECT_EQ(initialMeasure(IrrigationVariant::Wilcox), SodiumMeasure::SodiumPercent);
    // Wilcox turns a SAR request into Na %, but takes ESP as asked.
    EXPECT_EQ(allowedMeasure(IrrigationVariant::Wilcox, SodiumMeasure::Sar),
              SodiumMeasure::SodiumPercent);
    EXPECT_EQ(allowedMeasure(IrrigationVariant::Wilcox, SodiumMeasure::Esp), SodiumMeasure::Esp);
    EXPECT_EQ(allowedMeasure(IrrigationVariant::Riverside, SodiumMeasure::SodiumPercent),
              SodiumMeasure::SodiumPercent);
    IrrigationOptions options;
    EXPECT_EQ(options.variant, IrrigationVariant::Wilcox);
    EXPECT_EQ(options.measure, SodiumMeasure::SodiumPercent);
    // Switching to Riverside from the Na % default put the measure at SAR, Riverside's initial
    // measure.
    options.chooseVariant(IrrigationVariant::Riverside);
    EXPECT_EQ(options.measure, SodiumMeasure::Sar);
    options.chooseMeasure(SodiumMeasure::Esp);
    options.chooseVariant(IrrigationVariant::Wilcox);
    // chooseMeasure goes through the variant's rule, so on Wilcox a SAR request ends as Na %.
    options.chooseMeasure(SodiumMeasure::Sar);
    EXPECT_EQ(options.measure, SodiumMeasure::SodiumPercent);
}

TEST(IrrigationLines, ThirdLineAtTheTicksFollowsTheStraightLogLine)
{
    for (IrrigationVariant v : {IrrigationVariant::Riverside, IrrigationVariant::WilcoxLog}) {
        const IrrigationAxes axes = irrigationAxes(v, SodiumMeasure::Sar);
        // There is one tabulated height per tick of the variant's axis; the ASSERT keeps the index
        // loop within both.
        const auto heights = thirdLineAtTicks(v);
        ASSERT_EQ(heights.size(), axes.ticks.size());
        for (size_t i = 0; i < heights.size(); ++i)
            EXPECT_TRUE(near(sarOnLine(axes, sarLines(v)[2], axes.ticks[i]), heights[i], 0.08))
                << axes.ticks[i];
    }
    const IrrigationAxes axes = irrigationAxes(IrrigationVariant::Riverside, SodiumMeasure::Sar);
    const SarLine third = sarLines(IrrigationVariant::Riverside)[2];
    // Held at the end values outside the axis.
    EXPECT_EQ(sarOnLine(axes, third, 5), 32);
    EXPECT_EQ(sarOnLine(axes, third, 50000), 8);
}

TEST(IrrigationLines, RiversideWithPerCentStretchesTheLinesBy3125)
{
    // 3.125 is 100 / 32: it stretches the 0 to 32 SAR range onto the 0 to 100 per cent axis.
    EXPECT_EQ(sarScale(SodiumMeasure::Sar), 1);
    EXPECT_EQ(sarScale(SodiumMeasure::SodiumPercent), 3.125);
    EXPECT_EQ(sarScale(SodiumMeasure::Esp), 3.125);
    const IrrigationAxes percent =
        irrigationAxes(IrrigationVariant::Riverside, SodiumMeasure::SodiumPercent);
    const IrrigationAxes sar = irrigationAxes(IrrigationVariant::Riverside, SodiumMeasure::Sar);
    // The third line starts at 100 on the 0-100 axis: the top of the plot, as 32 SAR is.
    EXPECT_EQ(3.125 * sarLines(IrrigationVariant::Riverside)[2].left, 100);
    for (const SarLine& l : sarLines(IrrigationVariant::Riverside)) {
        // After scaling, each line end lands on the same pixel on both axes, so the lines keep
        // their place on the plot when the measure changes.
        EXPECT_EQ(measureY(percent, 3.125 * l.left), measureY(sar, l.left));
        EXPECT_EQ(measureY(percent, 3.125 * l.right), measureY(sar, l.right));
    }
    // 3.125 x 13 = 40.625, and 40.625 / 100 x 700 = 284.375, which rounds to 284, giving 516 as
    // for 13 on the SAR axis.
    EXPECT_EQ(measureY(percent, 3.125 * 13), 516);
}

// The class names a conductivity band and a sodium band joined by a hyphen. A value equal to a
// tick or to a line belongs to the upper band, as the rows at 20, 100 and 13 show.
struct ClassCase {
    IrrigationVariant variant;
    double conductivity; // µS/cm
    double sar;
    const char* expected;
};

class IrrigationClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(IrrigationClasses, AtAndAroundEachBoundary)
{
    const ClassCase& c = GetParam();
    EXPECT_EQ(irrigationClass(c.variant, c.conductivity, c.sar), c.expected)
        << c.conductivity << " µS/cm, SAR " << c.sar;
}

// These short aliases keep each table row short.
constexpr auto R = IrrigationVariant::Riverside;
constexpr auto W = IrrigationVariant::WilcoxLog;

INSTANTIATE_TEST_SUITE_P(
    Riverside, IrrigationClasses,
    ::testing::Values(ClassCase{R, 19.99, 0, "C<0-S1"}, ClassCase{R, 20, 0, "C0-S1"},
                      ClassCase{R, 99.99, 0, "C0-S1"}, ClassCase{R, 100, 0, "C1-S1"},
                      ClassCase{R, 249.9, 0, "C1-S1"}, ClassCase{R, 250, 0, "C2-S1"},
                      ClassCase{R, 750, 0, "C3-S1"}, ClassCase{R, 2249, 0, "C3-S1"},
                      ClassCase{R, 2250, 0, "C4-S1"}, ClassCase{R, 5000, 0, "C5-S1"},
                      ClassCase{R, 9999, 0, "C5-S1"}, ClassCase{R, 10000, 0, "C>5-S1"},
                      // The lines at their left end (13, 22.5, 32) and right end (1, 4, 8).
                      ClassCase{R, 20, 12.99, "C0-S1"}, ClassCase{R, 20, 13, "C0-S2"},
                      ClassCase{R, 20, 22.49, "C0-S2"}, ClassCase{R, 20, 22.5, "C0-S3"},
                      ClassCase{R, 20, 31.99, "C0-S3"}, ClassCase{R, 20, 32, "C0-S4"},
                      ClassCase{R, 10000, 0.99, "C>5-S1"}, ClassCase{R, 10000, 1, "C>5-S2"},
                      ClassCase{R, 10000, 4, "C>5-S3"}, ClassCase{R, 10000, 8, "C>5-S4"},
                      // Inside: at 750 the lines stand at 6.0016, 11.7109 and 18.0033.
                      ClassCase{R, 750, 6.0, "C3-S1"}, ClassCase{R, 750, 6.01, "C3-S2"},
                      ClassCase{R, 750, 11.70, "C3-S2"}, ClassCase{R, 750, 11.72, "C3-S3"},
                      ClassCase{R, 750, 18.0, "C3-S3"}, ClassCase{R, 750, 18.01, "C3-S4"},
                      // Outside the axis the lines keep their end values.
                      ClassCase{R, 10, 12.99, "C<0-S1"}, ClassCase{R, 50000, 1, "C>5-S2"}));

INSTANTIATE_TEST_SUITE_P(
    WilcoxLog, IrrigationClasses,
    ::testing::Values(ClassCase{W, 99.9, 0, "<C1-S1"}, ClassCase{W, 100, 0, "C1-S1"},
                      ClassCase{W, 250, 0, "C2-S1"}, ClassCase{W, 750, 0, "C3-S1"},
                      ClassCase{W, 2250, 0, "C4-S1"}, ClassCase{W, 4999.9, 0, "C4-S1"},
                      ClassCase{W, 5000, 0, ">C4-S1"}, ClassCase{W, 100, 9.99, "C1-S1"},
                      ClassCase{W, 100, 10, "C1-S2"}, ClassCase{W, 100, 18, "C1-S3"},
                      ClassCase{W, 100, 26, "C1-S4"}, ClassCase{W, 5000, 2.49, ">C4-S1"},
                      ClassCase{W, 5000, 2.5, ">C4-S2"}, ClassCase{W, 5000, 6.6, ">C4-S3"},
                      ClassCase{W, 5000, 11, ">C4-S4"}, ClassCase{W, 750, 18.27, "C3-S3"},
                      ClassCase{W, 750, 18.28, "C3-S4"}, ClassCase{W, 50, 10, "<C1-S2"}));

// expected is empty for a point that lies outside every quality area.
struct QualityCase {
    const char* name;
    double conductivity; // µS/cm
    double percent;
    std::optional<WilcoxQuality> expected;
};

void PrintTo(const QualityCase& c, std::ostream* os)
{
    *os << c.name;
}

class WilcoxQualities : public ::testing::TestWithParam<QualityCase> {};

TEST_P(WilcoxQualities, PointsFallInTheAreaBoundedByTheFixedLines)
{
    const QualityCase& c = GetParam();
    // Comparing optionals also checks that an outside point gives no quality at all.
    EXPECT_EQ(wilcoxQuality(c.conductivity, c.percent), c.expected);
}

using Q = WilcoxQuality;
INSTANTIATE_TEST_SUITE_P(
    Table, WilcoxQualities,
    ::testing::Values(
        // Each name of the quality table lies in its own area.
        QualityCase{"ExcellentName", 209, 33, Q::Excellent},
        QualityCase{"GoodName", 1200, 8, Q::Good},
        QualityCase{"PermissibleName", 1035, 78, Q::Permissible},
        QualityCase{"DoubtfulName", 2050, 86, Q::Doubtful},
        QualityCase{"UnsuitableName", 2620, 97, Q::Unsuitable},
        QualityCase{"Origin", 0, 0, Q::Excellent},
        // The verticals: a point on a line takes the poorer side.
        QualityCase{"LeftOf800", 799.9, 30, Q::Excellent}, QualityCase{"On800", 800, 30, Q::Good},
        QualityCase{"LeftOf2000", 1999.9, 30, Q::Good},
        QualityCase{"On2000", 2000, 30, Q::Doubtful},
        QualityCase{"LeftOf2978", 2977, 50, Q::Doubtful},
        QualityCase{"On2978", 2978, 50, Q::Unsuitable},
        QualityCase{"BeyondTheAxis", 5000, 10, Q::Unsuitable},
        // The lower curve at 400 µS/cm is at 77.62 %.
        QualityCase{"UnderLowerCurve", 400, 77.5, Q::Excellent},
        QualityCase{"OverLowerCurve", 400, 77.8, Q::Permissible},
        QualityCase{"OnLowerCurveVertex", 411.42384106, 77.03225806, Q::Permissible},
        // At 1000 µS/cm: lower curve 57.9 %, upper curve 87.98 %, top line 97.1 %.
        QualityCase{"GoodUnderCurve", 1000, 57, Q::Good},
        QualityCase{"PermissibleBetweenCurves", 1000, 70, Q::Permissible},
        QualityCase{"DoubtfulOverUpperCurve", 1000, 95, Q::Doubtful},
        QualityCase{"UnsuitableOverTopLine", 1000, 98, Q::Unsuitable},
        // Outside every area.
        QualityCase{"NegativeConductivity", -5, 10, std::nullopt},
        QualityCase{"NoIons", 500, -10, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A small table: conductivity text, Ca, Mg, Na (mg/L) per analysis, all in group 1.
engine::Document smallDocument(const std::vector<std::string>& conductivities)
{
    // Row 0 is not an analysis; analyses fill rows 1 to n, hence a row count of n + 1.
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    const int n = static_cast<int>(conductivities.size());
    table.setRowCount(n + 1);
    table.setAnalysisCount(n);
    for (int row = 1; row <= n; ++row) {
        table.setCell(row, table.findColumn(engine::header::conductivity),
                      conductivities[static_cast<size_t>(row - 1)]);
        // All three cations are 4 meq/L with no potassium, so every row has SAR 2 and Na % 33.33,
        // the worked case.
        table.setCell(row, table.findColumn(engine::header::calcium), "80.16");   // 4 meq/L
        table.setCell(row, table.findColumn(engine::header::magnesium), "48.61"); // 4 meq/L
        table.setCell(row, table.findColumn(engine::header::sodium), "91.95908"); // 4 meq/L
        table.setCell(row, table.findColumn(engine::header::group), "1");
    }
    return document;
}

TEST(IrrigationDrawing, PointsAtTheirThousandthsInEachVariant)
{
    // Both rows differ only in conductivity, so the two points share their height.
    const engine::Document document = smallDocument({"750", "5000"});
    const engine::SpeciesTable species;
    IrrigationDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1000); // one pixel per thousandth
    struct Expected {
        IrrigationVariant variant;
        platform::Point first, second;
    };
    // Riverside, SAR 2: y 756; x of 750 and 5000 on 20-10000. Wilcox log likewise on 100-5000.
    // Wilcox, Na % 33.33: y 567; 5000 drawn at 3700.
    for (const Expected& e : {Expected{IrrigationVariant::Riverside, {608, 756}, {822, 756}},
                              Expected{IrrigationVariant::WilcoxLog, {561, 756}, {900, 756}},
                              Expected{IrrigationVariant::Wilcox, {350, 567}, {940, 567}}}) {
        // The same diagram is redrawn after each variant change. Its point list is checked as the
        // result of the latest drawing only.
        diagram.options().chooseVariant(e.variant);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        SCOPED_TRACE(static_cast<int>(e.variant));
        EXPECT_TRUE(diagram.stopMessage().empty());
        ASSERT_EQ(diagram.points().size(), 2u);
        EXPECT_EQ(diagram.points()[0].position, e.first);
        EXPECT_EQ(diagram.points()[1].position, e.second);
        EXPECT_EQ(diagram.points()[1].row, 2);
        // The click is offset (30, -40), a distance of 50, and still finds row 2.
        EXPECT_EQ(diagram.nearestPoint({e.second.x + 30, e.second.y - 40})->row, 2);
    }
}

TEST(IrrigationDrawing, BadConductivitiesStopOrAreLeftOutAndCounted)
{
    const engine::SpeciesTable species;
    {
        // An empty cell stops the drawing at its analysis; the legend is not drawn.
        engine::Document document = smallDocument({"750", "-20", "", "900"});
        // Both copies of the group's style carry a legend text. The drawn legend takes the XY
        // table's text, as the last test shows, so a missing "Calcaires" means no legend.
        document.xy.styles[1][engine::styleColumn::kLegend] = "Calcaires";
        IrrigationDiagram diagram(document, species);
        diagram.options().styles[1][engine::styleColumn::kLegend] = "x";
        diagram.options().chooseVariant(IrrigationVariant::Riverside);
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        // Row 2's -20 does not stop the drawing: the row is left out and listed as negative. The
        // empty cell of row 3 stops it, so only row 1 is plotted.
        EXPECT_EQ(diagram.stopRow(), 3);
        EXPECT_EQ(diagram.stopMessage(),
                  "La valeur <> de conductivité à 25°C n'est pas exploitable \n pour "
                  "l'échantillon 3\n il faut une valeur numérique dans la colonne c25°C\n ou "
                  "choisir la conductivité calculée");
        ASSERT_EQ(diagram.points().size(), 1u);
        EXPECT_EQ(diagram.negativeRows(), std::vector<int>{2});
        for (const test::DrawnShape* t : canvas.ofKind(test::DrawnShape::Kind::Text))
            EXPECT_NE(t->text, "Calcaires") << "no legend after a stop";
    }
    {
        const engine::Document document = smallDocument({"750", "0", "900"});
        IrrigationDiagram diagram(document, species);
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        // A zero conductivity stops at its own row, with a message of its own rather than the
        // non-numeric one.
        EXPECT_EQ(diagram.stopRow(), 2);
        EXPECT_EQ(diagram.stopMessage(),
                  " la conductivité est nulle pour l'échantillon n°2 ce qui pose un problème...");
        EXPECT_EQ(diagram.points().size(), 1u);
    }
    {
        // A text that is not a number is named in the message.
        const engine::Document document = smallDocument({"n.d."});
        IrrigationDiagram diagram(document, species);
        test::RecordingCanvas canvas(1000, 1000);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        // The message shows the cell's text between angle brackets, so an empty cell reads as
        // "<>".
        EXPECT_NE(diagram.stopMessage().find("<n.d.>"), std::string::npos);
        EXPECT_TRUE(diagram.points().empty());
    }
}

TEST(IrrigationDrawing, ConductivitiesBeyondALogAxisAreDrawnAndCounted)
{
    // On Riverside, 15000 and 10 are beyond 20 to 10000. On Wilcox log, 100 and 5000 sit exactly
    // on its end ticks, so they are not outside.
    const engine::Document document = smallDocument({"750", "15000", "10", "100", "5000"});
    const engine::SpeciesTable species;
    IrrigationDiagram diagram(document, species);
    test::RecordingCanvas canvas(1000, 1000);
    struct Expected {
        IrrigationVariant variant;
        std::vector<int> outside;
    };
    for (const Expected& e : {Expected{IrrigationVariant::Riverside, {2, 3}},
                              Expected{IrrigationVariant::WilcoxLog, {2, 3}},
                              Expected{IrrigationVariant::Wilcox, {}}}) {
        diagram.options().chooseVariant(e.variant);
        diagram.traite_canvas(canvas, 'F', 1000, 1000);
        // Outside rows are still drawn, unlike negative ones, so all five points are kept.
        EXPECT_EQ(diagram.points().size(), 5u);
        EXPECT_EQ(diagram.outsideRows(), e.outside) << static_cast<int>(e.variant);
    }
    // 15000 µS/cm on Riverside: right of the plot, where the log axis puts it.
    diagram.options().chooseVariant(IrrigationVariant::Riverside);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    // log(15000 / 20) / log(500) x 700 = 745.7, which rounds to 746, giving 946, past the plot's
    // right edge at 900.
    EXPECT_EQ(diagram.points()[1].position.x, 946);
}

TEST(IrrigationDrawing, GroupsShownByThisWindowsFlagsWithTheXyStyles)
{
    engine::Document document = smallDocument({"750", "900"});
    // Row 2 moves to group 2, so the two groups can be shown or hidden apart.
    document.table.setCell(2, document.table.findColumn(engine::header::group), "2");
    // The XY table's "Affiche" plays no part; this window's own flag does.
    document.xy.styles[1][engine::styleColumn::kShown] = "";
    document.xy.styles[1][engine::styleColumn::kLegend] = "Calcaires";
    const engine::SpeciesTable species;
    IrrigationDiagram diagram(document, species);
    // Hiding group 2 in this window's styles drops row 2 and lists it as hidden. The cleared flag
    // of group 1 in the XY styles has no effect.
    diagram.options().styles[2][engine::styleColumn::kShown] = "";
    diagram.options().styles[1][engine::styleColumn::kLegend] = "x";
    test::RecordingCanvas canvas(1000, 1000);
    diagram.traite_canvas(canvas, 'F', 1000, 1000);
    ASSERT_EQ(diagram.points().size(), 1u);
    EXPECT_EQ(diagram.points()[0].row, 1);
    EXPECT_EQ(diagram.hiddenRows(), std::vector<int>{2});
    // The legend names the group with the XY table's text, at (legend x + 40, legend y).
    bool legend = false;
    for (const test::DrawnShape* t : canvas.ofKind(test::DrawnShape::Kind::Text))
        if (t->text == "Calcaires") {
            legend = true;
            EXPECT_EQ(t->points[0], (platform::Point{870, 90}));
        }
    EXPECT_TRUE(legend);
}

} // namespace
} // namespace vsq::diagrams

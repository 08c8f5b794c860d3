// The XY diagram's numbers: axis mappings and their inverses, "Zoom tout" and the step check,
// the column list and unit labels, the isotope presets, the axis value of an analysis, line
// clipping, frequency classes and the regression (on a hand case, on a large mean with a tiny
// spread, and on the Kwale analyses against a two-pass computation written here).
#include "diagrams/xy/xy_geometry.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "kwale_document.h"

#include "tests/support/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vsq::diagrams {
namespace {

using test::near;

// ---------------------------------------------------------------- mappings

struct MapCase {
    double value;
    XyScale scale;
    std::optional<int> x; // thousandths
    std::optional<int> y;
};

TEST(XyMapping, LinearAndLogarithmicPositions)
{
    const MapCase cases[] = {
        {0, {0, 100, false}, 100, 900},
        {100, {0, 100, false}, 900, 100},
        {25, {0, 100, false}, 300, 700},
        {-7, {-7, 108, false}, 100, 900},
        {50.5, {-7, 108, false}, 500, 500},
        {1000, {1000, 1000, false}, 100, 900}, // a range of 0 counts as 1000
        {1500, {1000, 1000, false}, 500, 500},
        {10, {1, 100, true}, 500, 500},
        {100, {1, 100, true}, 900, 100},
        {1, {1, 100, true}, 100, 900},
        {0.1, {1, 100, true}, -300, 1300}, // below the box, not held at its edge
        {0, {1, 100, true}, std::nullopt, std::nullopt},
        {-5, {1, 100, true}, std::nullopt, std::nullopt},
        {5, {0, 100, true}, std::nullopt, std::nullopt}, // a log axis from 0 has no place
    };
    // Each value is checked on both axes. The value is streamed into the message so that a failing
    // row names itself.
    for (const MapCase& c : cases) {
        EXPECT_EQ(xyMapX(c.value, c.scale), c.x) << c.value;
        EXPECT_EQ(xyMapY(c.value, c.scale), c.y) << c.value;
    }
}

TEST(XyMapping, InversesGiveTheValueBack)
{
    // These scales include a zero-width linear scale, which uses the 1000 range rule, and a log
    // scale starting at 0.001, so the inverse is checked across magnitudes.
    const XyScale scales[] = {{0, 100, false}, {-7, 108, false},  {-0.04, 0.02, false},
                              {1, 1070, true}, {0.001, 10, true}, {5, 5, false}};
    for (const XyScale& s : scales)
        for (double fraction : {0.0, 0.13, 0.5, 0.77, 1.0, 1.4}) {
            // The value at a given fraction of the axis is built geometrically on log scales and
            // linearly otherwise. When min equals max, 1000 is added to the range, as the mapping
            // does. A fraction of 1.4 puts the value beyond the maximum.
            const double v = s.log ? s.min * std::pow(s.max / s.min, fraction)
                                   : s.min + fraction * (s.max - s.min + (s.max == s.min) * 1000);
            // Every value built here lies in its scale's domain (positive on the log scales), so
            // the offset is dereferenced without a check.
            const double offset = *scaleOffset(v, s);
            // The offset is added to the left edge for X but subtracted from the bottom edge for
            // Y, because Y positions fall as values rise. The tolerance adds 1e-12 to the relative
            // part so that a value of 0 can still compare.
            EXPECT_TRUE(near(xyValueX(kXyBoxLeft + offset, s), v, 1e-9 * std::fabs(v) + 1e-12));
            EXPECT_TRUE(near(xyValueY(kXyBoxBottom - offset, s), v, 1e-9 * std::fabs(v) + 1e-12));
        }
}

// ---------------------------------------------------------------- scales

struct ZoomCase {
    // Each case holds the drawn data range, followed by the minimum, maximum and step that zoomAll
    // is expected to give for it.
    double minLU, maxLU;
    double min, max, step;
};

TEST(XyZoomAll, RoundsTheDrawnRangeOutwards)
{
    // The bounds round outwards on their leading digit. For example, 347 has digit 3 and power
    // 100, giving (3 + 1) × 100 = 400, and −0.0347 gives (3 + 1) × −0.01 = −0.04. The step is the
    // range's leading digit times its power over 10: 4 × 100 / 10 = 40.
    const ZoomCase cases[] = {
        {500, 1500, 0, 2000, 200},      // a positive minimum is taken to 0
        {-0.0347, 347, -0.04, 400, 40}, // range 400.04: 4 x 100 / 10
        {-53, -12, -60, -10, 5},        // a negative maximum rounds towards 0, above the data
        {-1, 1, -2, 2, 0.4},            // a negative minimum always gains a digit
        {0.2, 0.9, 0, 1, 0.1},
        {3, 3.5, 0, 4, 0.4},
    };
    // Besides the exact values, every result must start its ticks at 0 and enclose the whole drawn
    // range.
    for (const ZoomCase& c : cases) {
        const auto steps = zoomAll(c.minLU, c.maxLU);
        ASSERT_TRUE(steps) << c.minLU << ".." << c.maxLU;
        EXPECT_TRUE(near(steps->min, c.min, 1e-12)) << c.minLU;
        EXPECT_TRUE(near(steps->max, c.max, 1e-9)) << c.maxLU;
        EXPECT_TRUE(near(steps->step, c.step, 1e-12)) << c.minLU << ".." << c.maxLU;
        EXPECT_EQ(steps->firstStep, 0);
        EXPECT_LE(steps->min, c.minLU);
        EXPECT_GE(steps->max, c.maxLU);
    }
    // Both cases return nothing, so the caller's scales stay as they were.
    EXPECT_FALSE(zoomAll(7, 7)) << "an empty range leaves the scales alone";
    EXPECT_FALSE(zoomAll(-1e-6, 1e-6)) << "a range that rounds to nothing";
}

TEST(XyZoomAll, LogarithmicAxisTakesTheDecadesAroundThePositiveValues)
{
    const auto steps = zoomAllLog(3.2, 1450);
    ASSERT_TRUE(steps);
    EXPECT_DOUBLE_EQ(steps->min, 1);
    EXPECT_DOUBLE_EQ(steps->max, 10000);
    const auto one = zoomAllLog(0.05, 0.05);
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->min, 0.01);
    EXPECT_DOUBLE_EQ(one->max, 0.1);
    EXPECT_FALSE(zoomAllLog(0, -3));
}

TEST(XyZoomAll, LeadingDigitAndPower)
{
    // leadingDigit reads the first significant digit of the absolute value, while leadingPower
    // keeps the sign. That is why −0.0347 gives 3 and −0.01.
    EXPECT_EQ(leadingDigit(347), 3);
    EXPECT_EQ(leadingDigit(-0.0347), 3);
    EXPECT_EQ(leadingDigit(0.3), 3) << "not 2 from 0.3 / 0.1 = 2.9999";
    EXPECT_EQ(leadingDigit(0), 0);
    EXPECT_DOUBLE_EQ(leadingPower(347), 100);
    EXPECT_DOUBLE_EQ(leadingPower(-0.0347), -0.01);
    // An exact power of ten is its own leading power, and 0 gives 0 for both functions.
    EXPECT_DOUBLE_EQ(leadingPower(1000), 1000);
    EXPECT_DOUBLE_EQ(leadingPower(0), 0);
}

// A step is kept when it gives between 2 and 10 ticks over the range. Otherwise it is replaced by
// the range's leading digit times its power over 10. For 0..1000 that is 1 × 1000 / 10 = 100, and
// for −15..10 (range 25) it is 2 × 10 / 10 = 2.
TEST(XyStepCheck, KeepsAStepOfTwoToTenTicks)
{
    struct Case {
        double min, max, step, expected;
    } const cases[] = {
        {0, 1000, 100, 100},                   // 10 ticks: kept
        {0, 1000, 500, 500},                   // 2 ticks: kept
        {0, 1000, 1, 100},                     // 1000 ticks
        {0, 1000, 600, 100},                   // 1.7 ticks
        {0, 1000, 0, 100},                     // no step
        {-15, 10, 5, 5},     {-15, 10, 50, 2}, // range 25: 2 x 10 / 10
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(checkedStep(c.min, c.max, c.step), c.expected) << c.step;
}

// ---------------------------------------------------------------- lists and presets

TEST(XyColumnList, FourLeadingColumnsThenTheTableFromTemperature)
{
    // A default table is enough here. The list opens with four fixed entries and then takes the
    // headers from the temperature column onwards.
    const engine::AnalysisTable table;
    const std::vector<std::string> list = xyColumnList(table);
    ASSERT_GT(list.size(), 20u);
    EXPECT_EQ(list[0], "n");
    EXPECT_EQ(list[1], "TDS");
    EXPECT_EQ(list[2], "Libellé");
    EXPECT_EQ(list[3], "Groupe");
    EXPECT_EQ(list[4], "T°C");
    EXPECT_EQ(list[19], "Ca") << "the canonical order puts Ca at position 19";
    // The last entry is the trimmed header cell of row 0 in the table's final column.
    EXPECT_EQ(list.back(), std::string(engine::trimmed(table.cell(0, table.columnCount() - 1))))
        << "up to the last column with a header";
}

// The label depends on the list position and, at some positions, on the unit. At 19 (Ca), meq/L
// shows for Meq, but mg/L shows both for Mg and for the concentration factor. At 17, meq/L shows
// even with Mg. A position past the list, such as 120, gets no label.
TEST(XyColumnList, UnitLabelByListPosition)
{
    struct Case {
        int position;
        XyUnit unit;
        std::string_view label;
    } const cases[] = {
        {0, XyUnit::Meq, ""},
        {1, XyUnit::Meq, "(mg/L)"},
        {3, XyUnit::Meq, ""},
        {6, XyUnit::Mg, "(µS/cm)"},
        {9, XyUnit::Mg, "(µS/cm)"},
        {12, XyUnit::Meq, "(mg/L)"},
        {15, XyUnit::Meq, ""},
        {17, XyUnit::Mg, "(meq/L)"},
        {19, XyUnit::Meq, "(meq/L)"},
        {19, XyUnit::Mg, "(mg/L)"},
        {19, XyUnit::ConcentrationFactor, "(mg/L)"},
        {50, XyUnit::Meq, "‰"},
        {52, XyUnit::Meq, ""},
        {53, XyUnit::Meq, "‰"},
        {54, XyUnit::Meq, "(meq/L)"},
        {55, XyUnit::Meq, ""},
        {120, XyUnit::Mg, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitLabelOfPosition(c.position, c.unit), c.label) << c.position;
}

// The bisector is set beforehand to show that the preset turns it off.
TEST(XyPresets, EighteenODeuteriumSetsTheScalesAndTheMeteoricLine)
{
    engine::XySettings settings;
    XyOptions options;
    options.bisector = true;
    applyIsotopePreset(IsotopePreset::O18H2, settings, options);
    EXPECT_EQ(options.xColumn, "18O");
    EXPECT_EQ(options.yColumn, "2H");
    EXPECT_EQ(settings.xTitle, "d18O% V-SMOW");
    EXPECT_EQ(settings.yTitle, "d2H% V-SMOW");
    EXPECT_FALSE(options.bisector);
    EXPECT_FALSE(options.showTitle);
    EXPECT_TRUE(options.line.panelShown);
    // The axis rows are read back from the settings the preset filled in, not from the options.
    const XyAxisRow x = readAxisRow(settings, XyAxis::X);
    const XyAxisRow y = readAxisRow(settings, XyAxis::Y);
    EXPECT_EQ(std::vector<double>({x.min, x.max, x.step, x.firstStep}),
              std::vector<double>({-15, 10, 5, 0}));
    EXPECT_EQ(std::vector<double>({y.min, y.max, y.step, y.firstStep}),
              std::vector<double>({-100, 100, 20, 0}));
    // Row 6: d2H = 8 d18O + 10 clipped to the box, from (-13.75, -100) to (10, 90).
    const XyLineRow row6 = readLineRow(settings, 6);
    EXPECT_TRUE(row6.active);
    EXPECT_EQ(row6.text, "droite météorique mondiale");
    EXPECT_DOUBLE_EQ(row6.segment.x1, -13.75);
    EXPECT_DOUBLE_EQ(row6.segment.y1, -100);
    EXPECT_DOUBLE_EQ(row6.segment.x2, 10);
    EXPECT_DOUBLE_EQ(row6.segment.y2, 90);

    // Another preset hides the line again.
    applyIsotopePreset(IsotopePreset::ClO18, settings, options);
    EXPECT_FALSE(readLineRow(settings, 6).active);
    EXPECT_FALSE(options.line.panelShown);
    EXPECT_EQ(options.xColumn, "Cl");
    EXPECT_EQ(readAxisRow(settings, XyAxis::X).max, 1000);
    EXPECT_EQ(readAxisRow(settings, XyAxis::Y).min, -15);
}

// The Durov preset also writes its Y column name as the Y title. The second preset reuses the
// objects the first one filled in.
TEST(XyPresets, DurovAndChadhaColumnsAndFixedScales)
{
    engine::XySettings settings;
    XyOptions options;
    applyFixedPlot(XyFixedPlot::Durov, settings, options);
    EXPECT_EQ(options.xColumn, "Durov_X_SO4_HCO3");
    EXPECT_EQ(options.yColumn, "Durov_Y_NaK_Ca");
    EXPECT_EQ(settings.yTitle, "Durov_Y_NaK_Ca");
    const XyAxisRow x = readAxisRow(settings, XyAxis::X);
    EXPECT_EQ(std::vector<double>({x.min, x.max, x.step}), std::vector<double>({0, 100, 10}));
    applyFixedPlot(XyFixedPlot::Chadha, settings, options);
    EXPECT_EQ(options.xColumn, "Ca+Mg-Na-K");
    EXPECT_EQ(options.yColumn, "HCO3+CO3-Cl-SO4");
    const XyAxisRow y = readAxisRow(settings, XyAxis::Y);
    EXPECT_EQ(std::vector<double>({y.min, y.max, y.step}), std::vector<double>({-100, 100, 20}));
}

TEST(XyPresets, UserLineTextAndRowSixBeforeValider)
{
    // The equation text leaves out an intercept of "0" and a tolerance that is empty or "0". A
    // non-zero tolerance is appended after two spaces as "+-".
    EXPECT_EQ(userLineText("c25°C", "TDS", "0.65", "0", ""), "TDS = 0.65 x c25°C");
    EXPECT_EQ(userLineText("c25°C", "TDS", "0.65", "12", "0"), "TDS = 0.65 x c25°C + 12");
    EXPECT_EQ(userLineText("c25°C", "TDS", "0.65", "12", "30"), "TDS = 0.65 x c25°C + 12  +-30");

    engine::XySettings settings;
    XyOptions options;
    // Row 6 is clipped to the box these steps define, so they are written before it is refreshed.
    writeAxisSteps(settings, XyAxis::X, {0, 1000, 100, 0});
    writeAxisSteps(settings, XyAxis::Y, {0, 500, 50, 0});
    refreshLineRow6(settings, options);
    EXPECT_FALSE(readLineRow(settings, 6).active) << "neither the preset nor the user line";
    options.line.userLine = true;
    options.line.slope = 0.65;
    options.line.intercept = 0;
    // With y = 0.65 x from the origin, x = 1000 would give 650, which is above the 500 maximum.
    // The segment therefore ends on the top edge at x = 500 / 0.65 ≈ 769.2.
    refreshLineRow6(settings, options);
    const XyLineRow row6 = readLineRow(settings, 6);
    EXPECT_TRUE(row6.active);
    EXPECT_DOUBLE_EQ(row6.segment.x1, 0);
    EXPECT_DOUBLE_EQ(row6.segment.y1, 0);
    EXPECT_NEAR(row6.segment.x2, 500 / 0.65, 1e-9) << "clipped at the top of the box";
    EXPECT_DOUBLE_EQ(row6.segment.y2, 500);
    // Row 6 goes inactive even though userLine is still set.
    options.line.meteoric = false; // "afficher la droite" unticked
    refreshLineRow6(settings, options);
    EXPECT_FALSE(readLineRow(settings, 6).active);
}

// ---------------------------------------------------------------- axis values

class XyAxisValue : public ::testing::Test {
protected:
    // The fixture fills analysis rows 1 to 3 below the header row. It includes an ion cell with
    // all five fields, a detection limit, a two-field TDS, a negative TDS, an isotope in row 1
    // only, a number followed by text, and an ion cell whose first field is empty.
    void SetUp() override
    {
        engine::AnalysisTable& t = doc.table;
        t.setRowCount(4);
        t.setAnalysisCount(3);
        // The helper places a value by its header, so every header used here must be found in the
        // table.
        const auto set = [&](int row, std::string_view header, std::string_view text) {
            t.setCell(row, t.findColumn(header), text);
        };
        // A computed ion cell: mg/L | meq/L | gamma | activity | concentration factor.
        set(1, "Ca", "40.08 | 2 | 0.8 | 0.7 | 3.5");
        set(2, "Ca", "<20.04");
        set(1, "TDS", "500 | 480");
        set(2, "TDS", "-12");
        set(1, "18O", "-5.2");
        set(1, "cCALC", "612 (calc.)");
        set(3, "Ca", " | 1");
    }
    // Each reading resolves the header first, the same way the diagram does. An unknown header
    // resolves to column −1.
    XyReading read(std::string_view header, int row, XyUnit unit, XyAxis axis = XyAxis::X,
                   bool absolute = false)
    {
        return readAxisValue(doc.table, species, row, resolveXyColumn(doc.table, header), unit,
                             axis, absolute);
    }
    engine::Document doc;
    const engine::SpeciesTable species;
};

TEST_F(XyAxisValue, IonsFollowTheUnit)
{
    EXPECT_TRUE(near(read("Ca", 1, XyUnit::Meq).value, 2.0, 1e-3)); // 40.08 / 40.08 x 2
    EXPECT_TRUE(near(read("Ca", 1, XyUnit::Mg).value, 40.08, 1e-12));
    EXPECT_TRUE(near(read("Ca", 2, XyUnit::Mg).value, 20.04, 1e-12)) << "a detection limit";
    EXPECT_TRUE(near(read("Ca", 1, XyUnit::ConcentrationFactor, XyAxis::X).value, 3.5, 1e-12));
    // On Y the concentration factor gives mmol/L: 40.08 mg/L of calcium at about 40.08 g/mol is 1
    // mmol/L.
    EXPECT_TRUE(near(read("Ca", 1, XyUnit::ConcentrationFactor, XyAxis::Y).value, 1.0, 1e-3))
        << "mmol/L on Y";
    // The detection-limit cell holds a single field, so the concentration factor has nothing to
    // read and gives 0.
    EXPECT_EQ(read("Ca", 2, XyUnit::ConcentrationFactor, XyAxis::X).value, 0) << "no fifth field";
}

TEST_F(XyAxisValue, OtherColumnsNumberAbsEmptyAndMissing)
{
    // The "n" column gives the analysis row number, not the content of a cell.
    EXPECT_EQ(read("n", 3, XyUnit::Meq).value, 3) << "the row number";
    EXPECT_EQ(read("TDS", 1, XyUnit::Meq).value, 500);
    EXPECT_EQ(read("TDS", 1, XyUnit::Mg).value, 480) << "the second field with mg/L";
    EXPECT_EQ(read("TDS", 2, XyUnit::Mg).value, -12) << "no second field: the value itself";
    EXPECT_EQ(read("TDS", 2, XyUnit::Meq, XyAxis::Y, true).value, 12) << "Abs.";
    EXPECT_EQ(read("cCALC", 1, XyUnit::Meq).value, 612);
    EXPECT_TRUE(read("Ca", 3, XyUnit::Mg).emptyFirstField);
    EXPECT_FALSE(read("Ca", 1, XyUnit::Mg).emptyFirstField);
    // Row 2 has no 18O value, so it is flagged as missing. Row 3 has no TDS, but it is not
    // flagged, because TDS is not an isotope column.
    EXPECT_TRUE(read("18O", 2, XyUnit::Meq).isotopeMissing);
    EXPECT_FALSE(read("18O", 1, XyUnit::Meq).isotopeMissing);
    EXPECT_FALSE(read("TDS", 3, XyUnit::Meq).isotopeMissing) << "only isotope columns";
    const XyColumn unknown = resolveXyColumn(doc.table, "no such column");
    EXPECT_EQ(unknown.column, -1);
    // Reading from an unknown column gives 0, not an error.
    EXPECT_EQ(read("no such column", 1, XyUnit::Meq).value, 0);
}

TEST_F(XyAxisValue, StatisticsSkipWhatIsNotANumber)
{
    // Unlike the plain reading, a statistic value is optional, so empty, missing or unknown cells
    // drop out instead of counting as 0.
    const auto stat = [&](std::string_view header, int row, XyUnit unit) {
        return readStatisticValue(doc.table, species, row, resolveXyColumn(doc.table, header), unit,
                                  XyAxis::X, false);
    };
    EXPECT_TRUE(stat("TDS", 1, XyUnit::Meq));
    EXPECT_FALSE(stat("TDS", 3, XyUnit::Meq)) << "an empty cell is not 0";
    EXPECT_FALSE(stat("Ca", 3, XyUnit::Mg)) << "an empty first field";
    EXPECT_FALSE(stat("18O", 2, XyUnit::Meq));
    ASSERT_TRUE(stat("cCALC", 1, XyUnit::Meq)) << "its first word";
    EXPECT_EQ(*stat("cCALC", 1, XyUnit::Meq), 612);
    EXPECT_FALSE(stat("no such column", 1, XyUnit::Meq));
}

// ---------------------------------------------------------------- clipping

TEST(XyClipping, LineInsideTheBox)
{
    // The box matches the 18O/2H preset, and each case is the line y = a x + b.
    const XyScale x{-15, 10, false}, y{-100, 100, false};
    struct Case {
        double a, b;
        std::optional<XySegment> expected;
    } const cases[] = {
        {8, 10, XySegment{-13.75, -100, 10, 90}}, // the world meteoric water line
        {0, 50, XySegment{-15, 50, 10, 50}},
        {0, 150, std::nullopt},                  // level, above the box
        {-8, 0, XySegment{-12.5, 100, 10, -80}}, // falling: clipped at the top on the left
        {100, 2000, std::nullopt},               // passes left of the box
        {1, 0, XySegment{-15, -15, 10, 10}},     // inside from edge to edge
    };
    for (const Case& c : cases) {
        const auto s = clipLine(c.a, c.b, x, y);
        ASSERT_EQ(s.has_value(), c.expected.has_value()) << c.a << " " << c.b;
        if (!s)
            continue;
        EXPECT_DOUBLE_EQ(s->x1, c.expected->x1);
        EXPECT_DOUBLE_EQ(s->y1, c.expected->y1);
        EXPECT_DOUBLE_EQ(s->x2, c.expected->x2);
        EXPECT_DOUBLE_EQ(s->y2, c.expected->y2);
    }
    // A NaN slope gives no segment.
    EXPECT_FALSE(clipLine(NAN, 0, x, y));
}

// ---------------------------------------------------------------- frequencies

TEST(XyFrequencies, FourClassesOverOneHundred)
{
    // With classes of width 25 from 0, 10 falls in class 0, both 30s in class 1, and 90 in class
    // 3. That gives 25, 50, 0 and 25 percent, with centres at k × 25 + 12.5.
    const std::vector<long double> values = {10, 30, 30, 90};
    const XyFrequencies plain = frequencyClasses(values, 4, 25, FrequencyMode::NotCumulated);
    const XyFrequencies cumulated = frequencyClasses(values, 4, 25, FrequencyMode::Cumulated);
    ASSERT_EQ(plain.classes.size(), 4u);
    const double percent[] = {25, 50, 0, 25}, running[] = {25, 75, 75, 100};
    const double centres[] = {12.5, 37.5, 62.5, 87.5};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(plain.classes[k].percent, percent[k]) << k;
        EXPECT_DOUBLE_EQ(cumulated.classes[k].percent, running[k]) << k;
        EXPECT_DOUBLE_EQ(plain.classes[k].centre, centres[k]) << k;
    }
    EXPECT_EQ(plain.n, 4);
    // The summary text gives the class count, the width in brackets, and n.
    EXPECT_EQ(frequencyResultText(plain, '.'), "4 classes [25]  n=4");
}

TEST(XyFrequencies, ValuesOutsideTheClassesAreCountedApart)
{
    // -1 lies below class 0 and 100 at the end of the last class: neither is written outside
    // the table, both count in n.
    const std::vector<long double> values = {-1, 0, 24.999, 25, 99.999, 100};
    // The classes here are [0, 25), [25, 50), and so on. Class 0 holds 0 and 24.999. The cumulated
    // count reaches 4 at class 3, and its percent is 4 over all 6 values, about 66.7.
    const XyFrequencies f = frequencyClasses(values, 4, 25, FrequencyMode::Cumulated);
    EXPECT_EQ(f.n, 6);
    EXPECT_EQ(f.below, 1);
    EXPECT_EQ(f.above, 1);
    EXPECT_EQ(f.classes[0].count, 2);
    EXPECT_EQ(f.classes[3].count, 4);
    EXPECT_TRUE(near(f.classes[3].percent, 400.0 / 6, 1e-12));
    // A class count beyond the table is held at 255, a width of 0 counts as 1.
    EXPECT_EQ(frequencyClasses(values, 1000, 0, FrequencyMode::NotCumulated).classes.size(), 255u);
    EXPECT_EQ(frequencyClasses(values, 1000, 0, FrequencyMode::NotCumulated).width, 1);
    // A class count of 0 still gives one class.
    EXPECT_EQ(frequencyClasses(values, 0, 10, FrequencyMode::NotCumulated).classes.size(), 1u);
}

TEST(XyFrequencies, CalculSetsTheScales)
{
    engine::XySettings settings;
    // The X step is 1070 divided by the class count, which is 267.5 for 4 classes. Y is a 0 to 100
    // percent scale in steps of 10.
    applyFrequencyScales(settings, 4, FrequencyMode::NotCumulated);
    const XyAxisRow x = readAxisRow(settings, XyAxis::X), y = readAxisRow(settings, XyAxis::Y);
    EXPECT_EQ(x.min, 0);
    EXPECT_DOUBLE_EQ(x.step, 1070.0 / 4);
    EXPECT_EQ(std::vector<double>({y.min, y.max, y.step}), std::vector<double>({0, 100, 10}));
    EXPECT_EQ(settings.yTitle, "Fréquence");
}

// ---------------------------------------------------------------- regression

std::vector<XyPair> pairsOf(const std::vector<std::pair<long double, long double>>& xy)
{
    // Rows are numbered from 1 in input order, so the regression's rows list can be checked.
    std::vector<XyPair> pairs;
    int row = 0;
    for (const auto& [x, y] : xy)
        pairs.push_back({x, y, ++row});
    return pairs;
}

TEST(XyRegression, ThreePointsOnALine)
{
    // The points lie exactly on y = 2x, so the slope, intercept and R² come out exact.
    const XyRegression r = regression(pairsOf({{1, 2}, {2, 4}, {3, 6}}));
    ASSERT_TRUE(r.defined);
    EXPECT_EQ(r.n, 3);
    EXPECT_EQ(r.slope, 2);
    EXPECT_EQ(r.intercept, 0);
    EXPECT_EQ(r.r2, 1);
    EXPECT_EQ(r.rows, std::vector<int>({1, 2, 3}));
    const XyRegressionTexts t = regressionTexts(r, '.');
    EXPECT_EQ(t.count, "n = 3");
    EXPECT_EQ(t.equation, "Y = 2 . x  + 0");
    EXPECT_EQ(t.r2, "R² = 1");
    EXPECT_EQ(t.title, "2 . X  + 0   R²=1");
    // Two points give slope (−4 − 1) / 2 = −2.5 and intercept 1. The ',' separator appears in the
    // slope text.
    const XyRegressionTexts falling = regressionTexts(regression(pairsOf({{0, 1}, {2, -4}})), ',');
    EXPECT_EQ(falling.title, "-2,5 . X  + 1   R²=1");
}

TEST(XyRegression, LargeMeanAndTinySpread)
{
    // Conductivities of 1000 uS/cm apart by 1e-6: sum(x^2)/n - mean^2 loses every digit in
    // double; the two-pass sums keep the slope and a perfect correlation.
    std::vector<XyPair> pairs;
    for (int i = 0; i < 10; ++i)
        pairs.push_back({1000 + i * 1e-6, 5 + 3 * (i * 1e-6) + (i % 2) * 1e-8, i + 1});
    const XyRegression r = regression(pairs);
    ASSERT_TRUE(r.defined);
    EXPECT_TRUE(near(r.slope, 3, 0.01));
    // The fitted line evaluated at x = 1000 must give back about 5.
    EXPECT_TRUE(near(r.slope * 1000 + r.intercept, 5, 1e-6));
    EXPECT_GT(r.r2, 0.99);
    EXPECT_LE(r.r2, 1);

    // The one-pass formula in double, for contrast: its variance is noise.
    double sx = 0, sxx = 0;
    for (const XyPair& p : pairs) {
        const double x = static_cast<double>(p.x);
        sx += x;
        sxx += x * x;
    }
    const double onePassVariance = sxx / 10 - (sx / 10) * (sx / 10);
    const long double trueVariance = 8.25e-12; // i = 0..9 at 1e-6: 8.25 x 1e-12
    // This shows the one-pass variance misses the true value by more than 1e-12.
    EXPECT_GT(std::fabs(onePassVariance - 8.25e-12), 1e-12) << "the one-pass formula fails";
    long double twoPass = 0;
    // Deviations taken from the regression's own mean in long double recover the variance to
    // within 1e-16.
    for (const XyPair& p : pairs)
        twoPass += (p.x - r.meanX) * (p.x - r.meanX);
    EXPECT_TRUE(near(twoPass / 10, trueVariance, 1e-16));
}

TEST(XyRegression, UndefinedCasesSaySoWithoutNaN)
{
    // The cases are no points, one point, no spread in X, and an infinite X. Each must be reported
    // as undefined with a reason, zeros and no NaN.
    const std::vector<std::vector<std::pair<long double, long double>>> cases = {
        {},
        {{1, 2}},
        {{5, 1}, {5, 2}, {5, 9}}, // every X equal
        {{HUGE_VALL, 1}, {2, 3}}, // a cell reading "1E99999"
    };
    for (const auto& c : cases) {
        const XyRegression r = regression(pairsOf(c));
        EXPECT_FALSE(r.defined) << c.size();
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(r.slope, 0);
        EXPECT_EQ(r.intercept, 0);
        EXPECT_FALSE(std::isnan(static_cast<double>(r.r2)));
        const XyRegressionTexts t = regressionTexts(r, '.');
        // The equation text shows the reason in place of a formula.
        EXPECT_EQ(t.equation, r.reason);
        EXPECT_EQ(t.title.find("nan"), std::string::npos);
    }
    // Every Y equal: a level line, no correlation to speak of.
    const XyRegression level = regression(pairsOf({{1, 4}, {2, 4}, {3, 4}}));
    ASSERT_TRUE(level.defined);
    EXPECT_EQ(level.slope, 0);
    EXPECT_EQ(level.intercept, 4);
    EXPECT_EQ(level.r, 0);
}

TEST(XyRegression, KwaleConductivityAgainstChlorideMatchesATwoPassComputation)
{
    engine::Document document;
    ASSERT_TRUE(test::loadKwale(document));
    const engine::SpeciesTable species;
    XyOptions options;
    options.xColumn = "c25°C";
    options.yColumn = "Cl";
    options.unit = XyUnit::Mg;
    // The empty group choice gives the pairs over the whole document, which serve as the reference
    // for the count below.
    const std::vector<XyPair> pairs = regressionPairs(document, species, options, {});
    const XyRegression r = regression(pairs);
    ASSERT_TRUE(r.defined);

    // The published values, read plainly; rows with "NA" left out.
    const test::PublishedTable published(test::kKwalePath);
    std::vector<std::pair<long double, long double>> xy;
    // The reference takes the same two quantities from the published table, skipping empty and NA
    // cells. It then computes means and centred sums in long double.
    for (size_t row = 0; row < published.rows(); ++row) {
        const std::string x = published.text(row, "conductivity"), y = published.text(row, "Cl");
        if (x.empty() || y.empty() || x == "NA" || y == "NA")
            continue;
        xy.push_back({std::stold(x), std::stold(y)});
    }
    // Both sides must keep exactly the same rows before the fits are compared.
    ASSERT_EQ(r.n, static_cast<int>(xy.size()));
    long double mx = 0, my = 0;
    for (const auto& [x, y] : xy) {
        mx += x;
        my += y;
    }
    mx /= xy.size();
    my /= xy.size();
    long double sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : xy) {
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
        sxy += (x - mx) * (y - my);
    }
    const long double slope = sxy / sxx, intercept = my - slope * mx;
    const long double r2 = sxy * sxy / (sxx * syy);
    // The table keeps the values as the program formats them (a few significant digits).
    EXPECT_TRUE(test::nearRelative(r.slope, slope, 1e-3));
    // The intercept gets 1% of its size plus 0.5, since formatted values shift it more than the
    // slope.
    EXPECT_TRUE(near(r.intercept, intercept, std::fabs(intercept) * 1e-2 + 0.5));
    EXPECT_TRUE(near(r.r2, r2, 1e-3));

    // One group only.
    XyGroupChoice one;
    one.allGroups = false;
    one.oneGroup = true;
    // The group is given with spaces around it and still selects the rows whose trimmed Groupe
    // cell is "2".
    one.group = " 2 ";
    const auto group2 = regressionPairs(document, species, options, one);
    ASSERT_FALSE(group2.empty());
    EXPECT_LT(group2.size(), pairs.size());
    const int groupColumn = document.table.findColumn("Groupe");
    for (const XyPair& p : group2)
        EXPECT_EQ(engine::trimmed(document.table.cell(p.row, groupColumn)), "2");
}

TEST(XyWriters, RegressionRowAnglesRangesAndLogCorrection)
{
    engine::XySettings settings;
    // Row 5 holds the regression line.
    writeRegressionLine(settings, {1, 2.5, 1070, 108}, "y = a . x + b");
    const XyLineRow row5 = readLineRow(settings, 5);
    EXPECT_TRUE(row5.active);
    EXPECT_EQ(row5.text, "y = a . x + b");
    EXPECT_EQ(row5.segment.y1, 2.5);
    // The raw stored cell for 2.5 is checked here.
    EXPECT_EQ(settings.lines[5][7], "2.5") << "a decimal point whatever the locale";
    writeTextAngle(settings, 5, 37);
    EXPECT_EQ(readLineRow(settings, 5).angle, 37);
    // The drawn range is stored and read back as optional values. Writing nullopt clears it.
    writeDrawnRange(settings, XyAxis::Y, -0.0347, 347);
    EXPECT_EQ(readAxisRow(settings, XyAxis::Y).minLU, -0.0347);
    EXPECT_EQ(readAxisRow(settings, XyAxis::Y).maxLU, 347);
    writeDrawnRange(settings, XyAxis::Y, std::nullopt, std::nullopt);
    EXPECT_FALSE(readAxisRow(settings, XyAxis::Y).minLU);

    // "Log." on an axis from 0 to 1070 becomes 10.7 to 1070; a maxi of 0 gives 1 to 100.
    writeAxisSteps(settings, XyAxis::X, {0, 1070, 100, 0});
    // An axis that cannot go logarithmic is corrected and written back to the settings as well as
    // returned. Its minimum becomes max / 100 (1070 gives 10.7), and a non-positive maximum gives
    // 1 to 100.
    const XyAxisSteps corrected = correctLogAxis(settings, XyAxis::X);
    EXPECT_DOUBLE_EQ(corrected.min, 10.7);
    EXPECT_DOUBLE_EQ(readAxisRow(settings, XyAxis::X).min, 10.7);
    EXPECT_DOUBLE_EQ(readAxisRow(settings, XyAxis::X).max, 1070);
    writeAxisSteps(settings, XyAxis::Y, {-5, 0, 1, 0});
    correctLogAxis(settings, XyAxis::Y);
    EXPECT_DOUBLE_EQ(readAxisRow(settings, XyAxis::Y).min, 1);
    EXPECT_DOUBLE_EQ(readAxisRow(settings, XyAxis::Y).max, 100);
}

} // namespace
} // namespace vsq::diagrams

// Carbon-isotope cells and the tritium age of one analysis, with "." and "," as separator.
#include "engine/computation/isotopes.h"

#include "engine/analysis_table.h"
#include "engine/number_format.h"
#include "engine/species_table.h"

#include "tests/support/numbers.h"

#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>

namespace vsq::engine {
namespace {

using test::kSeparators;
using test::separatorName;
using test::withSeparator;



// Formats each value as a width-4 cell with 3 decimals and puts " | " between consecutive cells,
// the layout the test expects inside the multi-value carbon-13 cells; the empty check keeps the
// separator off the front.
std::string joined(std::initializer_list<long double> values, char separator)
{
    std::string out;
    for (long double x : values) {
        if (!out.empty())
            out += " | ";
        out += formatCell(x, 4, 3, separator);
    }
    return out;
}

// The seven result cells the tests inspect; markAll writes "old" into each, and the hostile-value
// test scans each one for NAN and INF.
constexpr const char* kIsotopeColumns[] = {"C14calc", "C13calc",  "age3H",       "C13Ouvert",
                                           "C13Fermé", "C13gazOuvert", "C13gazFermé"};

// One analysis row of a table with the canonical columns, and a carbonate water.
struct IsotopeFixture {
    // Row 0 holds the column names, so the one analysis sits in row 1; the state describes a 25 °C
    // carbonate water whose tk of 298.15 K matches the Fractionation::at(298.15L) that the
    // expected values are built from.
    explicit IsotopeFixture(char separator)
    {
        table.setRowCount(2);
        table.setAnalysisCount(1);
        table.setDecimalSeparator(separator);
        state.row = 1;
        state.temperature = 25;
        state.tk = 298.15L;
        state.hasCarbonate = true;
        state.h2co3Molar = 0.0005L; // 0.5 mmol/L: 6 mg of carbon per litre
        state.logH2co3 = std::log10(state.h2co3Molar);
        state.co3MgPerL = 1.2L;
        state.totalCarbon = 4.6L;
        // The three fractions add up to 1, and with totalCarbon 4.6 they give the split 0.46,
        // 4.048 and 0.092 that CarbonThirteenForOneWorkedWater expects as h, b and k.
        state.alpha0 = 0.1L;
        state.alpha1 = 0.88L;
        state.alpha2 = 0.02L;
        // 4 meq/L of bicarbonate is the 48 mg of carbon per litre in the volume test, 4 × 12.
        state.of(key.hco3).meq = 4;
        state.of(key.so4).meq = 2;
    }
    int column(std::string_view name) const { return table.findColumn(name); }
    std::string cell(std::string_view name) const
    {
        return std::string(table.cell(1, column(name)));
    }
    void set(std::string_view name, std::string text) { table.setCell(1, column(name), text); }
    // Filling the result cells first lets a test tell apart a cell the step left alone ("old"),
    // one it emptied ("") and one it rewrote.
    void markAll()
    {
        for (const char* name : kIsotopeColumns)
            set(name, "old");
    }
    // A new IsotopeStep is built on every call, so options changed after the fixture is made, as
    // in TritiumUsesTheRunParameters, reach the step.
    void apply()
    {
        IsotopeStep step(table, key, options);
        step.apply(state);
    }

    AnalysisTable table;
    SpeciesTable species;
    // Members are initialised in declaration order, so species must stay declared above key, which
    // is built from it.
    KeySpecies key{species};
    ComputationOptions options;
    AnalysisState state;
};

// The expected terms are given to four decimals, so the tolerance is half a unit of the fourth
// decimal.
TEST(Fractionation, TermsAt25DegreesToFourDecimals)
{
    const Fractionation e = Fractionation::at(298.15L);
    EXPECT_TRUE(test::near(e.e1, -1.0610L, 0.00005L));
    EXPECT_TRUE(test::near(e.e2, -7.9376L, 0.00005L));
    EXPECT_TRUE(test::near(e.e3, 7.5802L, 0.00005L));
    EXPECT_TRUE(test::near(e.e4, -2.7813L, 0.00005L));
    EXPECT_TRUE(test::near(e.e5, 0.9058L, 0.00005L));
}

TEST(Fractionation, FollowsTheTemperature)
{
    // Colder water fractionates more between gas and bicarbonate.
    const Fractionation cold = Fractionation::at(278.15L);
    const Fractionation warm = Fractionation::at(298.15L);
    EXPECT_LT(cold.e2, warm.e2);
    // The 5 °C terms are checked against the closed form written here, a constant over T plus an
    // offset, to a tolerance near long double precision.
    EXPECT_TRUE(test::near(cold.e1, -373 / 278.15L + 0.19L, 1e-15L));
    EXPECT_TRUE(test::near(cold.e5, -4232 / 278.15L + 15.1L, 1e-15L));
}

class IsotopeCells : public ::testing::TestWithParam<char> {};

TEST_P(IsotopeCells, SamplingVolumesForOneWorkedWater)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.apply();
    // Carbon: 0.5 mmol/L H2CO3 (6 mg), 4 meq/L HCO3 (48 mg), 1.2 mg/L CO3 (0.24 mg).
    const long double carbon = 0.0005L * 12 * 1000 + 4 * 12 + 1.2L * 12 / 60; // mg C/L
    ASSERT_TRUE(test::near(carbon, 54.24L, 1e-12L));
    // 3000 mg is the 3 g of carbon named in the cell: 3000 / 54.24 = 55.31 L, shown with one
    // decimal as 55#3.
    const long double volume = 3000 / carbon;             // L
    // With bicarbonate alone the 48 mg/L of carbon gives 3000 / 48 = 62.5 L.
    const long double bicarbonateVolume = 3000 / 48.0L;   // L
    // 2 × 62.5 / 1000 × 208.3 = 26.0375 g, shown with one decimal as 26#0.
    const long double bariumChloride = 2 * bicarbonateVolume / 1000 * 208.3L; // g
    EXPECT_EQ(f.cell("C14calc"), formatCell(volume, 5, 1, sep) +
                                     " L d eau pour 3g de C ( HCO3 seul => " +
                                     formatCell(bicarbonateVolume, 5, 1, sep) +
                                     " L ) BaSO4 <= " + formatCell(bariumChloride, 5, 1, sep) +
                                     "g BaCl2");
    // 12 mg of carbon per millimole: 12 / 54.24 × 1000 = 221.2 mL shown as 221, and with
    // bicarbonate alone 12 / 48 × 1000 = 250 mL.
    EXPECT_EQ(f.cell("C13calc"), formatCell(12 / carbon * 1000, 4, 0, sep) +
                                     " mL d eau pour 1 mmole de C ( HCO3 seul => " +
                                     formatCell(250, 4, 0, sep) + " mL )");
    // The volumes as a hydrologist reads them.
    EXPECT_EQ(f.cell("C14calc").substr(0, 6), withSeparator("  55#3", sep));
    // Three spaces: the one after "=>" and two of padding for "250", which is one character short
    // of width 4.
    EXPECT_NE(f.cell("C13calc").find("   250 mL )"), std::string::npos);
}

TEST_P(IsotopeCells, CarbonThirteenForOneWorkedWater)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.set("13C", withSeparator("-12#5", sep));
    f.apply();
    const Fractionation e = Fractionation::at(298.15L);
    // The fixture's fractions, total carbon and the 13C text are repeated here so the expected
    // cells follow the formulas without reading anything back from the step.
    const long double a0 = 0.1L, a1 = 0.88L, a2 = 0.02L, total = 4.6L, delta = -12.5L;
    const long double h = total * a0, b = total * a1, k = total * a2;
    const long double open = (e.e1 - 21) * a0 + (-e.e2 - 21) * a1 + (e.e4 - 21) * a2;
    const long double gasOpen = delta - (e.e1 * a0 - e.e2 * a1 + e.e3 * a2);
    const long double closed = (a0 + a1 / 2 + a2 / 2) * (-21 + e.e1) + (a1 / 2 + a2 / 2) * e.e4;
    const long double gasClosed = (delta * total - (b / 2 + k / 2) * e.e4) / (b / 2 + h + k / 2)
                                  - e.e1;
    // The open-system cell holds its two results and then all five fractionation terms; the
    // closed-system cell holds its two results, then the carbon split h, b, k and the total.
    EXPECT_EQ(f.cell("C13Ouvert"),
              joined({open, gasOpen, e.e1, e.e2, e.e3, e.e4, e.e5}, sep));
    EXPECT_EQ(f.cell("C13Fermé"), joined({closed, gasClosed, h, b, k, total}, sep));
    EXPECT_EQ(f.cell("C13gazOuvert"), formatCell(gasOpen, 4, 3, sep));
    EXPECT_EQ(f.cell("C13gazFermé"), formatCell(gasClosed, 4, 3, sep));
    // The open-system gas: -12.5 - (-0.1061 + 6.98509 + 0.1516) = -19.5306.
    EXPECT_EQ(f.cell("C13gazOuvert"), withSeparator("-19#531", sep));
}

TEST_P(IsotopeCells, EmptyCarbonThirteenReadsZeroAndIsStillComputed)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.markAll();
    // An empty 13C text reads as 0 and does not stop the step: gasOpen is then just the negated
    // weighted sum, and the closed cell no longer reads "old".
    f.set("13C", "");
    f.apply();
    const Fractionation e = Fractionation::at(298.15L);
    const long double gasOpen = 0 - (e.e1 * 0.1L - e.e2 * 0.88L + e.e3 * 0.02L);
    EXPECT_EQ(f.cell("C13gazOuvert"), formatCell(gasOpen, 4, 3, sep));
    EXPECT_NE(f.cell("C13Fermé"), "old");
}

// One tritium text per row: either the two expected values in years, or written false when the
// step is expected to keep the "old" text; empty and zero texts, with or without decimals, fall in
// the second group.
struct TritiumCase {
    const char* name;
    const char* tritium;  // "3H" cell, "#" the separator
    bool written;         // false: "age3H" keeps "old"
    long double age;      // years
    long double second;   // years
};

// C0 8.1, half-life 12.32 years.
const TritiumCase kTritiumCases[] = {
    {"InitialContentIsAgeZero", "8#1", true, 0, 0},
    {"HalfTheContentIsOneHalfLife", "4#05", true, 12.32L, 12.32L / std::numbers::ln2_v<long double>},
    {"EmptyLeavesTheCell", "", false, 0, 0},
    {"ZeroLeavesTheCell", "0", false, 0, 0},
    {"ZeroWithDecimalsLeavesTheCell", "0#00", false, 0, 0},
};

// Each case gets its own fixture, so cells from one case cannot carry into the next, and
// SCOPED_TRACE names the failing case.
TEST_P(IsotopeCells, TritiumAge)
{
    const char sep = GetParam();
    for (const TritiumCase& c : kTritiumCases) {
        SCOPED_TRACE(c.name);
        IsotopeFixture f(sep);
        f.markAll();
        f.set("3H", withSeparator(c.tritium, sep));
        f.apply();
        // A written age cell holds two width-5, one-decimal cells joined by space, tab, space.
        if (c.written)
            EXPECT_EQ(f.cell("age3H"),
                      formatCell(c.age, 5, 1, sep) + " \t " + formatCell(c.second, 5, 1, sep));
        else
            EXPECT_EQ(f.cell("age3H"), "old");
    }
}

TEST_P(IsotopeCells, TritiumAgeOfHalfTheContentReads)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.set("3H", withSeparator("4#05", sep));
    f.apply();
    // 12.32 years, and 12.32 / ln 2 = 17.774 years by the linear estimate.
    EXPECT_EQ(f.cell("age3H"), withSeparator("  12#3 \t   17#8", sep));
}

TEST_P(IsotopeCells, NegativeTritiumHasNoAge)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.markAll();
    // "-2" has no separator, so it reads the same under both; unlike zero or empty, which keep
    // "old", a negative content empties the age cell.
    f.set("3H", "-2");
    f.apply();
    EXPECT_EQ(f.cell("age3H"), "");
}

TEST_P(IsotopeCells, TritiumUsesTheRunParameters)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.options.tritiumInitial = 20;
    f.options.tritiumHalfLife = 10;
    // 20 / 5 = 4 = 2², so two half-lives of 10 years give 20; the second value, (20 / 5 − 1) × 10
    // / ln 2 = 43.3 years, fits the same (C0 / C − 1) × half-life / ln 2 as the 12.32 / ln 2 for
    // half the default content.
    f.set("3H", "5");
    f.apply();
    // A quarter of the initial content: two half-lives; linear estimate 10 / ln 2 x 3.
    EXPECT_EQ(f.cell("age3H"), formatCell(20, 5, 1, sep) + " \t " +
                                   formatCell(30 / std::numbers::ln2_v<long double>, 5, 1, sep));
}

TEST_P(IsotopeCells, WithoutCarbonateTheCarbonCellsStay)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.markAll();
    f.state.hasCarbonate = false;
    // The dotted text is expected to read as 8.1, the initial content, under both separators,
    // which gives 0 for both age values.
    f.set("3H", "8.1");
    f.apply();
    for (const char* name : {"C14calc", "C13calc", "C13Ouvert", "C13Fermé", "C13gazOuvert",
                             "C13gazFermé"})
        EXPECT_EQ(f.cell(name), "old") << name;
    // The tritium age does not depend on the carbonate system.
    EXPECT_EQ(f.cell("age3H"), formatCell(0, 5, 1, sep) + " \t " + formatCell(0, 5, 1, sep));
}

TEST_P(IsotopeCells, WithoutTotalCarbonTheCarbonThirteenCellsStay)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.markAll();
    // Zero total carbon stops only the carbon-13 cells; the C14calc volume is still written from
    // the species amounts.
    f.state.totalCarbon = 0;
    f.apply();
    for (const char* name : {"C13Ouvert", "C13Fermé", "C13gazOuvert", "C13gazFermé"})
        EXPECT_EQ(f.cell(name), "old") << name;
    EXPECT_NE(f.cell("C14calc"), "old");
}

TEST_P(IsotopeCells, NoCarbonGivesZeroVolumes)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.state.logH2co3 = -100000; // 10^x underflows to 0
    f.state.h2co3Molar = 0;
    f.state.co3MgPerL = 0;
    f.state.of(f.key.hco3).meq = 0;
    f.apply();
    // With every carbon source at zero the volume cells are still written, as zeros at the worked
    // case's widths, where 3000 divided by the carbon sum would have no finite value.
    const std::string zero1 = formatCell(0, 5, 1, sep);
    const std::string zero0 = formatCell(0, 4, 0, sep);
    EXPECT_EQ(f.cell("C14calc"), zero1 + " L d eau pour 3g de C ( HCO3 seul => " + zero1 +
                                     " L ) BaSO4 <= " + zero1 + "g BaCl2");
    EXPECT_EQ(f.cell("C13calc"), zero0 + " mL d eau pour 1 mmole de C ( HCO3 seul => " + zero0 +
                                     " mL )");
}

// Each case spoils one input of the worked water after 3H is set to 3, so HugeTritium and
// TinyTritium replace that 3 while ZeroHalfLifeGivesAgeZero keeps it.
TEST_P(IsotopeCells, HostileValuesNeverWriteNanOrInfinity)
{
    const char sep = GetParam();
    struct Hostile {
        const char* name;
        void (*spoil)(IsotopeFixture&);
    };
    const Hostile cases[] = {
        {"ZeroKelvin", [](IsotopeFixture& f) { f.state.tk = 0; }},
        {"NoCarbonInTheSystem",
         [](IsotopeFixture& f) { f.state.alpha0 = f.state.alpha1 = f.state.alpha2 = 0; }},
        {"NegativeBicarbonateCancelsTheCarbon",
         [](IsotopeFixture& f) {
             f.state.logH2co3 = -100000;
             f.state.h2co3Molar = 0;
             f.state.co3MgPerL = 0;
             // Amounts this large need the extended long double range; with every other carbon
             // source zero, the negative bicarbonate makes the carbon sum negative.
             f.state.of(f.key.hco3).meq = -1e4000L;
             f.state.of(f.key.so4).meq = 1e4000L;
         }},
        {"HugeTritium", [](IsotopeFixture& f) { f.set("3H", "1E4900"); }},
        {"TinyTritium", [](IsotopeFixture& f) { f.set("3H", "1E-4900"); }},
        {"ZeroHalfLifeGivesAgeZero", [](IsotopeFixture& f) { f.options.tritiumHalfLife = 0; }},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        IsotopeFixture f(sep);
        f.markAll();
        f.set("3H", "3");
        c.spoil(f);
        f.apply();
        // Upper-case NAN and INF are the spellings formatCell and formatGeneral give in the
        // number-format tests, so these checks catch a non-finite value reaching a cell.
        for (const char* name : kIsotopeColumns) {
            const std::string text = f.cell(name);
            EXPECT_EQ(text.find("NAN"), std::string::npos) << name << ": " << text;
            EXPECT_EQ(text.find("INF"), std::string::npos) << name << ": " << text;
        }
    }
}

TEST_P(IsotopeCells, ZeroKelvinEmptiesTheCarbonThirteenCells)
{
    const char sep = GetParam();
    IsotopeFixture f(sep);
    f.markAll();
    f.state.tk = 0;
    f.apply();
    // At 0 K the carbon-13 cells are emptied rather than left "old", unlike the zero-total-carbon
    // case.
    for (const char* name : {"C13Ouvert", "C13Fermé", "C13gazOuvert", "C13gazFermé"})
        EXPECT_EQ(f.cell(name), "") << name;
}

TEST_P(IsotopeCells, MissingColumnsAreNotCreated)
{
    const char sep = GetParam();
    AnalysisTable table(std::vector<std::string>{});
    table.setRowCount(2);
    table.setDecimalSeparator(sep);
    // Rename the isotope result columns away: nothing may land elsewhere.
    for (const char* name : kIsotopeColumns)
        table.setCell(0, table.findColumn(name), std::string("x") + name);
    // Counted after the renaming, so a column added by the step would show up as a different
    // count.
    const int columns = table.columnCount();
    IsotopeFixture f(sep);
    // The step works on this table while reusing the fixture's key and options.
    IsotopeStep step(table, f.key, f.options);
    table.setCell(1, table.findColumn("3H"), "4");
    step.apply(f.state);
    EXPECT_EQ(table.columnCount(), columns);
    const int tritium = table.findColumn("3H");
    // Every row-1 cell other than the 3H input must still be empty; the header name streamed on
    // failure says which column was written.
    for (int c = 0; c < columns; ++c) {
        if (c != tritium) {
            EXPECT_EQ(table.cell(1, c), "") << table.cell(0, c);
        }
    }
}

// Every TEST_P above runs once with each separator, named Dot or Comma by separatorName.
INSTANTIATE_TEST_SUITE_P(Separators, IsotopeCells, ::testing::ValuesIn(kSeparators),
                         separatorName);

} // namespace
} // namespace vsq::engine

// Tests of the PHREEQC database reader: what each kind of entry becomes in the constants table,
// and how those rows evaluate.
#include "io/constants/phreeqc_database.h"

#include "engine/constants_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::ConstantsTable;
using engine::TextRow;
using Col = ConstantsTable::Column;

constexpr long double kKelvin25 = 298.15L; // K
// log K values derived from published coefficients carry two decimals: a result within half
// a unit of the last decimal agrees with the published value.
constexpr long double kTwoDecimals = 0.005L;
// Evaluations checked against the same formula computed here: rounding noise only.
constexpr long double kSameFormula = 1e-12L;

// The van 't Hoff form written out independently: dH in kcal/mol, Tk in K.
long double vantHoff(long double logK25, long double enthalpy, long double tk)
{
    return logK25 - (1 / tk - 1 / 298.15L) * enthalpy * 1000 * 4.18L / 8.3143L / std::log(10.0L);
}

std::string withSeparator(std::string text, char separator)
{
    for (char& c : text) {
        if (c == '.')
            c = separator;
    }
    return text;
}

class PhreeqcDatabaseBySeparator : public testing::TestWithParam<char> {};

INSTANTIATE_TEST_SUITE_P(Separators, PhreeqcDatabaseBySeparator, testing::Values('.', ','),
                         [](const auto& info) {
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

// What the database reader makes of each kind of entry, in a small database that holds
// one of each.
const std::vector<std::string> kDatabase = {
    "SOLUTION_MASTER_SPECIES",
    "Calcite 12",
    "SOLUTION_SPECIES",
    "",
    "#H+ primary master species",
    "        H+ = H+",
    "        log_k 0",
    "        -gamma 9 0",
    "",
    "#H3SiO4-             13",
    "        H4SiO4 = H3SiO4- + H+",
    "        log_k -9.83",
    "        delta_h 6.12 kcal",
    "        -analytical -302.3724 -0.050698 15669.69 108.18466 -1119669",
    "",
    "#H2CO3               35",
    "#       HCO3- + H+ = H2CO3",
    "#       log_k           6.351",
    "#       delta_h -2.247 kcal",
    "",
    "#",
    "#  TURNING OFF CHECKING FOR EQUATION BALANCE",
    "#",
    "CO2(g)",
    "\tCO2 = CO2",
    "\tlog_k\t-1,468",
    "\tdelta_h\t-4.776\tkcal",
    "PHASES",
    "Dolomite(d) 11",
    "        CaMg(CO3)2 = Ca+2 + Mg+2 + 2 CO3-2",
    "        log_k -16.54",
    "        delta_h -11.09 kcal",
    "Calcite 12",
    "        CaCO3 = Ca+2 + CO3-2",
    "        log_k -8.48",
    "        delta_h -2.297 kcal",
    "        -analytic -171.9065 -0.077993 2839.319 71.595 0",
    "Dolomite 401",
    "        log_k -17.09",
    "        delta_h -9.436 kcal",
    "O2(g)",
    "        O2 = O2",
    "        log_k -2.8983",
    "        -analytic -7.5001e+0 7.8981e-3 0e+0 0e+0 2.0027e+5",
    "As_native 557",
    "          log_k -12.532",
    "          delta_h 115.131 kJ",
    "   EXCHANGE_MASTER_SPECIES  ",
    "Gypsum 18",
    "        log_k -4.58",
};

struct DatabaseRow {
    const char* mineral;
    const char* name;
    const char* equilibrium;
    const char* logK25; // with "." for the separator
    const char* enthalpy;
};

const DatabaseRow kDatabaseRows[] = {
    {"H+", "KH+", "H+ = H+", "0", ""},
    {"H3SiO4-", "Ki13", "H4SiO4 = H3SiO4- + H+", "-9.83", "6.12"},
    {"H2CO3", "Ki35", "HCO3- + H+ = H2CO3", "6.351", "-2.247"},
    {"CO2(g)", "KCO2", "CO2 = CO2", "-1.468", "-4.776"},
    {"Dolomite(d)", "Kp11", "CaMg(CO3)2 = Ca+2 + Mg+2 + 2 CO3-2", "-16.54", "-11.09"},
    {"Calcite", "Kc", "CaCO3 = Ca+2 + CO3-2", "-8.48", "-2.297"},
    {"Dolomite", "Kd", "", "-17.09", "-9.436"},
    {"O2(g)", "KO2(", "O2 = O2", "-2.89", ""},
    {"As_native", "Kp557", "", "-12.532", nullptr}, // converted from kJ, checked below
};

TEST_P(PhreeqcDatabaseBySeparator, DatabaseEntriesBecomeRows)
{
    const char separator = GetParam();
    ConstantsTable table(separator);
    readPhreeqcDatabase(kDatabase, table);
    ASSERT_EQ(table.equilibriumCount(), static_cast<int>(3 + std::size(kDatabaseRows)));
    for (size_t i = 0; i < std::size(kDatabaseRows); ++i) {
        const DatabaseRow& expected = kDatabaseRows[i];
        const TextRow& cells = table.grid()[4 + i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(cells.size(), size_t{Col::ColumnCount});
        EXPECT_EQ(cells[Col::Number], std::to_string(4 + i));
        EXPECT_EQ(cells[Col::Mineral], expected.mineral);
        EXPECT_EQ(cells[Col::Name], expected.name);
        EXPECT_EQ(cells[Col::Equilibrium], expected.equilibrium);
        EXPECT_EQ(cells[Col::LogK25], withSeparator(expected.logK25, separator));
        if (expected.enthalpy) {
            EXPECT_EQ(cells[Col::Enthalpy], expected.enthalpy);
        }
    }
    // The built-in rows stay in front.
    EXPECT_EQ(table.findRow("K0"), 1);
    EXPECT_EQ(table.grid()[5][Col::A], "-302.3724");
    EXPECT_EQ(table.grid()[5][Col::E], "-1119669");
}

TEST_P(PhreeqcDatabaseBySeparator, DatabaseRowsEvaluateWithTheirOwnForm)
{
    ConstantsTable table(GetParam());
    readPhreeqcDatabase(kDatabase, table);
    // Analytical rows reproduce the database's own log_k.
    EXPECT_NEAR(table.logK("Ki13", kKelvin25), -9.83L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kc", kKelvin25), -8.48L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kc", 283.15L), -8.410477571221634L, 1e-9L);
    // Lower-case exponents are read as exponents: Log(K(25)) "-2.89" comes from
    // -7.5001 + 7.8981E-3 Tk + 2.0027E5 / Tk^2, near the database's -2.8983. Without delta_h
    // that value holds at every temperature.
    EXPECT_EQ(table.grid()[11][Col::B], "7.8981E-3");
    EXPECT_EQ(table.grid()[11][Col::E], "2.0027E+5");
    EXPECT_NEAR(table.logK("KO2(", 350), -2.89L, kSameFormula);
    // "Dolomite 401" by van 't Hoff, its log_k and delta_h.
    EXPECT_NEAR(table.logK("Kd", 283.15L), vantHoff(-17.09L, -9.436L, 283.15L), kSameFormula);
    // A commented entry is taken in.
    EXPECT_NEAR(table.logK("Ki35", 283.15L), vantHoff(6.351L, -2.247L, 283.15L), kSameFormula);
    // Enthalpies given in kJ/mol are turned into kcal/mol.
    EXPECT_NEAR(table.logK("Kp557", 283.15L),
                -12.532L - (1 / 283.15L - 1 / 298.15L) * 115131 / 8.3143L / std::log(10.0L), 1e-9L);
    // Nothing after EXCHANGE_MASTER_SPECIES, nothing before SOLUTION_SPECIES.
    EXPECT_EQ(table.findRow("Kg"), -1);
    EXPECT_EQ(table.findRow("Kc"), 9);
}

TEST(PhreeqcDatabase, WithoutSolutionSpeciesAddsNothing)
{
    ConstantsTable table;
    readPhreeqcDatabase({"PHASES", "Calcite 12", "        log_k -8.48"}, table);
    EXPECT_EQ(table.equilibriumCount(), 3);
    readPhreeqcDatabase({}, table);
    EXPECT_EQ(table.equilibriumCount(), 3);
}

TEST(PhreeqcDatabase, LinesBeforeTheFirstEntryAreIgnored)
{
    ConstantsTable table;
    readPhreeqcDatabase(
        {"SOLUTION_SPECIES", "        log_k 5", "        A = B", "Foo 3", "        log_k 7"},
        table);
    ASSERT_EQ(table.equilibriumCount(), 4);
    EXPECT_EQ(table.grid()[3][Col::LogK25], "-10.33"); // K2 untouched
    EXPECT_EQ(table.grid()[4][Col::Name], "Ki3");
    EXPECT_EQ(table.grid()[4][Col::LogK25], "7");
    EXPECT_EQ(table.grid()[4][Col::Equilibrium], "");
}

TEST(PhreeqcDatabase, IsRecognisedByAKeywordSectionAtTheStartOfALine)
{
    struct Case {
        std::vector<std::string> lines;
        bool database;
    };
    const Case cases[] = {
        {{"# wateq4f", "SOLUTION_MASTER_SPECIES", "H H+ -1. H 1.008"}, true},
        {{"  solution_species"}, true}, // keywords in any case, blanks before them
        {{"PHASES"}, true},
        {{"Kc 1 2", "# PHASES are listed below"}, false},
        {{"n,Nom,Libellé,Date"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPhreeqcDatabase(c.lines), c.database)
            << (c.lines.empty() ? std::string("(empty)") : c.lines.front());
}

} // namespace
} // namespace vsq::io

// Tests of the constants table: built-in rows, log K at any temperature, the refresh of K(T)
// and comma lines.
#include "engine/constants_table.h"

#include "engine/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vsq::engine {
namespace {

using Col = ConstantsTable::Column;

// 25 °C expressed in kelvin: the reference temperature of the Log(K(25)) column, at which the van
// 't Hoff term adds nothing.
constexpr long double kKelvin25 = 298.15L; // K
// log K values derived from published coefficients carry two decimals: a result within half
// a unit of the last decimal agrees with the published value.
constexpr long double kTwoDecimals = 0.005L;
// Evaluations checked against the same formula computed here: rounding noise only.
constexpr long double kSameFormula = 1e-12L;

// A fresh row with the given cells (others empty), appended; returns its row number.
int appendRow(ConstantsTable& table, const char* name, const char* logK25, const char* enthalpy,
              std::vector<std::string> coefficients = {})
{
    // Sized to the full column count, so every Col index is in range and the cells not passed stay
    // empty, as the built-in rows are checked to be.
    TextRow row(Col::ColumnCount);
    row[Col::Name] = name;
    row[Col::LogK25] = logK25;
    row[Col::Enthalpy] = enthalpy;
    // Coefficients fill A onward in order: five strings cover A to E, and a shorter list leaves
    // the later columns empty. A blank string is still written into its cell.
    for (size_t k = 0; k < coefficients.size(); ++k)
        row[Col::A + k] = coefficients[k];
    // Row 0 is the header and equilibriumCount leaves it out, so after the push the count equals
    // the new row's index. That is 4 in a fresh table with its three carbonate rows, and 9 after
    // addBuiltinMinerals.
    table.grid().push_back(row);
    return table.equilibriumCount();
}

// The van 't Hoff form written out independently: dH in kcal/mol, Tk in K.
long double vantHoff(long double logK25, long double enthalpy, long double tk)
{
    // log K(T) = log K(25) − ΔH·(1/T − 1/298.15)/(R·ln 10). ΔH goes from kcal to J by ×1000×4.18,
    // and R = 8.3143 J/(mol·K). A negative ΔH raises log K as T falls.
    return logK25 - (1 / tk - 1 / 298.15L) * enthalpy * 1000 * 4.18L / 8.3143L / std::log(10.0L);
}

// Turns every point into the parameter's separator, so expectations written with points match
// tables built with either separator; with '.' the text is unchanged.
std::string withSeparator(std::string text, char separator)
{
    for (char& c : text) {
        if (c == '.')
            c = separator;
    }
    return text;
}

class ConstantsTableBySeparator : public testing::TestWithParam<char> {};

// Each TEST_P below runs twice, once per separator. The generator names the runs Point and Comma
// because test names cannot contain '.' or ','.
INSTANTIATE_TEST_SUITE_P(Separators, ConstantsTableBySeparator, testing::Values('.', ','),
                         [](const auto& info) {
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

TEST_P(ConstantsTableBySeparator, BuiltinCarbonateRowsHaveTheirComputedLogK25)
{
    const char separator = GetParam();
    const ConstantsTable table(separator);
    // Three carbonate rows, K0 to K2, sit under the header, which the count leaves out.
    ASSERT_EQ(table.equilibriumCount(), 3);
    EXPECT_EQ(table.grid()[0],
              (TextRow{"n°", "minéral_ions", "équilibre", "cste", "Log(K(T))", "Log(K(25))",
                       "K(T)", "dH[kcal/Mol]", "A", "B", "C", "D", "E"}));
    // Log(K(25)) here is the carbonate evaluation at 25 °C rounded to two decimals: K0 evaluates
    // to about -1.468 and shows as -1.47, with the decimal mark taken from the constructor.
    const char* expected[] = {"-1.47", "-6.35", "-10.33"};
    const char* names[] = {"K0", "K1", "K2"};
    for (int row = 1; row <= 3; ++row) {
        const TextRow& cells = table.grid()[static_cast<size_t>(row)];
        EXPECT_EQ(cells.size(), size_t{Col::ColumnCount});
        EXPECT_EQ(cells[Col::Number], std::to_string(row));
        EXPECT_EQ(cells[Col::Name], names[row - 1]);
        EXPECT_EQ(cells[Col::LogK25], withSeparator(expected[row - 1], separator));
        // LogKT and KT hold the placeholder "x" until refreshKT fills them.
        EXPECT_EQ(cells[Col::LogKT], "x");
        EXPECT_EQ(cells[Col::KT], "x");
    }
    // The equilibrium text is kept verbatim, double space included.
    EXPECT_EQ(table.grid()[1][Col::Equilibrium], "H2O + CO2  <=> H2CO3");
}

TEST(ConstantsTable, BuiltinMineralsFollowTheCarbonateRows)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    // Five mineral rows follow the three carbonate rows.
    ASSERT_EQ(table.equilibriumCount(), 8);
    const struct {
        const char* name;
        const char* logK25;
    } minerals[] = {{"Kc", "-8.48"}, {"Kr", "-8.336"}, {"Kd", "-16.54"}, {"Kg", "-4.58"},
                    {"Ka", "-4.36"}};
    for (int i = 0; i < 5; ++i) {
        // Row numbers equal grid indices because the header sits at index 0, so the minerals take
        // rows 4 to 8 and dolomite is row 6.
        const TextRow& cells = table.grid()[static_cast<size_t>(4 + i)];
        EXPECT_EQ(cells[Col::Number], std::to_string(4 + i));
        EXPECT_EQ(cells[Col::Name], minerals[i].name);
        // Kr keeps three decimals, so mineral cells are not rounded to two as the carbonate ones
        // are.
        EXPECT_EQ(cells[Col::LogK25], minerals[i].logK25);
        EXPECT_EQ(cells[Col::LogKT], "x");
        EXPECT_EQ(cells[Col::KT], "x");
    }
    // Dolomite has no analytical expression.
    for (int column = Col::A; column <= Col::E; ++column)
        EXPECT_EQ(table.grid()[6][static_cast<size_t>(column)], "");
}

TEST(ConstantsTable, BuiltinMineralsAgreeWithTheirPublishedLogK25)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    EXPECT_NEAR(table.logK("Kc", kKelvin25), -8.48L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kr", kKelvin25), -8.336L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kg", kKelvin25), -4.58L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Ka", kKelvin25), -4.36L, kTwoDecimals);
    // The carbonate rows are compared with three-decimal values, each within 0.005 of the
    // evaluation at 298.15 K.
    EXPECT_NEAR(table.logK("K0", kKelvin25), -1.468L, kTwoDecimals);
    EXPECT_NEAR(table.logK("K1", kKelvin25), -6.352L, kTwoDecimals);
    EXPECT_NEAR(table.logK("K2", kKelvin25), -10.329L, kTwoDecimals);
}

TEST(ConstantsTable, DolomiteFollowsVantHoff)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    // At 298.15 K the van 't Hoff term vanishes, so only rounding separates the result from
    // Log(K(25)).
    EXPECT_NEAR(table.logK("Kd", kKelvin25), -16.54L, kSameFormula);
    // "About -16.11" at 10 degrees C: within 0.005 of it.
    EXPECT_NEAR(table.logK("Kd", 283.15L), -16.11L, kTwoDecimals);
    // Traced: 1/283.15 − 1/298.15 ≈ 1.777e-4, and −11.09·4180/8.3143/ln 10 ≈ −2421. Their product,
    // ≈ −0.430, is subtracted, giving −16.54 + 0.430 ≈ −16.11.
    EXPECT_NEAR(table.logK("Kd", 283.15L), vantHoff(-16.54L, -11.09L, 283.15L), kSameFormula);
    // The dissolution is exothermic: dolomite is more soluble in cold water.
    EXPECT_GT(table.logK("Kd", 283.15L), table.logK("Kd", 313.15L));
}

// The cases fix which form logK picks. It is analytical when A is non-blank and either dH is given
// or Log(K(25)) is empty. It is van 't Hoff when A is empty or blank and dH is given, reading an
// empty Log(K(25)) as 0. Otherwise it is Log(K(25)) alone, and 0 when nothing is given.
TEST(ConstantsTable, EvaluationFormsInTheirOrder)
{
    // Calcite coefficients A to E. E is 0.0, so the analytical form adds no E term.
    const std::vector<std::string> calcite = {"-171.9065", "-0.077993", "2839.319", "71.595",
                                              "0.0"};
    const long double dolomite283 = vantHoff(-16.54L, -11.09L, 283.15L);
    struct Case {
        const char* label;
        const char* logK25;
        const char* enthalpy;
        std::vector<std::string> coefficients;
        long double expected283; // log K at 283.15 K
    } cases[] = {
        {"only Log(K(25))", "-3.3", "", {}, -3.3L},
        {"van 't Hoff when A is empty", "-16.54", "-11.09", {}, dolomite283},
        {"van 't Hoff with blank A", "-16.54", "-11.09", {"  "}, dolomite283},
        {"van 't Hoff without Log(K(25))", "", "2", {}, vantHoff(0, 2, 283.15L)},
        {"analytical when A and dH are given", "-8.48", "-2.297", calcite, -8.410477571221634L},
        {"Log(K(25)) wins over A when dH is empty", "-8.48", "", calcite, -8.48L},
        {"analytical without Log(K(25)) or dH", "", "", calcite, -8.410477571221634L},
        {"A of 0 gives 0", "-8.48", "-2.297", {"0", "1", "1", "1", "1"}, 0},
        {"A of x reads 0", "-8.48", "-2.297", {"x", "1", "1", "1", "1"}, 0},
        {"nothing gives 0", "", "", {}, 0},
    };
    // Each case gets a fresh table, so its row is always 4 and no earlier case's row can answer to
    // the name Kt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConstantsTable table;
        const int row = appendRow(table, "Kt", c.logK25, c.enthalpy, c.coefficients);
        // The lookup by row and the lookup by name must agree, since the name resolves to the same
        // row.
        EXPECT_NEAR(table.logK(row, 283.15L), c.expected283, 1e-9L);
        EXPECT_NEAR(table.logK("Kt", 283.15L), c.expected283, 1e-9L);
    }
}

TEST(ConstantsTable, RowWithOnlyLogK25IsTheSameAtEveryTemperature)
{
    ConstantsTable table;
    const int row = appendRow(table, "Kx", "-3.3", "");
    // EXPECT_EQ rather than a tolerance: the constant row must give the identical value at every
    // temperature.
    for (const long double tk : {273.15L, 298.15L, 323.15L, 373.15L})
        EXPECT_EQ(table.logK(row, tk), table.logK(row, kKelvin25)) << static_cast<double>(tk);
    EXPECT_NEAR(table.logK(row, 350), -3.3L, kSameFormula);
}

TEST(ConstantsTable, AnalyticalLogKAddsTheETermOnlyWhenGiven)
{
    // An A of 0 makes the whole result 0, whatever the other coefficients.
    EXPECT_EQ(analyticalLogK(0, 1, 1, 1, 1, 300), 0);
    // A + B·T + C/T + D·log10 T at T = 300 gives 1 + 0.01·300 − 300/300 + 2·log10 300; E is 0 and
    // adds nothing.
    EXPECT_NEAR(analyticalLogK(1, 0.01L, -300, 2, 0, 300), 1 + 3 - 1 + 2 * std::log10(300.0L),
                kSameFormula);
    // The E term is E/T²: 90000/300² = 1, which added to A = 1 gives 2.
    EXPECT_NEAR(analyticalLogK(1, 0, 0, 0, 90000, 300), 2, kSameFormula);
}

TEST(ConstantsTable, NamesAreFoundIgnoringCaseFirstMatchFirst)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    // The appended "kc" lands at row 9, behind calcite at row 4, which differs from it only in
    // case.
    const int second = appendRow(table, "kc", "5", "");
    EXPECT_EQ(table.findRow("KC"), 4);
    EXPECT_EQ(table.findRow("kC"), 4);
    EXPECT_EQ(table.logK("KC", kKelvin25), table.logK(4, kKelvin25));
    // The name kc resolves to row 4, not to the appended row 9 with its constant 5, so the two
    // values differ.
    EXPECT_NE(table.logK(second, kKelvin25), table.logK("kc", kKelvin25));
    EXPECT_EQ(table.findRow("k0"), 1);
    // The header is no equilibrium, and a missing name reads 0.
    EXPECT_EQ(table.findRow("cste"), -1);
    EXPECT_EQ(table.findRow("Kz"), -1);
    EXPECT_EQ(table.findRow(""), -1);
    EXPECT_EQ(table.logK("Kz", kKelvin25), 0);
    EXPECT_EQ(table.logK("Ki13", kKelvin25), 0); // no database: the silica constants are absent
}

TEST(ConstantsTable, AccentedNamesAreFoundIgnoringCase)
{
    ConstantsTable table;
    appendRow(table, "Kété", "1.5", "");
    // Case folding covers accented letters, yet accents are not stripped, so KETE finds nothing.
    EXPECT_EQ(table.findRow("KÉTÉ"), 4);
    EXPECT_EQ(table.findRow("KETE"), -1);
}

TEST_P(ConstantsTableBySeparator, RefreshWritesLogKTAndKT)
{
    const char separator = GetParam();
    ConstantsTable table(separator);
    table.addBuiltinMinerals();
    const int small = appendRow(table, "Ks", "2", "");
    // No row exceeds the cap, so refreshKT reports nothing.
    const std::vector<Message> messages = table.refreshKT(25);
    EXPECT_TRUE(messages.empty());
    const TextGrid& grid = table.grid();
    EXPECT_EQ(grid[6][Col::LogKT], withSeparator("-16.54", separator));
    EXPECT_EQ(grid[6][Col::KT], "0"); // 2.9E-17 has no digit within ten decimals
    EXPECT_EQ(grid[static_cast<size_t>(small)][Col::LogKT], "2");
    EXPECT_EQ(grid[static_cast<size_t>(small)][Col::KT], "100");
    // K0 = 10^-1.46794 = 0.03404553...
    EXPECT_EQ(grid[1][Col::LogKT], withSeparator("-1.4679", separator));
    EXPECT_EQ(grid[1][Col::KT], withSeparator("0.0340455307", separator));
    // Every row must match logK at 298.15 K, so refreshKT(25) adds 273.15 to its Celsius argument.
    // LogKT has four decimals, and KT = 10^logK has ten.
    for (size_t row = 1; row < grid.size(); ++row) {
        const long double logK = table.logK(static_cast<int>(row), kKelvin25);
        EXPECT_EQ(grid[row][Col::LogKT], formatDecimals(logK, 4, separator)) << row;
        EXPECT_EQ(grid[row][Col::KT], formatDecimals(std::pow(10.0L, logK), 10, separator))
            << row;
    }
}

TEST(ConstantsTable, RefreshTakesCelsiusAndFallsBackTo25WhenKelvinIsNotPositive)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    // 25 °C maps to 298.15 K. −273.15 °C gives 0 K and −400 °C gives −126.85 K; neither is
    // positive, so both evaluate at 298.15 K.
    const struct {
        long double celsius;
        long double kelvin;
    } cases[] = {{10, 283.15L}, {25, 298.15L}, {0, 273.15L}, {-273.15L, 298.15L}, {-400, 298.15L}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.celsius));
        (void)table.refreshKT(c.celsius);
        // Dolomite (row 6) varies with temperature, so a wrong kelvin value would change its cell.
        // The same table is refreshed in turn, each call overwriting the cells.
        EXPECT_EQ(table.grid()[6][Col::LogKT], formatDecimals(table.logK(6, c.kelvin), 4, '.'));
    }
}

TEST(ConstantsTable, AbsurdLogKIsCappedKeepingItsSignAndReported)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    const int negative = appendRow(table, "Kneg", "-5000", "");
    const int positive = appendRow(table, "Kpos", "4500.5", "");
    const int limit = appendRow(table, "Klim", "4000", "");
    const std::vector<Message> messages = table.refreshKT(25);

    // Only −5000 and 4500.5 exceed 4000 in magnitude; 4000 itself is kept and not reported. The
    // first message belongs to the earlier row.
    ASSERT_EQ(messages.size(), 2u);
    // The stub renders each language text as its number in angle brackets, exposing texts 514 and
    // 515 with the row number between them.
    const TextLookup lookup = [](int number) { return "<" + std::to_string(number) + ">"; };
    EXPECT_EQ(messages[0].render(lookup), "<514>" + std::to_string(negative) + "<515>");
    EXPECT_EQ(messages[1].render(lookup), "<514>" + std::to_string(positive) + "<515>");
    EXPECT_EQ(messages[0].languageNumbers(), (std::vector<int>{514, 515}));

    const TextGrid& grid = table.grid();
    EXPECT_EQ(grid[static_cast<size_t>(negative)][Col::LogKT], "-4000");
    // 10^−4000 has no digit within ten decimals, so KT reads 0.
    EXPECT_EQ(grid[static_cast<size_t>(negative)][Col::KT], "0");
    EXPECT_EQ(grid[static_cast<size_t>(positive)][Col::LogKT], "4000");
    EXPECT_EQ(grid[static_cast<size_t>(limit)][Col::LogKT], "4000");
    // The evaluation itself is not capped: only the refreshed cells are.
    EXPECT_EQ(table.logK("Kneg", kKelvin25), -5000);
}

TEST(ConstantsTable, CommaLinesWriteEveryCellAndReadBack)
{
    ConstantsTable table;
    table.addBuiltinMinerals();
    (void)table.refreshKT(25);
    // The header plus eight rows gives nine lines.
    const std::vector<std::string> lines = table.toCommaLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "n°,minéral_ions,équilibre,cste,Log(K(T)),Log(K(25)),K(T),dH[kcal/Mol],"
                        "A,B,C,D,E");
    // The equilibrium text is written between double quotes, and cells such as 669365.0 come out
    // as stored.
    EXPECT_EQ(lines[1], "1,Carbone,\"H2O + CO2  <=> H2CO3\",K0,-1.4679,-1.47,0.0340455307,-4.776,"
                        "108.3865,0.01985076,-6919.53,-40.45154,669365.0");
    // Dolomite has no A to E, so its line ends in five empty cells after dH.
    EXPECT_EQ(lines[6], "6,dolomite,\"CaMg(CO3)2 <=> Ca++ + Mg++  + 2 CO3--\",Kd,-16.54,-16.54,0,"
                        "-11.09,,,,,");

    // The copy uses ',' as its separator yet reads back an equal grid, so cells are taken as text
    // without reformatting.
    ConstantsTable copy(',');
    copy.setFromCommaLines(lines);
    EXPECT_EQ(copy.grid(), table.grid());
    EXPECT_EQ(copy.toCommaLines(), lines);
}

TEST(ConstantsTable, CommaLinesReplaceTheWholeGrid)
{
    ConstantsTable table;
    table.setFromCommaLines({
        "n°,minéral_ions,équilibre,cste,Log(K(T)),Log(K(25)),K(T),dH[kcal/Mol],A,B,C,D,E",
        "1,calcite,\"CaCO3 = Ca+2 + CO3-2\",Kc,x,-8.48",     // short: the rest is empty
        "",                                                  // stray line end
        "2,extra,,Kx,,1,,,,,,,,,too,many",                   // long: cut at 13 cells
    });
    // The empty line adds no row, so only two equilibria remain.
    ASSERT_EQ(table.equilibriumCount(), 2);
    // The quotes are removed, and the short row is padded with empty cells to 13.
    EXPECT_EQ(table.grid()[1],
              (TextRow{"1", "calcite", "CaCO3 = Ca+2 + CO3-2", "Kc", "x", "-8.48", "", "", "", "",
                       "", "", ""}));
    EXPECT_EQ(table.grid()[2].size(), size_t{Col::ColumnCount});
    EXPECT_EQ(table.findRow("K0"), -1); // the built-in rows were replaced too
    // Kc has only Log(K(25)), so it stays -8.48 at 283.15 K.
    EXPECT_NEAR(table.logK("Kc", 283.15L), -8.48L, kSameFormula);

    table.setFromCommaLines({});
    // Empty input still leaves a header row, whose Name column holds the cste label.
    EXPECT_EQ(table.equilibriumCount(), 0);
    EXPECT_EQ(table.grid()[0][Col::Name], "cste");
}

} // namespace
} // namespace vsq::engine

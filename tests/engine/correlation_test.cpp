// The correlation matrix: coefficients and R², the analyses each pair keeps, the cell texts, the
// ion block's diagonal, the filtering above 2, the triangular form, the export and bad input.
#include "engine/statistics/correlation.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vsq::engine {
namespace {

// A table whose analyses hold the given cells by header; every analysis is marked "Stat" unless
// its cells say otherwise.
AnalysisTable tableOf(const std::vector<std::map<std::string_view, std::string>>& analyses)
{
    // Row 0 holds no analysis here: analysis i goes to row i + 1, so the table needs one row more
    // than there are analyses.
    AnalysisTable table;
    table.setRowCount(static_cast<int>(analyses.size()) + 1);
    for (size_t i = 0; i < analyses.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // The "Stat" mark is written before the given cells, so an analysis whose cells give
        // header::stat (even as "" or " ") replaces it and comes out unmarked.
        table.setCell(row, table.findColumn(header::stat), "oui");
        for (const auto& [name, text] : analyses[i])
            table.setCell(row, table.findColumn(name), text);
    }
    // Sets the analysis count to the number given, apart from the row count set above.
    table.setAnalysisCount(static_cast<int>(analyses.size()));
    return table;
}

// Index of the matrix column whose header is `name`. On a miss it records a test failure and
// returns 0, so the test goes on and reports every missing header.
int at(const CorrelationMatrix& m, std::string_view name)
{
    for (int i = 0; i < m.size(); ++i)
        if (m.headers[static_cast<size_t>(i)] == name)
            return i;
    ADD_FAILURE() << name;
    return 0;
}

// The shown text at the row of `row` and the column of `column`.
std::string cellText(const CorrelationMatrix& m, std::string_view row, std::string_view column)
{
    return m.text(at(m, row), at(m, column));
}

// Runs the computation with a default species table. On failure it prints the error message and
// returns an empty matrix, so the test fails rather than reading an absent value.
CorrelationMatrix computed(const AnalysisTable& table, const CorrelationOptions& options = {})
{
    auto m = computeCorrelation(table, SpeciesTable(), options);
    EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().message);
    return m ? *m : CorrelationMatrix{};
}

TEST(Correlation, ProportionalColumnsGiveOneAsCoefficientAndAsRSquared)
{
    const AnalysisTable table = tableOf({{{header::tds, "1"}, {header::ph, "2"}},
                                         {{header::tds, "2"}, {header::ph, "4"}},
                                         {{header::tds, "3"}, {header::ph, "6"}}});
    // With pH = 2 × TDS, r is 1 and r² is 1 × 1, so both types must show the same "1.00".
    for (CorrelationType type : {CorrelationType::Coefficient, CorrelationType::Determination}) {
        CorrelationOptions options;
        options.type = type;
        const CorrelationMatrix m = computed(table, options);
        EXPECT_EQ(cellText(m, header::ph, header::tds), "1.00");
        EXPECT_EQ(cellText(m, header::tds, header::ph), "1.00");
        // `m.at(row, column)` turns a row and column pair into the flat index shared by `values`
        // and `pairCounts`; here all 3 analyses hold both values.
        EXPECT_EQ(m.pairCounts[m.at(at(m, header::ph), at(m, header::tds))], 3);
        // A column without values: 0 with every other one.
        EXPECT_EQ(cellText(m, header::calcium, header::tds), "  0");
        // A diagonal cell outside the ion block shows the padded "   1", even for a column that
        // holds no value.
        EXPECT_EQ(cellText(m, header::temperature, header::temperature), "   1");
    }
    CorrelationOptions r2;
    r2.type = CorrelationType::Determination;
    const AnalysisTable inverse = tableOf({{{header::tds, "1"}, {header::ph, "6"}},
                                           {{header::tds, "2"}, {header::ph, "4"}},
                                           {{header::tds, "3"}, {header::ph, "2"}}});
    // pH = 8 − 2 × TDS has r = −1: the coefficient keeps the sign, shown as "-1.00".
    EXPECT_EQ(cellText(computed(inverse), header::ph, header::tds), "-1.00");
    // As r², the same line gives (−1)² = 1, so the sign goes away.
    EXPECT_EQ(cellText(computed(inverse, r2), header::ph, header::tds), "1.00");
}

// A mean far larger than the spread (a conductivity of 1E12 +- 3, or delta values around an
// offset): the sums of squares minus the squared mean lose every digit there.
TEST(Correlation, LargeMeansKeepTheirCoefficient)
{
    // The reference samples: means 3.2 and 3.4, cross sum 15.6, sums of squares 14.8 and 21.2, so
    // r = 15.6 / √(14.8 × 21.2) ≈ 0.8807.
    const std::vector<long double> small = {1, 2, 3, 4, 6};
    const std::vector<long double> other = {2, 1, 4, 3, 7};
    const long double expected = correlationOf(small, other, CorrelationType::Coefficient);
    ASSERT_NEAR(static_cast<double>(expected), 0.8806955667, 1e-9);
    // Shifting a by +offset and b by −offset leaves r unchanged, so each offset must give back the
    // reference coefficient.
    for (long double offset : {1e3L, 1e9L, 1e12L}) {
        std::vector<long double> a, b;
        std::vector<std::map<std::string_view, std::string>> rows;
        for (size_t i = 0; i < small.size(); ++i) {
            a.push_back(offset + small[i]);
            b.push_back(-offset + other[i]);
            // The shifted values are whole numbers, so the integer text carries them exactly into
            // the table. For example, 1E12 + 6 is written "1000000000006".
            rows.push_back({{header::conductivity, std::to_string(static_cast<long long>(a[i]))},
                            {header::oxygen18, std::to_string(static_cast<long long>(b[i]))}});
        }
        const long double r = correlationOf(a, b, CorrelationType::Coefficient);
        EXPECT_NEAR(static_cast<double>(r), static_cast<double>(expected), 1e-9) << offset;
        const CorrelationMatrix m = computed(tableOf(rows));
        const long double fromTable =
            m.values[m.at(at(m, header::oxygen18), at(m, header::conductivity))];
        EXPECT_NEAR(static_cast<double>(fromTable), static_cast<double>(expected), 1e-9)
            << offset;
    }
    // No spread at all, however large the mean: 0, never a coefficient out of [-1, 1].
    EXPECT_EQ(correlationOf({1e15L, 1e15L, 1e15L}, {1, 2, 3}, CorrelationType::Coefficient), 0);
    // A single value has no spread either, so it also gives 0.
    EXPECT_EQ(correlationOf({5}, {1}, CorrelationType::Coefficient), 0);
}

// Which analyses a pair keeps: balance, group, "Stat" mark, both cells holding a value.
TEST(Correlation, EachPairKeepsTheAnalysesOfTheSelection)
{
    using Row = std::map<std::string_view, std::string>;
    // TDS and pH follow y = 2x on the analyses that belong; the others spoil it.
    const std::vector<Row> rows = {
        {{header::tds, "1"}, {header::ph, "2"}, {header::group, " 1"}},
        {{header::tds, "2"}, {header::ph, "4"}, {header::group, "1"}, {header::balance, "-4.9"}},
        {{header::tds, "3"}, {header::ph, "6"}, {header::group, "1"}, {header::balance, "abc"}},
        {{header::tds, "4"}, {header::ph, "1"}, {header::group, "1"}, {header::balance, "-7"}},
        {{header::tds, "5"}, {header::ph, "0"}, {header::group, "2"}},
        {{header::tds, "6"}, {header::ph, "1"}, {header::group, "1"}, {header::stat, ""}},
        {{header::tds, "7"}, {header::ph, ""}, {header::group, "1"}, {header::temperature, "1"}},
        {{header::tds, "8"}, {header::ph, " | 3 | 4"}, {header::group, "1"}},
        {{header::tds, "n.d."}, {header::ph, "0"}, {header::group, "1"}},
    };
    // The rows that pass are read as follows. Row 1's group " 1" matches "1". Row 3's balance
    // "abc" does not exclude it. Row 7 has an empty pH, row 8's pH has nothing before the first
    // '|', and row 9's "n.d." is no number, so none of these three gives a pH with TDS pair.
    const AnalysisTable table = tableOf(rows);
    struct Case {
        const char* what;
        long double balanceMax;
        std::string group;
        bool all;
        int pairCount;    // pH with TDS
        std::string text; // pH with TDS
        std::string status;
    };
    // Traced: case 1 keeps rows 1 to 3 (y = 2x). Case 2 adds row 5 (5, 0). Case 3 adds row 4 (4,
    // 1). Case 4 adds the unmarked row 6 (6, 1). Case 5 drops rows 2 and 4 by balance but keeps
    // rows 1, 3, 5 and 7, whose balances are empty or not numbers.
    const Case cases[] = {
        {"balance 5 and group 1: the straight line", 5, "1", false, 3, "1.00", "1 sur 8 (9 analyses)"},
        {"balance 5, every group", 5, "", false, 4, "-0.38", "1 sur 8 (9 analyses)"},
        {"every balance, group 1", 100, "1", false, 4, "-0.06", "1 sur 8 (9 analyses)"},
        {"every analysis, unmarked ones too", 5, "1 ", true, 4, "-0.35", "1 sur 9 (9 analyses)"},
        {"balance 1: the temperature's analysis stays", 1, "", false, 3, "-0.33", "1 sur 8 (9 analyses)"},
    };
    // The second number in the status only moves from 8 to 9 when allAnalyses is set. Balance and
    // group changes leave it, so it counts the analyses taken by the "Stat" mark.
    for (const Case& c : cases) {
        CorrelationOptions options;
        options.balanceMax = c.balanceMax;
        options.group = c.group;
        options.allAnalyses = c.all;
        const CorrelationMatrix m = computed(table, options);
        // The flat index of the pH row and TDS column; both `pairCounts` and `text` are read at
        // that pair.
        const size_t cell = m.at(at(m, header::ph), at(m, header::tds));
        EXPECT_EQ(m.pairCounts[cell], c.pairCount) << c.what;
        EXPECT_EQ(m.text(at(m, header::ph), at(m, header::tds)), c.text) << c.what;
        // The first pair is TDS with T°C: only analysis 7 holds a temperature.
        EXPECT_EQ(m.status(), c.status) << c.what;
    }
}

// Columns full, with a few gaps, mostly empty: every pair equals the coefficient of its
// analyses taken alone, over more analyses than one block of the cross products.
TEST(Correlation, GapsInColumnsLeaveOnlyThePairsCommonAnalyses)
{
    // One column of the random table: its header, how often it is filled, and the constant added
    // to its values.
    struct Column {
        std::string_view header;
        double filled; // share of analyses with a value
        double offset; // far from 0: the deviations must still keep their digits
    };
    // Fill shares run from full to nearly empty. Silica at 0.003 of 700 analyses gets about 2
    // values.
    const Column columns[] = {{header::tds, 1, 0},          {header::ph, 0.97, 7},
                              {header::conductivity, 0.6, 1e6}, {header::oxygen18, 0.4, -1e4},
                              {header::calcium, 0.05, 0},   {header::silica, 0.003, 3}};
    constexpr int kRows = 700;
    // The fixed seed makes every run draw the same table, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::map<std::string_view, std::string>> rows(kRows);
    std::map<std::string_view, std::vector<long double>> values; // NaN: no value
    for (int r = 0; r < kRows; ++r) {
        // A share drawn once per analysis and added to every column's value, which makes the
        // columns correlate with one another.
        const double common = unit(random);
        for (const Column& c : columns) {
            long double v = std::numeric_limits<long double>::quiet_NaN();
            if (unit(random) < c.filled) {
                // Example: common 0.5 and draw 0.25 give round(7500) / 1000 = 7.5, so with the 1E6
                // offset the value is 1000007.5.
                v = c.offset + std::round((common + unit(random)) * 1e4) / 1e3;
                rows[static_cast<size_t>(r)][c.header] = formatCell(v, 18, -4, '.');
                // The value is formatted and read back, so the expected coefficient uses exactly
                // the number the table will parse.
                v = parseNumber(rows[static_cast<size_t>(r)][c.header], '.');
            }
            // NaN is pushed for an empty cell as well, so that index r is the same analysis in
            // every column.
            values[c.header].push_back(v);
        }
    }
    const CorrelationMatrix m = computed(tableOf(rows));
    for (const Column& a : columns)
        for (const Column& b : columns) {
            // The diagonal holds no coefficient for these columns, so it is not compared.
            if (a.header == b.header)
                continue;
            std::vector<long double> x, y;
            for (int r = 0; r < kRows; ++r) {
                const long double va = values[a.header][static_cast<size_t>(r)];
                const long double vb = values[b.header][static_cast<size_t>(r)];
                // Only analyses where both columns hold a value go into the pair, which is exactly
                // what the matrix must have kept.
                if (!std::isnan(va) && !std::isnan(vb)) {
                    x.push_back(va);
                    y.push_back(vb);
                }
            }
            const size_t cell = m.at(at(m, a.header), at(m, b.header));
            // The matrix must count the same common analyses as the reference.
            EXPECT_EQ(m.pairCounts[cell], static_cast<int>(x.size())) << a.header << b.header;
            EXPECT_NEAR(static_cast<double>(m.values[cell]),
                        static_cast<double>(correlationOf(x, y, CorrelationType::Coefficient)),
                        1e-9) // values of 1E6 with 4 decimals pass through double
                << a.header << " / " << b.header << " over " << x.size();
        }
    // The last column's two values or so: some pairs have fewer than two analyses.
    EXPECT_LT(m.pairCounts[m.at(at(m, header::silica), at(m, header::calcium))], 2);
}

// The cell text depends only on the value, the minimum and the decimal separator.
TEST(Correlation, CellTexts)
{
    struct Case {
        long double value, minimum;
        const char* text;
    };
    // Traced: 0 at minimum 0 gives "  0". A minimum compares absolute values: −0.4999 is below
    // 0.5, so it gives "_", while 0.5 equals the minimum and is shown. 0.004 rounds to "0.00", not
    // "  0", because only an exact 0 gets the padded text.
    const Case cases[] = {
        {0, 0, "  0"},      {0, 0.1L, "_"},       {0.123L, 0.5L, "_"}, {-0.4999L, 0.5L, "_"},
        {0.5L, 0.5L, "0.50"}, {-0.456L, 0, "-0.46"}, {1, 0, "1.00"},   {0.004L, 0, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coefficientText(c.value, c.minimum, '.'), c.text)
            << static_cast<double>(c.value) << " " << static_cast<double>(c.minimum);
    // The separator passed in replaces the point in the shown text.
    EXPECT_EQ(coefficientText(-0.456L, 0, ','), "-0,46");
}

// Ca 2 and 4 meq/L, Na 1 meq/L, cation sums 4 and 6; Cl 2 meq/L, anion sums 4.
AnalysisTable ionTable()
{
    // The first analysis's chloride "70.906|2|x" and the second's cation sum "6 | x" are read by
    // the number before the first '|'.
    return tableOf({{{header::tds, "100"}, {header::cations, "4"}, {header::anions, "4"},
                     {header::calcium, "40.08"}, {header::sodium, "22.98977"},
                     {header::chloride, "70.906|2|x"}, {header::ph, "7"}},
                    {{header::tds, "300"}, {header::cations, "6 | x"}, {header::anions, "4"},
                     {header::calcium, "80.16"}, {header::sodium, "22.98977"},
                     {header::chloride, "70.906"}, {header::ph, "8"}}});
}

TEST(Correlation, IonBlockDiagonalHoldsMeansAndShares)
{
    const CorrelationMatrix m = computed(ionTable());
    struct Case {
        std::string_view column;
        const char* text;
    };
    // Magnesium and bromide have no values, so their shares are 0.0%. Columns outside the ion
    // block keep "   1" on the diagonal.
    const Case cases[] = {
        {header::cations, "5.00"}, {header::anions, "4.00"},
        {header::calcium, "60.0%"}, // 3 meq/L of 5
        {header::sodium, "20.0%"},  // 1 of 5
        {header::magnesium, "0.0%"},
        {header::chloride, "50.0%"}, // 2 of 4
        {header::bromide, "0.0%"},   {header::tds, "   1"}, {header::ph, "   1"},
        {header::silica, "   1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellText(m, c.column, c.column), c.text) << c.column;

    // An ion the species table has no molar mass for: no share, rather than mg/L against meq/L.
    SpeciesTable species;
    // Clears the second field of the "Na" row of the species grid, then refreshes the records
    // before the table is used.
    species.grid()[static_cast<size_t>(species.index("Na"))][1] = "";
    species.refreshRecords();
    auto withoutSodium = computeCorrelation(ionTable(), species, {});
    ASSERT_TRUE(withoutSodium.has_value());
    EXPECT_EQ(cellText(*withoutSodium, header::sodium, header::sodium), "?");
    // Only the ion with the cleared entry loses its share; calcium keeps 3 of 5.
    EXPECT_EQ(cellText(*withoutSodium, header::calcium, header::calcium), "60.0%");

    // No cation sum: "%" alone.
    AnalysisTable noSums = ionTable();
    // A cation sum of 0 on both analyses leaves no sum for the shares to be taken of.
    for (int row = 1; row <= 2; ++row)
        noSums.setCell(row, noSums.findColumn(header::cations), "0");
    EXPECT_EQ(cellText(computed(noSums), header::calcium, header::calcium), "%");
}

TEST(Correlation, MinimumFromTwoOnBlanksEveryShownNumberBelowIt)
{
    CorrelationMatrix m = computed(ionTable());
    ASSERT_EQ(cellText(m, header::ph, header::tds), "1.00");
    // A minimum of 3 compares the shown numbers. 1.00 and the diagonal "   1" fall below it, while
    // 5.00, 4.00, 60.0% (60) and 20.0% (20) stay. Magnesium's 0.0% is blanked.
    applyMinimum(m, 3, '.');
    struct Case {
        std::string_view row, column;
        const char* text;
    };
    const Case cases[] = {
        {header::ph, header::tds, "_"},        {header::tds, header::ph, "_"},
        {header::magnesium, header::tds, "_"}, // "  0"
        {header::tds, header::tds, "_"},       // "   1"
        {header::cations, header::cations, "5.00"}, {header::anions, header::anions, "4.00"},
        {header::calcium, header::calcium, "60.0%"}, {header::sodium, header::sodium, "20.0%"},
        {header::magnesium, header::magnesium, "_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellText(m, c.row, c.column), c.text) << c.row << " " << c.column;

    // Asked of the computation, a minimum of 2 or more computes at 0.
    CorrelationOptions options;
    // A minimum of 2 passed to the computation acts as 0, so the coefficient 1.00 stays.
    options.minimum = 2;
    EXPECT_EQ(cellText(computed(ionTable(), options), header::ph, header::tds), "1.00");
    // At 1.5 the minimum applies, and 1.00 falls below it.
    options.minimum = 1.5L;
    EXPECT_EQ(cellText(computed(ionTable(), options), header::ph, header::tds), "_");
}

TEST(Correlation, TriangularFillsBelowTheDiagonalOnly)
{
    CorrelationOptions options;
    options.triangular = true;
    const CorrelationMatrix m = computed(ionTable(), options);
    int below = 0;
    for (int row = 0; row < m.size(); ++row)
        for (int column = 0; column < m.size(); ++column) {
            const std::string& text = m.text(row, column);
            // Below the diagonal every cell must hold a text and is counted. Above it every cell
            // must be empty. The diagonal itself is not checked.
            if (row > column) {
                EXPECT_FALSE(text.empty()) << row << " " << column;
                ++below;
            } else if (row < column) {
                EXPECT_TRUE(text.empty()) << row << " " << column << " " << text;
            }
        }
    // A full lower triangle of n columns has n(n − 1) / 2 cells.
    EXPECT_EQ(below, m.size() * (m.size() - 1) / 2);
    EXPECT_EQ(cellText(m, header::ph, header::tds), "1.00");
    EXPECT_EQ(cellText(m, header::tds, header::ph), "");
}

TEST(Correlation, ExportWithAndWithoutMarks)
{
    const CorrelationMatrix m = computed(ionTable());
    // One mark per matrix column; only marked columns go into the export, in the matrix's order.
    std::vector<bool> marks(static_cast<size_t>(m.size()), false);
    marks[static_cast<size_t>(at(m, header::tds))] = true;
    marks[static_cast<size_t>(at(m, header::ph))] = true;
    marks[static_cast<size_t>(at(m, header::calcium))] = true;
    // Each line ends with a tab before "\r\n". TDS, pH and Ca rise together over the two analyses,
    // so every pair among them shows 1.00 and Ca's diagonal shows its share.
    EXPECT_EQ(correlationExportText(m, marks),
              "\tTDS\tpH\tCa\t\r\n"
              "TDS\t   1\t1.00\t1.00\t\r\n"
              "pH\t1.00\t   1\t1.00\t\r\n"
              "Ca\t1.00\t1.00\t60.0%\t\r\n");

    // Empty marks export every column.
    const std::string all = correlationExportText(m, {});
    std::vector<std::string> lines;
    // Splits on "\r\n". Text after the last "\r\n" is not collected, so every line must end with
    // it to be counted.
    for (size_t from = 0, end; (end = all.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(all.substr(from, end - from));
    // A header line plus one line for each column.
    ASSERT_EQ(lines.size(), static_cast<size_t>(m.size()) + 1);
    // Ten bytes: "°" takes two in UTF-8, so "\t", "TDS", "\t", "T°C", "\t" make 1 + 3 + 1 + 4 + 1.
    EXPECT_EQ(lines[0].substr(0, 10), "\tTDS\tT°C\t");
    // 17 characters: "TDS", tab, "   1", tab, "  0", tab, "1.00". TDS with T°C is "  0" because no
    // analysis holds a temperature.
    EXPECT_EQ(lines[1].substr(0, 17), "TDS\t   1\t  0\t1.00");
    // One field per column in every line, the header with a tab inside included.
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), m.size() + 1) << line;
}

TEST(Correlation, BadInputIsAnError)
{
    using Row = std::map<std::string_view, std::string>;
    struct Case {
        const char* what;
        std::vector<Row> rows;
        CorrelationOptions options;
        const char* message;
    };
    // No analysis belongs to group "9", so the filter leaves none.
    CorrelationOptions group9;
    group9.group = "9";
    // The messages are matched in lower case, so the expected text is written in lower case, "tds"
    // included.
    const Case cases[] = {
        {"no analysis", {}, {}, "aucune analyse n'est cochée"},
        {"no Stat mark", {{{header::stat, ""}, {header::tds, "1"}}, {{header::stat, " "}}}, {},
         "aucune analyse n'est cochée"},
        {"one analysis", {{{header::tds, "1"}}}, {}, "1 analyse(s) retenue(s) sur 1"},
        {"every analysis filtered", {{{header::tds, "1"}}, {{header::tds, "2"}}}, group9,
         "0 analyse(s) retenue(s) sur 2"},
        {"all values equal",
         {{{header::tds, "1"}, {header::ph, "7"}}, {{header::tds, "1"}, {header::ph, "7"}}},
         {},
         "aucune colonne de \"tds\" à la dernière n'a deux valeurs différentes"},
        {"no numbers", {{{header::tds, "abc"}}, {{header::ph, "n.d."}}}, {},
         "n'a deux valeurs différentes"},
    };
    for (const Case& c : cases) {
        const auto m = computeCorrelation(tableOf(c.rows), SpeciesTable(), c.options);
        ASSERT_FALSE(m.has_value()) << c.what;
        std::string message = m.error().message;
        // Lower-casing the message makes the search ignore case, for example a capitalized first
        // word.
        for (char& ch : message)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

} // namespace
} // namespace vsq::engine

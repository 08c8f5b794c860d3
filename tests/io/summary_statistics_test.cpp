// Summary statistics per group: the figures of a column (two passes, population deviation,
// strict number reading), the all-analyses and per-group layouts, the columns summarised and
// the notices of what was left out.
#include "io/export/group_columns.h"
#include "io/export/summary_statistics.h"

#include "engine/analysis_table.h"
#include "engine/document.h"
#include "engine/error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::AnalysisTable;
using engine::TextGrid;

// A table of `rows` analyses with the canonical columns; `cells` gives (header, one text per
// analysis) column by column.
AnalysisTable tableOf(int rows,
                      const std::vector<std::pair<std::string, std::vector<std::string>>>& cells)
{
    AnalysisTable table;
    // Row 0 holds the headers, so the table needs one row more than it has analyses, and analysis
    // i sits in row i.
    table.setRowCount(rows + 1);
    table.setAnalysisCount(rows);
    for (const auto& [header, texts] : cells) {
        // An unknown header gives a negative index; the expectation names the header that was not
        // found.
        const int column = table.findColumn(header);
        EXPECT_GE(column, 0) << header;
        // A column may list fewer texts than there are analyses; the remaining cells keep whatever
        // the table gave them.
        for (size_t i = 0; i < texts.size(); ++i)
            table.setCell(static_cast<int>(i) + 1, column, texts[i]);
    }
    return table;
}

std::vector<int> columnsOf(const AnalysisTable& table, const std::vector<std::string>& headers)
{
    // columnsByHeader fails as a whole on any unknown header, so a failed lookup gives an empty
    // list here, never a partial one.
    auto columns = columnsByHeader(table, headers);
    EXPECT_TRUE(columns.has_value());
    return columns ? *columns : std::vector<int>{};
}

std::vector<int> allRows(const AnalysisTable& table)
{
    std::vector<int> rows;
    // Rows 1 to analysisCount inclusive, row 0 being the header row.
    for (int row = 1; row <= table.analysisCount(); ++row)
        rows.push_back(row);
    return rows;
}

// A leading '<' is dropped, a comma reads as the decimal point, and blanks around or inside the
// digits are ignored, so " 1 234,5 " gives 1234.5. Trailing units, a range, a lone sign, point or
// exponent, a second comma, a word and the empty text all give no number.
TEST(CellNumber, ReadsWholeNumbersOnly)
{
    struct Case {
        std::string text;
        std::optional<long double> value;
    };
    const std::vector<Case> cases = {
        {"2", 2.0L},
        {"<0,5", 0.5L},
        {" 1 234,5 ", 1234.5L},
        {"-3.5E-2", -0.035L},
        {"+4", 4.0L},
        {"0", 0.0L},
        {"", std::nullopt},
        {"n.d.", std::nullopt},
        {"1-2", std::nullopt},
        {"12 mg", std::nullopt},
        {".", std::nullopt},
        {"1E", std::nullopt},
        {"inf", std::nullopt},
        {"1,2,3", std::nullopt},
        {"<", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto value = readCellNumber(c.text);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            // Values such as -0.035 are not exact in binary, so they are compared within a
            // tolerance.
            EXPECT_NEAR(static_cast<double>(*value), static_cast<double>(*c.value), 1e-12)
                << c.text;
        }
    }
}

// Only whole numbers from 1 to the given limit (30 here) are groups; blanks around them are
// allowed, while 0, 31, decimals, prefixed text, negatives and the empty cell give none.
TEST(CellNumber, GroupOfACell)
{
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"3", 3},
        {" 30 ", 30},
        {"1", 1},
        {"0", std::nullopt},
        {"31", std::nullopt},
        {"", std::nullopt},
        {"2.5", std::nullopt},
        {"G2", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& [cell, group] : cases)
        EXPECT_EQ(groupOfCell(cell, 30), group) << cell;
}

TEST(CellNumber, AnUnknownHeaderIsTheErrorAndNamesIt)
{
    // A default table already has the canonical columns, so Ca and Mg are found with no rows at
    // all.
    const AnalysisTable table;
    const auto columns = columnsByHeader(table, {"Ca", "Zorglub", "Mg"});
    ASSERT_FALSE(columns.has_value());
    EXPECT_EQ(columns.error().cause, engine::ErrorCause::UnknownColumn);
    // The message wraps the missing header in angle brackets, which lets the user spot blanks in
    // it.
    EXPECT_NE(columns.error().message.find("<Zorglub>"), std::string::npos);
    // Headers are trimmed before lookup, so " Ca " resolves to the Ca column.
    EXPECT_EQ(*columnsByHeader(table, {" Ca ", "Mg"}),
              (std::vector<int>{table.findColumn("Ca"), table.findColumn("Mg")}));
}

TEST(ColumnFigures, MeanPopulationDeviationAndRange)
{
    // Cells with " | " count only by their first field, so "3 | 0.15 | 0.9" counts as 3.
    const AnalysisTable table = tableOf(5, {{"Ca", {"1", "2", "", "3 | 0.15 | 0.9", "n.d."}},
                                            {"IsCalcite", {"-1.5", "-0.25", "-3", "-0.75", ""}},
                                            {"Mg", {"-2", "2", "-1", "1", ""}},
                                            {"Na", {"<0,5", "1.5", "", "", ""}}});
    const std::vector<int> rows = allRows(table);

    // Ca gives 1, 2 and 3; the empty cell is neither counted nor a non-number, while "n.d." counts
    // as one non-number. The mean is 6 / 3 = 2, and the squared gaps 1 + 0 + 1 = 2 divided by n =
    // 3 give a deviation of √(2/3) ≈ 0.8165.
    const ColumnFigures ca = columnFigures(table, table.findColumn("Ca"), rows);
    EXPECT_EQ(ca.count, 3);
    EXPECT_EQ(ca.notNumbers, 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(ca.mean), 2.0);
    EXPECT_NEAR(static_cast<double>(ca.deviation), 0.8164965809, 1e-9); // √(2/3), ÷ n
    EXPECT_DOUBLE_EQ(static_cast<double>(ca.minimum), 1.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(ca.maximum), 3.0);

    // All negative: the maximum is the least negative.
    const ColumnFigures si = columnFigures(table, table.findColumn("IsCalcite"), rows);
    EXPECT_DOUBLE_EQ(static_cast<double>(si.maximum), -0.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(si.minimum), -3.0);

    // -2, 2, -1 and 1 keep their signs and cancel out, so the mean is exactly 0 with four values
    // counted.
    const ColumnFigures mg = columnFigures(table, table.findColumn("Mg"), rows);
    EXPECT_EQ(mg.count, 4);
    EXPECT_DOUBLE_EQ(static_cast<double>(mg.mean), 0.0);

    const ColumnFigures na = columnFigures(table, table.findColumn("Na"), rows);
    EXPECT_EQ(na.count, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(na.mean), 1.0); // '<0,5' counts as 0.5
}

TEST(ColumnFigures, LargeCloseValuesKeepTheirDeviation)
{
    // Σx² − n·m² would lose these to cancellation; two passes keep them.
    const AnalysisTable table = tableOf(3, {{"TDS", {"1000000001", "1000000002", "1000000003"}}});
    // The first pass gives the mean 1000000002, and the second sums (−1)² + 0² + 1² = 2, so the
    // deviation matches that of 1, 2, 3.
    const ColumnFigures tds = columnFigures(table, table.findColumn("TDS"), allRows(table));
    EXPECT_NEAR(static_cast<double>(tds.deviation), 0.8164965809, 1e-6);
}

class SummaryText : public ::testing::Test {
protected:
    // Groups 1 (two analyses), 3 (one, no legend), an analysis without group and one in
    // group 31; group 2 has a legend and no analysis.
    AnalysisTable m_table = tableOf(5, {{"Nom", {"a", "b", "c", "d", "e"}},
                                        {"Groupe", {"1", "3", "1", "", "31"}},
                                        {"Ca", {"1", "10", "3", "100", "100"}},
                                        {"IsCalcite", {"-0.5", "-1", "-0.25", "", ""}},
                                        {"Mg", {"-1", "x", "1", "", ""}},
                                        {"K", {"", "", "", "", ""}}});
    // The default legend has one row per group number, with the name in column 1; group 3 is left
    // unnamed and prints as "Groupe-3".
    TextGrid m_legend = [] {
        TextGrid legend = engine::Document::defaultLegendTable();
        legend[1][1] = "Source";
        legend[2][1] = "Forage";
        return legend;
    }();

    // Builds the options each test shares with a fixed file name; fixedFormat keeps its default,
    // which the MinMax test shows prints two decimals.
    SummaryOptions options(SummaryScope scope, SummaryFigures figures,
                           const std::vector<std::string>& headers)
    {
        SummaryOptions o;
        o.scope = scope;
        o.figures = figures;
        o.columns = columnsOf(m_table, headers);
        o.fileName = "eaux.vsq";
        return o;
    }
};

// Mg gives -1, 1, 0: mean 0.00, deviation √(2/3) shown as 0.82. K has no numbers, so it prints "_
// - _", and empty cells raise no notice.
TEST_F(SummaryText, AllAnalysesMeanAndDeviation)
{
    const AnalysisTable table =
        tableOf(3, {{"Ca", {"1", "2", "3"}}, {"Mg", {"-1", "1", "0"}}, {"K", {"", "", ""}}});
    SummaryOptions o;
    o.scope = SummaryScope::AllAnalyses;
    o.columns = columnsOf(table, {"K", "Ca", "Mg"}); // any order: table order comes out
    o.fileName = "eaux.vsq";
    const ExportText out = summaryStatistics(table, m_legend, o);
    // Each column title is followed by two empty cells, so that it sits over the value, the dash
    // and the second value below it.
    EXPECT_EQ(out.text, "   Moyenne-écart type pour l'ensemble des échantillons de  eaux.vsq"
                        "   (écart type de la population : division par n)\r\n"
                        "\r\n"
                        "3\téchantillons\r\n"
                        "\tCa\t\t\tMg\t\t\tK\r\n"
                        "\t  2.00\t-\t  0.82\t  0.00\t-\t  0.82\t_\t-\t_\r\n");
    EXPECT_TRUE(out.notices.empty());
}

// The count line says 5 because every analysis counts here, grouped or not. Ca ranges from 1 to
// 100, and IsCalcite from -1 to -0.25, its empty cells being skipped.
TEST_F(SummaryText, AllAnalysesMinMaxFixedAndPlain)
{
    SummaryOptions o =
        options(SummaryScope::AllAnalyses, SummaryFigures::MinMax, {"Ca", "IsCalcite"});
    const std::string head = "   MIN-MAX pour l'ensemble des échantillons de eaux.vsq\r\n"
                             "\r\n"
                             "5\téchantillons\r\n"
                             "\tCa\t\t\tIsCalcite\r\n";
    EXPECT_EQ(summaryStatistics(m_table, m_legend, o).text,
              head + "\t  1.00\t-\t100.00\t  -1.00\t-\t  -0.25\r\n");
    // Without fixed format the numbers lose their padding and trailing zeros: 1, 100, -1, -0.25.
    o.fixedFormat = false;
    EXPECT_EQ(summaryStatistics(m_table, m_legend, o).text, head + "\t1\t-\t100\t-1\t-\t-0.25\r\n");
}

// Group 1 holds a and c: Ca 1 and 3 give 2.00 ± 1.00, and Mg -1 and 1 give 0.00 ± 1.00. Group 3
// holds b alone: Ca 10 ± 0, and its Mg "x" prints '_' and yields the single notice naming Mg.
// Group 2 has a legend but no analysis, so it has no line. Rows d (empty group) and e (31) are
// counted in the closing line.
TEST_F(SummaryText, PerGroupLines)
{
    const ExportText out = summaryStatistics(
        m_table, m_legend,
        options(SummaryScope::PerGroup, SummaryFigures::MeanDeviation, {"Ca", "Mg", "K"}));
    EXPECT_EQ(out.text, "   Moyenne-écart type par Groupe     eaux.vsq"
                        "   (écart type de la population : division par n)\r\n"
                        "   n°\tGroupe       \tnb\tCa\t\t\tMg\t\t\tK\r\n"
                        "1     \tSource\t2\t  2.00\t-\t  1.00 \t  0.00\t-\t  1.00 \t_\t-\t_ \r\n"
                        "3     \tGroupe-3\t1\t10.00\t-\t  0.00 \t_\t-\t_ \t_\t-\t_ \r\n"
                        "2 analyses hors groupe (Groupe vide ou hors de 1 à 30), non comptées\r\n");
    ASSERT_EQ(out.notices.size(), 1u);
    EXPECT_EQ(out.notices[0], "1 valeur non numérique ignorée (colonnes Mg)");
}

// Per group, the min-max lines stay fixed at two decimals even though fixedFormat is off.
TEST_F(SummaryText, PerGroupMinMaxIsAlwaysFixed)
{
    SummaryOptions o = options(SummaryScope::PerGroup, SummaryFigures::MinMax, {"IsCalcite"});
    o.fixedFormat = false;
    // Moving d into group 1 raises its count to 3 without changing its range, since d's IsCalcite
    // is empty; only e stays out, and the closing line turns singular.
    m_table.setCell(4, m_table.findColumn("Groupe"), "1");
    const ExportText out = summaryStatistics(m_table, m_legend, o);
    EXPECT_EQ(out.text, "   MIN-MAX type par Groupe     eaux.vsq\r\n"
                        "   n°\tGroupe       \tnb\tIsCalcite\r\n"
                        "1     \tSource\t3\t  -0.50\t-\t  -0.25 \r\n"
                        "3     \tGroupe-3\t1\t  -1.00\t-\t  -1.00 \r\n"
                        "1 analyse hors groupe (Groupe vide ou hors de 1 à 30), non comptée\r\n");
}

TEST_F(SummaryText, ColumnsBeforeTheMeasuresAreNotSummarised)
{
    // "Stat" stands just before "TDS": the first column summarised.
    const ExportText out =
        summaryStatistics(m_table, m_legend,
                          options(SummaryScope::AllAnalyses, SummaryFigures::MinMax,
                                  {"Nom", "Groupe", "Ca", "Stat"}));
    // Stat has no numbers in this table, so it prints '_ - _' before Ca's range of 1 to 100.
    EXPECT_NE(out.text.find("\r\n\tStat\t\t\tCa\r\n\t_\t-\t_\t  1.00\t-\t100.00\r\n"),
              std::string::npos)
        << out.text;
    ASSERT_EQ(out.notices.size(), 1u);
    // The marked columns that stand before Stat are dropped, and the notice lists them in table
    // order.
    EXPECT_EQ(out.notices[0], "colonnes cochées avant <Stat> non résumées : Nom, Groupe");
}

TEST_F(SummaryText, NothingMarked)
{
    // With no column marked, each group line still gives its number, legend and count.
    const ExportText out = summaryStatistics(
        m_table, m_legend, options(SummaryScope::PerGroup, SummaryFigures::MinMax, {}));
    EXPECT_NE(out.text.find("1     \tSource\t2\r\n"), std::string::npos) << out.text;
    EXPECT_EQ(out.notices, std::vector<std::string>{"aucune colonne cochée à résumer"});
}

} // namespace
} // namespace vsq::io

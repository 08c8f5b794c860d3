// Sorting rows: the exchange sort's order of equal cells, numbers, texts and dates.
#include "engine/grid/row_sort.h"

#include "engine/analysis_table.h"
#include "engine/feedback.h"
#include "engine/number_format.h"

#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vsq::engine {
namespace {

using Rows = std::vector<std::vector<std::string>>; // data rows, cells in table order

// Collects every notice that sortRows reports, already rendered to text, so tests can count them
// and check their wording; the list only grows and is never cleared.
class RecordingFeedback : public Feedback {
public:
    void notify(const Message& message) override { notices.push_back(message.render()); }
    std::vector<std::string> notices;
};

// True when the exchange sort swaps a row holding `first` with a later one holding `second`.
bool outOfOrder(std::string_view first, std::string_view second, SortKind kind, char separator)
{
    // Each case answers whether the earlier cell must go after the later one, and every case
    // returns false on a tie, so this model never exchanges two rows whose keys compare equal.
    switch (kind) {
    case SortKind::TextAscending:
        // Plain byte order of the texts: "" comes before everything, "10" before "9", and "Eau"
        // and "eau" or "Eau " stay distinct keys.
        return first > second;
    case SortKind::TextDescending:
        return first < second;
    case SortKind::NumberAscending:
        // Both cells are read with the table's separator through parseNumber, the same reader the
        // engine is checked against; EmptyCellReadsZeroInANumericSort shows an empty cell reading
        // as zero here.
        return parseNumber(first, separator) > parseNumber(second, separator);
    case SortKind::NumberDescending:
        return parseNumber(first, separator) < parseNumber(second, separator);
    case SortKind::DateAscending:
        // The optional date is dereferenced without a check, so the date kinds are only run
        // through this model on cells drawn from kDates, each of which parses in the ShortDate
        // cases.
        return *parseShortDate(first) > *parseShortDate(second);
    case SortKind::DateDescending:
        return *parseShortDate(first) < *parseShortDate(second);
    }
    // Reached only for a value outside the six enumerators; such a kind exchanges nothing.
    return false;
}

// The program's sort, step by step: gap (R - 1) div 2 halved down to 1; at each gap, passes
// comparing rows a and a + g and exchanging whole rows out of order, until a pass exchanges
// nothing.
Rows exchangeSort(Rows rows, int column, SortKind kind, char separator)
{
    // R in the comment above counts the header row too, so (R - 1) div 2 equals n / 2 here: 4 data
    // rows give gaps 2 then 1, and 9 give 4, 2, 1.
    const size_t n = rows.size();
    // With 0 or 1 rows the first gap would be 0, which never halves to 1, so the loop below would
    // never end; this return keeps it out.
    if (n < 2)
        return rows;
    for (size_t gap = n / 2;; gap /= 2) {
        bool exchanged = true;
        // Passes repeat at one gap until a whole pass makes no exchange, so each chain of rows
        // that are gap apart ends in order before the gap is halved.
        while (exchanged) {
            exchanged = false;
            for (size_t a = 0; a + gap < n; ++a) {
                // Only the key column is compared, but std::swap moves the whole row vector, so
                // every other cell travels with its key.
                if (outOfOrder(rows[a][static_cast<size_t>(column)],
                               rows[a + gap][static_cast<size_t>(column)], kind, separator)) {
                    std::swap(rows[a], rows[a + gap]);
                    exchanged = true;
                }
            }
        }
        // The exit is tested after the gap-1 passes, so the last round always runs with gap 1,
        // which leaves the whole list ordered.
        if (gap == 1)
            break;
    }
    return rows;
}

// Row 0 stays the header the table starts with, so data row r goes to table row r + 1, and the row
// count is one more than the data; the separator is set first so sortRows reads numbers as the
// model does.
AnalysisTable makeTable(const Rows& rows, char separator)
{
    AnalysisTable table;
    table.setDecimalSeparator(separator);
    table.setRowCount(static_cast<int>(rows.size()) + 1);
    table.setAnalysisCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        table.setRow(static_cast<int>(r) + 1, rows[r]);
    return table;
}

// Reads rows 1 up to rowCount() - 1, so the header is never part of the comparison with the model.
Rows dataRows(const AnalysisTable& table)
{
    Rows rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.push_back(table.rowTexts(r));
    return rows;
}

std::vector<std::string> columnTexts(const AnalysisTable& table, int column)
{
    std::vector<std::string> texts;
    for (int r = 1; r < table.rowCount(); ++r)
        texts.emplace_back(table.cell(r, column));
    return texts;
}

// Random analyses with few distinct keys, so that most rows tie with others. "Nom" is unique
// and tells the rows apart.
struct RandomTables {
    // A fixed seed makes every run draw the same tables, so a failure reported as "table i" can be
    // reproduced.
    std::mt19937 random{2024};
    // chlorideColumn is -1 until next() looks up "Cl" in the layout; the other three are fixed
    // column positions.
    int nameColumn = 1, labelColumn = 2, dateColumn = 3, chlorideColumn = -1;

    Rows next(const AnalysisTable& layout, char separator)
    {
        // A few values repeated across up to 63 rows make ties frequent; each one passes through
        // test::withSeparator with the run's separator before it is stored.
        static const char* const kNumbers[] = {"1", "2", "2#0", "10", "", "3#5", "abc", "<2"};
        // Texts that differ only by case or by a trailing space are distinct keys in byte order.
        static const char* const kTexts[] = {"Eau", "eau", "Source", "", "Puits", "Eau "};
        static const char* const kDates[] = {"01/02/2003", "1/2/2003", "15/01/2003",
                                             "31/12/99",   "01/01/00", "29/02/2000"};
        chlorideColumn = layout.findColumn("Cl");
        // 0 to 63 rows, so empty and single-row tables are drawn too and go through the
        // small-table path.
        const size_t n = random() % 64;
        // Every cell starts empty; only the four filled columns carry values.
        Rows rows(n, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
        for (size_t r = 0; r < n; ++r) {
            auto& row = rows[r];
            // "S" plus the row index is unique, so rows with equal keys can still be told apart
            // when whole rows are compared.
            row[static_cast<size_t>(nameColumn)] = "S" + std::to_string(r);
            row[static_cast<size_t>(labelColumn)] = kTexts[random() % std::size(kTexts)];
            row[static_cast<size_t>(dateColumn)] = kDates[random() % std::size(kDates)];
            row[static_cast<size_t>(chlorideColumn)] =
                test::withSeparator(kNumbers[random() % std::size(kNumbers)], separator);
        }
        return rows;
    }
};

// Each TEST_P below runs once for every separator in test::kSeparators.
class RowSort : public ::testing::TestWithParam<char> {};

TEST_P(RowSort, EqualCellsEndInTheExchangeSortOrderNotAStableOne)
{
    // The exchange sort at gaps above 1 carries rows over equal ones, so a stable sort of the
    // whole table does not give its order; the engine must.
    const char separator = GetParam();
    RandomTables tables;
    const AnalysisTable layout;
    int stableDiffers = 0;
    for (int i = 0; i < 300; ++i) {
        const Rows rows = tables.next(layout, separator);
        const int column = tables.chlorideColumn;
        const Rows expected = exchangeSort(rows, column, SortKind::NumberAscending, separator);
        Rows stable = rows;
        // The comparator says a comes before b when b is out of order against a, a strict
        // less-than built from the same rule, so the stable order differs from the model only in
        // how ties are placed.
        std::stable_sort(stable.begin(), stable.end(), [&](const auto& a, const auto& b) {
            return outOfOrder(b[static_cast<size_t>(column)], a[static_cast<size_t>(column)],
                              SortKind::NumberAscending, separator);
        });
        // Counts the tables where the order of ties differs, which shows the 300 tables really
        // tell a stable sort apart from the exchange sort.
        stableDiffers += stable != expected ? 1 : 0;

        AnalysisTable table = makeTable(rows, separator);
        ASSERT_TRUE(sortRows(table, column, SortKind::NumberAscending));
        ASSERT_EQ(dataRows(table), expected) << "table " << i;
    }
    // More than 100 of the 300 tables must differ; otherwise an engine that sorted stably could
    // still pass the comparison above.
    EXPECT_GT(stableDiffers, 100);
}

TEST_P(RowSort, EveryKindGivesTheExchangeSortOrder)
{
    const char separator = GetParam();
    RandomTables tables;
    const AnalysisTable layout;
    struct KindCase {
        SortKind kind;
        int column;
    };
    // The fourth case sorts the number column as text, so "10" goes before "2" and the numeric and
    // text readings of one column are both covered.
    const KindCase kinds[] = {
        {SortKind::TextAscending, tables.labelColumn},
        {SortKind::TextDescending, tables.labelColumn},
        {SortKind::NumberDescending, layout.findColumn("Cl")},
        {SortKind::TextAscending, layout.findColumn("Cl")},
        {SortKind::DateAscending, tables.dateColumn},
        {SortKind::DateDescending, tables.dateColumn},
    };
    for (int i = 0; i < 200; ++i) {
        const Rows rows = tables.next(layout, separator);
        for (const KindCase& k : kinds) {
            AnalysisTable table = makeTable(rows, separator);
            ASSERT_TRUE(sortRows(table, k.column, k.kind));
            ASSERT_EQ(dataRows(table), exchangeSort(rows, k.column, k.kind, separator))
                << "table " << i << ", kind " << static_cast<char>(k.kind);
        }
    }
}

TEST_P(RowSort, EmptyCellReadsZeroInANumericSort)
{
    const char separator = GetParam();
    AnalysisTable layout;
    const int column = layout.findColumn("Cl");
    Rows rows(3, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    rows[0][static_cast<size_t>(column)] = "10";
    rows[1][static_cast<size_t>(column)] = "9";
    rows[2][static_cast<size_t>(column)] = "";

    AnalysisTable numeric = makeTable(rows, separator);
    ASSERT_TRUE(sortRows(numeric, column, SortKind::NumberAscending));
    // The empty cell reads as zero and so goes before 9.
    EXPECT_EQ(columnTexts(numeric, column), (std::vector<std::string>{"", "9", "10"}));

    AnalysisTable text = makeTable(rows, separator);
    ASSERT_TRUE(sortRows(text, column, SortKind::TextAscending));
    // As text the empty cell still goes first, but "10" goes before "9" because '1' is below '9'.
    EXPECT_EQ(columnTexts(text, column), (std::vector<std::string>{"", "10", "9"}));
}

TEST_P(RowSort, NumbersReadWithEitherMarkAndDetectionLimits)
{
    const char separator = GetParam();
    AnalysisTable layout;
    const int column = layout.findColumn("Cl");
    const std::vector<std::string> cells = {"1,5", "1.25", "<0,5", "n.a", " 12 mg/L", "-3"};
    Rows rows(cells.size(), std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    for (size_t r = 0; r < cells.size(); ++r)
        rows[r][static_cast<size_t>(column)] = cells[r];
    AnalysisTable table = makeTable(rows, separator);
    ASSERT_TRUE(sortRows(table, column, SortKind::NumberDescending));
    // The order holds under either separator, so " 12 mg/L" must read as 12, and "1,5" must read
    // above 1.25 and below 12, which needs a comma read as a decimal mark; "n.a" lands between
    // "<0,5" and -3.
    EXPECT_EQ(columnTexts(table, column),
              (std::vector<std::string>{" 12 mg/L", "1,5", "1.25", "<0,5", "n.a", "-3"}));
}

TEST_P(RowSort, ANumberThatDoesNotConvertIsReportedOnceAndReadsZero)
{
    const char separator = GetParam();
    AnalysisTable layout;
    const int column = layout.findColumn("Cl");
    Rows rows(5, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    const char* const cells[] = {"3", "1-2", "-1", "2", "1"};
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r][static_cast<size_t>(column)] = cells[r];
    AnalysisTable table = makeTable(rows, separator);
    RecordingFeedback feedback;
    ASSERT_TRUE(sortRows(table, column, SortKind::NumberAscending, &feedback));
    // "1-2" does not convert and reads as zero, so it lands between -1 and 1.
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"-1", "1-2", "1", "2", "3"}));
    // The sort compares "1-2" several times, yet only one notice is expected.
    ASSERT_EQ(feedback.notices.size(), 1u);
    EXPECT_NE(feedback.notices[0].find("'1-2'"), std::string::npos) << feedback.notices[0];
}

// test::separatorName names each instance after its separator.
INSTANTIATE_TEST_SUITE_P(Separators, RowSort, ::testing::ValuesIn(test::kSeparators),
                         test::separatorName);

TEST(RowSort, WholeRowsMoveAndTheHeaderStays)
{
    AnalysisTable layout;
    const int chloride = layout.findColumn("Cl");
    const int sodium = layout.findColumn("Na");
    Rows rows(3, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    const char* const names[] = {"Puits B", "Source A", "Forage C"};
    const char* const chlorides[] = {"30", "10", "20"};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r][1] = names[r];
        rows[r][static_cast<size_t>(chloride)] = chlorides[r];
        rows[r][static_cast<size_t>(sodium)] = std::string("Na of ") + names[r];
    }
    AnalysisTable table = makeTable(rows, '.');
    // Sorted on Cl, the values 30, 10, 20 become 10, 20, 30, so the names must follow as Source A,
    // Forage C, Puits B.
    ASSERT_TRUE(sortRows(table, chloride, SortKind::NumberAscending));
    // Row 0 keeps its header texts: the sort touches only rows 1 onward.
    EXPECT_EQ(table.cell(0, chloride), "Cl");
    EXPECT_EQ(table.cell(0, 1), "Nom");
    EXPECT_EQ(columnTexts(table, 1), (std::vector<std::string>{"Source A", "Forage C", "Puits B"}));
    EXPECT_EQ(columnTexts(table, sodium),
              (std::vector<std::string>{"Na of Source A", "Na of Forage C", "Na of Puits B"}));
    // Sorting reorders rows but leaves the analysis count as it was.
    EXPECT_EQ(table.analysisCount(), 3);
}

TEST(RowSort, TiesCarriedOverAtALargeGap)
{
    // Four rows 2, 2, 1, 3: at gap 2 the first "2" goes behind the second one, and the final
    // gap never exchanges the equal rows back.
    AnalysisTable layout;
    const int column = layout.findColumn("Cl");
    Rows rows(4, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    const char* const names[] = {"first 2", "second 2", "one", "three"};
    const char* const values[] = {"2", "2", "1", "3"};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r][1] = names[r];
        rows[r][static_cast<size_t>(column)] = values[r];
    }
    AnalysisTable table = makeTable(rows, '.');
    ASSERT_TRUE(sortRows(table, column, SortKind::NumberAscending));
    // Trace: at gap 2, row 0 ("2") against row 2 ("1") is exchanged, giving 1, 2, 2, 3 with
    // "second 2" now before "first 2"; no later pass or gap-1 comparison exchanges equal values.
    EXPECT_EQ(columnTexts(table, 1),
              (std::vector<std::string>{"one", "second 2", "first 2", "three"}));
}

TEST(RowSort, NumericKindsOnTheDateColumnSortDates)
{
    AnalysisTable layout;
    Rows rows(3, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    const char* const dates[] = {"01/02/2003", "15/01/2003", "31/12/99"};
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r][3] = dates[r];
    AnalysisTable table = makeTable(rows, '.');
    // A numeric kind on the date column orders by date, so the two-digit "31/12/99" (1999) comes
    // first.
    ASSERT_TRUE(sortRows(table, 3, SortKind::NumberAscending));
    EXPECT_EQ(columnTexts(table, 3),
              (std::vector<std::string>{"31/12/99", "15/01/2003", "01/02/2003"}));
    ASSERT_TRUE(sortRows(table, 3, SortKind::NumberDescending));
    EXPECT_EQ(columnTexts(table, 3),
              (std::vector<std::string>{"01/02/2003", "15/01/2003", "31/12/99"}));
}

TEST(RowSort, ACellThatIsNoDateStopsTheSortAndNoRowMoves)
{
    AnalysisTable layout;
    Rows rows(4, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    const char* const dates[] = {"01/02/2003", "15/01/2003", "mars 2001", "31/12/99"};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r][1] = "S" + std::to_string(r);
        rows[r][3] = dates[r];
    }
    AnalysisTable table = makeTable(rows, '.');
    RecordingFeedback feedback;
    // One cell that is not a date makes sortRows return false, and no row moves, not even those
    // the sort reached before the bad cell.
    EXPECT_FALSE(sortRows(table, 3, SortKind::DateAscending, &feedback));
    EXPECT_EQ(dataRows(table), rows);
    ASSERT_EQ(feedback.notices.size(), 1u);
    // The notice text must match exactly, including the line break between the error name and the
    // message.
    EXPECT_EQ(feedback.notices[0], "EConvertError\n\r'mars 2001' is not a valid date");
}

TEST(RowSort, TheCallerDatesParserDecides)
{
    // A locale with "yyyy-mm-dd" dates, blank cells first.
    const DateParser iso = [](std::string_view text) -> std::optional<int> {
        // Blank cells get -1, below any date this parser returns, so they sort first.
        if (text.empty())
            return -1;
        if (text.size() != 10 || text[4] != '-' || text[7] != '-')
            return std::nullopt;
        // The month and day part runs from 33 (January 1) to 415 (December 31), a spread of 382,
        // less than the 400 per year, so a later year always gives a larger number; 1999-12-31
        // gives 800015 and 2000-01-01 gives 800033.
        return std::stoi(std::string(text.substr(0, 4))) * 400 +
               std::stoi(std::string(text.substr(5, 2))) * 32 +
               std::stoi(std::string(text.substr(8, 2)));
    };
    AnalysisTable layout;
    Rows rows(3, std::vector<std::string>(static_cast<size_t>(layout.columnCount())));
    rows[0][3] = "2003-02-01";
    rows[1][3] = "";
    rows[2][3] = "1999-12-31";
    AnalysisTable table = makeTable(rows, '.');
    // No feedback is given, and the caller's parser replaces the built-in short-date reader.
    ASSERT_TRUE(sortRows(table, 3, SortKind::DateAscending, nullptr, iso));
    EXPECT_EQ(columnTexts(table, 3), (std::vector<std::string>{"", "1999-12-31", "2003-02-01"}));
}

TEST(RowSort, SmallTablesAndBadColumnsChangeNothing)
{
    AnalysisTable empty;
    EXPECT_TRUE(sortRows(empty, 1, SortKind::TextAscending));
    // Sorting the default table, which has a row count of 2, leaves that count unchanged.
    EXPECT_EQ(empty.rowCount(), 2);
    AnalysisTable table = makeTable(Rows(2, std::vector<std::string>(3, "x")), '.');
    table.setCell(1, 1, "b");
    table.setCell(2, 1, "a");
    // A column of -1 or one past the last column is accepted and changes nothing, so row 1 keeps
    // "b".
    EXPECT_TRUE(sortRows(table, -1, SortKind::TextAscending));
    EXPECT_TRUE(sortRows(table, table.columnCount(), SortKind::TextAscending));
    EXPECT_EQ(table.cell(1, 1), "b");
}

TEST(RowMove, APermutationMovesWholeRowsAndAnythingElseNothing)
{
    AnalysisTable table;
    table.setRowCount(5);
    const std::string longText(600, 'x'); // a cell long enough to live far into its row's buffer
    for (int r = 1; r <= 4; ++r) {
        table.setCell(r, 1, "S" + std::to_string(r));
        table.setCell(r, 50, longText + std::to_string(r));
    }
    const Rows before = dataRows(table);
    // Rejected: a repeated row, row 0 (the header), row 5 (beyond the data), a list longer than
    // the data rows, and {2, 1, 4}, where 4 falls outside the three rows being reordered.
    for (const std::vector<int>& bad : std::vector<std::vector<int>>{
             {1, 1, 2, 3}, {0, 1, 2, 3}, {2, 3, 4, 5}, {1, 2, 3, 4, 5}, {2, 1, 4}})
        EXPECT_FALSE(table.permuteRows(bad));
    // A failed permutation leaves every row as it was, long cells included.
    EXPECT_EQ(dataRows(table), before);

    ASSERT_TRUE(table.permuteRows({3, 1, 2})); // rows 1 to 3 rotate, row 4 stays
    // Row 1 takes the old row 3, row 2 the old row 1 and row 3 the old row 2.
    EXPECT_EQ(dataRows(table), (Rows{before[2], before[0], before[1], before[3]}));
    // Moved rows take new texts like any other.
    table.setCell(1, 50, longText + longText);
    table.setCell(1, 1, "moved");
    EXPECT_EQ(table.cell(1, 50), longText + longText);
    EXPECT_EQ(table.cell(1, 1), "moved");
    EXPECT_EQ(table.cell(2, 1), "S1");
    EXPECT_EQ(table.cell(0, 1), "Nom");
}

TEST(ShortDate, DaysSince1900)
{
    struct Case {
        const char* text;
        std::optional<int> days;
    };
    const Case cases[] = {
        {"01/01/1900", 0},
        {"02/01/1900", 1},
        {"01/03/1900", 59},
        {"1/1/2000", 36524},
        {"01/01/00", 36524},
        {"29/02/2000", 36583},
        {"31/12/99", 36524 - 1},
        {"  01/01/2000 ", 36524},
        {"29/02/1900", std::nullopt},
        {"29/02/2019", std::nullopt},
        {"31/04/2020", std::nullopt},
        {"00/01/2000", std::nullopt},
        {"01/13/2000", std::nullopt},
        {"", std::nullopt},
        {"12-03-2001", std::nullopt},
        {"12/03/2001 10:00", std::nullopt},
        {"12/03/201", std::nullopt},
        {"123/03/2001", std::nullopt},
        {"12/03/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseShortDate(c.text), c.days) << "'" << c.text << "'";
    // Two-digit years: 00 to 49 this century, 50 to 99 the last.
    EXPECT_EQ(parseShortDate("12/03/49"), parseShortDate("12/03/2049"));
    EXPECT_EQ(parseShortDate("12/03/50"), parseShortDate("12/03/1950"));
}

TEST(SortKindLetters, TheSixLettersAndNoOther)
{
    EXPECT_EQ(sortKindFromLetter('A'), SortKind::TextAscending);
    EXPECT_EQ(sortKindFromLetter('a'), SortKind::TextDescending);
    EXPECT_EQ(sortKindFromLetter('N'), SortKind::NumberAscending);
    EXPECT_EQ(sortKindFromLetter('n'), SortKind::NumberDescending);
    EXPECT_EQ(sortKindFromLetter('D'), SortKind::DateAscending);
    EXPECT_EQ(sortKindFromLetter('d'), SortKind::DateDescending);
    // Any other letter gives an empty optional.
    EXPECT_FALSE(sortKindFromLetter('x'));
}

} // namespace
} // namespace vsq::engine

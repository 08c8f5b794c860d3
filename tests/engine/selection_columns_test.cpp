// The selection columns from the grid: double-clicks, keys, slots, positions, set for all, F9.
#include "engine/grid/selection_columns.h"

#include "engine/analysis_table.h"
#include "engine/document.h"
#include "engine/number_format.h"

#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace vsq::engine {
namespace {

// A document with `analyses` named rows "S1", "S2" ...
Document makeDocument(int analyses)
{
    // Row 0 stays the header; analyses fill rows 1 to `analyses`, each named in column 1.
    Document document;
    AnalysisTable& table = document.table;
    table.setRowCount(analyses + 1);
    table.setAnalysisCount(analyses);
    for (int r = 1; r <= analyses; ++r)
        table.setCell(r, 1, "S" + std::to_string(r));
    return document;
}

std::vector<std::string> columnTexts(const AnalysisTable& table, int column)
{
    std::vector<std::string> texts;
    for (int r = 1; r < table.rowCount(); ++r)
        texts.emplace_back(table.cell(r, column));
    return texts;
}

TEST(PiperMarks, EightDoubleClicksGoRoundTheCycle)
{
    // Starting from "", each double-click moves to the next state, and the eighth comes back to
    // "".
    const std::vector<std::string> cycle = {"CAL", "C", "A", "L", "CA", "CL", "AL", ""};
    std::string marks;
    for (const std::string& expected : cycle) {
        marks = nextPiperMarks(marks);
        EXPECT_EQ(marks, expected);
    }
}

TEST(PiperMarks, TextsOutsideTheCycleStay)
{
    // Only exact cycle states advance: lowercase, letters in another order and other texts come
    // back unchanged.
    for (const char* text : {"AC", "CLA", "cal", "X", "C A"})
        EXPECT_EQ(nextPiperMarks(text), text);
    // Spaces around are trimmed, and "CA" is in the cycle, so it moves on to "CL".
    EXPECT_EQ(nextPiperMarks(" CA "), "CL"); // spaces around are no part of the marks
}

TEST(PiperMarks, ReleasedLetterToggles)
{
    struct Case {
        const char* marks;
        char key;
        const char* expected;
    };
    // The key is read case-insensitively; the result is always written in C, A, L order with
    // repeats and other letters dropped, so "CCXA" plus 'L' gives "CAL", and lowercase marks such
    // as "cal" count as their capitals.
    const Case cases[] = {
        {"AL", 'C', "CAL"}, {"", 'a', "A"},       {"CAL", 'A', "CL"},
        {"LA", 'l', "A"},   {"AC", 'L', "CAL"},   {"cal", 'C', "AL"},
        {"CLA", 'C', "AL"}, {"CCXA", 'L', "CAL"}, {"A", 'A', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(piperMarksAfterKey(c.marks, c.key), c.expected)
            << "'" << c.marks << "' + " << c.key;
    // Any key other than C, A or L gives an empty optional.
    EXPECT_FALSE(piperMarksAfterKey("CA", 'B'));
    EXPECT_FALSE(piperMarksAfterKey("CA", '1'));
}

TEST(YesMarks, XyToggleTheirFirstFieldOthersTheWholeCell)
{
    EXPECT_EQ(toggledXyCell(""), "oui");
    // For XY only the field before the first '|' toggles, between "oui" and five spaces, and the
    // fields after it are kept.
    EXPECT_EQ(toggledXyCell("oui"), "     ");
    EXPECT_EQ(toggledXyCell("     "), "oui");
    EXPECT_EQ(toggledXyCell(" oui |12|34"), "     |12|34");
    EXPECT_EQ(toggledXyCell("     |12|34"), "oui|12|34");
    // A trimmed "oui" toggles to empty; any other text, including "x", becomes "oui".
    EXPECT_EQ(toggledYesMark("oui"), "");
    EXPECT_EQ(toggledYesMark(" oui "), "");
    EXPECT_EQ(toggledYesMark(""), "oui");
    EXPECT_EQ(toggledYesMark("x"), "oui");
}

TEST(SlotNumbers, IntegersInRangeOnly)
{
    // The text is trimmed and must be a whole number from 1 to the given highest; a decimal point,
    // a sign, an empty text or an overflowing value gives nothing.
    EXPECT_EQ(slotNumber(" 7 ", 25), 7);
    EXPECT_EQ(slotNumber("25", 25), 25);
    EXPECT_FALSE(slotNumber("26", 25));
    EXPECT_FALSE(slotNumber("0", 25));
    EXPECT_FALSE(slotNumber("3.0", 25));
    EXPECT_FALSE(slotNumber("-3", 25));
    EXPECT_FALSE(slotNumber("", 25));
    EXPECT_FALSE(slotNumber("99999999999", 40));
}

TEST(SelectionDoubleClick, ByColumn)
{
    Document document = makeDocument(2);
    AnalysisTable& table = document.table;
    struct Case {
        const char* column;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"Piper", "", "CAL"}, {"Piper", "AL", ""},        {"Piper", "AC", "AC"},
        {"XY", "", "oui"},    {"XY", "oui|1", "     |1"}, {"Korjinski", "", "oui"},
        {"Stat", "oui", ""},  {"Phreeq", "", "oui"},
    };
    for (const Case& c : cases) {
        const int column = table.findColumn(c.column);
        table.setCell(2, column, c.before);
        // The call reports true exactly when the cell changed, so the out-of-cycle "AC" gives
        // false.
        EXPECT_EQ(doubleClickSelection(document, 2, column), std::string_view(c.before) != c.after)
            << c.column << " '" << c.before << "'";
        EXPECT_EQ(table.cell(2, column), c.after) << c.column << " '" << c.before << "'";
    }
    // Other columns, the header row and rows outside the table are left alone.
    EXPECT_FALSE(doubleClickSelection(document, 1, table.findColumn("Ca")));
    EXPECT_FALSE(doubleClickSelection(document, 0, table.findColumn("Piper")));
    EXPECT_FALSE(doubleClickSelection(document, 3, table.findColumn("Piper")));
    EXPECT_EQ(table.cell(0, table.findColumn("Piper")), "Piper");
}

TEST(SchoellerSlots, LowestFreeSlotTakenAndFreed)
{
    Document document = makeDocument(5);
    AnalysisTable& table = document.table;
    const int column = table.findColumn("Schoeller");
    for (int r = 1; r <= 3; ++r)
        ASSERT_TRUE(doubleClickSelection(document, r, column));
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"1", "2", "3", "", ""}));
    // Slot k is stored at index k - 1, holding its row and the text written into that row's cell.
    EXPECT_EQ(document.schoeller.selectionCount, 3);
    EXPECT_EQ(document.schoeller.selections[1].row, 2);
    EXPECT_EQ(document.schoeller.selections[1].text, "2");

    // Freeing slot 2 empties the cell; the next analysis takes the freed slot.
    ASSERT_TRUE(doubleClickSelection(document, 2, column));
    EXPECT_EQ(table.cell(2, column), "");
    EXPECT_EQ(document.schoeller.selections[1].row, 0);
    EXPECT_EQ(document.schoeller.selectionCount, 2);
    // The lowest free slot is taken, so row 5 gets 2 rather than 4.
    ASSERT_TRUE(doubleClickSelection(document, 5, column));
    EXPECT_EQ(table.cell(5, column), "2");
    EXPECT_EQ(document.schoeller.selections[1].row, 5);
    EXPECT_EQ(table.cell(3, column), "3"); // the others keep theirs
}

TEST(SchoellerSlots, SlotsTypedByHandAreTakenAndTheTwentySixthGetsNone)
{
    Document document = makeDocument(27);
    AnalysisTable& table = document.table;
    const int column = table.findColumn("Schoeller");
    table.setCell(10, column, "1"); // typed by hand; the stored slot table knows nothing of it
    // Row 10's hand-typed "1" counts as taken, so row 1 gets 2, and slot 1 now records row 10.
    ASSERT_TRUE(toggleSchoellerSlot(document, 1));
    EXPECT_EQ(table.cell(1, column), "2");
    EXPECT_EQ(document.schoeller.selections[0].row, 10);
    for (int r = 2; r <= 27; ++r)
        if (r != 10)
            toggleSchoellerSlot(document, r);
    // Slot 1 is held by row 10 and slots 2 to 25 by the toggled rows in order, so the remaining
    // rows get no slot.
    EXPECT_EQ(document.schoeller.selectionCount, 25);
    EXPECT_EQ(table.cell(27, column), ""); // all 25 taken: the cell stays empty
    // With no free slot the toggle returns false and leaves the cell empty.
    EXPECT_FALSE(toggleSchoellerSlot(document, 27));
    EXPECT_EQ(table.cell(27, column), "");
}

TEST(StiffPositions, FreeingAPositionRenumbersTheLaterOnes)
{
    Document document = makeDocument(6);
    AnalysisTable& table = document.table;
    const int column = table.findColumn("Stiff");
    for (int r : {4, 1, 6, 2})
        ASSERT_TRUE(doubleClickSelection(document, r, column));
    // Positions follow click order: row 4 got 1, row 1 got 2, row 6 got 3 and row 2 got 4.
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"2", "4", "", "1", "", "3"}));
    EXPECT_EQ(document.stiff.selectionCount, 4);

    // Freeing a position shifts every later one down by one in both the cells and the list, and
    // the list's last used entry is cleared to row 0.
    ASSERT_TRUE(doubleClickSelection(document, 1, column)); // frees position 2 of 4
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"", "3", "", "1", "", "2"}));
    EXPECT_EQ(document.stiff.selectionCount, 3);
    EXPECT_EQ(document.stiff.selections[0].row, 4);
    EXPECT_EQ(document.stiff.selections[1].row, 6);
    EXPECT_EQ(document.stiff.selections[1].text, "2");
    EXPECT_EQ(document.stiff.selections[2].row, 2);
    EXPECT_EQ(document.stiff.selections[3].row, 0);

    ASSERT_TRUE(doubleClickSelection(document, 3, column)); // count + 1
    // A new position is always count + 1, here 3 + 1 = 4.
    EXPECT_EQ(table.cell(3, column), "4");
}

TEST(StiffPositions, FortyAtMostAndNeverTwice)
{
    Document document = makeDocument(42);
    AnalysisTable& table = document.table;
    const int column = table.findColumn("Stiff");
    table.setCell(1, column, "1");
    table.setCell(2, column, "3"); // a gap typed by hand
    ASSERT_TRUE(toggleStiffPosition(document, 5));
    // The hand-typed cells 1 and 3 give 4 to the next row, so the gap at 2 is not filled.
    EXPECT_EQ(table.cell(5, column), "4");
    for (int r = 6; r <= 42; ++r)
        toggleStiffPosition(document, r);
    // Rows 6 to 41 take 5 to 40; row 42 finds the cap of 40 reached and gets nothing.
    EXPECT_EQ(table.cell(41, column), "40");
    EXPECT_EQ(table.cell(42, column), "");
    EXPECT_FALSE(toggleStiffPosition(document, 42));
    // A cell holding something else than a position is emptied, nothing renumbered.
    table.setCell(3, column, "abc");
    ASSERT_TRUE(toggleStiffPosition(document, 3));
    // The "abc" cell is simply emptied, and row 41 keeps 40.
    EXPECT_EQ(table.cell(3, column), "");
    EXPECT_EQ(table.cell(41, column), "40");
}

// Numbering from the current row gives 1, 2, 3 ... up to the highest slot or the last analysis
// and empties the rest of the column; clearing frees every slot.
TEST(SelectionCommands, NumberFromTheCurrentRowAndClearAll)
{
    struct Case {
        const char* header;
        int analyses;
        int fromRow;
        int expectedNumbered; // rows numbered
        int highest;
    };
    const Case cases[] = {
        {"Schoeller", 30, 3, 25, 25}, // 25 at most
        {"Schoeller", 10, 4, 7, 25},  // up to the last analysis
        {"Stiff", 50, 2, 40, 40},
        {"Stiff", 6, 6, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " from " + std::to_string(c.fromRow));
        Document document = makeDocument(c.analyses);
        AnalysisTable& table = document.table;
        const int column = table.findColumn(c.header);
        // Row 1 lies before the current row, so its "7" is emptied and the numbering below still
        // claims 7 only once.
        table.setCell(1, column, "7"); // before the current row: emptied, no slot claimed twice
        EXPECT_EQ(numberSelectionFrom(document, c.header, c.fromRow), c.expectedNumbered);
        // Copies whichever column's slot list applies, so the same checks serve both.
        const auto& selections = std::string(c.header) == "Stiff"
                                     ? std::vector<Selection>(document.stiff.selections.begin(),
                                                              document.stiff.selections.end())
                                     : std::vector<Selection>(document.schoeller.selections.begin(),
                                                              document.schoeller.selections.end());
        const std::int64_t count = std::string(c.header) == "Stiff"
                                       ? document.stiff.selectionCount
                                       : document.schoeller.selectionCount;
        EXPECT_EQ(count, c.expectedNumbered);
        for (int r = 1; r <= c.analyses; ++r) {
            // k is the number expected in row r, 1 at the current row; rows outside 1 to
            // expectedNumbered must be empty.
            const int k = r - c.fromRow + 1;
            const bool numbered = k >= 1 && k <= c.expectedNumbered;
            EXPECT_EQ(table.cell(r, column), numbered ? std::to_string(k) : "") << "row " << r;
            if (numbered) {
                EXPECT_EQ(selections[static_cast<size_t>(k - 1)].row, r);
            }
        }
        // Clearing returns how many slots it freed.
        EXPECT_EQ(clearSelectionColumn(document, c.header), c.expectedNumbered);
        for (int r = 1; r <= c.analyses; ++r)
            EXPECT_EQ(table.cell(r, column), "");
        EXPECT_EQ(std::string(c.header) == "Stiff" ? document.stiff.selectionCount
                                                   : document.schoeller.selectionCount,
                  0);
    }
    Document document = makeDocument(3);
    // Numbering from row 0 or past the last analysis numbers nothing; Piper and XY are no numbered
    // columns, so both calls give 0.
    EXPECT_EQ(numberSelectionFrom(document, "Schoeller", 0), 0);
    EXPECT_EQ(numberSelectionFrom(document, "Schoeller", 4), 0);
    EXPECT_EQ(numberSelectionFrom(document, "Piper", 1), 0);
    EXPECT_EQ(clearSelectionColumn(document, "XY"), 0);
}

TEST(SetForAll, EveryColumnAndAnswer)
{
    struct Case {
        const char* column;
        bool yes;
        std::vector<std::string> expected; // rows 1 to 3; row 3 has no "Nom"
    };
    // The row count, 3, written by formatCell with these arguments; the n column's "yes" texts
    // start with it.
    const std::string three = formatCell(3, 3, 0, '.');
    // "No" on Libellé gives the names, empty for row 3; Groupe stops before row 3 and leaves
    // "old"; "no" on n leaves its texts as they were.
    const Case cases[] = {
        {"Libellé", true, {"1", "2", "3"}},
        {"Libellé", false, {"S1", "S2", ""}},
        {"Piper", true, {"CLA", "CLA", "CLA"}},
        {"Piper", false, {"", "", ""}},
        {"XY", true, {"oui", "oui", "oui"}},
        {"Korjinski", false, {"", "", ""}},
        {"Stat", true, {"oui", "oui", "oui"}},
        {"Phreeq", true, {"oui", "oui", "oui"}},
        {"Groupe", true, {"7", "7", "old"}},
        {"Groupe", false, {"", "", "old"}},
        {"n", true, {"    1   |   1", "    2   | x", three + "   | "}},
        {"n", false, {"  1", "x", ""}},
    };
    for (const Case& c : cases) {
        Document document = makeDocument(3);
        AnalysisTable& table = document.table;
        // Row 3 loses its name, which the Libellé and Groupe cases depend on.
        table.setCell(3, 1, "");
        const int column = table.findColumn(c.column);
        for (int r = 1; r <= 3; ++r)
            table.setCell(r, column, "old");
        if (std::string_view(c.column) == "n") {
            table.setCell(1, column, "  1");
            table.setCell(2, column, "x");
            table.setCell(3, column, "");
        }
        // "7" is the group value; only the Groupe column uses it.
        setColumnForAll(table, column, c.yes, "7");
        EXPECT_EQ(columnTexts(table, column), c.expected) << c.column << " " << c.yes;
    }
}

TEST(SetForAll, GroupStopsAtTheFirstRowWithoutName)
{
    Document document = makeDocument(4);
    AnalysisTable& table = document.table;
    // A name of only spaces counts as none, so Groupe is set in row 1 only and the call returns 1.
    table.setCell(2, 1, "  ");
    const int column = table.findColumn("Groupe");
    EXPECT_EQ(setColumnForAll(table, column, true, "12"), 1);
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"12", "", "", ""}));
    // Ca accepts no set-for-all, so the call returns 0.
    EXPECT_EQ(setColumnForAll(table, table.findColumn("Ca"), true, "12"), 0);
}

TEST(CopyDown, F9CopiesIntoEveryFollowingRow)
{
    Document document = makeDocument(4);
    AnalysisTable& table = document.table;
    const int column = table.findColumn("T°C");
    table.setCell(1, column, "9");
    table.setCell(2, column, "12.5");
    // Row 2's value goes into rows 3 and 4, and the call returns 2; from the last row or the
    // header nothing is copied.
    EXPECT_EQ(copyToFollowingRows(table, 2, column), 2);
    EXPECT_EQ(columnTexts(table, column), (std::vector<std::string>{"9", "12.5", "12.5", "12.5"}));
    EXPECT_EQ(copyToFollowingRows(table, 4, column), 0);
    EXPECT_EQ(copyToFollowingRows(table, 0, column), 0);
    EXPECT_EQ(table.cell(0, column), "T°C");

    // Text 303 supplies the question's end; every other number renders as "?".
    const TextLookup lookup = [](int number) {
        return number == 303 ? std::string(" : copier dans toutes les lignes suivantes ?")
                             : std::string("?");
    };
    EXPECT_EQ(copyToFollowingRowsQuestion("12.5").render(lookup),
              "12.5 : copier dans toutes les lignes suivantes ?");
    // An empty value is shown as "< >" before the question.
    EXPECT_EQ(copyToFollowingRowsQuestion("").render(lookup),
              "< >  : copier dans toutes les lignes suivantes ?");
}

// Every slot k that records a row is named k in that row's cell.
template <size_t N>
::testing::AssertionResult mirrors(const std::array<Selection, N>& selections,
                                   const AnalysisTable& table, int column, int highest)
{
    for (size_t k = 0; k < N; ++k) {
        const Selection& s = selections[k];
        // A slot holding row 0 is free and is not checked.
        if (s.row == 0)
            continue;
        // The recorded row's cell must read as slot k + 1 within the cap, and the stored text must
        // match it.
        const auto named = slotNumber(table.cell(static_cast<int>(s.row), column), highest);
        if (named != static_cast<int>(k + 1) || s.text != std::to_string(k + 1))
            return ::testing::AssertionFailure() << "slot " << k + 1 << " records row " << s.row;
    }
    return ::testing::AssertionSuccess();
}

TEST(SelectionColumns, HostileCellsNeverBreakTheSlots)
{
    Document document = makeDocument(60);
    AnalysisTable& table = document.table;
    // A fixed seed makes every run replay the same 3000 steps.
    std::mt19937 random(3);
    // Hand-typed texts include values above each cap, zero, a negative, padding, a leading zero,
    // an overflowing number, a bare '|' and "oui".
    const char* const texts[] = {
        "",  "1",  "25", "40", "41", "0", "-1", "abc", " 3 ", "007", "99999999999999999999",
        "|", "oui"};
    const int columns[] = {table.findColumn("Schoeller"), table.findColumn("Stiff"),
                           table.findColumn("Piper"), table.findColumn("XY")};
    for (int i = 0; i < 3000; ++i) {
        const int row = 1 + static_cast<int>(random() % 60);
        const int column = columns[random() % 4];
        // A third of the steps overwrite a cell by hand, and the rest double-click.
        if (random() % 3 == 0) {
            table.setCell(row, column, texts[random() % std::size(texts)]);
            continue;
        }
        doubleClickSelection(document, row, column);
        // After a double-click on its column a slot table mirrors the column.
        if (column == columns[0]) {
            ASSERT_TRUE(mirrors(document.schoeller.selections, table, column, 25)) << i;
        } else if (column == columns[1]) {
            ASSERT_TRUE(mirrors(document.stiff.selections, table, column, 40)) << i;
        }
    }
    // However the cells were edited, the slot counts stay within 25 and 40.
    EXPECT_LE(document.schoeller.selectionCount, 25);
    EXPECT_LE(document.stiff.selectionCount, 40);
}

} // namespace
} // namespace vsq::engine

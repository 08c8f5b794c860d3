// Row edits of the grid: insert, delete, clear, find, conductivity copies, the column list.
#include "engine/grid/row_edit.h"

#include "engine/analysis_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::engine {
namespace {

// A table whose analyses are named by `names`, each "n" its number.
AnalysisTable makeTable(const std::vector<std::string>& names)
{
    // A default table has the header row 0 and no counted analyses; the insert cases below rely on
    // its count being 0, since they expect one analysis after inserting into it.
    AnalysisTable table;
    // An empty name list returns the default table unchanged, so both "EmptyTable" insert cases
    // start from that state.
    if (names.empty())
        return table;
    // One row more than there are names, because row 0 is the header; {"A", "B"} gives three rows
    // and two analyses.
    table.setRowCount(static_cast<int>(names.size()) + 1);
    table.setAnalysisCount(static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        // Column 0 gets the 1-based number as text and column 1 gets the name, so row 2 of {"A",
        // "B"} holds "2" and "B".
        table.setCell(static_cast<int>(i) + 1, 0, std::to_string(i + 1));
        table.setCell(static_cast<int>(i) + 1, 1, names[i]);
    }
    return table;
}

// Reads column 1 of every row below the header up to rowCount, counted or not, so a blank row left
// after deleting every analysis shows up as "".
std::vector<std::string> names(const AnalysisTable& table)
{
    std::vector<std::string> texts;
    for (int r = 1; r < table.rowCount(); ++r)
        texts.emplace_back(table.cell(r, 1));
    return texts;
}

// Renders language texts as "[n]" so that tests see which numbers a message uses.
std::string numbered(const Message& message)
{
    // The callback replaces each language text by its number in brackets, so the expected strings
    // pin down which texts a message uses and in what order.
    return message.render([](int n) { return "[" + std::to_string(n) + "]"; });
}

// Each case gives the table's names, the current row and the place, then the names and the
// returned row expected after the insert.
TEST(InsertAnalysis, BeforeAndAfterTheCurrentRow)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int current;
        InsertPlace place;
        std::vector<std::string> after;
        int newRow;
    };
    const Case cases[] = {
        {"BeforeRowOneOfOneAnalysis", {"A"}, 1, InsertPlace::Before, {"", "A"}, 1},
        {"AfterRowOneOfOneAnalysis", {"A"}, 1, InsertPlace::After, {"A", ""}, 2},
        {"BeforeAMiddleRow", {"A", "B", "C"}, 2, InsertPlace::Before, {"A", "", "B", "C"}, 2},
        {"AfterTheLastRow", {"A", "B"}, 2, InsertPlace::After, {"A", "B", ""}, 3},
        {"CurrentRowBeyondTheTable", {"A", "B"}, 9, InsertPlace::After, {"A", "B", ""}, 3},
        {"CurrentRowZero", {"A", "B"}, 0, InsertPlace::Before, {"", "A", "B"}, 1},
        {"EmptyTableBefore", {}, 1, InsertPlace::Before, {""}, 1},
        {"EmptyTableAfter", {}, 1, InsertPlace::After, {""}, 1},
    };
    for (const Case& c : cases) {
        AnalysisTable table = makeTable(c.before);
        // insertAnalysis returns the new row. A current row past the end is treated as the last
        // row (9 with After gives 3), and row 0 with Before gives row 1.
        EXPECT_EQ(insertAnalysis(table, c.current, c.place), c.newRow) << c.name;
        EXPECT_EQ(names(table), c.after) << c.name;
        EXPECT_EQ(table.analysisCount(), static_cast<int>(c.before.size()) + 1) << c.name;
        // Every column of the new row must be blank, not only the number and the name.
        for (int col = 0; col < table.columnCount(); ++col)
            ASSERT_TRUE(table.cell(c.newRow, col).empty()) << c.name << " column " << col;
    }
}

// Each case gives the row the deletion starts from, the scope, and the names, count and current
// row expected afterwards.
TEST(DeleteAnalyses, ThreeScopes)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int current;
        DeleteScope scope;
        std::vector<std::string> after;
        int count;
        int newCurrent;
    };
    const std::vector<std::string> abcd = {"A", "B", "C", "D"};
    const Case cases[] = {
        {"CurrentMiddle", abcd, 2, DeleteScope::Current, {"A", "C", "D"}, 3, 2},
        {"CurrentLast", abcd, 4, DeleteScope::Current, {"A", "B", "C"}, 3, 3},
        {"CurrentOnly", {"A"}, 1, DeleteScope::Current, {""}, 0, 1},
        {"BelowFromMiddle", abcd, 3, DeleteScope::CurrentAndBelow, {"A", "B"}, 2, 2},
        {"BelowFromFirst", abcd, 1, DeleteScope::CurrentAndBelow, {""}, 0, 1},
        {"AboveFromMiddle", abcd, 2, DeleteScope::CurrentAndAbove, {"C", "D"}, 2, 1},
        {"AboveFromLast", abcd, 4, DeleteScope::CurrentAndAbove, {""}, 0, 1},
        {"AboveFromBeyond", abcd, 7, DeleteScope::CurrentAndAbove, {""}, 0, 1},
    };
    for (const Case& c : cases) {
        AnalysisTable table = makeTable(c.before);
        // The result is optional; ASSERT stops the case before the dereference when nothing was
        // deleted.
        const auto current = deleteAnalyses(table, c.current, c.scope);
        ASSERT_TRUE(current) << c.name;
        // After "CurrentLast" (row 4 of 4) the current row becomes 3, and after every analysis is
        // removed it is 1.
        EXPECT_EQ(*current, c.newCurrent) << c.name;
        EXPECT_EQ(names(table), c.after) << c.name;
        EXPECT_EQ(table.analysisCount(), c.count) << c.name;
        // Row 0 is never deleted, whatever the scope.
        EXPECT_EQ(table.cell(0, 1), "Nom") << c.name;
    }
}

// A default table has a typed cell but an analysis count of 0, so every scope must report nothing
// deleted and leave the row and its text in place.
TEST(DeleteAnalyses, EmptyTableRemovesNothing)
{
    AnalysisTable table;
    table.setCell(1, 1, "typed but not counted");
    for (DeleteScope scope :
         {DeleteScope::Current, DeleteScope::CurrentAndBelow, DeleteScope::CurrentAndAbove})
        EXPECT_FALSE(deleteAnalyses(table, 1, scope));
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(1, 1), "typed but not counted");
}

// rowDescription drops the padding from the number and puts "<number>  <name>" into the questions;
// messages use "\r" to break lines.
TEST(GridQuestions, InsertAndDeleteTexts)
{
    AnalysisTable table = makeTable({"A", "Source B"});
    table.setCell(2, 0, "     2");
    EXPECT_EQ(rowDescription(table, 2), "<2>  <Source B>");

    const GridQuestion insert = insertQuestion(table, 2);
    EXPECT_EQ(numbered(insert.title), "[294]");
    EXPECT_EQ(numbered(insert.text), "[295]\r\r[296]<2>  <Source B>\r\r[297]<2>  <Source B>");
    EXPECT_EQ(numbered(insert.yesCaption), "[296]");
    EXPECT_EQ(numbered(insert.noCaption), "[297]");

    // The flag selects the texts for deleting upward or downward: 835 to 838 for false, 858 to 860
    // for true. Title 290 and text 291 are shared by both.
    const GridQuestion down = deleteQuestion(table, 2, false);
    EXPECT_EQ(numbered(down.title), "[290]");
    EXPECT_EQ(numbered(down.text), "[291]\r\r<2>  <Source B>\r[835]");
    EXPECT_EQ(numbered(down.yesCaption), "[836]");
    EXPECT_EQ(numbered(down.noCaption), "[837]");
    const GridQuestion up = deleteQuestion(table, 2, true);
    EXPECT_EQ(numbered(up.text), "[291]\r\r<2>  <Source B>\r[858]");
    EXPECT_EQ(numbered(up.noCaption), "[859]");
    EXPECT_EQ(numbered(deleteMoreQuestion(false)), "[838]");
    EXPECT_EQ(numbered(deleteMoreQuestion(true)), "[860]");
}

// Rows 1 to 3 get "x" in columns 2 to 4, so the test can tell which columns a block clear reaches.
TEST(ClearCells, BlockOfDataCellsOnly)
{
    AnalysisTable table = makeTable({"A", "B", "C"});
    for (int r = 1; r <= 3; ++r)
        for (int c = 2; c <= 4; ++c)
            table.setCell(r, c, "x");
    // Corners in any order; the header row and rows past the end are not touched.
    EXPECT_EQ(clearCells(table, 9, 3, 0, 2), 6);
    EXPECT_EQ(table.cell(0, 2), "Libellé");
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(table.cell(r, 2), "") << r;
        EXPECT_EQ(table.cell(r, 3), "") << r;
        EXPECT_EQ(table.cell(r, 4), "x") << r;
    }
    EXPECT_EQ(names(table), (std::vector<std::string>{"A", "B", "C"}));
    // A block of one cell clears a single name and returns 1.
    EXPECT_EQ(clearCells(table, 2, 1, 2, 1), 1);
    EXPECT_EQ(table.cell(2, 1), "");
}

// The search matches the name in column 1 or the label in column 2, ignores case and surrounding
// spaces, starts after or before the current row, and does not wrap around.
TEST(FindAnalysis, NextAndPreviousInNameAndLabel)
{
    AnalysisTable table = makeTable({"Forage 1", "Puits", "EAU du lac", "Forage 2", "Lac"});
    // This label lets "eau" and "source" find row 2 even though its name is "Puits".
    table.setCell(2, 2, "Eaux de source");
    struct Case {
        const char* text;
        int current;
        SearchDirection direction;
        std::optional<int> found;
    };
    const Case cases[] = {
        {"eau", 0, SearchDirection::Next, 2},
        {"eau", 2, SearchDirection::Next, 3},
        {"eau", 3, SearchDirection::Next, std::nullopt},
        {" forage ", 1, SearchDirection::Next, 4},
        {"forage", 4, SearchDirection::Previous, 1},
        {"forage", 1, SearchDirection::Previous, std::nullopt},
        {"lac", 6, SearchDirection::Previous, 5},
        {"", 0, SearchDirection::Next, std::nullopt},
        {"   ", 0, SearchDirection::Next, std::nullopt},
        {"source", 0, SearchDirection::Next, 2},
        {"é", 0, SearchDirection::Next, std::nullopt},
    };
    // "eau" from 3 finds nothing because rows 4 and 5 do not contain it. "lac" searched backward
    // from row 6, past the end, finds row 5. Blank text finds nothing.
    for (const Case& c : cases)
        EXPECT_EQ(findAnalysis(table, c.text, c.current, c.direction), c.found)
            << "'" << c.text << "' from " << c.current;
    table.setCell(4, 2, "Prélèvement");
    // Upper-case accented letters match their lower-case forms, and "é" finds nothing before this
    // label is set.
    EXPECT_EQ(findAnalysis(table, "PRÉLÈ", 0, SearchDirection::Next), 4);
}

// Each case gives a copy direction, whether only empty targets are filled, the expected copy
// count, and the lab and field columns expected on rows 1 to 4.
TEST(ConductivityCopy, ThreeChoicesTwoConditions)
{
    struct Case {
        ConductivityCopy copy;
        bool onlyIntoEmpty;
        int copies;
        std::vector<std::string> lab;   // "c25Lab" after the copy, rows 1 to 4
        std::vector<std::string> field; // "c25°C"
    };
    // Row 1: every cell filled; row 2: lab and field empty; row 3: no calculated value; row 4
    // beyond N.
    const Case cases[] = {
        {ConductivityCopy::CalculatedToLab, true, 1, {"L1", "C2", "L3", ""}, {"F1", "", "", ""}},
        {ConductivityCopy::CalculatedToLab, false, 2, {"C1", "C2", "L3", ""}, {"F1", "", "", ""}},
        {ConductivityCopy::CalculatedToField, true, 1, {"L1", "", "L3", ""}, {"F1", "C2", "", ""}},
        {ConductivityCopy::CalculatedToField, false, 2, {"L1", "", "L3", ""}, {"C1", "C2", "", ""}},
        {ConductivityCopy::LabToField, true, 1, {"L1", "", "L3", ""}, {"F1", "", "L3", ""}},
        {ConductivityCopy::LabToField, false, 2, {"L1", "", "L3", ""}, {"L1", "", "L3", ""}},
    };
    for (const Case& c : cases) {
        AnalysisTable table = makeTable({"A", "B", "C", "D"});
        // Row 4 becomes an uncounted row, so its "C4" must never be copied.
        table.setAnalysisCount(3);
        const int calculated = table.findColumn("cCALC");
        const int lab = table.findColumn("c25Lab");
        const int field = table.findColumn("c25°C");
        table.setCell(1, calculated, "C1");
        table.setCell(1, lab, "L1");
        table.setCell(1, field, "F1");
        table.setCell(2, calculated, "C2");
        // Row 3 has no calculated value, so a copy from that column leaves its lab "L3" alone,
        // even in "dans tous les cas" mode.
        table.setCell(3, lab, "L3");
        table.setCell(4, calculated, "C4");
        // The captions only name the case in failure messages.
        const std::string name = std::string(conductivityCopyCaption(c.copy)) + " " +
                                 std::string(conductivityConditionCaption(c.onlyIntoEmpty));
        EXPECT_EQ(copyConductivity(table, c.copy, c.onlyIntoEmpty), c.copies) << name;
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(table.cell(r, lab), c.lab[static_cast<size_t>(r - 1)]) << name << " " << r;
            EXPECT_EQ(table.cell(r, field), c.field[static_cast<size_t>(r - 1)])
                << name << " " << r;
        }
    }
}

TEST(ConductivityCopy, QuestionAndReport)
{
    EXPECT_EQ(numbered(conductivityCopyQuestion(ConductivityCopy::LabToField, true)),
              "[1036] c25Lab   => c25°C  +  que si vide  ?");
    EXPECT_EQ(numbered(conductivityCopyQuestion(ConductivityCopy::CalculatedToLab, false)),
              "[1036] cCALC    => c25Lab  +  dans tous les cas  ?");
    EXPECT_EQ(numbered(conductivityCopyReport(12, 30)), "12 [1037] 30 [647]");
    AnalysisTable table;
    // Cutting the column count to the index of "cCALC" removes that column and every column after
    // it, so a copy from it finds no source and copies 0 cells.
    table.setColumnCount(table.findColumn("cCALC")); // no "cCALC" column left
    EXPECT_EQ(copyConductivity(table, ConductivityCopy::CalculatedToLab, false), 0);
}

TEST(ColumnList, HeadingBlankLineThenNumberedHeaders)
{
    // The table's header list ends with the extra "Bore" column, which the last line checks as
    // column 114.
    AnalysisTable table({"Bore"});
    const std::vector<std::string> lines = columnListLines(table, "Mots réservés :");
    // One line for each column, plus the heading and a blank line.
    ASSERT_EQ(lines.size(), static_cast<size_t>(table.columnCount()) + 2);
    EXPECT_EQ(lines[0], "Mots réservés :");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "1  \tn");
    EXPECT_EQ(lines[3], "2  \tNom");
    EXPECT_EQ(lines[14], "13  \tTDS");
    // Some columns list several header names separated by tabs on one line.
    EXPECT_EQ(lines[74], "73  \tRyznar\tR-tendance\tLangelier\tL-tendance");
    EXPECT_EQ(lines.back(), "114  \tBore");
}

} // namespace
} // namespace vsq::engine

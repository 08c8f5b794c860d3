// Group styles: style finding, grid colours, synchronisation and editing of style tables.
#include "engine/groups/group_style.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vsq::engine {
namespace {

// Each call returns a new default style table, so every case edits its own copy. The tests treat
// row 0 as the header row ("Gr.", "Légende", "Affiche") and rows 1 to 30 as the group rows.
TextGrid freshStyles()
{
    return PiperSettings::defaultStyleTable();
}
// Returns a new default legend table. Its group column names rows 1 to 30 "1" to "30", so a group
// such as "17" finds legend row 17 and colour entry 17.
TextGrid freshLegend()
{
    return Document::defaultLegendTable();
}

// Checks the whole default table. Group r lives in style row r with colour entry r. Rows 13 to 15
// and 28 to 30 draw circles and the other 24 rows draw polygons. Every row shares size 9, pen
// width 2, filled, upright and without a cross.
TEST(GroupStyle, FreshTableDrawsCirclesInSixRowsAndPolygonsElsewhere)
{
    const TextGrid styles = freshStyles();
    const TextGrid legend = freshLegend();
    for (int r = 1; r <= 30; ++r) {
        const auto style = styleOfGroup(styles, legend, std::to_string(r));
        ASSERT_TRUE(style) << "group " << r;
        EXPECT_EQ(style->row, r);
        EXPECT_EQ(style->colourEntry, r);
        // There are six circle rows: 13, 14, 15, 28, 29 and 30.
        const bool circleRow = (r >= 13 && r <= 15) || r >= 28;
        EXPECT_EQ(style->circle(), circleRow) << "group " << r;
        if (!circleRow) {
            // Both runs of polygons count from 3 to 14 vertices: row 1 gives 1 + 2 = 3, row 12
            // gives 14, row 16 gives 16 − 13 = 3 and row 27 gives 14.
            const int expected = r <= 12 ? r + 2 : r - 13; // 3 to 14, twice
            EXPECT_EQ(style->vertices, expected) << "group " << r;
        }
        EXPECT_EQ(style->size, 9);
        EXPECT_EQ(style->penWidth, 2);
        EXPECT_TRUE(style->filled);
        EXPECT_FALSE(style->tilted);
        EXPECT_FALSE(style->cross);
    }
}

// drawsCircle treats 3 to 49 vertices as a polygon, and anything outside that range, zero and
// negatives included, as a circle.
TEST(GroupStyle, PolygonBelowThreeOrAboveFortyNineIsACircle)
{
    struct Case {
        int vertices;
        bool circle;
    };
    // Each bound is tested from both sides: 2 and 3, then 49 and 50.
    const Case cases[] = {{-1, true},  {0, true},   {2, true},  {3, false},
                          {14, false}, {49, false}, {50, true}, {1000, true}};
    for (const Case& c : cases)
        EXPECT_EQ(drawsCircle(c.vertices), c.circle) << c.vertices;
}

// Three look-ups are compared on one edited table. styleRowOfGroup returns the matching row or 0.
// styleOfGroup returns a style only when that row's "Affiche" cell is non-blank. styleOfGroupRow
// returns the row's style whatever "Affiche" holds.
TEST(GroupStyle, FindsTheStyleRowOfAGroup)
{
    struct Case {
        const char* name;
        std::function<void(TextGrid&)> edit; // applied to a fresh style table
        const char* group;
        int row;    // styleRowOfGroup, no "Affiche" test
        bool drawn; // styleOfGroup gives a style
    };
    // Matching trims both sides and ignores letter case, accented capitals included. The first row
    // naming the group wins, so row 2 renamed "5" hides row 5. A group equal to the header text
    // gives 0 even though row 9 also names it. An empty or blank group finds nothing once row 4's
    // group cell is emptied.
    const Case cases[] = {
        {"spaces around the group", nullptr, " 3 ", 3, true},
        {"no such group", nullptr, "31", 0, false},
        {"empty group", [](TextGrid& s) { s[4][0] = ""; }, "", 0, false},
        {"blank group", [](TextGrid& s) { s[4][0] = "  "; }, "   ", 0, false},
        {"letter case ignored", [](TextGrid& s) { s[6][0] = "Calc"; }, "cALC", 6, true},
        {"accented letter case ignored", [](TextGrid& s) { s[6][0] = "Été"; }, "ÉTÉ", 6, true},
        {"spaces in the style cell", [](TextGrid& s) { s[7][0] = " 7 "; }, "7", 7, true},
        {"first of two rows naming it", [](TextGrid& s) { s[2][0] = "5"; }, "5", 2, true},
        {"header row gives no style", [](TextGrid& s) { s[9][0] = "Gr."; }, "gr.", 0, false},
        {"Affiche cleared", [](TextGrid& s) { s[3][3] = ""; }, "3", 3, false},
        {"Affiche of spaces is clear", [](TextGrid& s) { s[3][3] = "   "; }, "3", 3, false},
        {"any Affiche text is set", [](TextGrid& s) { s[3][3] = "oui"; }, "3", 3, true},
        {"hostile group text", nullptr, "3\t\xC3", 0, false},
    };
    const TextGrid legend = freshLegend();
    for (const Case& c : cases) {
        // A new table per case keeps the edit of one case from leaking into the next.
        TextGrid styles = freshStyles();
        if (c.edit)
            c.edit(styles);
        // styleRowOfGroup ignores "Affiche", so the three "Affiche" cases still expect row 3 here
        // while styleOfGroup gives nothing.
        EXPECT_EQ(styleRowOfGroup(styles, c.group), c.row) << c.name;
        const auto style = styleOfGroup(styles, legend, c.group);
        EXPECT_EQ(style.has_value(), c.drawn) << c.name;
        if (style) {
            EXPECT_EQ(style->row, c.row) << c.name;
        }
        // The row's style whatever its "Affiche" says, for a window with flags of its own.
        const auto rowStyle = styleOfGroupRow(styles, legend, c.group);
        // styleOfGroupRow yields a style exactly when styleRowOfGroup is non-zero, so the two must
        // agree on every case.
        EXPECT_EQ(rowStyle.has_value(), c.row != 0) << c.name;
        if (rowStyle) {
            EXPECT_EQ(rowStyle->row, c.row) << c.name;
        }
    }
}

// Row 5 is overwritten with awkward text. Numbers are read as styleInteger reads them: trimmed,
// fraction dropped, 0 when there is no number. A flag is set by any non-blank text, so " x" sets
// tilted while an empty cell clears filled.
TEST(GroupStyle, ReadsTheFieldsOfTheRow)
{
    TextGrid styles = freshStyles();
    auto& row = styles[5];
    row[styleColumn::kSize] = " 12 ";
    row[styleColumn::kPolygon] = "6,7"; // the fraction is dropped
    row[styleColumn::kTilted] = " x";
    row[styleColumn::kFilled] = "";
    row[styleColumn::kPenWidth] = "épais"; // no number
    row[styleColumn::kCross] = "x";
    const auto style = styleOfGroup(styles, freshLegend(), "5");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->size, 12);
    EXPECT_EQ(style->vertices, 6);
    // Six vertices lie inside the 3 to 49 polygon range, so the row draws a hexagon rather than a
    // circle.
    EXPECT_FALSE(style->circle());
    EXPECT_EQ(style->penWidth, 0);
    EXPECT_TRUE(style->tilted);
    EXPECT_FALSE(style->filled);
    EXPECT_TRUE(style->cross);
}

// styleInteger trims the text and keeps the sign. It cuts the fraction after either '.' or ','
// without rounding ("2.9" gives 2). Empty or non-numeric text gives 0, and large values are
// clamped to ±1000000, so "1E30" gives 1000000.
TEST(GroupStyle, IntegerFieldsReadLikeCells)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"9", 9}, {" 12 ", 12}, {"2.9", 2},        {"2,5", 2},         {"-4", -4},
                          {"", 0},  {"abc", 0},   {"1E30", 1000000}, {"-1E30", -1000000}};
    for (const Case& c : cases)
        EXPECT_EQ(styleInteger(c.text), c.value) << c.text;
}

// The style row and the colour entry are found separately: the row from the style table, the entry
// from the first legend row whose trimmed group cell names the group. Renaming style row 2 and
// legend row 9 to "7b" gives row 2 with entry 9. Legend row 4 renamed "12" comes before row 12.
// When no legend row names "z", the entry equals the style row, 6.
TEST(GroupStyle, ColourEntryComesFromTheLegendRowNamingTheGroup)
{
    struct Case {
        const char* name;
        std::function<void(TextGrid& styles, TextGrid& legend)> edit;
        const char* group;
        int row;
        int colourEntry;
    };
    const Case cases[] = {
        {"fresh tables", nullptr, "17", 17, 17},
        {"renamed in both tables",
         [](TextGrid& s, TextGrid& l) {
             s[2][0] = "7b";
             l[9][0] = "7b";
         },
         "7b", 2, 9},
        {"first legend row wins", [](TextGrid&, TextGrid& l) { l[4][0] = "12"; }, "12", 12, 4},
        {"only the style table names it", [](TextGrid& s, TextGrid&) { s[6][0] = "z"; }, "z", 6, 6},
        {"legend compared after trimming", [](TextGrid&, TextGrid& l) { l[8][0] = " 21 "; }, "21",
         21, 8},
    };
    for (const Case& c : cases) {
        // Both tables are rebuilt for each case, since some edits touch both.
        TextGrid styles = freshStyles();
        TextGrid legend = freshLegend();
        if (c.edit)
            c.edit(styles, legend);
        const auto style = styleOfGroup(styles, legend, c.group);
        ASSERT_TRUE(style) << c.name;
        EXPECT_EQ(style->row, c.row) << c.name;
        EXPECT_EQ(style->colourEntry, c.colourEntry) << c.name;
    }
}

// styleOfAnalysis trims the analysis's group cell before the look-up, so " 4" finds row 4. An
// empty cell, a group with no style row ("44") or a group column of -1 give no style.
TEST(GroupStyle, StyleOfAnAnalysisReadsItsGroupCell)
{
    AnalysisTable table;
    // Row 0 carries the headers, so four rows hold the three analyses, rows 1 to 3.
    table.setRowCount(4);
    table.setAnalysisCount(3);
    const int group = table.findColumn(header::group);
    table.setCell(1, group, " 4");
    table.setCell(2, group, "");
    table.setCell(3, group, "44");
    TextGrid styles = freshStyles();
    const TextGrid legend = freshLegend();
    const auto first = styleOfAnalysis(table, 1, group, styles, legend);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->row, 4);
    EXPECT_FALSE(styleOfAnalysis(table, 2, group, styles, legend));
    EXPECT_FALSE(styleOfAnalysis(table, 3, group, styles, legend));
    EXPECT_FALSE(styleOfAnalysis(table, 1, -1, styles, legend)); // no group column
}

// Brightness is rounded to the nearest integer, and black text is chosen from 130 upward. Greys
// 129 and 130 and the two colours near 129.5 pin both the threshold and the rounding. The
// primaries show the channels weigh differently: full green gives 212, full red 125 and full blue
// 66.
TEST(GroupStyle, BrightnessDecidesBlackOrWhiteText)
{
    struct Case {
        const char* name;
        Colour colour;
        int brightness;
        bool black;
    };
    const Case cases[] = {
        {"white", rgb(255, 255, 255), 255, true},
        {"black", rgb(0, 0, 0), 0, false},
        {"grey 130 is the first black", rgb(130, 130, 130), 130, true},
        {"grey 129 is white", rgb(129, 129, 129), 129, false},
        {"129.45 rounds down", rgb(166, 121, 0), 129, false},
        {"129.55 rounds up", rgb(195, 105, 0), 130, true},
        {"red", rgb(255, 0, 0), 125, false},
        {"green", rgb(0, 255, 0), 212, true},
        {"blue", rgb(0, 0, 255), 66, false},
        {"group 6 fill", rgb(254, 0, 6), 125, false},
        {"group 10 fill", rgb(71, 145, 209), 137, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brightness(c.colour), c.brightness) << c.name;
        EXPECT_EQ(blackTextOn(c.colour), c.black) << c.name;
    }
}

// colourEntryOfGroupCell reads the cell as a number with the given decimal separator and returns
// it only when it is a whole number from 1 to 30. "07" gives 7, and "2.0" gives 2 with either
// separator. "2.5", "31", "0", "-3", "1E999", empty text and letters give 0. A leading '<' is
// passed over, so "<3" gives 3.
TEST(GroupStyle, GroupCellColourEntry)
{
    struct Case {
        const char* text;
        char separator;
        int entry;
    };
    const Case cases[] = {
        {"3", '.', 3},   {" 30 ", '.', 30}, {"07", '.', 7},  {"31", '.', 0},    {"0", '.', 0},
        {"-3", '.', 0},  {"2.5", '.', 0},   {"2,5", ',', 0}, {"2.0", '.', 2},   {"2,0", ',', 2},
        {"2.0", ',', 2}, {"", '.', 0},      {"abc", '.', 0}, {"1E999", '.', 0}, {"<3", '.', 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourEntryOfGroupCell(c.text, c.separator), c.entry)
            << c.text << " with '" << c.separator << "'";
}

// colourEntryOfGroupDigits joins every digit of the text and ignores the rest, so "G12" and "1-2"
// both give 12 and "007" gives 7. A result above 30, zero, no digits or a digit run too long to
// hold gives 0.
TEST(GroupStyle, RowColourEntryTakesTheDigitsOfTheGroup)
{
    struct Case {
        const char* text;
        int entry;
    };
    const Case cases[] = {{"12", 12}, {"G12", 12}, {"007", 7}, {"31", 0},
                          {"0", 0},   {"", 0},     {"abc", 0}, {"99999999999999999999", 0},
                          {"1-2", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(colourEntryOfGroupDigits(c.text), c.entry) << c.text;
}

// Every group row of the source replaces the same row of the target in full, while the target's
// header row 0 keeps its own text.
TEST(GroupStyle, CopyStyleRowsCopiesEveryColumnOfTheGroupRows)
{
    TextGrid from = freshStyles();
    // Each cell gets a distinct "row:column" text, so a cell copied to the wrong place or left
    // behind shows up in the row comparison.
    for (size_t r = 1; r < from.size(); ++r)
        for (size_t c = 0; c < 10; ++c)
            from[r][c] = std::to_string(r) + ":" + std::to_string(c);
    from[0][2] = "changed header";
    TextGrid to = freshStyles();
    copyStyleRows(from, to);
    EXPECT_EQ(to[0][2], "Légende");
    for (size_t r = 1; r < to.size(); ++r)
        EXPECT_EQ(to[r], from[r]) << "row " << r;
}

// Legend to styles carries the group and legend columns of rows 1 onward. The legend's fill text
// reaches no style column, the row's cleared "Affiche" stays cleared, and the header row is not
// copied. Styles to legend carries only the legend text: legend row 5 keeps group "5" after style
// row 5 was renamed "G".
TEST(GroupStyle, LegendAndStylesExchangeOnlyTheirSharedColumns)
{
    TextGrid legend = freshLegend();
    legend[3][legendColumn::kGroup] = "C";
    legend[3][legendColumn::kLegend] = "Calcaires";
    legend[3][legendColumn::kFill] = "not copied";
    TextGrid styles = freshStyles();
    styles[3][styleColumn::kShown] = "";
    copyLegendToStyles(legend, styles);
    EXPECT_EQ(styles[3][styleColumn::kGroup], "C");
    EXPECT_EQ(styles[3][styleColumn::kLegend], "Calcaires");
    EXPECT_EQ(styles[3][styleColumn::kBorder], "");
    EXPECT_EQ(styles[3][styleColumn::kShown], "");
    EXPECT_EQ(styles[0][styleColumn::kGroup], "Gr.");

    styles[5][styleColumn::kLegend] = "Granites";
    styles[5][styleColumn::kGroup] = "G";
    copyStylesToLegend(styles, legend);
    EXPECT_EQ(legend[5][legendColumn::kLegend], "Granites");
    EXPECT_EQ(legend[5][legendColumn::kGroup], "5");
    EXPECT_EQ(legend[3][legendColumn::kLegend], "Calcaires");
    EXPECT_EQ(legend[0][legendColumn::kLegend], "Légende");
}

// The copies cope with tables of unequal shape. Only rows present in both tables are touched. A
// row too short for the copied column is widened, so the one-cell style row 2 ends with three
// cells. An empty target gains no rows.
TEST(GroupStyle, SynchronisationSurvivesShortTables)
{
    TextGrid legend = makeGrid(4, 2); // a truncated legend
    legend[1] = {"1", "A"};
    legend[3] = {"3", "C"};
    TextGrid styles = freshStyles();
    styles[2].resize(1); // a row with one cell
    copyLegendToStyles(legend, styles);
    EXPECT_EQ(styles[1][styleColumn::kLegend], "A");
    EXPECT_EQ(styles[3][styleColumn::kLegend], "C");
    ASSERT_EQ(styles[2].size(), 3u);
    // The legend has rows 0 to 3 only, so style row 4 keeps its default group "4".
    EXPECT_EQ(styles[4][styleColumn::kGroup], "4"); // beyond the legend: untouched

    TextGrid target = makeGrid(3, 10);
    copyStyleRows(freshStyles(), target);
    // The target has only rows 0 to 2. Row 2 receives the default polygon of group 2, 2 + 2 = 4
    // vertices.
    EXPECT_EQ(target[2][styleColumn::kPolygon], "4");
    TextGrid empty;
    copyStyleRows(freshStyles(), empty);
    copyStylesToLegend(empty, legend);
    EXPECT_TRUE(empty.empty());
}

// toggleStyleFlag changes only the "Affiche", tilted, filled and cross cells. Blank text, spaces
// included, becomes "x" and any other text becomes empty, returning true. Other columns, header
// row 0, rows past 30 and columns 10 or -1 leave the table as it is and return false.
TEST(GroupStyle, DoubleClickTogglesOnlyTheFlagColumns)
{
    struct Case {
        int column;
        const char* before;
        const char* after;
        bool changed;
    };
    const Case cases[] = {
        {styleColumn::kShown, "x", "", true},    {styleColumn::kTilted, "", "x", true},
        {styleColumn::kFilled, "  ", "x", true}, {styleColumn::kCross, "oui", "", true},
        {styleColumn::kSize, "9", "9", false},   {styleColumn::kLegend, "", "", false},
        {styleColumn::kGroup, "4", "4", false},
    };
    for (const Case& c : cases) {
        TextGrid styles = freshStyles();
        styles[4][static_cast<size_t>(c.column)] = c.before;
        EXPECT_EQ(toggleStyleFlag(styles, 4, c.column), c.changed) << c.column;
        EXPECT_EQ(styles[4][static_cast<size_t>(c.column)], c.after) << c.column;
    }
    TextGrid styles = freshStyles();
    // Row 30 is the last group row, and two toggles bring its "x" back.
    EXPECT_TRUE(toggleStyleFlag(styles, 30, styleColumn::kShown));
    EXPECT_TRUE(toggleStyleFlag(styles, 30, styleColumn::kShown));
    EXPECT_EQ(styles[30][styleColumn::kShown], "x");
    EXPECT_FALSE(toggleStyleFlag(styles, 0, styleColumn::kShown)); // header
    EXPECT_EQ(styles[0][styleColumn::kShown], "Affiche");
    EXPECT_FALSE(toggleStyleFlag(styles, 31, styleColumn::kShown));
    EXPECT_FALSE(toggleStyleFlag(styles, 3, 10));
    EXPECT_FALSE(toggleStyleFlag(styles, 3, -1));
}

// The flag columns are recognised by the header text in row 0 rather than by position. Once the
// "Affiche" and size headers are swapped, the size column toggles and the "Affiche" column no
// longer does.
TEST(GroupStyle, FlagColumnsAreFoundByTheirHeaders)
{
    TextGrid styles = freshStyles();
    std::swap(styles[0][styleColumn::kShown], styles[0][styleColumn::kSize]);
    styles[2][styleColumn::kSize] = "";
    EXPECT_TRUE(toggleStyleFlag(styles, 2, styleColumn::kSize));
    EXPECT_EQ(styles[2][styleColumn::kSize], "x");
    EXPECT_FALSE(toggleStyleFlag(styles, 2, styleColumn::kShown));
}

// copyStyleCellDown copies one cell into every group row below it through row 30 and returns how
// many cells it wrote. Rows above are left alone.
TEST(GroupStyle, CopyDownOfACell)
{
    TextGrid styles = freshStyles();
    styles[28][styleColumn::kSize] = "15";
    // From row 28 only rows 29 and 30 remain, hence 2.
    EXPECT_EQ(copyStyleCellDown(styles, 28, styleColumn::kSize), 2);
    EXPECT_EQ(styles[29][styleColumn::kSize], "15");
    EXPECT_EQ(styles[30][styleColumn::kSize], "15");
    EXPECT_EQ(styles[27][styleColumn::kSize], "9");
    // Row 30 has no row below it, and header row 0 and column 12 are refused; all three give 0.
    EXPECT_EQ(copyStyleCellDown(styles, 30, styleColumn::kSize), 0);
    EXPECT_EQ(copyStyleCellDown(styles, 0, styleColumn::kSize), 0);
    EXPECT_EQ(copyStyleCellDown(styles, 5, 12), 0);
    EXPECT_EQ(styles[1][styleColumn::kSize], "9");
}

TEST(GroupStyle, CopyDownSubjectAndKind)
{
    // Empty or blank text becomes "< > ", and any other text comes back unchanged, leading space
    // included.
    EXPECT_EQ(copyDownSubject(""), "< > ");
    EXPECT_EQ(copyDownSubject("   "), "< > ");
    EXPECT_EQ(copyDownSubject(" Calcaires"), " Calcaires");

    const TextGrid styles = freshStyles();
    // With the flag set, the group column copies the fill colour and the border column the border
    // colour. Without the flag, and for any other column including 40, the copy moves cell text.
    EXPECT_EQ(styleCopyOf(styles, styleColumn::kGroup, true), StyleCopy::FillColour);
    EXPECT_EQ(styleCopyOf(styles, styleColumn::kBorder, true), StyleCopy::BorderColour);
    EXPECT_EQ(styleCopyOf(styles, styleColumn::kGroup, false), StyleCopy::CellText);
    EXPECT_EQ(styleCopyOf(styles, styleColumn::kLegend, true), StyleCopy::CellText);
    EXPECT_EQ(styleCopyOf(styles, 40, true), StyleCopy::CellText);
}

// copyColourDown copies the fill or border of one colour entry into every later entry and returns
// how many it wrote. The default list runs to entry 30, so entry 28 writes 2 and entry 1 writes
// 29. Entry 30 has nothing after it, and 0, 31 and -1 write nothing.
TEST(GroupStyle, CopyDownOfAColour)
{
    struct Case {
        int entry;
        ColourPart part;
        int written;
    };
    const Case cases[] = {{28, ColourPart::Fill, 2},  {28, ColourPart::Border, 2},
                          {1, ColourPart::Fill, 29},  {30, ColourPart::Fill, 0},
                          {0, ColourPart::Fill, 0},   {31, ColourPart::Border, 0},
                          {-1, ColourPart::Border, 0}};
    for (const Case& c : cases) {
        auto colours = Document::defaultGroupColours();
        const auto before = colours;
        EXPECT_EQ(copyColourDown(colours, c.entry, c.part), c.written) << c.entry;
        for (size_t k = 0; k < colours.size(); ++k) {
            // An entry changes only when something was written and it lies after the source entry.
            const bool copied = c.written > 0 && k > static_cast<size_t>(c.entry);
            const GroupColour& source = before[copied ? static_cast<size_t>(c.entry) : k];
            const bool fill = c.part == ColourPart::Fill;
            // Only the chosen part moves; the other part of every entry keeps its earlier value.
            EXPECT_EQ(colours[k].fill, fill ? source.fill : before[k].fill) << c.entry << "/" << k;
            EXPECT_EQ(colours[k].border, fill ? before[k].border : source.border)
                << c.entry << "/" << k;
        }
    }
}

} // namespace
} // namespace vsq::engine

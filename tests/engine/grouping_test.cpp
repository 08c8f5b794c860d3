// Assigning groups to analyses, the legend commands and the grouping history.
#include "engine/groups/grouping.h"

#include "engine/groups/group_style.h"
#include "engine/groups/grouping_history.h"
#include "engine/groups/legend_commands.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::engine {
namespace {

using Texts = std::vector<std::string>;

// A table of analyses with the given names, groups and labels (missing ones empty).
AnalysisTable makeTable(const Texts& names, const Texts& groups = {}, const Texts& labels = {})
{
    AnalysisTable table;
    const int count = static_cast<int>(names.size());
    // Row 0 holds the headers, so n analyses need n + 1 rows.
    table.setRowCount(count + 1);
    table.setAnalysisCount(count);
    // Columns are found by their header names, so the helper follows wherever the table places
    // them.
    const int name = table.findColumn(header::name);
    const int group = table.findColumn(header::group);
    const int label = table.findColumn(header::label);
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(i);
        table.setCell(i + 1, name, names[k]);
        // A shorter group or label list leaves the remaining analyses with the cells of a new
        // table.
        if (k < groups.size())
            table.setCell(i + 1, group, groups[k]);
        if (k < labels.size())
            table.setCell(i + 1, label, labels[k]);
    }
    return table;
}

Texts groupsOf(const AnalysisTable& table)
{
    Texts groups;
    const int column = table.findColumn(header::group);
    // Only rows 1 to analysisCount are read, so rows kept beyond the analysis count are never
    // reported.
    for (int row = 1; row <= table.analysisCount(); ++row)
        groups.emplace_back(table.cell(row, column));
    return groups;
}

// A fresh legend table whose rows 1, 2 ... carry the given legends.
TextGrid legendWith(const Texts& legends)
{
    TextGrid legend = Document::defaultLegendTable();
    // Only the legend column changes, so the group column keeps its default names and legend row k
    // still gives group "k".
    for (size_t i = 0; i < legends.size(); ++i)
        legend[i + 1][legendColumn::kLegend] = legends[i];
    return legend;
}

Texts legendsOf(const TextGrid& legend, int rows = 30)
{
    Texts texts;
    // Reads legend rows 1 to rows; row 0 is the header.
    for (int r = 1; r <= rows; ++r)
        texts.push_back(legend[static_cast<size_t>(r)][legendColumn::kLegend]);
    return texts;
}

// groupColumnOf checks the header at the column's position. Once that header reads "Autre" the
// table has no group column, and -1 comes back.
TEST(Grouping, GroupColumnFollowsTheHeader)
{
    AnalysisTable table = makeTable({"A"});
    const int group = table.findColumn(header::group);
    EXPECT_EQ(groupColumnOf(table), group);
    table.setCell(0, group, "Autre"); // the cached position no longer holds "Groupe"
    EXPECT_EQ(groupColumnOf(table), -1);
}

// toggleGroup puts the group name of legend row legendRow into the analysis's cell. An empty or
// blank cell receives it, a cell holding the same name after trimming is emptied, and any other
// group is replaced. Legend rows outside 1 to 30 change nothing and return false.
TEST(Grouping, ToggleFromTheGrid)
{
    struct Case {
        const char* name;
        const char* before;
        int legendRow;
        const char* after;
        bool changed;
    };
    const Case cases[] = {
        {"empty cell receives the current group", "", 3, "3", true},
        {"same group is emptied", "3", 3, "", true},
        {"same group with spaces is emptied", " 3 ", 3, "", true},
        {"other group is replaced", "5", 3, "3", true},
        {"blank cell receives the group", "  ", 3, "3", true},
        {"legend row 0 is the header", "5", 0, "5", false},
        {"legend row beyond 30", "5", 31, "5", false},
    };
    const TextGrid legend = Document::defaultLegendTable();
    for (const Case& c : cases) {
        AnalysisTable table = makeTable({"A"}, {c.before});
        EXPECT_EQ(toggleGroup(table, 1, legend, c.legendRow), c.changed) << c.name;
        EXPECT_EQ(groupsOf(table), Texts{c.after}) << c.name;
    }
}

// Toggling the same legend row twice empties and then refills the cell. Header row 0 and rows past
// the last analysis are refused.
TEST(Grouping, ToggleTwiceRestoresTheGroup)
{
    const TextGrid legend = Document::defaultLegendTable();
    AnalysisTable table = makeTable({"A", "B"}, {"7", "2"});
    ASSERT_TRUE(toggleGroup(table, 1, legend, 7));
    EXPECT_EQ(groupsOf(table), (Texts{"", "2"}));
    ASSERT_TRUE(toggleGroup(table, 1, legend, 7));
    EXPECT_EQ(groupsOf(table), (Texts{"7", "2"}));
    EXPECT_FALSE(toggleGroup(table, 0, legend, 7)); // the header row stays
    EXPECT_EQ(table.cell(0, table.findColumn(header::group)), "Groupe");
    EXPECT_FALSE(toggleGroup(table, 3, legend, 7));
}

// normaliseForGrouping upper-cases plain letters and maps lower-case é, è, ê, ë, à, â, ä, ù and ü
// to their unaccented capitals. Other accented letters, capitals like É among them, stay as
// written.
TEST(Grouping, Normalisation)
{
    struct Case {
        const char* text;
        const char* normalised;
    };
    const Case cases[] = {
        {"éa", "EA"},
        {"èéêë", "EEEE"},
        {"àâä", "AAA"},
        {"ùü", "UU"},
        {"Zoé-1 b", "ZOE-1 B"},
        {"É", "É"},       // upper-case accented letters stay
        {"áîçô", "áîçô"}, // accents outside the list stay
        {"ÿ", "ÿ"},
        {"", ""},
        {"a\xC3", "A\xC3"},           // a truncated sequence stays as it is
        {"\xC3\xC3\xA9", "\xC3\x45"}, // C3 then E
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseForGrouping(c.text), c.normalised) << c.text;
}

// legendPieces splits a legend at commas, trims each piece and drops the empty ones. Tabs and
// quotes inside a piece stay, and a legend without commas is one piece.
TEST(Grouping, LegendPieces)
{
    struct Case {
        const char* legend;
        Texts pieces;
    };
    const Case cases[] = {
        {"D, B,A", {"D", "B", "A"}},
        {" A,,B ", {"A", "B"}},
        {", ,A,", {"A"}},
        {"", {}},
        {" , ", {}},
        {"Source du Lez", {"Source du Lez"}},
        {"a\tb, \"c\"", {"a\tb", "\"c\""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(legendPieces(c.legend), c.pieces) << c.legend;
}

// One automatic-grouping scenario: the analyses with their groups before, the legend rows to
// match, the options, and the groups and the two counts expected after.
struct GroupingCase {
    const char* name;
    Texts names;
    Texts groups; // before
    Texts labels;
    Texts legends; // legend rows 1, 2 ...
    GroupingOptions options;
    Texts expected; // groups after
    int correspondences;
    int modifications;
};

// The defaults ignore letter case, target every analysis, keep the group column and compare names.
GroupingOptions options(Comparison comparison, bool ignoreCase = true,
                        GroupingTarget target = GroupingTarget::All, bool emptyFirst = false,
                        CompareField field = CompareField::Name)
{
    GroupingOptions o;
    o.comparison = comparison;
    o.ignoreCase = ignoreCase;
    o.target = target;
    o.emptyFirst = emptyFirst;
    o.field = field;
    return o;
}

// groupAutomatically walks legend rows 1, 2 ... and writes each row's group name into every
// targeted analysis whose trimmed field matches one of the row's pieces, so a later row overwrites
// an earlier match. Every match counts as a correspondence. In "later rows overwrite earlier
// ones", A matches rows 1 and 3, giving 3 correspondences but only 2 modifications for the two
// analyses.
TEST(Grouping, AutomaticGrouping)
{
    // Ignoring case also normalises accents on both sides, yet "ÉA" stays accented and finds
    // nothing; with case kept, "éa" misses "EA". Prefix needs the piece at the start, so "AFV" and
    // the shorter "F" miss. A blank group counts as none for the targets. The targets are fixed
    // before matching, so the analysis taken by row 1 is still matched by row 2. Emptying first is
    // no modification: 7, 7, 7 becomes 1, "", "" with 1. Names are not split at commas, so "x,y"
    // contains row 3's "x".
    const GroupingCase cases[] = {
        {"several pieces, complete equality",
         {"D", "B", "A", "DA", "b"},
         {},
         {},
         {"", "D, B,A"},
         options(Comparison::Equal, false),
         {"2", "2", "2", "", ""},
         3,
         3},
        {"letter case ignored",
         {"D", "b", "a "},
         {},
         {},
         {"", "D, B,A"},
         options(Comparison::Equal),
         {"2", "2", "2"},
         3,
         3},
        {"accents of the name normalised",
         {"EA", "éa", "Ea", "ÉA"},
         {},
         {},
         {"éa"},
         options(Comparison::Equal),
         {"1", "1", "1", ""},
         3,
         3},
        {"accents of the legend normalised",
         {"éa"},
         {},
         {},
         {"EA"},
         options(Comparison::Equal),
         {"1"},
         1,
         1},
        {"no normalisation without the option",
         {"éa", "EA"},
         {},
         {},
         {"EA"},
         options(Comparison::Equal, false),
         {"", "1"},
         1,
         1},
        {"beginning of the name",
         {"FV12", "fv3", "AFV", "F"},
         {},
         {},
         {"FV"},
         options(Comparison::Prefix),
         {"1", "1", "", ""},
         2,
         2},
        {"legend inside the name",
         {"FV12", "fv3", "AFV", "F"},
         {},
         {},
         {"FV"},
         options(Comparison::Contains),
         {"1", "1", "1", ""},
         3,
         3},
        {"later rows overwrite earlier ones",
         {"A", "B"},
         {},
         {},
         {"A", "", "A,B"},
         options(Comparison::Equal),
         {"3", "3"},
         3,
         2},
        {"matches writing the same group are no modification",
         {"A", "B", "C"},
         {"2", "2", "9"},
         {},
         {"", "A,B"},
         options(Comparison::Equal),
         {"2", "2", "9"},
         2,
         0},
        {"the column emptied first",
         {"A", "B", "C"},
         {"7", "7", "7"},
         {},
         {"A"},
         options(Comparison::Equal, true, GroupingTarget::All, true),
         {"1", "", ""},
         1,
         1},
        {"only analyses with a group",
         {"A", "A", "A"},
         {"5", "", " "},
         {},
         {"A"},
         options(Comparison::Equal, true, GroupingTarget::WithGroup),
         {"1", "", " "},
         1,
         1},
        {"only analyses without a group",
         {"A", "A", "A"},
         {"5", "", " "},
         {},
         {"A"},
         options(Comparison::Equal, true, GroupingTarget::WithoutGroup),
         {"5", "1", "1"},
         2,
         2},
        {"target decided before the matches",
         {"A"},
         {""},
         {},
         {"A", "A"},
         options(Comparison::Equal, true, GroupingTarget::WithoutGroup),
         {"2"},
         2,
         1},
        {"labels compared",
         {"A", "B"},
         {},
         {"Lez", "Vis"},
         {"lez"},
         options(Comparison::Equal, true, GroupingTarget::All, false, CompareField::Label),
         {"1", ""},
         1,
         1},
        {"empty pieces match nothing",
         {"A", ""},
         {},
         {},
         {" , ,"},
         options(Comparison::Prefix),
         {"", ""},
         0,
         0},
        {"names trimmed before comparing",
         {"  Lez  "},
         {},
         {},
         {"Lez"},
         options(Comparison::Equal),
         {"1"},
         1,
         1},
        {"hostile texts",
         {"\xC3", "A\tB", "\"", "x,y"},
         {},
         {},
         {"\xC3,\"", "A\tB", "x"},
         options(Comparison::Contains),
         {"1", "2", "1", "3"},
         4,
         4},
    };
    for (const GroupingCase& c : cases) {
        AnalysisTable table = makeTable(c.names, c.groups, c.labels);
        GroupingHistory history;
        const GroupingOutcome outcome =
            groupAutomatically(table, legendWith(c.legends), c.options, history);
        EXPECT_EQ(groupsOf(table), c.expected) << c.name;
        EXPECT_EQ(outcome.correspondences, c.correspondences) << c.name;
        EXPECT_EQ(outcome.modifications, c.modifications) << c.name;
        // A snapshot is taken on every run, even one with no match.
        EXPECT_TRUE(history.hasSnapshot()) << c.name;
    }
}

TEST(Grouping, AutomaticGroupingMessage)
{
    GroupingOutcome outcome;
    outcome.correspondences = 12;
    outcome.modifications = 3;
    // The message keeps two spaces on each side of "correspondances", and the expected text must
    // match it character for character.
    EXPECT_EQ(outcome.message(), "12  correspondances  trouvées et 3 modifications effectuées");
}

// undoGrouping writes the snapshot back and returns how many group cells it changed. A goes from 1
// to 4 and C from 1 to "" while B already holds 5, hence 2. Without a snapshot it returns 0.
TEST(Grouping, UndoRestoresTheSnapshotOfTheLastGrouping)
{
    AnalysisTable table = makeTable({"A", "B", "C"}, {"4", "5", ""});
    GroupingHistory history;
    EXPECT_EQ(undoGrouping(table, history), 0); // nothing taken yet
    groupAutomatically(table, legendWith({"A,C"}), options(Comparison::Equal), history);
    EXPECT_EQ(groupsOf(table), (Texts{"1", "5", "1"}));
    EXPECT_EQ(undoGrouping(table, history), 2);
    EXPECT_EQ(groupsOf(table), (Texts{"4", "5", ""}));
    table.setCell(2, table.findColumn(header::group), "8");
    // The snapshot survives an undo, so a second undo restores B from 8 to 5 and returns 1.
    EXPECT_EQ(undoGrouping(table, history), 1); // undo keeps the snapshot
    EXPECT_EQ(groupsOf(table), (Texts{"4", "5", ""}));
}

// The snapshot is taken after the column is emptied, so undo brings back the empty column rather
// than 4, 5, 6.
TEST(Grouping, UndoAfterEmptyingRestoresTheEmptiedColumn)
{
    AnalysisTable table = makeTable({"A", "B", "C"}, {"4", "5", "6"});
    GroupingHistory history;
    groupAutomatically(table, legendWith({"A"}),
                       options(Comparison::Equal, true, GroupingTarget::All, true), history);
    EXPECT_EQ(groupsOf(table), (Texts{"1", "", ""}));
    undoGrouping(table, history);
    EXPECT_EQ(groupsOf(table), (Texts{"", "", ""}));
}

// Undo restores only the analyses counted both when the snapshot was taken and now. The third
// analysis, added later, keeps "9", and after shrinking to one analysis only row 1 is restored.
TEST(Grouping, UndoReachesOnlyTheAnalysesOfBothTimes)
{
    AnalysisTable table = makeTable({"A", "B"}, {"1", "2"});
    GroupingHistory history;
    clearGroups(table, history);
    table.setRowCount(4);
    table.setAnalysisCount(3);
    const int group = table.findColumn(header::group);
    table.setCell(3, group, "9"); // added after the snapshot
    EXPECT_EQ(undoGrouping(table, history), 2);
    EXPECT_EQ(groupsOf(table), (Texts{"1", "2", "9"}));

    table.setAnalysisCount(1); // analyses removed since
    table.setCell(1, group, "");
    EXPECT_EQ(undoGrouping(table, history), 1);
    EXPECT_EQ(table.cell(1, group), "1");
}

// clearGroups snapshots the column as it stands, spaces included, then empties it. It returns 2
// for the two cells that held text; B's empty cell does not count.
TEST(Grouping, ClearTakesTheSnapshotThenEmpties)
{
    AnalysisTable table = makeTable({"A", "B", "C"}, {"4", "", " 6"});
    GroupingHistory history;
    EXPECT_EQ(clearGroups(table, history), 2);
    EXPECT_EQ(groupsOf(table), (Texts{"", "", ""}));
    EXPECT_EQ(history.groups(), (Texts{"4", "", " 6"}));
    undoGrouping(table, history);
    EXPECT_EQ(groupsOf(table), (Texts{"4", "", " 6"}));
}

// generateLegends counts the trimmed values of the chosen field, comparing without letter case,
// keeping the first form met and skipping empty values. It writes the values met at least minimum
// times into legend rows 1, 2 ... in order of first appearance and returns how many it wrote. With
// minimum 2, A and C each appear twice while B appears once, giving A, C.
TEST(Grouping, LegendGenerationKeepsValuesMetAtLeastTheMinimum)
{
    struct Case {
        const char* name;
        Texts names;
        int minimum;
        Texts legends; // rows 1, 2 ... after; the others empty
    };
    const Case cases[] = {
        {"minimum 2", {"A", "B", "A", "C", "C"}, 2, {"A", "C"}},
        {"minimum 1 keeps the order of first appearance", {"B", "A", "B"}, 1, {"B", "A"}},
        {"letter case ignored, first form kept", {"lez", "LEZ", "Vis"}, 2, {"lez"}},
        {"accented letters compared without case", {"Étang", "étang"}, 2, {"Étang"}},
        {"names trimmed", {" A", "A  "}, 2, {"A"}},
        {"empty names skipped", {"", " ", "", "A"}, 1, {"A"}},
        {"nothing reaches the minimum", {"A", "B"}, 3, {}},
        {"minimum 0", {"A"}, 0, {"A"}},
    };
    for (const Case& c : cases) {
        const AnalysisTable table = makeTable(c.names);
        // Every row starts as "old", so the expectation shows the rows from the current row (here
        // 1) emptied before writing.
        TextGrid legend = legendWith(Texts(30, "old"));
        const LegendGeneration generation =
            generateLegends(table, CompareField::Name, c.minimum, legend, 1);
        Texts expected = c.legends;
        expected.resize(30);
        EXPECT_EQ(legendsOf(legend), expected) << c.name;
        EXPECT_EQ(generation.written, static_cast<int>(c.legends.size())) << c.name;
    }
}

TEST(Grouping, LegendGenerationMessage)
{
    const AnalysisTable table = makeTable({"A", "B", "A", "C", "C"});
    TextGrid legend = legendWith({});
    const LegendGeneration generation = generateLegends(table, CompareField::Name, 2, legend, 1);
    EXPECT_EQ(generation.message(), "2 groupes générés, composés au minimum de 2 échantillons");
    // Only the legend table is written; the analyses keep their groups.
    EXPECT_EQ(groupsOf(table), (Texts{"", "", "", "", ""})); // no group changes
}

// Only the first 30 distinct values are counted. Names n1 to n30 fill them, so "x" is ignored
// despite three occurrences, and only n1 reaches the minimum of 2, with its second occurrence.
TEST(Grouping, LegendGenerationCountsTheFirstThirtyValuesOnly)
{
    Texts names;
    for (int i = 1; i <= 30; ++i)
        names.push_back("n" + std::to_string(i));
    names.insert(names.end(), {"x", "x", "x", "n1"});
    const AnalysisTable table = makeTable(names);
    TextGrid legend = legendWith({});
    const LegendGeneration generation = generateLegends(table, CompareField::Name, 2, legend, 1);
    EXPECT_EQ(generation.written, 1); // "x" is the 31st value: not counted
    EXPECT_EQ(legend[1][legendColumn::kLegend], "n1");
    EXPECT_EQ(legend[2][legendColumn::kLegend], "");

    // Forty values met twice each still write only 30 legends, s1 to s30.
    Texts many;
    for (int i = 1; i <= 40; ++i)
        many.insert(many.end(), 2, "s" + std::to_string(i));
    TextGrid full = legendWith({});
    const LegendGeneration capped =
        generateLegends(makeTable(many), CompareField::Name, 2, full, 1);
    EXPECT_EQ(capped.written, 30);
    EXPECT_EQ(full[30][legendColumn::kLegend], "s30");
}

// Rows from the current row 5 onward are emptied while the result is written from row 1, so rows 2
// to 4 keep their old legends.
TEST(Grouping, LegendGenerationEmptiesFromTheCurrentRowAndWritesFromRowOne)
{
    const AnalysisTable table = makeTable({"A", "B"}, {}, {"Lez", "Lez"});
    TextGrid legend = legendWith({"L1", "L2", "L3", "L4", "L5", "L6"});
    const LegendGeneration generation = generateLegends(table, CompareField::Label, 2, legend, 5);
    EXPECT_EQ(generation.written, 1);
    EXPECT_EQ(legendsOf(legend, 7), (Texts{"Lez", "L2", "L3", "L4", "", "", ""}));
}

// oneGroupPerSample writes each analysis's field value into legend row i and legend row i's group
// into that analysis, replacing any group held before. Rows past the last analysis keep their
// legends ("w"), and at most 30 analyses are handled.
TEST(Grouping, OneGroupPerSample)
{
    AnalysisTable table = makeTable({"A", "B", "C"}, {"9", "", "9"}, {"la", "lb", "lc"});
    TextGrid legend = legendWith({"x", "y", "z", "w"});
    EXPECT_EQ(oneGroupPerSample(table, CompareField::Label, legend), 3);
    EXPECT_EQ(legendsOf(legend, 4), (Texts{"la", "lb", "lc", "w"}));
    EXPECT_EQ(groupsOf(table), (Texts{"1", "2", "3"}));

    Texts names;
    for (int i = 1; i <= 35; ++i)
        names.push_back("s" + std::to_string(i));
    AnalysisTable large = makeTable(names);
    TextGrid full = legendWith({});
    EXPECT_EQ(oneGroupPerSample(large, CompareField::Name, full), 30);
    EXPECT_EQ(full[30][legendColumn::kLegend], "s30");
    // Analysis 30 gets group "30", and analysis 31 gets none.
    EXPECT_EQ(groupsOf(large)[29], "30");
    EXPECT_EQ(groupsOf(large)[30], "");
}

// assignCyclically gives the analyses from fromRow onward the group names of legend rows 1 to
// groupCount in turn and returns how many cells it wrote. From row 2 with three groups, analyses 2
// to 7 get 1, 2, 3, 1, 2, 3, so 6. Row 0 starts at analysis 1. A count of zero or less, or a start
// past the last analysis, writes nothing.
TEST(Grouping, CyclicAssignment)
{
    struct Case {
        const char* name;
        int fromRow;
        int groupCount;
        Texts expected;
        int written;
    };
    const Case cases[] = {
        {"three groups from row 2", 2, 3, {"x", "1", "2", "3", "1", "2", "3"}, 6},
        {"one group", 6, 1, {"x", "x", "x", "x", "x", "1", "1"}, 2},
        {"row 0 starts at the first analysis", 0, 2, {"1", "2", "1", "2", "1", "2", "1"}, 7},
        {"no group", 1, 0, {"x", "x", "x", "x", "x", "x", "x"}, 0},
        {"negative count", 1, -4, {"x", "x", "x", "x", "x", "x", "x"}, 0},
        {"beyond the last analysis", 9, 3, {"x", "x", "x", "x", "x", "x", "x"}, 0},
    };
    // The names come from the group column, so analyses receive "1", "2" and "3" rather than the
    // legend texts "a", "b" and "c".
    const TextGrid legend = legendWith({"a", "b", "c"});
    for (const Case& c : cases) {
        AnalysisTable table = makeTable(Texts(7, "n"), Texts(7, "x"));
        EXPECT_EQ(assignCyclically(table, legend, c.fromRow, c.groupCount), c.written) << c.name;
        EXPECT_EQ(groupsOf(table), c.expected) << c.name;
    }
}

// A renamed group cell is used as written, and a count above 30 behaves as 30: analysis 30 gets
// "30" and analysis 31 starts again at "1".
TEST(Grouping, CyclicAssignmentUsesTheLegendGroupNamesUpToThirty)
{
    TextGrid legend = legendWith({});
    legend[2][legendColumn::kGroup] = "B";
    AnalysisTable table = makeTable(Texts(3, "n"));
    EXPECT_EQ(assignCyclically(table, legend, 1, 2), 3);
    EXPECT_EQ(groupsOf(table), (Texts{"1", "B", "1"}));

    AnalysisTable large = makeTable(Texts(32, "n"));
    EXPECT_EQ(assignCyclically(large, legend, 1, 45), 32);
    EXPECT_EQ(groupsOf(large)[29], "30");
    EXPECT_EQ(groupsOf(large)[30], "1");
}

TEST(Grouping, CountLegends)
{
    // countLegends counts legend rows whose text is not blank, so " " does not count.
    EXPECT_EQ(countLegends(legendWith({})), 0);
    EXPECT_EQ(countLegends(legendWith({"a", "", " ", "b"})), 2);
    EXPECT_EQ(countLegends(legendWith(Texts(30, "z"))), 30);
}

// Analyses missing any of Ca, Mg, Na, K, HCO3, Cl or SO4 lose their group, a blank cell counting
// as missing. When the second argument is true, nothing is reported or changed. The missing list
// runs by ion, then by row, so row 5's Ca comes first. emptiedGroups is 3 because row 5 had no
// group to empty.
TEST(Grouping, IncompleteAnalysesLoseTheirGroup)
{
    AnalysisTable table = makeTable({"complete", "no K", "no HCO3 nor Cl", "blank SO4", "none"},
                                    {"1", "2", "3", "4", ""});
    const char* ions[] = {"Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4"};
    for (int row = 1; row <= 5; ++row)
        for (const char* ion : ions)
            table.setCell(row, table.findColumn(ion), "  12.5 | 0.6 | 0.9 | 0.5");
    table.setCell(2, table.findColumn("K"), "");
    table.setCell(3, table.findColumn("HCO3"), "");
    table.setCell(3, table.findColumn("Cl"), "");
    table.setCell(4, table.findColumn("SO4"), " ");
    table.setCell(5, table.findColumn("Ca"), "");

    AnalysisTable kept = table;
    EXPECT_TRUE(emptyGroupsOfIncompleteAnalyses(kept, true).missing.empty());
    EXPECT_EQ(groupsOf(kept), groupsOf(table));

    const IncompleteAnalyses result = emptyGroupsOfIncompleteAnalyses(table, false);
    EXPECT_EQ(groupsOf(table), (Texts{"1", "", "", "", ""}));
    EXPECT_EQ(result.emptiedGroups, 3);
    ASSERT_EQ(result.missing.size(), 5u);
    const std::pair<int, std::string_view> expected[] = {
        {5, "Ca"}, {2, "K"}, {3, "HCO3"}, {3, "Cl"}, {4, "SO4"}};
    for (size_t i = 0; i < result.missing.size(); ++i) {
        EXPECT_EQ(result.missing[i].row, expected[i].first) << i;
        EXPECT_EQ(result.missing[i].column, expected[i].second) << i;
    }
}

// Starting at row 2 checks only the second analysis, so the first keeps group 1 despite its empty
// K. Once the K header is renamed, the empty column is no longer required and both groups stay.
TEST(Grouping, IncompleteAnalysesFromAGivenRowAndWithoutAColumn)
{
    AnalysisTable table = makeTable({"a", "b"}, {"1", "2"});
    const char* ions[] = {"Ca", "Mg", "Na", "HCO3", "Cl", "SO4"};
    for (int row = 1; row <= 2; ++row)
        for (const char* ion : ions)
            table.setCell(row, table.findColumn(ion), "1");
    // "K" is empty everywhere: only the analyses from row 2 are tested.
    const IncompleteAnalyses fromTwo = emptyGroupsOfIncompleteAnalyses(table, false, 2);
    EXPECT_EQ(groupsOf(table), (Texts{"1", ""}));
    EXPECT_EQ(fromTwo.emptiedGroups, 1);

    table.setCell(0, table.findColumn("K"), "K_lab"); // a table without "K"
    table.setCell(2, table.findColumn(header::group), "2");
    EXPECT_TRUE(emptyGroupsOfIncompleteAnalyses(table, false).missing.empty());
    EXPECT_EQ(groupsOf(table), (Texts{"1", "2"}));
}

// eraseLegends empties the legend texts from the current row through row 30 and returns how many
// rows it covered: from 28 that is 3, from 0 all 30, from 31 none. Group names stay.
TEST(LegendCommands, EraseFromTheCurrentRow)
{
    TextGrid legend = legendWith(Texts(30, "z"));
    EXPECT_EQ(eraseLegends(legend, 28), 3);
    Texts expected(27, "z");
    expected.resize(30);
    EXPECT_EQ(legendsOf(legend), expected);
    EXPECT_EQ(eraseLegends(legend, 0), 30);
    EXPECT_EQ(legendsOf(legend), Texts(30));
    EXPECT_EQ(legend[5][legendColumn::kGroup], "5");
    EXPECT_EQ(eraseLegends(legend, 31), 0);
}

// legendsAsText writes rows 1 to 30 one per line, each ended by "\n", and stops at the first two
// empty legends in a row, blank ones included; "C" after the double gap is therefore lost. A
// single empty row gives an empty line, but an empty row 30 adds nothing.
TEST(LegendCommands, CopyStopsAtTwoEmptyLegends)
{
    struct Case {
        const char* name;
        Texts legends;
        const char* text;
    };
    Texts all(30);
    for (int i = 0; i < 30; ++i)
        all[static_cast<size_t>(i)] = std::to_string(i + 1);
    Texts lastEmpty = all;
    lastEmpty[29] = "";
    Texts hole = all;
    hole[28] = "";
    std::string allText, lastEmptyText, holeText;
    for (int i = 1; i <= 30; ++i) {
        allText += std::to_string(i) + "\n";
        if (i < 30)
            lastEmptyText += std::to_string(i) + "\n";
        holeText += (i == 29 ? std::string() : std::to_string(i)) + "\n";
    }
    const Case cases[] = {
        {"single empty legend gives an empty line", {"A", "", "B", "", "", "C"}, "A\n\nB\n"},
        {"nothing", {}, ""},
        {"blank legends count as empty", {"A", " ", "  ", "B"}, "A\n"},
        {"row 1 empty, row 2 not", {"", "B"}, "\nB\n"},
        {"all thirty", all, allText.c_str()},
        {"row 30 empty", lastEmpty, lastEmptyText.c_str()},
        {"row 29 empty, row 30 not", hole, holeText.c_str()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(legendsAsText(legendWith(c.legends)), c.text) << c.name;

    // A longer table (a damaged file): row 31 is no group and never makes row 30 a line.
    TextGrid longer = legendWith(lastEmpty);
    longer.push_back({"31", "beyond"});
    EXPECT_EQ(legendsAsText(longer), lastEmptyText);
}

// textLines splits at "\r\n", "\r" or "\n". A final line ending adds no empty line, empty text
// gives no line, and tabs stay inside a line.
TEST(LegendCommands, TextLines)
{
    struct Case {
        const char* text;
        Texts lines;
    };
    const Case cases[] = {
        {"a\r\nb\rc\n", {"a", "b", "c"}}, {"a\n\nb", {"a", "", "b"}}, {"", {}}, {"\n", {""}},
        {"\r\n\r\n", {"", ""}},           {"a\tb", {"a\tb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textLines(c.text), c.lines) << c.text;
}

// pasteLegends writes one line per row from the current row, here rows 29 and 30, drops "c" beyond
// row 30 and returns 2. Group cells are left alone, and empty text writes nothing.
TEST(LegendCommands, PasteFromTheCurrentRowDropsLinesBeyondThirty)
{
    TextGrid legend = legendWith(Texts(30, "z"));
    EXPECT_EQ(pasteLegends(legend, "a\r\nb\r\nc\r\n", 29), 2);
    EXPECT_EQ(legend[28][legendColumn::kLegend], "z");
    EXPECT_EQ(legend[29][legendColumn::kLegend], "a");
    EXPECT_EQ(legend[30][legendColumn::kLegend], "b");
    EXPECT_EQ(legend[29][legendColumn::kGroup], "29");
    EXPECT_EQ(pasteLegends(legend, "", 1), 0);
    EXPECT_EQ(legend[1][legendColumn::kLegend], "z");
}

// The empty legend of row 2 travels as an empty line and comes back empty, and commas and quotes
// survive, so all four rows return.
TEST(LegendCommands, CopyThenPasteGivesTheLegendsBack)
{
    const TextGrid source = legendWith({"Lez", "", "Vis, Cent Fonts", "é\"à"});
    TextGrid target = legendWith({});
    EXPECT_EQ(pasteLegends(target, legendsAsText(source), 1), 4);
    EXPECT_EQ(legendsOf(target), legendsOf(source));
}

// sortLegends takes the non-blank legends from the current row on and trims them. It sorts them
// ignoring letter case and accents, keeping equal keys in their former order. It writes them back
// from that row with the gaps closed and returns their count. Rows above stay, and a tab-only
// legend is dropped as blank.
TEST(LegendCommands, SortFromTheCurrentRow)
{
    struct Case {
        const char* name;
        Texts legends;
        int fromRow;
        Texts expected; // rows 1, 2 ... ; the others empty
        int sorted;
    };
    const Case cases[] = {
        {"letter case and accents ignored",
         {"b", "A", "Fontaine", "étang", "Zinc", "Eau"},
         1,
         {"A", "b", "Eau", "étang", "Fontaine", "Zinc"},
         6},
        {"empty rows closed up and legends trimmed",
         {" c ", "", "a", "", "B"},
         1,
         {"a", "B", "c"},
         3},
        {"legends above the current row stay", {"X", "Y", "b", "a"}, 3, {"X", "Y", "a", "b"}, 2},
        {"equal keys keep their order", {"ab", "AB", "Ab"}, 1, {"ab", "AB", "Ab"}, 3},
        {"nothing to sort", {}, 1, {}, 0},
        {"hostile texts", {"\xC3", "\t", "a\xC3"}, 1, {"a\xC3", "\xC3"}, 2},
    };
    for (const Case& c : cases) {
        TextGrid legend = legendWith(c.legends);
        EXPECT_EQ(sortLegends(legend, c.fromRow), c.sorted) << c.name;
        Texts expected = c.expected;
        expected.resize(30);
        EXPECT_EQ(legendsOf(legend), expected) << c.name;
        // Group names do not move with the sorted legends.
        EXPECT_EQ(legend[3][legendColumn::kGroup], "3") << c.name;
    }
}

// copyLegendDown copies one legend into every row below through row 30, 28 rows from row 2. Row
// 30, header row 0 and row 31 write nothing.
TEST(LegendCommands, CopyDownOfALegend)
{
    TextGrid legend = legendWith({"a", "b", "c"});
    EXPECT_EQ(copyLegendDown(legend, 2), 28);
    EXPECT_EQ(legend[1][legendColumn::kLegend], "a");
    for (int r = 2; r <= 30; ++r)
        EXPECT_EQ(legend[static_cast<size_t>(r)][legendColumn::kLegend], "b") << r;
    EXPECT_EQ(copyLegendDown(legend, 30), 0);
    EXPECT_EQ(copyLegendDown(legend, 0), 0);
    EXPECT_EQ(copyLegendDown(legend, 31), 0);
}

} // namespace
} // namespace vsq::engine

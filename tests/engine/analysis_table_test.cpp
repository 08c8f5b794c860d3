// The analysis table: canonical columns, column lookup, auto-create and the value readers.
#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/feedback.h"
#include "engine/species_table.h"

#include "tests/support/numbers.h"

#include <gtest/gtest.h>

namespace vsq::engine {
namespace {

// Records the questions asked and answers with a fixed letter.
class AnsweringFeedback : public Feedback {
public:
    // The answer is fixed at construction and returned to every question.
    explicit AnsweringFeedback(Answer answer) : m_answer(answer) {}
    // Only the second message is rendered and kept; the first message and the default answer are
    // ignored, and the buttons string of the last question is stored for checking.
    Answer ask(const Message&, const Message& message, std::string_view buttons,
               Answer) override
    {
        questions.push_back(message.render());
        lastButtons = std::string(buttons);
        return m_answer;
    }
    // Exit requests are counted, so the test can tell the "quit" answer from the "continue" one.
    void requestExit() override { ++exitRequests; }

    std::vector<std::string> questions;
    std::string lastButtons;
    int exitRequests = 0;

private:
    Answer m_answer;
};

TEST(AnalysisTable, InitialisedTableHasTheCanonicalColumnsThenTheExtraOnes)
{
    // The 113 canonical columns plus the two extra headers give 115; the header row plus one empty
    // data row give rowCount 2, while analysisCount stays 0.
    AnalysisTable table({"Bore", "Profondeur"});
    ASSERT_EQ(table.columnCount(), 115);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.analysisCount(), 0);
    struct Case {
        int column;
        std::string_view header;
    };
    // Column 72 is one header that holds tab characters, not four columns.
    const Case cases[] = {{0, "n"},          {1, "Nom"},         {2, "Libellé"},
                          {4, "Groupe"},     {12, "TDS"},        {13, "T°C"},
                          {18, "cC±%"},      {22, "Bal=0% si HCO3="}, {28, "Ca"},
                          {40, "H3O+"},      {41, "HCO3"},       {56, "SiO2"},
                          {70, "dureté[°THf]"}, {72, "Ryznar\tR-tendance\tLangelier\tL-tendance"},
                          {97, "pCO2 éq.[atm]"}, {112, "FI"},     {113, "Bore"},
                          {114, "Profondeur"}};
    for (const Case& c : cases)
        EXPECT_EQ(table.cell(0, c.column), c.header) << "column " << c.column;
    for (int c = 0; c < table.columnCount(); ++c)
        EXPECT_TRUE(table.cell(1, c).empty());
    // The group, balance and deviation columns are fixed indices in the canonical layout; the
    // deviation column is the "cC±%" header at 18.
    EXPECT_EQ(table.groupColumn(), 4);
    EXPECT_EQ(table.balanceColumn(), 24);
    EXPECT_EQ(table.deviationColumn(), 18);
}

TEST(AnalysisTable, ConvertedIonsRunFromCaToSiO2)
{
    EXPECT_TRUE(isConvertedIon("Ca"));
    EXPECT_TRUE(isConvertedIon("NO3"));
    EXPECT_TRUE(isConvertedIon("SiO2"));
    EXPECT_FALSE(isConvertedIon("H4SiO4"));
    EXPECT_FALSE(isConvertedIon("pH"));
    EXPECT_FALSE(isConvertedIon("Anions[meq]"));
    // Bore lies outside the canonical set and is classed as Input.
    EXPECT_EQ(columnKind("pH"), ColumnKind::Measured);
    EXPECT_EQ(columnKind("cCALC"), ColumnKind::Calculated);
    EXPECT_EQ(columnKind("Bore"), ColumnKind::Input);
}

TEST(AnalysisTable, LookupTrimsComparesExactlyAndTakesTheLastMatch)
{
    AnalysisTable table;
    // The stored header keeps its spaces, yet lookup trims both sides and still finds it; matching
    // is case sensitive, and an empty or blank query gives -1.
    table.setCell(0, 28, " Ca ");
    EXPECT_EQ(table.findColumn("Ca"), 28);
    EXPECT_EQ(table.findColumn("  Ca"), 28);
    EXPECT_EQ(table.findColumn("ca"), -1);
    EXPECT_EQ(table.findColumn(""), -1);
    EXPECT_EQ(table.findColumn("   "), -1);
    // With two "Ca" headers, the later column, 100, is returned.
    table.setCell(0, 100, "Ca");
    EXPECT_EQ(table.findColumn("Ca"), 100);
    EXPECT_TRUE(table.columnExists("Ca"));
    EXPECT_FALSE(table.columnExists("Calcium"));
    EXPECT_EQ(table.findColumn("Ryznar\tR-tendance\tLangelier\tL-tendance"), 72);
}

TEST(AnalysisTable, AutoCreateFillsTheFirstEmptyHeaderThenAppends)
{
    AnalysisTable table;
    table.setAutoCreate(true);
    // A header of spaces only counts as empty. Columns 0 to 112 all hold canonical headers, so
    // column 50 is the first blank one and "Bore" takes it before any column is appended.
    table.setCell(0, 50, "  ");
    EXPECT_EQ(table.column("Bore"), 50);
    EXPECT_EQ(table.cell(0, 50), "Bore");
    const int before = table.columnCount();
    // With no blank header left, the next new name is appended at index columnCount, and every row
    // gains a cell.
    EXPECT_EQ(table.column("Profondeur"), before);
    EXPECT_EQ(table.columnCount(), before + 1);
    EXPECT_EQ(table.cell(0, before), "Profondeur");
    EXPECT_EQ(table.column("Profondeur"), before); // found now, not created twice
    EXPECT_EQ(table.rowTexts(1).size(), static_cast<size_t>(before + 1));
    table.setCell(1, before, "12");
    EXPECT_EQ(table.cell(1, before), "12") << "the new column holds cells in every row";
}

TEST(AnalysisTable, MissingColumnWithoutAutoCreateAsksAndReturnsMinusOne)
{
    struct Case {
        const char* name;
        Answer answer;
        int exits;
    };
    // Both answers return -1 after exactly one question with buttons "ON"; only "No" (quit) also
    // requests exit.
    for (const Case& c : {Case{"continue", Answer::Yes, 0}, Case{"quit", Answer::No, 1}}) {
        AnalysisTable table;
        table.setAutoCreate(false);
        AnsweringFeedback feedback(c.answer);
        EXPECT_EQ(table.column("Bore", &feedback), -1) << c.name;
        ASSERT_EQ(feedback.questions.size(), 1u) << c.name;
        EXPECT_EQ(feedback.lastButtons, "ON");
        EXPECT_EQ(feedback.exitRequests, c.exits) << c.name;
        const std::string& text = feedback.questions.front();
        // rfind at position 0 checks that the question text starts with this exact prefix, which
        // names the column in angle brackets.
        EXPECT_EQ(text.rfind("0- indice_grid  113/13\nLa colonne <Bore> n'existe pas \n", 0), 0u)
            << text;
        EXPECT_NE(text.find(" Continuer = Oui\n Quitter = Non\n\nSolution :1\n"),
                  std::string::npos);
        // The default table has exactly the 113 canonical columns, and neither answer adds one.
        EXPECT_EQ(table.columnCount(), 113) << "nothing created";
        // The -1 from a failed lookup can still be passed as a column index and reads empty.
        EXPECT_TRUE(table.cell(1, -1).empty());
    }
}

// stored is what value() returns; mmol and meq are what valueMmol and valueMeq return through the
// species table.
struct ValueCase {
    const char* name;
    char separator;
    const char* column;
    const char* text;
    long double stored;
    long double mmol;
    long double meq;
};

class ValueReaders : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueReaders, ReadStoredMmolAndMeqThroughTheSpeciesTable)
{
    const ValueCase& c = GetParam();
    AnalysisTable table;
    table.setDecimalSeparator(c.separator);
    const SpeciesTable species;
    const int column = table.findColumn(c.column);
    ASSERT_GE(column, 0);
    table.setCell(1, column, c.text);
    // The value is read both by index and by header name, and both reads must agree.
    EXPECT_TRUE(test::near(table.value(1, column), c.stored, 1e-15L));
    EXPECT_TRUE(test::near(table.value(1, c.column), c.stored, 1e-15L));
    EXPECT_TRUE(test::nearRelative(table.valueMmol(1, column, species), c.mmol, 1e-15L));
    EXPECT_TRUE(test::nearRelative(table.valueMeq(1, column, species), c.meq, 1e-15L));
}

// Ca 80.16 mg/L is 80.16 / 40.08 = 2 mmol and, with charge 2, 4 meq. A comma table also reads a
// point, and "<0,5" reads 0.5 in a point table. A composite cell reads only its first field. SiO2
// with charge zero gives meq equal to mmol, Mn counts charge 4, pH passes through unchanged, and
// empty or "n.a" cells read 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueReaders,
    ::testing::Values(
        ValueCase{"CaPoint", '.', "Ca", "80.16", 80.16L, 2.0L, 4.0L},
        ValueCase{"CaComma", ',', "Ca", "80,16", 80.16L, 2.0L, 4.0L},
        ValueCase{"CaPointTextInCommaTable", ',', "Ca", "80.16", 80.16L, 2.0L, 4.0L},
        ValueCase{"DetectionLimit", '.', "NO3", "<0,5", 0.5L, 0.5L / 62.0049L, 0.5L / 62.0049L},
        ValueCase{"CompositeCell", '.', "SO4", "  96.0576 | 2 | 0.7 | 1.4", 96.0576L, 1.0L, 2.0L},
        ValueCase{"ChargeZeroGivesMmol", '.', "SiO2", "60.0843", 60.0843L, 1.0L, 1.0L},
        ValueCase{"MnChargeFour", '.', "Mn", "54.9", 54.9L, 1.0L, 4.0L},
        ValueCase{"NotASpecies", '.', "pH", "7.2", 7.2L, 7.2L, 7.2L},
        ValueCase{"EmptyCell", '.', "Mg", "", 0.0L, 0.0L, 0.0L},
        ValueCase{"NotANumber", ',', "Na", "n.a", 0.0L, 0.0L, 0.0L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalysisTable, TypedMmolBecomesMgWithTheMolarMass)
{
    AnalysisTable table;
    const SpeciesTable species;
    // A typed 2 in the Ca column converts to 2 × 40.08 = 80.16 mg.
    table.setCell(1, table.findColumn("Ca"), "2");
    table.setCell(1, table.findColumn("pH"), "7");
    EXPECT_TRUE(test::near(table.mmolToMg(1, table.findColumn("Ca"), species), 80.16L, 1e-15L));
    // A column that names no species keeps the typed value.
    EXPECT_TRUE(test::near(table.mmolToMg(1, table.findColumn("pH"), species), 7.0L, 0));
}

TEST(AnalysisTable, RowsInsertAndRemoveKeepTheirWidth)
{
    AnalysisTable table;
    // Four rows are the header plus three analyses; insertRows(2, 1) pushes E2 down to row 3, and
    // the new row gets the full width.
    table.setRowCount(4);
    table.setAnalysisCount(3);
    for (int r = 1; r <= 3; ++r)
        table.setCell(r, 1, "E" + std::to_string(r));
    table.insertRows(2, 1);
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.cell(2, 1), "");
    EXPECT_EQ(table.cell(3, 1), "E2");
    EXPECT_EQ(table.rowTexts(2).size(), static_cast<size_t>(table.columnCount()));
    // Removing rows 1 and 2 drops E1 and the inserted blank row, so E2 and E3 move up to rows 1
    // and 2.
    table.removeRows(1, 2);
    EXPECT_EQ(table.cell(1, 1), "E2");
    EXPECT_EQ(table.cell(2, 1), "E3");
    table.removeRows(0, 1); // the header row is never removed
    EXPECT_EQ(table.cell(0, 1), "Nom");
    // clearData empties the data rows but keeps the header row, as the Ca header at 28 shows.
    table.clearData();
    EXPECT_EQ(table.cell(1, 1), "");
    EXPECT_EQ(table.cell(0, 28), "Ca");
}

// Rows keep their cells in one buffer each; every cell survives column changes and rewrites, and
// a cell rewritten short then long a thousand times leaves the row's buffer bounded.
TEST(AnalysisTable, RowBuffersKeepEveryCellAndReclaimReplacedTexts)
{
    AnalysisTable table;
    table.setRowCount(3);
    const int columns = table.columnCount();
    for (int c = 1; c < columns; ++c) {
        table.setCell(1, c, "r1c" + std::to_string(c));
        // Row 2 cells cycle through lengths 0 to 6, so some cells are empty and others short.
        table.setCell(2, c, std::string(static_cast<size_t>(c % 7), 'x'));
    }
    const size_t stored = table.storedTextBytes();
    // A thousand short/long rewrites of one cell: the row buffer may hold at most 1.5 × its live
    // bytes plus 600, and the shared store may grow by at most 4 × live.
    for (int pass = 0; pass < 1000; ++pass) {
        table.setCell(1, 5, "1E-7");
        table.setCell(1, 5, "1.00230298376612E-7 and a little more");
    }
    EXPECT_EQ(table.cell(1, 5), "1.00230298376612E-7 and a little more");
    size_t live = 0;
    for (int c = 0; c < columns; ++c)
        live += table.cell(1, c).size();
    EXPECT_LE(table.rowTextSize(1), live + live / 2 + 600);
    // The replaced texts are reclaimed where they lie: the row takes no new piece of the store
    // once it has room for its live text.
    EXPECT_LE(table.storedTextBytes(), stored + 4 * live);

    // Calling setColumnCount twice with the same count must leave the cell just written in the new
    // last column.
    table.setColumnCount(columns + 2); // an appended column starts empty
    table.setCell(2, columns + 1, "new");
    table.setColumnCount(columns + 2);
    for (int c = 1; c < columns; ++c) {
        EXPECT_EQ(table.cell(1, c), c == 5 ? "1.00230298376612E-7 and a little more"
                                           : "r1c" + std::to_string(c));
        EXPECT_EQ(table.cell(2, c), std::string(static_cast<size_t>(c % 7), 'x'));
    }
    EXPECT_EQ(table.cell(2, columns), "");
    EXPECT_EQ(table.cell(2, columns + 1), "new");
    // Narrowing to 3 columns keeps columns 0 to 2; column 5 lies outside the table and reads
    // empty.
    table.setColumnCount(3); // narrower: the kept cells stay
    EXPECT_EQ(table.cell(1, 2), "r1c2");
    EXPECT_EQ(table.cell(2, 5), "");
}

// A row whose texts were all emptied finds its room in its own piece, with nothing alive to move.
TEST(AnalysisTable, AnEmptiedRowGrowsInItsOwnPiece)
{
    AnalysisTable table;
    table.setRowCount(2);
    table.setCell(1, 3, std::string(100, 'a'));
    // The 100 bytes become dead space in row 1's piece; reserving 60 then writing 60 fits in that
    // piece, so the store does not grow, and rowTextSize counts only the 60 live bytes.
    table.setCell(1, 3, ""); // replaced in place: 100 dead bytes, none alive
    const size_t stored = table.storedTextBytes();
    table.reserveRowText(1, 60);
    table.setCell(1, 4, std::string(60, 'b'));
    EXPECT_EQ(table.cell(1, 3), "");
    EXPECT_EQ(table.cell(1, 4), std::string(60, 'b'));
    EXPECT_EQ(table.rowTextSize(1), 60u);
    EXPECT_EQ(table.storedTextBytes(), stored);
}

// A copy holds its own texts; heavy rewriting (enough to make the table rewrite its whole text
// store) keeps every cell of every row.
TEST(AnalysisTable, CopiesAndHeavyRewritesKeepEveryCell)
{
    AnalysisTable table;
    table.setRowCount(4);
    // Each text is a prefix plus 900, 950 or 1000 x's depending on version % 3, so 100,000
    // rewrites of row 1 add up to about 100 MB.
    auto text = [](int row, int column, int version) {
        return std::to_string(row) + ":" + std::to_string(column) + ":" + std::to_string(version) +
               std::string(static_cast<size_t>(900 + version % 3 * 50), 'x');
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 100; ++c)
            table.setCell(r, c, text(r, c, 0));

    // The copy must own its texts: changing it leaves the original cell as it was.
    AnalysisTable copy = table;
    copy.setCell(2, 5, "changed in the copy");
    EXPECT_EQ(table.cell(2, 5), text(2, 5, 0));

    // About 100 MB of rewritten text in row 1; rows 2 and 3 untouched.
    for (int i = 1; i <= 100000; ++i)
        table.setCell(1, i % 100 + 1, text(1, i % 100 + 1, i));
    for (int c = 1; c <= 100; ++c) {
        // The last i from 1 to 100000 with i % 100 + 1 == c: for c = 1 this is 100000, for c = 2
        // it is 99901.
        const int last = 100000 - ((100000 - (c - 1)) % 100 + 100) % 100; // last i with i%100+1 == c
        EXPECT_EQ(table.cell(1, c), text(1, c, last)) << "column " << c;
        EXPECT_EQ(table.cell(2, c), text(2, c, 0));
        EXPECT_EQ(table.cell(3, c), text(3, c, 0));
    }
    EXPECT_EQ(copy.cell(2, 5), "changed in the copy");
    EXPECT_EQ(copy.cell(3, 7), text(3, 7, 0));
}

TEST(AnalysisTable, CellsOutsideTheTableReadEmptyAndIgnoreWrites)
{
    AnalysisTable table;
    // The default table has two rows and 113 columns, so row 7 and column 500 are both outside;
    // writes there are dropped, and reads there, or at row -1, give empty text and a value of 0.
    table.setCell(7, 3, "x");
    table.setCell(1, 500, "x");
    EXPECT_EQ(table.cell(7, 3), "");
    EXPECT_EQ(table.cell(-1, 0), "");
    EXPECT_EQ(table.value(9, 9), 0.0L);
}

} // namespace
} // namespace vsq::engine

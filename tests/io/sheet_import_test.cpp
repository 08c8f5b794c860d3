// The sheet import on workbooks held in memory: the header and name column found by their
// keywords, the rows that are analyses, the workbook header rules, and what the import writes.
#include "io/workbook/sheet_import.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/text_util.h"

#include "tests/support/memory_workbook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::io {
namespace {

using test::MemoryWorkbook;
using Rows = std::vector<std::vector<std::string>>;

// Looks the column up by name and returns the trimmed cell text. A missing column gives the marker
// "(no column)" instead of reading column -1, so the comparison fails with a clear value.
std::string cell(const engine::Document& d, int row, std::string_view column)
{
    const int c = d.table.findColumn(column);
    return c < 0 ? std::string("(no column)") : engine::trim(d.table.cell(row, c));
}

// Answers every question with the same answer and keeps what was asked and told.
class RecordingFeedback final : public engine::Feedback {
public:
    explicit RecordingFeedback(engine::Answer answer) : m_answer(answer) {}
    // Only the second message is rendered and kept; the first message, the string_view and the
    // default answer passed in are ignored.
    engine::Answer ask(const engine::Message&, const engine::Message& message, std::string_view,
                       engine::Answer) override
    {
        questions.push_back(message.render());
        return m_answer;
    }
    void notify(const engine::Message& message) override { notices.push_back(message.render()); }
    std::vector<std::string> questions, notices;

private:
    engine::Answer m_answer;
};

// ---- Header and name column ------------------------------------------------------------------

TEST(SheetImportTest, NameCellFoundColumnByColumn)
{
    // Rows and columns are 1-based, and row 0 with column 0 means no name cell was found.
    struct Case {
        Rows rows;
        int row, column;
    };
    // Keywords match whatever their case and inside longer headings ("Nom du point", "Station
    // name", "Sample ID"), and the empty cells above them are skipped. "Analyses" and "Mg" are not
    // name keywords.
    const std::vector<Case> cases = {
        {{{"titre"}, {""}, {"NOM", "Ca"}}, 3, 1},
        {{{"", "Nom du point"}, {"x", "y"}}, 1, 2},
        // Column 1 is searched down to row 40 before column 2.
        {{{"", "NOM"}, {"Station name", ""}}, 2, 1},
        {{{"Code", "Sample ID"}}, 1, 2},
        {{{"Analyses"}, {"Mg"}}, 0, 0},
        {{{"x", "y"}}, 0, 0},
    };
    for (const Case& c : cases) {
        MemoryWorkbook book;
        book.addSheet("s", c.rows);
        const CellPosition found = findNameCell(book);
        // The first cell of each case is printed to tell the failing case apart.
        EXPECT_EQ(found.row, c.row) << c.rows[0][0];
        EXPECT_EQ(found.column, c.column) << c.rows[0][0];
    }
    // Past row 40 nothing is searched.
    MemoryWorkbook deep;
    deep.addSheet("s");
    deep.setCell(41, 1, "NOM");
    EXPECT_FALSE(findNameCell(deep).found());
}

TEST(SheetImportTest, MgCellAndTheNameColumnGuess)
{
    MemoryWorkbook book;
    book.addSheet("s", {{"Code", "Point", "Mg", "Ca"},
                        {"12", "Forage Nord", "3.2", "41"},
                        {"13", "Source des Pins", "5.1", "60"},
                        {"14", "Puits-2", "2", "12"}});
    // Worked: "Mg" is in the header row at column 3; with no name keyword in that row,
    // guessNameColumn picks column 2, whose cells are words, over column 1, whose cells are
    // numbers.
    const CellPosition mg = findKeywordCell(book, "MG");
    EXPECT_EQ(mg.row, 1);
    EXPECT_EQ(mg.column, 3);
    EXPECT_EQ(guessNameColumn(book, 1), 2);

    engine::Document document;
    RecordingFeedback yes(engine::Answer::Yes);
    ImportOptions options;
    options.feedback = &yes;
    // With the name column only guessed, the import asks exactly one question, and the Yes answer
    // lets all three rows be read.
    auto summary = importSheet(book, "lab.xlsx", document, options);
    ASSERT_TRUE(summary) << summary.error().message;
    EXPECT_EQ(document.table.analysisCount(), 3);
    // Analyses in the document table are numbered from 1, so row 2 is the second sample, "Source
    // des Pins".
    EXPECT_EQ(cell(document, 2, "Nom"), "Source des Pins");
    EXPECT_EQ(cell(document, 2, "Mg"), "5.1");
    ASSERT_EQ(yes.questions.size(), 1u);
    EXPECT_NE(yes.questions[0].find("détecté les <Noms> en colonne 2"), std::string::npos);

    // Any other answer stops the import and leaves the table alone.
    RecordingFeedback no(engine::Answer::No);
    options.feedback = &no;
    engine::Document untouched;
    EXPECT_FALSE(importSheet(book, "lab.xlsx", untouched, options));
    EXPECT_EQ(untouched.table.analysisCount(), 0);
}

// A heading like "Well name" is accepted only after confirmation. The question quotes the heading
// and the whole header row joined with " - ", and No ends the import with ImportCancelled.
TEST(SheetImportTest, NameAloneIsConfirmedFirst)
{
    MemoryWorkbook book;
    book.addSheet("s", {{"Well name", "Ca", "Mg"}, {"W1", "10", "2"}});
    RecordingFeedback no(engine::Answer::No);
    ImportOptions options;
    options.feedback = &no;
    engine::Document document;
    auto summary = importSheet(book, "lab.xlsx", document, options);
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.error().cause, engine::ErrorCause::ImportCancelled);
    ASSERT_EQ(no.questions.size(), 1u);
    EXPECT_NE(no.questions[0].find("trouvé <Well name>"), std::string::npos);
    EXPECT_NE(no.questions[0].find(" - Well name - Ca - Mg"), std::string::npos);
}

TEST(SheetImportTest, SheetWithoutHeaderSaysSo)
{
    MemoryWorkbook book;
    book.addSheet("Notes", {{"Analyses de mars"}, {"voir feuille 2"}});
    engine::Document document;
    // With no keyword anywhere the import fails with NoHeaderLine, and the message names the sheet
    // by its number counted from one.
    auto summary = importSheet(book, "lab.ods", document, {});
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.error().cause, engine::ErrorCause::NoHeaderLine);
    EXPECT_NE(summary.error().message.find("dans la feuille n° 1"), std::string::npos);
}

// ---- Rows that are analyses ------------------------------------------------------------------

TEST(SheetImportTest, RepeatedHeadersAndSectionLinesAreNoAnalyses)
{
    // Nineteen names are followed by a repeated "Nom" header or a "CATIONS" section line, three
    // times over, then "ANIONS" and two more names. The expected count of 58, the first row 2 and
    // the last cell "last" check that the repeated headers and section lines are skipped and that
    // the scan reaches the end.
    MemoryWorkbook book;
    book.addSheet("s");
    book.setCell(1, 1, "Nom");
    int row = 2;
    for (int block = 0; block < 3; ++block) {
        for (int i = 0; i < 19; ++i)
            book.setCell(row++, 1, "P" + std::to_string(block * 19 + i));
        book.setCell(row++, 1, block == 1 ? "CATIONS" : "Nom");
    }
    book.setCell(row++, 1, "ANIONS");
    book.setCell(row++, 1, "Sample 4");
    book.setCell(row++, 1, "last");
    const std::vector<int> rows = analysisRows(book, 1, 1, {});
    ASSERT_EQ(rows.size(), 58u);
    EXPECT_EQ(rows.front(), 2);
    EXPECT_EQ(book.cell(rows.back(), 1), "last");
}

TEST(SheetImportTest, ScanEndsAfterNinetyRowsWithoutName)
{
    // Worked: with gap 90 the rows 3..92 are empty and "B" at row 93 is still an analysis (two
    // rows); with gap 91 the 91 empty rows end the scan before "B" (one row).
    for (const int gap : {90, 91}) {
        MemoryWorkbook book;
        book.addSheet("s");
        book.setCell(1, 1, "NOM");
        book.setCell(2, 1, "A");
        book.setCell(3 + gap, 1, "B");
        EXPECT_EQ(analysisRows(book, 1, 1, {}).size(), gap == 90 ? 2u : 1u) << gap;
    }
}

TEST(SheetImportTest, NameFilterAndRange)
{
    struct Case {
        std::string filter, from, to;
        std::vector<std::string> names;
    };
    // The filter matches at the start of the name whatever its case, and its spaces are trimmed: "
    // fv " keeps FV12 and fv3 but not AFV. A leading "-" removes those names instead. from and to
    // count analyses from 1, and an empty bound is open.
    const std::vector<Case> cases = {
        {"", "", "", {"FV12", "AFV", "fv3", "P1", "P2"}},
        {"-FV", "", "", {"AFV", "P1", "P2"}},
        {" fv ", "", "", {"FV12", "fv3"}},
        {"", "2", "3", {"AFV", "fv3"}},
        {"", "4", "", {"P1", "P2"}},
        {"", "", "1", {"FV12"}},
        // "au n°" before "du n°": from the header row on, without limit.
        {"", "3", "1", {"FV12", "AFV", "fv3", "P1", "P2"}},
    };
    MemoryWorkbook book;
    book.addSheet("s", {{"Nom"}, {"FV12"}, {"AFV"}, {"fv3"}, {"P1"}, {"P2"}});
    for (const Case& c : cases) {
        WorkbookChoice choice;
        choice.nameFilter = c.filter;
        choice.from = c.from;
        choice.to = c.to;
        std::vector<std::string> names;
        for (int r : analysisRows(book, 1, 1, choice))
            names.emplace_back(book.cell(r, 1));
        EXPECT_EQ(names, c.names) << "filter '" << c.filter << "' du " << c.from << " au " << c.to;
    }
}

// ---- Header rules of laboratory workbooks ---------------------------------------------------

TEST(SheetImportTest, WorkbookHeaderRules)
{
    // Each case gives a heading, the canonical column it maps to (empty for none) and whether its
    // values are in mS/cm. "S04" with a zero maps to SO4, "CO3H" to HCO3, and only the mS heading
    // is flagged. "Cations", "Kjeldahl" and "Remarques" map to nothing.
    struct Case {
        std::string header, target;
        bool millisiemens;
    };
    const std::vector<Case> cases = {
        {"BICARBONATES (mg/L)", "HCO3", false},
        {"CO3H", "HCO3", false},
        {"S04", "SO4", false},
        {"COND (mS/cm)", "c25°C", true},
        {"C.E. µS/cm", "c25°C", false},
        {"Conductivité à 25°C", "c25°C", false},
        {"T° eau", "T°C", false},
        {"DEBIT l/s", "Débit", false},
        {"TAC °f", "TAC", false},
        {"Libellé du site", "Libellé", false},
        {"Date de prélèvement", "Date", false},
        {"NO3-N", "NO3", false},
        {"Calcium", "Ca", false},
        {"Cations", "", false},
        {"Kjeldahl", "", false},
        {"Remarques", "", false},
    };
    for (const Case& c : cases) {
        const WorkbookHeaderMatch match = workbookHeaderRule(c.header, false);
        EXPECT_EQ(match.target, c.target) << c.header;
        EXPECT_EQ(match.millisiemens, c.millisiemens) << c.header;
    }
    // The second argument decides whether SAMPLESITENAME is mapped: with false it goes to Libellé,
    // with true to nothing.
    EXPECT_EQ(workbookHeaderRule("SAMPLESITENAME", false).target, "Libellé");
    EXPECT_EQ(workbookHeaderRule("SAMPLESITENAME", true).target, "");
}

// ---- The import ------------------------------------------------------------------------------

TEST(SheetImportTest, LaboratorySheetEndToEnd)
{
    MemoryWorkbook book;
    // The name heading is on row 3, under a title line and a "Lieu :" line. The last two rows have
    // an empty name and text only in the Groupe column.
    book.addSheet("Analyses",
                  {{"Résultats"},
                   {"Lieu : Causse de Gramat"},
                   {"NOM", "pH labo", "pH", "COND mS/cm", "CO3H", "CO3", "S04", "Ca", "Mg", "Na",
                    "K", "Cl", "Groupe"},
                   {"S1", "", "7.2", "0,512", "300", "0", "20", "80", "5", "10", "1", "12", "G1"},
                   {"S2", "7.8", "7.6", "1,2", "310", "", "22", "85", "6", "11", "", "14", "G2"},
                   {"", "", "", "", "", "", "", "", "", "", "", "", "Karst"},
                   {"", "", "", "", "", "", "", "", "", "", "", "", "Alluvions"}});
    engine::Document document;
    SheetLayout layout;
    ImportOptions options;
    auto summary = importSheet(book, "lab.xlsx", document, options, &layout);
    ASSERT_TRUE(summary) << summary.error().message;
    // layout receives where the name cell was found.
    EXPECT_EQ(layout.nameCell.row, 3);
    EXPECT_EQ(document.table.analysisCount(), 2);
    EXPECT_EQ(cell(document, 1, "Nom"), "S1");
    // The first pH column is empty in the first analysis: the next one is read.
    EXPECT_EQ(cell(document, 1, "pH"), "7.2");
    // The pH column picked for the first analysis is kept for the others, so S2 reads 7.6 and not
    // the 7.8 in "pH labo".
    EXPECT_EQ(cell(document, 2, "pH"), "7.6");
    // mS/cm to µS/cm.
    EXPECT_EQ(cell(document, 1, "c25°C"), "512");
    // Worked: "0,512" is read with a decimal comma, and 0.512 mS/cm times 1000 is 512 µS/cm; "1,2"
    // gives 1200.
    EXPECT_EQ(cell(document, 2, "c25°C"), "1200");
    // CO3H is a bicarbonate; the CO3 column stays a carbonate.
    EXPECT_EQ(cell(document, 1, "HCO3"), "300");
    EXPECT_EQ(cell(document, 1, "CO3"), "0");
    EXPECT_EQ(cell(document, 2, "SO4"), "22");
    // The group cell "G1" is stored as "1".
    EXPECT_EQ(cell(document, 1, "Groupe"), "1");
    EXPECT_EQ(cell(document, 2, "K"), "");
    // The place title is the text after the colon of the "Lieu :" line, with its leading space
    // kept.
    EXPECT_EQ(document.placeTitle, " Causse de Gramat");
    // The texts below the data in the group column are the legends.
    EXPECT_EQ(document.legend[1][1], "Karst");
    // Rows with an empty name are not analyses, which is why the count is 2, but their Groupe
    // texts fill legend entries 1 and 2.
    EXPECT_EQ(document.legend[2][1], "Alluvions");
}

TEST(SheetImportTest, FarColumnIsPointedOut)
{
    MemoryWorkbook book;
    book.addSheet("s");
    book.setCell(1, 1, "Nom");
    book.setCell(1, 2, "Ca");
    // Mg sits far to the right in column 45, yet its value is still imported; the import notifies
    // once, naming the heading and the column number.
    book.setCell(1, 45, "Mg");
    book.setCell(2, 1, "P1");
    book.setCell(2, 2, "10");
    book.setCell(2, 45, "3");
    RecordingFeedback feedback(engine::Answer::Yes);
    ImportOptions options;
    options.feedback = &feedback;
    engine::Document document;
    ASSERT_TRUE(importSheet(book, "far.xlsx", document, options));
    EXPECT_EQ(cell(document, 1, "Mg"), "3");
    ASSERT_EQ(feedback.notices.size(), 1u);
    EXPECT_NE(feedback.notices[0].find("Mg"), std::string::npos);
    EXPECT_NE(feedback.notices[0].find(" 45 "), std::string::npos);
}

TEST(SheetImportTest, TooManyAnalysesLeaveTheTableAlone)
{
    MemoryWorkbook book;
    book.addSheet("s");
    book.setCell(1, 1, "Nom");
    book.setCell(1, 2, "Ca");
    // One name more than kMaxSheetAnalyses is written, from row 2 to row kMaxSheetAnalyses + 2.
    for (int r = 2; r <= kMaxSheetAnalyses + 2; ++r)
        book.setCell(r, 1, "P" + std::to_string(r));
    engine::Document document;
    // A document that already holds one analysis, so the test can check that a failed import
    // leaves it as it was.
    document.table.setRowCount(3);
    document.table.setAnalysisCount(1);
    document.table.setCell(1, document.table.findColumn("Nom"), "kept");
    auto summary = importSheet(book, "big.xlsx", document, {});
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.error().cause, engine::ErrorCause::TableTooLarge);
    EXPECT_NE(summary.error().message.find("10497"), std::string::npos);
    EXPECT_EQ(cell(document, 1, "Nom"), "kept");

    // One fewer is read in full.
    book.setCell(kMaxSheetAnalyses + 2, 1, "");
    // At exactly kMaxSheetAnalyses names the import succeeds and replaces the earlier table
    // content.
    ASSERT_TRUE(importSheet(book, "big.xlsx", document, {}));
    EXPECT_EQ(document.table.analysisCount(), kMaxSheetAnalyses);
}

TEST(SheetImportTest, AppendedAnalysesTakeTheGivenGroup)
{
    MemoryWorkbook first, second;
    // The second book has a "Fer" column the first lacks, and B2's iron cell is empty.
    first.addSheet("s", {{"Nom", "Ca", "Groupe"}, {"A1", "10", "30"}});
    second.addSheet("s", {{"Nom", "Ca", "Fer"}, {"B1", "20", "0.3"}, {"B2", "21", ""}});
    engine::Document document, more;
    ASSERT_TRUE(importSheet(first, "a.xlsx", document, {}));
    ASSERT_TRUE(importSheet(second, "b.xlsx", more, {}));
    // One more than the last group, modulo 31: 30 + 1 gives 0.
    appendAnalyses(document.table, more.table, "0");
    ASSERT_EQ(document.table.analysisCount(), 3);
    EXPECT_EQ(cell(document, 1, "Groupe"), "30");
    EXPECT_EQ(cell(document, 3, "Nom"), "B2");
    EXPECT_EQ(cell(document, 3, "Groupe"), "0");
    // After the append the target table gains the "Fer" column, holding B1's value on its row 2,
    // and the "n" column numbers the appended rows onward from the existing ones.
    EXPECT_EQ(cell(document, 2, "Fer"), "0.3");
    EXPECT_EQ(cell(document, 3, "n"), "3");
}

} // namespace
} // namespace vsq::io

// The data file: writer and reader held against each other, errors, append, save-as names.
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"

#include "engine/comma_text.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vsq::io {
namespace {

using engine::Document;
using engine::ErrorCause;

// Feedback that stores each notice as rendered text and counts the questions asked. Every question
// gets the answer fixed at construction, so a test can both steer the reader and check what it
// reported.
class RecordingFeedback : public engine::Feedback {
public:
    explicit RecordingFeedback(engine::Answer answer = engine::Answer::No) : m_answer(answer) {}
    // The rendered text is kept so that tests can search it for fragments such as "ligne 2".
    void notify(const engine::Message& message) override { notices.push_back(message.render()); }
    // Both messages, the text and the default answer are ignored; only the count and the fixed
    // answer matter to the tests.
    engine::Answer ask(const engine::Message&, const engine::Message&, std::string_view,
                       engine::Answer) override
    {
        ++questions;
        return m_answer;
    }
    std::vector<std::string> notices;
    int questions = 0;

private:
    engine::Answer m_answer;
};

// Three analyses with the texts that need care: quotes, commas, spaces, composites, accents,
// an empty cell and a cell of one space; and every settings section changed from its default.
Document sampleDocument()
{
    Document d;
    auto& t = d.table;
    // Row 0 is the header and rows 1 to 3 the analyses, which is why the loop below runs from 1 to
    // 3.
    t.setRowCount(4);
    t.setAnalysisCount(3);
    const char* names[] = {"Foot Print, School \"A\"", "Source de l'Hôpital", "F 1.1"};
    for (int r = 1; r <= 3; ++r) {
        // Column 0 holds the analysis number; the round-trip test expects row 1 to come back as "
        // 1".
        t.setCell(r, 0, engine::formatCell(r, 4, 0, '.'));
        t.setCell(r, 1, names[r - 1]);
        // The group number, read back through groupColumn(), which is 4 because the header runs n,
        // Nom, Libellé, Date, Groupe.
        t.setCell(r, t.findColumn("Groupe"), std::to_string(r));
        // The leading spaces are part of the value and must survive, since the round trip compares
        // bytes.
        t.setCell(r, t.findColumn("pH"), "  6.58");
        t.setCell(r, t.findColumn("Ca"), "  40.08 | 2 | 0.71 | 1.42");
        t.setCell(r, t.findColumn("Date"), "2016-06-18");
    }
    // A cell of one space, the form in which an empty cell also comes back.
    t.setCell(2, t.findColumn("Mg"), " ");
    // The comma forces this item to be quoted in the file.
    t.setCell(3, t.findColumn("Libellé"), "Grès, calcaires");
    t.setCell(1, t.findColumn("Piper"), "CLA");
    d.legend[1][1] = "Grès";
    d.legend[2][1] = "Calcaires karstiques";
    d.colours[2].border = engine::rgb(4, 5, 6);
    // rgb(1, 2, 3) is written as 197121, that is 1 + 256 * 2 + 65536 * 3, which the format test
    // looks for.
    d.colours[3].fill = engine::rgb(1, 2, 3);
    // The highest of the thirty colour groups, so the last pair of the section is checked too.
    d.colours[30].border = engine::rgb(250, 0, 7);
    d.piper.title = "Piper, essai";
    d.piper.secondTitle = "Kwale 2016";
    d.piper.styles[4][5] = "0";
    d.schoeller.placeTitle = "Lieu : Kwale";
    d.schoeller.selections[0] = {"   3", 3};
    d.schoeller.selectionCount = 1;
    d.stiff.colours[2] = engine::rgb(9, 8, 7);
    d.stiff.selections[1] = {"   1", 1};
    // The count is 2 although only selection 1 is filled; the count is read back as written.
    d.stiff.selectionCount = 2;
    d.xy.xTitle = "Cl";
    d.xy.xChoice = 43;
    d.xy.axes[1][2] = "2000";
    d.xy.lines[5][3] = "x";
    // Fields are row, pointX, pointY, labelX, labelY and letter. The diamond set stays empty, so
    // an empty set is also round-tripped.
    d.labels.anion.push_back({3, 120, 340, 500, 600, "A"});
    d.labels.cation.push_back({1, 11, 12, 13, 14, "C"});
    d.labels.xy.push_back({2, 10, 20, 30, 40, ""});
    return d;
}

// A failed write is reported as a non-fatal expectation, so the caller goes on to compare whatever
// bytes the path then holds.
std::string writeToBytes(const Document& d, const test::TempDir& dir, const std::string& name)
{
    const auto path = dir / name;
    auto written = writeDataFile(d, path);
    EXPECT_TRUE(written.has_value()) << (written ? "" : written.error().message);
    return test::readBytes(path);
}

// By default no feedback object is passed and the settings sections are read as well as the table.
engine::Result<ImportSummary> readFile(const std::filesystem::path& path, Document& d,
                                       engine::Feedback* feedback = nullptr,
                                       bool withSettings = true)
{
    ImportOptions options;
    options.feedback = feedback;
    options.withSettings = withSettings;
    return DataFileReader().read(path, d, options);
}

// Writes the sample, reads it into a fresh document and writes that document again. Equal bytes
// show that the reader and the writer undo each other for every section the sample fills.
TEST(DataFile, ReadAndWrittenBackIsIdenticalByteForByte)
{
    test::TempDir dir;
    const Document original = sampleDocument();
    const std::string first = writeToBytes(original, dir, "a.vsq");

    Document read;
    // The target starts from the default legend table rather than an empty one, and the file's
    // legends must still replace it, as the legend checks below show.
    read.legend = Document::defaultLegendTable();
    auto result = readFile(dir / "a.vsq", read);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->analyses, 3);
    const std::string second = writeToBytes(read, dir, "b.vsq");
    // Both files come from the same writer, so any field lost or altered by the reader shows up as
    // a byte difference.
    EXPECT_EQ(first, second);

    // And what was read is what was written (an empty cell comes back as one space).
    const auto& t = read.table;
    EXPECT_EQ(t.analysisCount(), 3);
    EXPECT_EQ(t.columnCount(), original.table.columnCount());
    EXPECT_EQ(t.cell(1, 1), "Foot Print, School \"A\"");
    EXPECT_EQ(t.cell(2, 1), "Source de l'Hôpital");
    EXPECT_EQ(t.cell(1, t.findColumn("Ca")), "  40.08 | 2 | 0.71 | 1.42");
    // This column is never set in the sample, yet it reads back as one space; its header is itself
    // a tab-joined text.
    EXPECT_EQ(t.cell(1, t.findColumn("Ryznar\tR-tendance\tLangelier\tL-tendance")), " ");
    EXPECT_EQ(t.cell(0, 72), "Ryznar\tR-tendance\tLangelier\tL-tendance");
    EXPECT_EQ(t.cell(2, t.findColumn("Mg")), " ");
    EXPECT_EQ(t.cell(3, t.findColumn("Libellé")), "Grès, calcaires");
    EXPECT_EQ(t.cell(1, 0), "      1"); // width 4: two spaces per missing digit
    EXPECT_EQ(t.groupColumn(), 4);
    EXPECT_EQ(read.legend[2][1], "Calcaires karstiques");
    EXPECT_EQ(read.colours[3].fill, engine::rgb(1, 2, 3));
    EXPECT_EQ(read.colours[30].border, engine::rgb(250, 0, 7));
    EXPECT_EQ(read.piper.title, "Piper, essai");
    EXPECT_EQ(read.piper.secondTitle, "Kwale 2016");
    EXPECT_EQ(read.piper.styles[4][5], "0");
    EXPECT_EQ(read.schoeller.placeTitle, "Lieu : Kwale");
    EXPECT_EQ(read.schoeller.selections[0].text, "   3");
    EXPECT_EQ(read.schoeller.selections[0].row, 3);
    EXPECT_EQ(read.stiff.colours[2], engine::rgb(9, 8, 7));
    EXPECT_EQ(read.stiff.selectionCount, 2);
    EXPECT_EQ(read.xy.xTitle, "Cl");
    EXPECT_EQ(read.xy.xChoice, 43);
    EXPECT_EQ(read.xy.axes[1][2], "2000");
    EXPECT_EQ(read.xy.lines[5][3], "x");
    ASSERT_EQ(read.labels.anion.size(), 1u);
    EXPECT_EQ(read.labels.anion[0].labelY, 600);
    EXPECT_EQ(read.labels.anion[0].letter, "A");
    // The sample never fills the diamond set, so it must stay empty after reading.
    EXPECT_TRUE(read.labels.diamond.empty());
    ASSERT_EQ(read.labels.xy.size(), 1u);
    EXPECT_EQ(read.labels.xy[0].pointY, 20);
}

// Tabs in cells (the Ryznar/Langelier cell, a pasted label) stay inside their item: every table
// line has the header's item count and reads back to the same texts.
// Each Piper label set alone: its blocks come back in order with their letter, the other sets
// stay empty, labels held before the reading are replaced; a file that ends before the label
// section reads without labels.
struct LabelSetCase {
    const char* name;
    // A pointer to member, so that one test body can fill and check any of the label vectors
    // through .* on a LabelPositions.
    std::vector<engine::LabelPosition> engine::LabelPositions::*set;
    const char* letter;
};

// Runs once per label set listed in the instantiation below.
class DataFileLabels : public ::testing::TestWithParam<LabelSetCase> {};

TEST_P(DataFileLabels, EachPiperSetReadsBackAloneAndReplacesTheHeldOnes)
{
    const LabelSetCase& c = GetParam();
    test::TempDir dir;
    Document original = sampleDocument();
    // Clears every label so that only the chosen set is written.
    original.labels = {};
    // Rows 3 and 1, in that order; pixels then thousandths.
    (original.labels.*c.set) = {{3, 412, 388, 820, 145, c.letter}, {1, 97, 601, 40, 960, c.letter}};
    const std::string bytes = writeToBytes(original, dir, "labels.vsq");

    Document read;
    // Labels held before reading in other sets must be dropped, not merged.
    read.labels.cation = {{2, 1, 1, 1, 1, "C"}};
    read.labels.xy = {{2, 1, 1, 1, 1, ""}};
    auto result = readFile(dir / "labels.vsq", read);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    // The XY set is never a parameter, so it is always expected empty here.
    for (auto set : {&engine::LabelPositions::anion, &engine::LabelPositions::diamond,
                     &engine::LabelPositions::cation, &engine::LabelPositions::xy}) {
        const auto& got = read.labels.*set;
        if (set != c.set) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 2u);
        // The blocks must come back in the order written, rows 3 then 1, not sorted by row.
        const std::int64_t expected[2][5] = {{3, 412, 388, 820, 145}, {1, 97, 601, 40, 960}};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].row, expected[i][0]);
            EXPECT_EQ(got[i].pointX, expected[i][1]);
            EXPECT_EQ(got[i].pointY, expected[i][2]);
            EXPECT_EQ(got[i].labelX, expected[i][3]);
            EXPECT_EQ(got[i].labelY, expected[i][4]);
            EXPECT_EQ(got[i].letter, c.letter);
        }
    }

    // The same file cut before its label section (Windows-1252 marker).
    const size_t section = bytes.find("& piper \xE9tiquettes xy_i_A");
    // The first label section begins with this marker; everything before it is a complete file
    // without labels.
    ASSERT_NE(section, std::string::npos);
    // Written in binary mode so the CRLF endings of the prefix pass through unchanged.
    std::ofstream(dir / "older.vsq", std::ios::binary) << bytes.substr(0, section);
    Document older;
    // A held diamond label must be cleared even though the file has no label section.
    older.labels.diamond = {{2, 1, 1, 1, 1, "L"}};
    result = readFile(dir / "older.vsq", older);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    // Sections before the cut are still read in full.
    EXPECT_EQ(older.piper.title, original.piper.title);
    EXPECT_TRUE(older.labels.anion.empty() && older.labels.diamond.empty() &&
                older.labels.cation.empty() && older.labels.xy.empty());

    // Read without its settings, the file keeps the held styles and titles but not the labels
    // of another table's rows.
    Document tableOnly;
    tableOnly.piper.title = "Titre tenu";
    tableOnly.labels.cation = {{2, 1, 1, 1, 1, "C"}};
    tableOnly.labels.xy = {{2, 1, 1, 1, 1, ""}};
    // Reading with settings off: titles stay as held, but the labels still go, because they point
    // at rows of the table that was replaced.
    result = readFile(dir / "labels.vsq", tableOnly, nullptr, false);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(tableOnly.piper.title, "Titre tenu");
    EXPECT_TRUE(tableOnly.labels.anion.empty() && tableOnly.labels.diamond.empty() &&
                tableOnly.labels.cation.empty() && tableOnly.labels.xy.empty());
}

// Cation, anion and diamond each get a run; the name callback turns the param name into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Sets, DataFileLabels,
                         ::testing::Values(LabelSetCase{"cation", &engine::LabelPositions::cation, "C"},
                                           LabelSetCase{"anion", &engine::LabelPositions::anion, "A"},
                                           LabelSetCase{"diamond", &engine::LabelPositions::diamond, "L"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, CellsHoldingTabsKeepTheirPlace)
{
    test::TempDir dir;
    Document d = sampleDocument();
    auto& t = d.table;
    // This header holds tabs, so a split on tabs would break it; the table must treat it as one
    // item.
    const int ryznar = t.findColumn("Ryznar\tR-tendance\tLangelier\tL-tendance");
    ASSERT_GE(ryznar, 0);
    t.setCell(1, ryznar, "  7.12  \tLégèrement corrosive  \t -0.25  \teau agressive");
    // An empty cell in the tab-bearing column.
    t.setCell(2, ryznar, ""); // an analysis without HCO3
    t.setCell(3, t.findColumn("Libellé"), "Grès\tfissuré");
    // dataFileLines gives the file's lines without touching the disk, so item counts can be
    // checked before any reading.
    const auto lines = dataFileLines(d);
    // The header's item count is the width every table line must match.
    const size_t header = engine::splitCommaText(lines[0]).size();
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(engine::splitCommaText(lines[static_cast<size_t>(row)]).size(), header) << row;
    writeToBytes(d, dir, "tabs.vsq");
    Document back;
    ASSERT_TRUE(readFile(dir / "tabs.vsq", back).has_value());
    // Compared after trimming, since an empty cell reads back as one space.
    for (int row = 1; row <= 3; ++row)
        for (int column = 0; column < t.columnCount(); ++column)
            EXPECT_EQ(engine::trimmed(back.table.cell(row, column)),
                      engine::trimmed(t.cell(row, column)))
                << row << " " << column;
}

// Found by fuzzing: a first line that goes on from "Libellé" with a quote reads, and its
// header was written quoted, so that the copy no longer began "n,Nom,Libellé" and was refused.
TEST(DataFile, AFirstLineWithAStrayQuoteIsWrittenSoThatItReadsBack)
{
    // The fixture is read with settings off; only its header matters here.
    test::TempDir dir;
    Document d;
    ASSERT_TRUE(
        readFile(std::filesystem::path(VSQ_TEST_DATA_DIR) / "data_file_header_libelle_with_quote.vsq",
                 d, nullptr, false)
            .has_value());
    // One analysis is added so the copy holds a table to save and check.
    d.table.setRowCount(2);
    d.table.setAnalysisCount(1);
    d.table.setCell(1, 1, "S1");
    writeToBytes(d, dir, "copy.vsq");
    Document back;
    const auto reread = readFile(dir / "copy.vsq", back);
    ASSERT_TRUE(reread.has_value()) << reread.error().message;
    // The header cell survives the write and read, which needs the writer to leave the first line
    // in the form the reader accepts.
    EXPECT_EQ(back.table.cell(0, 2), "Libellé");
    EXPECT_EQ(back.table.cell(1, 1), "S1");
    EXPECT_EQ(back.table.columnCount(), d.table.columnCount());
}

TEST(DataFile, IsWindows1252WithCrLfAndItsSectionsInOrder)
{
    test::TempDir dir;
    const std::string bytes = writeToBytes(sampleDocument(), dir, "a.vsq");
    // rfind with position 0 returning 0 means the file starts with this header, written with a
    // single-byte é.
    EXPECT_EQ(bytes.rfind("n,Nom,Libell\xE9,Date,Groupe,Piper,", 0), 0u);
    // A 0xC3 byte would start the UTF-8 form of letters such as é; none may appear.
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "no UTF-8 in the file";
    // Every LF must follow a CR.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
    }
    // A header holding tabs is written quoted.
    EXPECT_NE(bytes.find("\"Ryznar\tR-tendance\tLangelier\tL-tendance\""), std::string::npos);
    // Inner quotes are doubled and the whole item quoted because of the comma.
    EXPECT_NE(bytes.find("\"Foot Print, School \"\"A\"\"\""), std::string::npos);

    const auto lines = dataFileLines(sampleDocument());
    // Each section ends with a "~" line; these indices locate the sections.
    std::vector<size_t> ends;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "~")
            ends.push_back(i);
    // Table, legend, Piper, colours, Schoeller, Stiff, XY styles/axes/lines, four label sets.
    ASSERT_EQ(ends.size(), 13u);
    EXPECT_EQ(ends[0], 4u);             // header and three analyses
    EXPECT_EQ(ends[1], ends[0] + 32);   // 31 legend rows
    // The Piper section starts with its titles, one per line.
    EXPECT_EQ(lines[ends[1] + 1], "Piper, essai") << "titles are lines, written unchanged";
    EXPECT_EQ(lines[ends[1] + 1 + 4], "Gr.,Bord,Légende,Affiche,Taille,Polyg.,Penché,Plein,"
                                      "épais.,Croix");
    // 61 lines: two per colour pair for thirty groups, plus the terminator.
    EXPECT_EQ(ends[3], ends[2] + 61);   // 30 colour pairs
    // The colour lines start at ends[2] + 1; groups 1 and 2 take four lines, so group 3's fill is
    // the fifth line, and fill comes before border in each pair.
    EXPECT_EQ(lines[ends[2] + 5], "197121"); // fill of group 3: 1 + 256 * 2 + 65536 * 3
    EXPECT_EQ(lines[ends[3] + 1], "Lieu : Kwale");
    // The first label section is the anion set; its header is followed by one block per label.
    EXPECT_EQ(lines[ends[8] + 1], "& piper étiquettes xy_i_A");
    EXPECT_EQ(lines[ends[8] + 2], "3");
    // A block is six lines: row at +2, the four coordinates at +3 to +6 and the letter at +7.
    EXPECT_EQ(lines[ends[8] + 7], "A");
    // The fourth label set, XY, starts after the twelfth terminator.
    EXPECT_EQ(lines[ends[11] + 1], "& XY étiquettes xy_i");
    EXPECT_EQ(lines.back(), "~");
}

TEST(DataFile, AFileWithoutAComputedColumnLoadsAndTheColumnIsCreatedAtItsEnd)
{
    test::TempDir dir;
    // Only four columns and no settings sections; the file ends right after the table.
    const auto path = dir.write("court.vsq", "n,Nom,Libell\xE9,Ca\r\n   1,A,,12.5\r\n   2,B,,7\r\n~\r\n");
    Document d;
    auto result = readFile(path, d);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(d.table.columnCount(), 4);
    EXPECT_EQ(d.table.analysisCount(), 2);
    // The empty Libellé item reads as one space.
    EXPECT_EQ(d.table.cell(1, 2), " ");
    EXPECT_TRUE(d.table.autoCreate());
    // The created column sits at index 4, past the file's four columns.
    const int column = d.table.column("cCALC");
    EXPECT_EQ(column, 4);
    EXPECT_EQ(d.table.cell(0, 4), "cCALC");
    // The created column has no value yet, so it reads as zero.
    EXPECT_EQ(d.table.value(1, column), 0.0L);
    EXPECT_EQ(d.table.value(1, "Ca"), 12.5L);
}

TEST(DataFile, ExtraItemsOfALineAreDroppedWithANotice)
{
    test::TempDir dir;
    // The first data line has five items for three columns, and the second has only two.
    const auto path = dir.write("large.vsq", "n,Nom,Libell\xE9\r\n1,A,x,surplus,encore\r\n2,B\r\n");
    Document d;
    RecordingFeedback feedback;
    auto result = readFile(path, d, &feedback);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(d.table.columnCount(), 3);
    EXPECT_EQ(d.table.cell(1, 2), "x");
    // A missing item gives an empty cell, while an empty item gives one space, as the previous
    // test shows.
    EXPECT_EQ(d.table.cell(2, 2), "") << "an item that is not there leaves the cell empty";
    ASSERT_EQ(feedback.notices.size(), 1u);
    EXPECT_NE(feedback.notices[0].find("ligne 2"), std::string::npos) << feedback.notices[0];
}

TEST(DataFile, BadFilesGiveAClearErrorNamingTheFile)
{
    test::TempDir dir;
    // Ten mebibytes with no line break at all.
    const std::string longLine(10 * 1024 * 1024, 'x');
    std::string garbage;
    // 4096 bytes built from a fixed multiplier taken modulo 256, so most byte values appear.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    struct Case {
        const char* name;
        std::string bytes;
        ErrorCause cause;
        const char* text;
    };
    // The first two cases check the explanation; the last two check only that the file is named.
    const Case cases[] = {
        {"empty.vsq", "", ErrorCause::NotADataFile, "semble ne pas avoir été créé avec Vasquels"},
        {"other.vsq", "hello,world\r\n", ErrorCause::NotADataFile, "n,Nom,Libellé...(2)"},
        {"garbage.vsq", garbage, ErrorCause::NotADataFile, "garbage.vsq"},
        {"long.vsq", longLine, ErrorCause::NotADataFile, "long.vsq"},
    };
    for (const Case& c : cases) {
        Document d;
        auto result = readFile(dir.write(c.name, c.bytes), d);
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error().cause, c.cause) << c.name;
        EXPECT_NE(result.error().message.find(c.text), std::string::npos)
            << c.name << ": " << result.error().message;
        EXPECT_NE(result.error().message.find(c.name), std::string::npos) << c.name;
        // A refused file must not leave any analysis in the document.
        EXPECT_EQ(d.table.analysisCount(), 0) << c.name;
    }

    Document d;
    auto missing = readFile(dir / "absent.vsq", d);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().cause, ErrorCause::FileMissing);
    // The full message is checked, path included.
    EXPECT_EQ(missing.error().message,
              "Le fichier <" + (dir / "absent.vsq").string() + "> \n n'existe pas ( problème "
              "de plusieurs caractères espace consécutifs ? )\n  ->  Tentez l'ouverture par le "
              "menu ou les boutons");
}

TEST(DataFile, ALongLineInsideTheTableIsReadWithoutHarm)
{
    test::TempDir dir;
    std::string bytes = "n,Nom,Libell\xE9\r\n1,A,x\r\n";
    // A ten-mebibyte line in the middle of the table becomes an analysis of its own, so three
    // analyses are read and B ends up in row 3.
    bytes += std::string(10 * 1024 * 1024, 'y') + "\r\n2,B,z\r\n~\r\n";
    Document d;
    auto result = readFile(dir.write("long.vsq", bytes), d);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(d.table.analysisCount(), 3);
    EXPECT_EQ(d.table.cell(3, 1), "B");
}

// Cuts the sample file at a line and checks the error and what the document kept.
TEST(DataFile, TruncatedSectionsStopWithAnErrorAndKeepWhatWasRead)
{
    test::TempDir dir;
    const auto lines = dataFileLines(sampleDocument());
    // Joins the first count lines with CRLF, then adds extra, which is "~" for a section closed
    // early or nothing for a file cut mid-section.
    auto fileUpTo = [&](size_t count, const std::string& extra) {
        std::string bytes;
        for (size_t i = 0; i < count; ++i)
            bytes += lines[i] + "\r\n";
        return bytes + extra;
    };
    std::vector<size_t> ends;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "~")
            ends.push_back(i);

    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        const char* prefix;
        // Only the table-only case stops before the legend.
        bool legendRead = true;
    };
    const Case cases[] = {
        {"only the table", fileUpTo(ends[0] + 1, ""), true, "", false},
        {"ends after the Piper section", fileUpTo(ends[2] + 1, ""), true, ""},
        {"colours end early", fileUpTo(ends[2] + 21, "~\r\n"), false, "1-"},
        {"colours cut by the end of the file", fileUpTo(ends[2] + 21, ""), false, "1-"},
        {"Schoeller styles end early", fileUpTo(ends[3] + 5, "~\r\n"), false, "2-"},
        {"Schoeller selections end early", fileUpTo(ends[3] + 30, "~\r\n"), false, "3-"},
        {"Stiff colours missing", fileUpTo(ends[4] + 2, "~\r\n"), false, "4-"},
        {"Stiff selections end early", fileUpTo(ends[4] + 10, "~\r\n"), false, "5-"},
        {"Piper titles cut", fileUpTo(ends[1] + 2, ""), false, "Le fichier"},
        {"a label block cut", fileUpTo(ends[8] + 4, ""), false, "Le fichier"},
    };
    for (const Case& c : cases) {
        Document d;
        auto result = readFile(dir.write("cut.vsq", c.bytes), d);
        EXPECT_EQ(result.has_value(), c.ok) << c.name;
        // In every case the table, read first, stays.
        EXPECT_EQ(d.table.analysisCount(), 3) << c.name << ": the table stays";
        EXPECT_EQ(d.legend[1][1], c.legendRead ? "Grès" : "") << c.name;
        if (!c.ok) {
            EXPECT_EQ(result.error().cause, ErrorCause::TruncatedSection) << c.name;
            // The message must start with the expected prefix.
            EXPECT_EQ(result.error().message.rfind(c.prefix, 0), 0u)
                << c.name << ": " << result.error().message;
            EXPECT_NE(result.error().message.find("cut.vsq"), std::string::npos) << c.name;
        }
    }
}

TEST(DataFile, ANonIntegerLineIsReportedWithItsLine)
{
    test::TempDir dir;
    auto lines = dataFileLines(sampleDocument());
    size_t colours = 0;
    // colours becomes the first line after the third terminator, the start of the colour section.
    for (size_t i = 0, seen = 0; i < lines.size(); ++i)
        if (lines[i] == "~" && ++seen == 3)
            colours = i + 1;
    // colours + 4 is group 3's fill, the fifth colour line.
    lines[colours + 4] = "rouge";
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    Document d;
    auto result = readFile(dir.write("bad.vsq", bytes), d);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().cause, ErrorCause::BadInteger);
    // The reported line counts from 1, so index colours + 4 is reported as colours + 5.
    EXPECT_EQ(result.error().line, static_cast<int>(colours + 5));
    EXPECT_NE(result.error().message.find("<rouge>"), std::string::npos);
    // Pairs read before the faulty line stay in the document.
    EXPECT_EQ(d.colours[2].border, engine::rgb(4, 5, 6)) << "the pair before the fault stays";
}

TEST(DataFile, LegendsOfTheFileAreTakenUnlessTheUserKeepsTheirOwn)
{
    test::TempDir dir;
    writeToBytes(sampleDocument(), dir, "a.vsq");
    // Answering No takes the file's legends; answering Yes keeps the user's own.
    for (auto answer : {engine::Answer::No, engine::Answer::Yes}) {
        Document d;
        // A non-empty held legend is what leads to the question here.
        d.legend[1][1] = "Mes légendes";
        RecordingFeedback feedback(answer);
        ASSERT_TRUE(readFile(dir / "a.vsq", d, &feedback).has_value());
        EXPECT_EQ(feedback.questions, 1);
        EXPECT_EQ(d.legend[1][1], answer == engine::Answer::No ? "Grès" : "Mes légendes");
        EXPECT_EQ(d.piper.title, "Piper, essai") << "the other sections are read either way";
    }
}

TEST(DataFile, WithoutSettingsOnlyTheTableIsRead)
{
    test::TempDir dir;
    writeToBytes(sampleDocument(), dir, "a.vsq");
    Document d;
    ASSERT_TRUE(readFile(dir / "a.vsq", d, nullptr, false).has_value());
    EXPECT_EQ(d.table.analysisCount(), 3);
    // Neither the legend nor the Piper title is touched; both keep a new document's values.
    EXPECT_EQ(d.legend[1][1], "");
    EXPECT_EQ(d.piper.title, "Diagramme de Piper");
}

// The reserved name is the window's start's business: the reader reads such a file, and a
// missing one is an error naming it.
TEST(DataFile, TheReservedNameIsReadLikeAnyOther)
{
    test::TempDir dir;
    writeToBytes(sampleDocument(), dir, "z_exe.vsq");
    Document d;
    auto result = readFile(dir / "z_exe.vsq", d);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->analyses, 3);
    // The directory does not exist, so the file is missing and the message must still name it.
    auto missing = readFile(dir / "absent" / "z_exe.vsq", d);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().cause, ErrorCause::FileMissing);
    EXPECT_NE(missing.error().message.find("z_exe.vsq"), std::string::npos);
}

TEST(DataFile, AppendMatchesColumnsByNameIgnoringCase)
{
    test::TempDir dir;
    Document d = sampleDocument();
    // Header case differs from the table's, one column is unknown, a blank line sits between the
    // analyses, and a line follows the terminator.
    const auto path = dir.write("autre.vsq", "n,Nom,Libell\xE9,NO3,ca,MG,Inconnue\r\n"
                                             "9,\"Puits 1\",,4.5,  61.2,12,?\r\n"
                                             "\r\n"
                                             "8,\"Puits 2\",Sable,0.3,33,,x\r\n~\r\nreste\r\n");
    auto result = DataFileReader::append(path, d);
    ASSERT_TRUE(result.has_value()) << result.error().message;
    // Only two analyses are added: the blank line and the line after "~" are not taken.
    EXPECT_EQ(result->analyses, 2);
    const auto& t = d.table;
    EXPECT_EQ(t.analysisCount(), 5);
    // Appended analyses are renumbered after the existing ones; the file's own numbers 9 and 8 are
    // ignored.
    EXPECT_EQ(t.cell(4, 0), "      4");
    EXPECT_EQ(t.cell(5, 0), "      5");
    EXPECT_EQ(t.cell(4, 1), "Puits 1");
    EXPECT_EQ(t.cell(4, t.findColumn("NO3")), "4.5");
    // The leading spaces of "  61.2" are not kept when appending.
    EXPECT_EQ(t.cell(4, t.findColumn("Ca")), "61.2");
    EXPECT_EQ(t.cell(4, t.findColumn("Mg")), "12");
    EXPECT_EQ(t.cell(5, t.findColumn("Libellé")), "Sable");
    EXPECT_EQ(t.cell(5, t.findColumn("Mg")), "");
    EXPECT_EQ(t.cell(4, t.findColumn("pH")), "") << "a column the file lacks stays empty";
    EXPECT_EQ(t.cell(3, 1), "F 1.1") << "the earlier analyses stay";

    // A header that does not match is refused, and the message quotes the expected start.
    auto wrong = DataFileReader::append(dir.write("x.vsq", "Nom;Ca\r\n"), d);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_NE(wrong.error().message.find("<n,Nom,Libellé,Groupe...(1)"), std::string::npos);
}

TEST(DataFile, SaveAsAppendsTheExtensionUnlessPresent)
{
    // The extension test ignores case, and a different extension gets ".vsq" added after it.
    EXPECT_EQ(saveAsName("essai"), std::filesystem::path("essai.vsq"));
    EXPECT_EQ(saveAsName("essai.VSQ"), std::filesystem::path("essai.VSQ"));
    EXPECT_EQ(saveAsName("/tmp/a/essai.vsq"), std::filesystem::path("/tmp/a/essai.vsq"));
    EXPECT_EQ(saveAsName("essai.txt"), std::filesystem::path("essai.txt.vsq"));
}

TEST(DataFile, SaveRefusesAnEmptyTableAndNamesTheFile)
{
    test::TempDir dir;
    Document empty;
    // The extension is added to the refused name too, and no file may appear under it.
    auto refused = saveDataFile(empty, dir / "vide");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().cause, ErrorCause::NothingToSave);
    EXPECT_FALSE(std::filesystem::exists(dir / "vide.vsq"));

    Document d = sampleDocument();
    d.modified = true;
    // A save returns the full path with its extension, records it in the document and clears the
    // modified flag.
    auto saved = saveDataFile(d, dir / "essai");
    ASSERT_TRUE(saved.has_value()) << saved.error().message;
    EXPECT_EQ(*saved, dir / "essai.vsq");
    EXPECT_EQ(d.fileName, (dir / "essai.vsq").string());
    EXPECT_FALSE(d.modified);
    EXPECT_TRUE(std::filesystem::exists(dir / "essai.vsq"));
}

TEST(DataFile, AFailedWriteLeavesTheTargetAndNoScratchFile)
{
    test::TempDir dir;
    // A target that cannot be replaced: a directory holding a file.
    std::filesystem::create_directory(dir / "travail.vsq");
    dir.write("travail.vsq/garde.txt", "garde");
    // A directory holding a file cannot be replaced by a file, so the write fails with
    // FileUnwritable.
    auto written = writeDataFile(sampleDocument(), dir / "travail.vsq");
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().cause, ErrorCause::FileUnwritable);
    EXPECT_EQ(test::readBytes(dir / "travail.vsq/garde.txt"), "garde");
    // Counts every entry besides the target; any such entry would be a scratch file left behind.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        entries += entry.path().filename() != "travail.vsq";
    EXPECT_EQ(entries, 0) << "the temporary file is removed";

    // A successful save replaces an older file whole.
    dir.write("ancien.vsq", "ancien contenu");
    ASSERT_TRUE(writeDataFile(sampleDocument(), dir / "ancien.vsq").has_value());
    // The older content is gone and the file starts with the table header.
    EXPECT_EQ(test::readBytes(dir / "ancien.vsq").rfind("n,Nom,", 0), 0u);
}

} // namespace
} // namespace vsq::io

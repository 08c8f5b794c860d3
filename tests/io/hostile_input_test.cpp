// Inputs made to hurt, and the accidents that look like them: each is read within its limits,
// refused with a message naming the file, or read with what it holds kept.
#include "io/constants/constants_files.h"
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/import/import_plan.h"
#include "io/open_file.h"
#include "io/table_limits.h"
#include "io/text_table/text_table_reader.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::io {
namespace {

using engine::ErrorCause;

// Reserving the final size first gives one allocation, even for the millions of pieces used below.
std::string repeated(std::string_view piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out.append(piece);
    return out;
}

engine::Result<ImportSummary> readAny(const std::filesystem::path& path, engine::Document& document)
{
    // readerFor chooses the reader from the path, so one helper serves data files and text tables
    // alike; unitGiven is set on every read.
    ImportOptions options;
    options.unitGiven = true;
    return readerFor(path).read(path, document, options);
}

// ---- Sizes: refused before the table is built ----------------------------------------------

// The bytes are made when the case runs, not when the cases are registered: every test program
// run (one per test under CTest) would otherwise build these megabytes first.
struct TooLargeCase {
    const char* name;
    // The file's name in the temporary directory; the error message is expected to contain its
    // full path.
    const char* file;
    // A captureless lambda converts to this plain function pointer, so each case carries a way to
    // make its bytes rather than the bytes themselves.
    std::string (*bytes)();
    const char* says; // in the message, beside the file's name
};

// Failure output shows only the case name.
void PrintTo(const TooLargeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TooLarge : public ::testing::TestWithParam<TooLargeCase> {};

TEST_P(TooLarge, IsRefusedWithAMessageNamingTheFile)
{
    test::TempDir dir;
    // bytes() runs here, inside the test, so only the case being run builds its file.
    const auto path = dir.write(GetParam().file, GetParam().bytes());
    engine::Document document;
    auto read = readAny(path, document);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().cause, ErrorCause::TableTooLarge) << read.error().message;
    // The full path must appear in the message, not just the file's name.
    EXPECT_NE(read.error().message.find(path.string()), std::string::npos);
    EXPECT_NE(read.error().message.find(GetParam().says), std::string::npos)
        << read.error().message;
    // The refused read leaves the document with no analysis at all.
    EXPECT_EQ(document.table.analysisCount(), 0);
}

// Three named columns, then fields more named "C0", "C1" and so on: 40,000 extra fields make the
// 40,003 columns that the first case's message names.
std::string wideHeader(size_t fields)
{
    std::string header = "n,Nom,Libellé";
    for (size_t i = 0; i < fields; ++i)
        header += ",C" + std::to_string(i);
    return header + "\r\n";
}

// The expected phrases use a space as the thousands separator, as the messages are written: "40
// 003 colonnes", "2 000 000 analyses".
INSTANTIATE_TEST_SUITE_P(
    Inputs, TooLarge,
    ::testing::Values(
        // The reader used to make room for every line times the header's width first.
        TooLargeCase{"WideHeaderOverEmptyLines", "large.vsq",
                     [] { return wideHeader(40'000) + repeated("\r\n", 80'000); },
                     "40 003 colonnes"},
        // A few kilobytes that would make gigabytes of cells.
        TooLargeCase{"WideHeaderOverShortLines", "wide.vsq",
                     [] { return wideHeader(10'000) + repeated("1\r\n", 4'000); }, "cellules"},
        TooLargeCase{"MillionTinyRowsOfADataFile", "tiny.vsq",
                     [] { return "n,Nom,Libellé\r\n" + repeated("1,a\r\n", 1'000'000); },
                     "octets par analyse"},
        TooLargeCase{"TwoMillionOneCellRows", "rows.txt",
                     [] { return "#unit=mg/L\nNom\tCa\tMg\tNa\n" + repeated("P\n", 2'000'000); },
                     "2 000 000 analyses"},
        TooLargeCase{"WideTextHeader", "wide.txt",
                     [] { return "Nom\tCa\tMg\tNa" + repeated("\tX", 20'000) + "\nP\t1\t2\t3\n"; },
                     "colonnes"}),
    [](const auto& info) { return std::string(info.param.name); });

// tableTooLarge takes a name, an analysis count, a column count and a byte size, and returns a
// message only when the table is refused.
TEST(TableLimits, RealTablesAreFarWithinThem)
{
    // 1,000,000 analyses of 130 columns at 200 bytes each: read.
    EXPECT_FALSE(tableTooLarge("a", kMaxAnalyses, 130, 200'000'000).has_value());
    // One analysis over kMaxAnalyses is refused, even at only 130 columns.
    EXPECT_TRUE(tableTooLarge("a", kMaxAnalyses + 1, 130, 300'000'000).has_value());
    // 100,000 analyses however short, 16,384 columns of a small file.
    EXPECT_FALSE(tableTooLarge("a", 100'000, 117, 200'000).has_value());
    EXPECT_FALSE(tableTooLarge("a", 1'000, kMaxColumns, 100'000).has_value());
    // One column over kMaxColumns is refused, even with no analysis.
    EXPECT_TRUE(tableTooLarge("a", 0, kMaxColumns + 1, 100'000).has_value());
}

TEST(TableLimits, EmptyLinesMakeNoAnalyses)
{
    test::TempDir dir;
    // Half a million blank lines lie between the header and the one analysis.
    const auto path =
        dir.write("vide.vsq", "n,Nom,Libellé,Ca\r\n" + repeated("\r\n", 500'000) + "1,P,x,40\r\n");
    engine::Document document;
    auto read = readAny(path, document);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(document.table.analysisCount(), 1);
    // Two rows for one analysis: the blank lines take no rows either.
    EXPECT_EQ(document.table.rowCount(), 2);
}

// ---- Control characters never cut a line or stay in a cell ---------------------------------

TEST(ControlCharacters, ANulByteInATextTableDoesNotCutTheDataFileItGoesTo)
{
    test::TempDir dir;
    // The NUL is appended as a char; inside a literal, the const char* constructor would stop at
    // it and drop the rest.
    const auto table = dir.write("nul.txt", std::string("#unit=mg/L\nNom\tLibellé\tCa\nP1\tpuits") +
                                                '\0' + "nord\t40\n");
    engine::Document document;
    ImportReport report;
    ImportOptions options;
    options.report = &report;
    auto read = TextTableReader().read(table, document, options);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    const auto& t = document.table;
    // The NUL became a space, and the Ca field after it still lands in its own column.
    EXPECT_EQ(t.cell(1, t.findColumn("Libellé")), "puits nord");
    ASSERT_FALSE(report.notes.empty());
    // The last note counts the control characters replaced.
    EXPECT_NE(report.notes.back().find("1 caractères de contrôle"), std::string::npos);

    // The cleaned label is written to a data file and read back, so that file's line is not cut
    // either.
    ASSERT_TRUE(writeDataFile(document, dir / "nul.vsq").has_value());
    engine::Document back;
    ASSERT_TRUE(DataFileReader().read(dir / "nul.vsq", back, {}).has_value());
    EXPECT_EQ(back.table.value(1, "Ca"), 40);
    EXPECT_EQ(back.table.cell(1, back.table.findColumn("Libellé")), "puits nord");
}

TEST(ControlCharacters, ADataFileLineWithANulByteIsReadWhole)
{
    test::TempDir dir;
    // The NUL sits inside a quoted field: "P", NUL, "A" must read as "P A", with the Ca value
    // after it still read.
    const auto path =
        dir.write("nul.vsq", std::string("n,Nom,Libellé,Ca\r\n1,\"P") + '\0' + "A\",x,40\r\n");
    engine::Document document;
    ASSERT_TRUE(DataFileReader().read(path, document, {}).has_value());
    EXPECT_EQ(document.table.cell(1, 1), "P A");
    EXPECT_EQ(document.table.value(1, "Ca"), 40);
}

TEST(ControlCharacters, ALineEndInACellIsWrittenAsASpace)
{
    engine::Document document;
    // The row and analysis counts are set before any cell; row 1 is the one analysis.
    document.table.setRowCount(2);
    document.table.setAnalysisCount(1);
    document.table.setCell(1, 1, "P1");
    // Each line-end character becomes a space, so "\r\n" gives two: "sur deux  lignes".
    document.table.setCell(1, document.table.findColumn("Libellé"), "sur\ndeux\r\nlignes");
    const auto lines = dataFileLines(document);
    ASSERT_GT(lines.size(), 2u);
    // lines[0] is the header and lines[1] the analysis, with the label written in quotes.
    EXPECT_NE(lines[1].find("\"sur deux  lignes\""), std::string::npos) << lines[1];
}

// ---- Encodings ----------------------------------------------------------------------------

std::string utf16(std::string_view ascii, bool bigEndian)
{
    // Each ASCII byte becomes a two-byte code unit with a zero high byte, the zero first for
    // big-endian; only ASCII input gives correct UTF-16.
    std::string out;
    for (char c : ascii) {
        if (bigEndian)
            out.push_back('\0');
        out.push_back(c);
        if (!bigEndian)
            out.push_back('\0');
    }
    return out;
}

TEST(Encodings, UnicodeTextTablesAreRead)
{
    const std::string table = "#unit=mg/L\r\nNom\tCa\tMg\r\nP1\t40\t12\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Both byte orders with a BOM, little-endian without one, and UTF-8 with a BOM.
    const Case cases[] = {
        {"utf16le_bom.txt", "\xFF\xFE" + utf16(table, false)},
        {"utf16be_bom.txt", "\xFE\xFF" + utf16(table, true)},
        {"utf16le.txt", utf16(table, false)},
        {"utf8_bom.txt", "\xEF\xBB\xBF" + table},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.write(c.name, c.bytes);
        // The kind must be recognized from the bytes, whatever the encoding.
        EXPECT_EQ(fileKind(path), FileKind::TextTable) << c.name;
        engine::Document document;
        auto read = readAny(path, document);
        ASSERT_TRUE(read.has_value()) << c.name << ": " << read.error().message;
        EXPECT_EQ(document.table.analysisCount(), 1) << c.name;
        // The name cell is trimmed before the comparison.
        EXPECT_EQ(engine::trim(document.table.cell(1, 1)), "P1") << c.name;
        EXPECT_EQ(document.table.value(1, "Mg"), 12) << c.name;
    }
}

// ---- What a file is, whatever its folders are called ---------------------------------------

TEST(FileKinds, FoldersDoNotNameTheKindOfAFile)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "results.csv.d");
    std::filesystem::create_directories(dir / "data.vsq.d");
    // Each folder carries the other kind's extension, and the text table's name "labo" has none,
    // so the kind must come from the file itself.
    const auto data = dir.write("results.csv.d/exemple.vsq", "n,Nom,Libellé,Ca\r\n1,P,x,40\r\n");
    const auto text = dir.write("data.vsq.d/labo", "#unit=mg/L\nNom\tCa\nP\t40\n");
    EXPECT_EQ(fileKind(data), FileKind::DataFile);
    EXPECT_EQ(fileKind(text), FileKind::TextTable);
    engine::Document document;
    ASSERT_TRUE(readAny(data, document).has_value());
    EXPECT_EQ(document.table.value(1, "Ca"), 40);
    // The second read goes into the same document as the first.
    ASSERT_TRUE(readAny(text, document).has_value());
    EXPECT_EQ(document.table.value(1, "Ca"), 40);
    // Saving into such a folder appends the extension to the file's own name.
    EXPECT_EQ(saveAsName(dir / "data.vsq.d" / "essai"), dir / "data.vsq.d" / "essai.vsq");
}

// ---- Databases ----------------------------------------------------------------------------

TEST(Databases, AFileThatIsNoPhreeqcDatabaseIsReported)
{
    test::TempDir dir;
    const auto noise = dir.write("bruit.dat", "\x01\x7F garbage\nKc 1 2\n\xFF\xFE");
    // A file with control bytes and no database content fails with NotATable, naming the file.
    auto loaded = loadConstantsFrom(noise, '.');
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().cause, ErrorCause::NotATable);
    EXPECT_NE(loaded.error().message.find("bruit.dat"), std::string::npos);

    // In the program directory, the built-in constants stand in, and the problem is said.
    dir.write("wateq4f.dat", "ceci n'est pas une base\n");
    std::string problem;
    // loadConstants reads from a directory, writes what went wrong into problem, and still returns
    // a table holding equilibria.
    const engine::ConstantsTable fallback = loadConstants(dir.path(), '.', &problem);
    EXPECT_NE(problem.find("wateq4f.dat"), std::string::npos) << problem;
    EXPECT_GT(fallback.equilibriumCount(), 0);

    // The real database is one.
    auto real = loadConstantsFrom(std::string(VSQ_DATA_DIR) + "/wateq4f.dat", '.');
    ASSERT_TRUE(real.has_value()) << real.error().message;
}

} // namespace
} // namespace vsq::io

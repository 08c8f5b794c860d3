// vasquels-cli prn: a PRN file written as a data file or a tab text, the options, the notices
// and warning on stderr, and the inputs that must leave no output file.
#include "cli_run.h"

#include "io/codepage/code_page.h"
#include "io/data_file/data_file_reader.h"
#include "io/import_options.h"

#include "engine/document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace vsq::cli {
namespace {

namespace fs = std::filesystem;
using test_support::fileBytes;
using test_support::runCli;

const fs::path kPrnData = fs::path(VSQ_SOURCE_DIR) / "tests/io/data/prn";
const std::string kComma = (kPrnData / "comma_layout.prn").string();

// The cells of a tab text written by the command, by analysis name and column.
std::map<std::string, std::map<std::string, std::string>> tabCells(const fs::path& path)
{
    // The text is decoded and split into tab-separated rows; the first row is the header, and each
    // later row is one analysis.
    const auto rows = test_support::tsv(io::decodeText(fileBytes(path)));
    std::map<std::string, std::map<std::string, std::string>> cells;
    // An empty file gives an empty map, so every later lookup through operator[] yields an empty
    // string rather than failing.
    if (rows.empty())
        return cells;
    const std::vector<std::string>& header = rows.front();
    for (size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> row;
        // Stops at the shorter of header and row, so a short row simply lacks its trailing columns
        // instead of reading past its end.
        for (size_t c = 0; c < header.size() && c < rows[r].size(); ++c) {
            std::string text = rows[r][c];
            // A trailing carriage return is dropped, so lines ended by CRLF compare equal to the
            // plain expected values.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            row[header[c]] = text;
        }
        // Keyed by the "Nom" column; operator[] inserts an empty value when the header has no such
        // column, so such rows all group under the empty name.
        const std::string name = row["Nom"];
        if (!cells.count(name)) // the first analysis of a name
            cells[name] = row;
    }
    return cells;
}

// Runs the command twice on the same input, once writing a tab text and once a data file, and
// checks that both hold the same cells and that the summary goes to stdout while notices go to
// stderr.
TEST(PrnCommand, WritesTheTableAndReportsOnStderr)
{
    const vsq::test::TempDir dir;
    // The extension of the -o path chooses the output form, here the tab text.
    const auto run = runCli({"prn", kComma, "-o", (dir / "out.txt").string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("6 analyses"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("colonnes marquées : Nom, Ca, K"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("métal : K"), std::string::npos) << run.out;
    // Notices and the warning about the anion columns, on stderr only.
    EXPECT_NE(run.err.find("<EAU1> déjà lu dans le bloc Ca"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("hors gamme (OVER)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("fichier PRN : les colonnes d'anions"), std::string::npos) << run.err;
    // The out-of-range marker is reported only on stderr and never in the stdout summary.
    EXPECT_EQ(run.out.find("OVER"), std::string::npos);

    auto cells = tabCells(dir / "out.txt");
    EXPECT_EQ(cells["EAU3"]["Ca"], "12.500");
    EXPECT_EQ(cells["EAU3"]["H3O+"], "10");
    EXPECT_EQ(cells["EAU5"]["Ca"], "");
    EXPECT_EQ(cells["PUITS NORD, AVAL"]["H3O+"], "2.5");

    // The data file holds the same table.
    const auto vsq = runCli({"prn", kComma, "-o", (dir / "out.vsq").string()}, dir);
    ASSERT_EQ(vsq.status, kExitOk) << vsq.err;
    engine::Document document;
    io::ImportOptions options;
    auto read = io::DataFileReader().read(dir / "out.vsq", document, options);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(document.table.analysisCount(), 6);
    // Row index 2 is expected to hold EAU3, the same analysis whose Ca cell is checked in the tab
    // text above.
    const int row = 2;
    EXPECT_EQ(document.table.cell(row, document.table.findColumn("Nom")), "EAU3");
    EXPECT_EQ(document.table.cell(row, document.table.findColumn("Ca")), "12.500");
}

// --export writes a separate spreadsheet text beside the -o data file, holding the name and metal
// columns with their units.
TEST(PrnCommand, ExportsNameAndMetalsForASpreadsheet)
{
    const vsq::test::TempDir dir;
    const auto exported = dir / "presse_papier.txt";
    const auto run = runCli({"prn", kComma, "--decimal", ",", "-o", (dir / "out.vsq").string(),
                             "--export", exported.string()},
                            dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string text = test_support::fileBytes(exported);
    // rfind with position 0 matches only at the start, so this checks that the text begins with
    // exactly this header line.
    EXPECT_EQ(text.rfind("Nom\tCa[mg/L]\tK[mg/L]\n", 0), 0u) << text;
    // The --decimal option also reaches the export, which writes 12,500 rather than 12.500.
    EXPECT_NE(text.find("\nEAU3\t12,500\t"), std::string::npos) << text;
    // "OVER" left its cell empty: an empty cell, not 0.
    EXPECT_NE(text.find("\nEAU5\t\t"), std::string::npos) << text;
}

// Each case passes one option set and checks one cell that the option is expected to change, which
// shows the option reached the import.
TEST(PrnCommand, OptionsReachTheImport)
{
    struct Case {
        std::vector<std::string> options;
        std::string name, column, text;
    };
    const Case cases[] = {
        {{}, "EAU3", "Ca", "12.500"},
        {{"--calc", "none"}, "EAU3 x10", "H3O+", "0.8"},
        {{"--calc", "mechanical"}, "EAU3", "Ca", "1.25"},
        {{"--calc", "absorbance"}, "EAU6", "Ca", "-0.002"},
        {{"--global-factor", "2"}, "EAU3", "Ca", "25.000"},
        {{"--global-factor", "0.5"}, "EAU3", "H3O+", "5"},
        {{"--dilutions-at-end"}, "EAU1", "Ca", "5.000"},
        {{"--standards"}, "STANDARD 1", "Ca", "1.000"},
        {{"--marker", " X"}, "EAU3 x10", "Ca", "1.250"},
        {{"--decimal", ","}, "EAU3", "Ca", "12,500"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so a case can never pass on an output file left by an earlier
        // one.
        const vsq::test::TempDir dir;
        std::vector<std::string> args = {"prn", kComma, "-o", (dir / "out.txt").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        // Labels failure messages with the first option, or "défaut" for the case with no options.
        const std::string label = c.options.empty() ? "défaut" : c.options.front();
        ASSERT_EQ(run.status, kExitOk) << label << ": " << run.err;
        auto cells = tabCells(dir / "out.txt");
        ASSERT_TRUE(cells.count(c.name)) << label << ": " << c.name;
        EXPECT_EQ(cells[c.name][c.column], c.text) << label;
    }
}

TEST(PrnCommand, BadInputLeavesNoOutput)
{
    const vsq::test::TempDir dir;
    std::string binary;
    // Builds 2000 bytes cycling through values 0 to 31 (for example i = 1 gives 37 % 32 = 5), so
    // the file is made only of control characters.
    for (int i = 0; i < 2000; ++i)
        binary += static_cast<char>((i * 37) % 32);
    const fs::path big = dir / "big.PRN";
    { std::ofstream(big, std::ios::binary) << "x"; }
    // The one-byte file is grown to 50 x 1024 x 1024 = 52428800 bytes, the figure the expected
    // message quotes.
    fs::resize_file(big, 50u * 1024u * 1024u);
    struct Case {
        fs::path input;
        std::string message;
    };
    const Case cases[] = {
        {dir.write("empty.PRN", ""), "le fichier est vide"},
        {dir.write("noblock.PRN", "\"a\",\"b\",\"c\",\"d\",\"e\"\n"), "aucun bloc de métal"},
        {dir.write("binary.PRN", binary), "pas un fichier texte"},
        {big, "52428800 octets (50 Mo), au plus 16 Mo"},
        {dir / "missing.PRN", "n'existe pas"},
    };
    // The existing output's content is compared after each case to show that a failed run leaves
    // it untouched.
    const std::string kept = "ancien contenu\n";
    for (const Case& c : cases) {
        // Removes the new outputs before each case; fs::remove on a missing file just returns
        // false.
        for (const char* name : {"new.vsq", "new.txt"})
            fs::remove(dir / name);
        const fs::path existing = dir.write("existing.vsq", kept);
        // Each bad input is tried against a new data file, a new tab text and an existing file,
        // and each run must fail with the input status and the expected message, and print nothing
        // on stdout.
        for (const fs::path& output : {dir / "new.vsq", dir / "new.txt", existing}) {
            const auto run = runCli({"prn", c.input.string(), "-o", output.string()}, dir);
            EXPECT_EQ(run.status, kExitInput) << c.input;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
        EXPECT_FALSE(fs::exists(dir / "new.vsq")) << c.input;
        EXPECT_FALSE(fs::exists(dir / "new.txt")) << c.input;
        EXPECT_EQ(fileBytes(existing), kept) << c.input;
    }
    // No temporary file left beside the outputs.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << entry.path();
}

// Arguments the command refuses before reading the input must give the usage status and create no
// output.
TEST(PrnCommand, UsageErrors)
{
    const vsq::test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"prn", kComma, "-o", (dir / "out.xlsx").string()}, "format de sortie inconnu"},
        {{"prn", kComma, "-o", (dir / "out.txt").string(), "--global-factor", "0"}, ""},
        {{"prn", kComma, "-o", (dir / "out.txt").string(), "--calc", "mg"}, ""},
        {{"prn", kComma}, ""},
    };
    for (const Case& c : cases) {
        const auto run = runCli(c.args, dir);
        EXPECT_EQ(run.status, kExitUsage) << run.err;
        // For the cases with an empty message, find("") returns 0, so only the status is checked
        // for them.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
    EXPECT_FALSE(fs::exists(dir / "out.xlsx"));
}

} // namespace
} // namespace vsq::cli

// Workbooks on the command line: any verb reads them, several at once in alphabetical order with
// their groups and legends, the sheet and the filters chosen by options, .xlsx written back.
#include "cli_run.h"

#include "io/data_file/data_file_reader.h"
#include "io/workbook/built_in_workbook.h"
#include "io/workbook/workbook_writer.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::runCli;

// The workbook samples are found under the shared data folder given to the build by
// `VSQ_SHARED_DATA_DIR`.
const std::string kWorkbooks = std::string(VSQ_SHARED_DATA_DIR) + "/workbooks";

// Reads a written file back into a new document. On failure the reader's message is added to the
// test failure and the document is still returned.
engine::Document readBack(const std::filesystem::path& path)
{
    engine::Document document;
    auto read = io::DataFileReader().read(path, document, {});
    // `read.error()` is reached only when the read failed, because of the conditional operator.
    EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().message);
    return document;
}

// Returns the trimmed first field of a cell. A missing column gives "(no column)" instead of
// reading column -1, so the comparison fails with a readable value.
std::string text(const engine::Document& d, int row, std::string_view column)
{
    const int c = d.table.findColumn(column);
    return c < 0 ? "(no column)" : engine::trim(engine::firstField(d.table.cell(row, c)));
}

// A small workbook of named analyses in group 30.
std::filesystem::path smallWorkbook(const test::TempDir& dir, const std::string& name,
                                    const std::vector<std::string>& names)
{
    // The header is followed by one row per name. Every row has the same ion values and group 30.
    io::WorkbookSheet sheet{"Feuil1", {{"Nom", "Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4", "Groupe"}}};
    for (const std::string& n : names)
        sheet.rows.push_back({n, "40", "5", "10", "1", "150", "12", "20", "30"});
    const auto path = dir / name;
    EXPECT_TRUE(io::writeWorkbook(path, {sheet}));
    return path;
}

// Reading an .ods workbook through `convert` must name the sheet taken on stderr.
TEST(CliWorkbook, ConvertsALaboratoryWorkbookAndNamesItsSheet)
{
    test::TempDir dir;
    const auto output = dir / "en.vsq";
    CliRun run = runCli({"convert", kWorkbooks + "/lab_en.ods", "-o", output.string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Sheet 1 holds notes only: the first sheet with a header row is taken and named.
    EXPECT_NE(run.err.find("feuille 2 « Results »"), std::string::npos) << run.err;
    const engine::Document document = readBack(output);
    // All 30 analyses of the sheet are kept, and the name of the last one is checked.
    EXPECT_EQ(document.table.analysisCount(), 30);
    EXPECT_EQ(text(document, 30, "Nom"), "Mwachande Bridge");
    // The problem log goes beside the output, and its path is said.
    EXPECT_TRUE(std::filesystem::exists(dir / "erreur_log.txt"));
    EXPECT_NE(run.err.find((dir / "erreur_log.txt").string()), std::string::npos) << run.err;
}

TEST(CliWorkbook, SheetFiltersAndRange)
{
    test::TempDir dir;
    // Converts with the given options and returns the analysis names read back in table order.
    // Each call overwrites out.vsq.
    auto convert = [&](std::vector<std::string> options) {
        std::vector<std::string> args = {"convert", kWorkbooks + "/lab_en.ods", "-o",
                                         (dir / "out.vsq").string()};
        args.insert(args.end(), options.begin(), options.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        std::vector<std::string> names;
        const engine::Document document = readBack(dir / "out.vsq");
        for (int r = 1; r <= document.table.analysisCount(); ++r)
            names.push_back(text(document, r, "Nom"));
        return names;
    };
    // The sheet chosen by name gives all 30 analyses, and these are the reference for the filtered
    // runs.
    const std::vector<std::string> all = convert({"--sheet", "Results"});
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all.front(), "Foot Print Childeren Home/School");
    // Rows 3 and 4 after the header.
    EXPECT_EQ(convert({"--sheet", "2", "--from", "3", "--to", "4"}),
              (std::vector<std::string>{all[2], all[3]}));
    // The names not beginning with M, in their order.
    std::vector<std::string> notM;
    // The test builds its expected list by comparing upper-cased names, so the filter must drop
    // names that begin with a lower-case m as well.
    for (const std::string& name : all)
        if (!engine::startsWith(engine::toUpper(name), "M"))
            notM.push_back(name);
    // At least one name must begin with M, or the filter check would prove nothing.
    ASSERT_LT(notM.size(), all.size());
    EXPECT_EQ(convert({"--sheet", "2", "--name-filter=-M"}), notM);
    // A sheet name that is not in the workbook stops with an input error that names it.
    CliRun missing = runCli({"convert", kWorkbooks + "/lab_en.ods", "-o",
                             (dir / "out.vsq").string(), "--sheet", "Résultats"},
                            dir);
    EXPECT_EQ(missing.status, kExitInput);
    EXPECT_NE(missing.err.find("aucune feuille <Résultats>"), std::string::npos) << missing.err;
}

TEST(CliWorkbook, SeveralWorkbooksInAlphabeticalOrderWithTheirGroups)
{
    test::TempDir dir;
    // The workbooks are created in the order c then a, and passed as c, a, b, so the reading order
    // cannot come from creation or argument order.
    const auto c = smallWorkbook(dir, "c.xlsx", {"C1"});
    const auto a = smallWorkbook(dir, "a.xlsx", {"A1", "A2"});
    // B2 has no potassium: it loses its group and stays without one once appended.
    const auto b = dir / "b.xlsx";
    ASSERT_TRUE(io::writeWorkbook(
        b, {{"Feuil1",
             {{"Nom", "Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4"},
              {"B1", "40", "5", "10", "1", "150", "12", "20"},
              {"B2", "40", "5", "10", "", "150", "12", "20"}}}}));
    const auto output = dir / "all.vsq";
    CliRun run = runCli({"convert", c.string(), a.string(), b.string(), "-o", output.string()},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const engine::Document document = readBack(output);
    ASSERT_EQ(document.table.analysisCount(), 5);
    // A1 and A2 keep group 30. B1 takes 2 and C1 takes 3, the place of their workbook in
    // alphabetical order. B2 stays without a group.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A1", "30"}, {"A2", "30"}, {"B1", "2"}, {"B2", ""}, {"C1", "3"}};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(text(document, r, "Nom"), expected[static_cast<size_t>(r) - 1].first);
        EXPECT_EQ(text(document, r, "Groupe"), expected[static_cast<size_t>(r) - 1].second);
    }
    EXPECT_EQ(document.legend[1][1], "a.xlsx");
    EXPECT_EQ(document.legend[2][1], "b.xlsx");
    EXPECT_EQ(document.legend[3][1], "c.xlsx");
    // The problem log names the incomplete analysis by its row in the whole table.
    const std::string log = test_support::fileBytes(dir / "erreur_log.txt");
    // B2 comes after A1, A2 and B1, so the log names it as row 4.
    EXPECT_NE(log.find(" 4 : K = "), std::string::npos) << log;
}

TEST(CliWorkbook, WorkbookOutputReadsBack)
{
    test::TempDir dir;
    const auto output = dir / "fr.xlsx";
    CliRun run = runCli({"convert", kWorkbooks + "/lab_fr.xlsx", "-o", output.string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    io::BuiltInWorkbook book;
    // Sheet 1 of the written workbook has "Nom" on row 1, column 2, and the first analysis on row
    // 2.
    ASSERT_TRUE(book.open(output, 1));
    EXPECT_EQ(book.cell(1, 2), "Nom");
    EXPECT_EQ(book.cell(2, 2), "Foot Print Childeren Home/School");
    // And the program reads its own workbook again, values unchanged.
    const auto again = dir / "again.vsq";
    CliRun back = runCli({"convert", output.string(), "-o", again.string()}, dir);
    ASSERT_EQ(back.status, kExitOk) << back.err;
    const engine::Document document = readBack(again);
    EXPECT_EQ(document.table.analysisCount(), 30);
    // The Na value must come back within a relative 5e-4 after the round trip through .xlsx.
    EXPECT_TRUE(test::nearRelative(document.table.value(30, "Na"), 1855.0L, 5e-4L));
    // The conductivity cell must come back as exactly the same text.
    EXPECT_EQ(text(document, 30, "c25°C"), "10240");
}

TEST(CliWorkbook, EveryVerbReadsWorkbooks)
{
    test::TempDir dir;
    // An .xls workbook must work as input to `summary`, which reports 20 analyses.
    CliRun summary = runCli({"summary", kWorkbooks + "/lab_legacy.xls", "--quiet"}, dir);
    ASSERT_EQ(summary.status, kExitOk) << summary.err;
    EXPECT_NE(summary.out.find("Analyses   : 20"), std::string::npos) << summary.out;
    CliRun value =
        runCli({"value", kWorkbooks + "/lab_legacy.xls", "--column", "c25°C", "--quiet"}, dir);
    ASSERT_EQ(value.status, kExitOk) << value.err;
    // The first stdout line of `value` is the analysis name, a tab, then the value.
    EXPECT_EQ(value.out.substr(0, value.out.find('\n')), "Eshu Bridge - Ramisi river\t7849");
}

TEST(CliWorkbook, BadWorkbooksStopWithTheirReason)
{
    test::TempDir dir;
    const auto notes = dir / "notes.xlsx";
    // The workbook's only sheet has no header row, so no sheet can be taken.
    ASSERT_TRUE(io::writeWorkbook(notes, {{"Notes", {{"rien"}, {"à lire"}}}}));
    CliRun run = runCli({"convert", notes.string(), "-o", (dir / "o.vsq").string()}, dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("aucune de ses feuilles"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "o.vsq"));

    const auto fake = dir / "fake.xlsx";
    {
        // The file begins with the zip local-header signature, so it passes as a zip at first and
        // fails only when it is read.
        std::ofstream out(fake, std::ios::binary);
        out << "PK\x03\x04 not a zip at all";
    }
    CliRun bad = runCli({"convert", fake.string(), "-o", (dir / "o.vsq").string()}, dir);
    EXPECT_EQ(bad.status, kExitInput);
    // The error message must name the file that failed.
    EXPECT_NE(bad.err.find("fake.xlsx"), std::string::npos) << bad.err;
}

} // namespace
} // namespace vsq::cli

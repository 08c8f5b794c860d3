// vasquels-cli: the verbs on real and faulty files, their outputs and exit statuses.
#include "cli/commands.h"

#include "io/codepage/code_page.h"
#include "io/data_file/data_file_reader.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"
#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vsq::cli {
namespace {

// Root of the shared test data; the workbooks and the published tables below are read from it and
// never written to.
const std::string kShared = VSQ_SHARED_DATA_DIR;

using test_support::CliRun;
using test_support::runCli;

TEST(Cli, ConvertsALaboratoryTextTableIntoADataFile)
{
    test::TempDir dir;
    // The output lies inside the temporary directory, so it goes when the directory does.
    const auto output = dir / "meq.vsq";
    CliRun run =
        runCli({"convert", kShared + "/workbooks/lab_meq.csv", "-o", output.string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("25 analyses"), std::string::npos) << run.out;

    engine::Document document;
    // The empty options read the file as the program would; on failure the reader's own message is
    // shown.
    auto read = io::DataFileReader().read(output, document, {});
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(document.table.analysisCount(), 25);
    EXPECT_EQ(document.table.cell(1, 1), "KWAWASCO");
    // A relative tolerance of 5e-4 allows 55.10 ± 0.028, enough for a value that went through the
    // data file's number format.
    EXPECT_TRUE(test::nearRelative(document.table.value(1, "Ca"), 55.10L, 5e-4L));
}

TEST(Cli, TextOutputsAreTabSeparatedInTheirCodePage)
{
    test::TempDir dir;
    const std::string input = kShared + "/workbooks/lab_utf8_mangled.txt";
    for (const char* ext : {".tsv", ".txt"}) {
        const auto output = dir / (std::string("out") + ext);
        CliRun run = runCli({"convert", input, "-o", output.string()}, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        const std::string bytes = test::readBytes(output);
        const bool utf8 = std::string(ext) == ".tsv";
        // rfind(prefix, 0) == 0 tests that the file starts with the header: the ".tsv" output is
        // UTF-8, where "é" takes two bytes, and the ".txt" output is Windows-1252, where it is the
        // single byte E9.
        EXPECT_EQ(bytes.rfind(utf8 ? "n\tNom\tLibellé\t" : "n\tNom\tLibell\xE9\t", 0), 0u) << ext;
        // Carriage returns appear exactly when the output is not UTF-8: CRLF for ".txt", bare LF
        // for ".tsv".
        EXPECT_EQ(bytes.find("\r\n") != std::string::npos, !utf8) << ext;
        // The header row, then 24 analyses.
        size_t lines = 0;
        for (char c : bytes)
            lines += c == '\n';
        // Counting '\n' counts lines under either ending, since CRLF still ends in '\n'.
        EXPECT_EQ(lines, 25u) << ext;
        EXPECT_NE(bytes.find("Madzi Kuko Centre\t"), std::string::npos) << ext;
    }
}

// A table larger than the writer's one-megabyte pieces: every analysis once, in order, and the
// Windows-1252 text the same lines as the UTF-8 one.
TEST(Cli, LargeTextOutputsHoldEveryAnalysisOnceInOrder)
{
    test::TempDir dir;
    // 3000 rows of about 40 bytes each are too little for the size asserted below; the composite
    // cells the writer makes per ion must bring the text above 3 MiB.
    constexpr int kAnalyses = 3000;
    std::string table = "#unit=mg/L\r\nNom\tpH\tCa\tMg\tNa\tHCO3\tCl\tSO4\r\n";
    // Each name carries its number, so a row lost, doubled or moved between pieces shows up as a
    // mismatch; Ca cycles from 20 to 69 (i = 1 gives 21, i = 50 gives 20).
    for (int i = 1; i <= kAnalyses; ++i)
        table += "Forage é" + std::to_string(i) + "\t7.2\t" + std::to_string(20 + i % 50) +
                 "\t12\t15\t305\t25\t45\r\n";
    const auto input = dir.write("grand.txt", table);
    for (const char* ext : {".tsv", ".txt"}) {
        CliRun run = runCli({"convert", input.string(), "-o", (dir / "out").string() + ext}, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    const std::string tsv = test::readBytes(dir / "out.tsv");
    // 3 << 20 is 3,145,728 bytes, so the output spans at least three one-megabyte pieces.
    ASSERT_GT(tsv.size(), size_t{3} << 20); // several pieces
    size_t start = tsv.find('\n') + 1;      // past the header row
    for (int i = 1; i <= kAnalyses; ++i) {
        const size_t end = tsv.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "analysis " << i;
        const std::string_view line(tsv.data() + start, end - start);
        const size_t tab = line.find('\t');
        // The first field is the running number "n", which must equal i: analysis 1 on the line
        // after the header, analysis 3000 on the last.
        EXPECT_EQ(engine::trimmed(line.substr(0, tab)), std::to_string(i)) << "line " << i + 1;
        // The second field is the name, taken from the tab after "n" to the next tab.
        EXPECT_EQ(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1),
                  "Forage é" + std::to_string(i))
            << "line " << i + 1;
        start = end + 1;
    }
    // After the loop, start must sit exactly at the end: no blank or extra line follows the last
    // analysis.
    EXPECT_EQ(start, tsv.size());
    std::string crlf;
    // The UTF-8 text with every LF turned into CRLF is what the Windows-1252 file must decode to,
    // so both outputs hold the same lines byte for byte once code page and line endings are set
    // aside.
    for (char c : tsv)
        c == '\n' ? crlf += "\r\n" : crlf += c;
    EXPECT_EQ(io::fromWindows1252(test::readBytes(dir / "out.txt")), crlf);
}

TEST(Cli, ValuePrintsOneValuePerAnalysisInTheUnitAsked)
{
    test::TempDir dir;
    const std::string input = kShared + "/workbooks/lab_meq.csv";
    CliRun meq = runCli({"value", input, "--column", "Ca", "--unit", "meq/L"}, dir);
    ASSERT_EQ(meq.status, kExitOk) << meq.err;
    // The first analysis is KWAWASCO; its 8 letters and the tab are the 9 characters skipped
    // before parsing the number.
    ASSERT_EQ(meq.out.rfind("KWAWASCO\t", 0), 0u) << meq.out;
    EXPECT_TRUE(test::near(std::strtold(meq.out.c_str() + 9, nullptr), 2.7495L, 5e-5L));
    size_t lines = 0;
    for (char c : meq.out)
        lines += c == '\n';
    // 25 lines means one per analysis and no header line, unlike the text outputs.
    EXPECT_EQ(lines, 25u);

    // Without --unit the value comes out as the same 55.10 read back from the data file in the
    // first test.
    CliRun mg = runCli({"value", input, "--column", "Ca"}, dir);
    ASSERT_EQ(mg.status, kExitOk) << mg.err;
    EXPECT_TRUE(test::near(std::strtold(mg.out.c_str() + 9, nullptr), 55.10L, 0.01L));

    // An unknown column is an input fault, not a usage one, and the message quotes the name in
    // angle brackets.
    CliRun missing = runCli({"value", input, "--column", "Calcium"}, dir);
    EXPECT_EQ(missing.status, kExitInput);
    EXPECT_NE(missing.err.find("<Calcium>"), std::string::npos) << missing.err;
}

TEST(Cli, BadInputsStopWithAClearMessageAndStatusTwo)
{
    test::TempDir dir;
    // No "#unit=" line, so the program cannot tell which unit the values are in.
    const auto noUnit = dir.write("sans_unite.txt", "Nom\tCa\r\nA\t12\r\n");
    const auto notData = dir.write("faux.vsq", "bonjour\r\n");
    const auto noAnalysis = dir.write("vide.csv", "#unit=mg/L\r\nNOM;Ca\r\n");
    // A data file whose settings part ends after the title line; summary must reject it rather
    // than read a partial document.
    const auto cut =
        dir.write("coupe.vsq", "n,Nom,Libell\xE9\r\n1,A,x\r\n~\r\n,,,\r\n~\r\nTitre\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    };
    // The three cases on the same empty table check three parts of one message: the reason, the
    // file read and the file left unwritten.
    const Case cases[] = {
        {"missing file", {"convert", (dir / "absent.vsq").string(), "-o", "x.vsq"}, "absent.vsq"},
        {"text table without a unit",
         {"convert", noUnit.string(), "-o", "x.vsq"},
         "mg/L, meq/L et mmol/L"},
        {"not a data file", {"summary", notData.string()}, "faux.vsq"},
        {"truncated settings", {"summary", cut.string()}, "coupe.vsq"},
        {"no analysis to write", {"convert", noAnalysis.string(), "-o", "x.tsv"}, "aucune analyse"},
        // The message names the file read and the file not written.
        {"no analysis, named", {"convert", noAnalysis.string(), "-o", "x.tsv"}, "vide.csv"},
        {"no analysis, output named",
         {"convert", noAnalysis.string(), "-o", "x.tsv"},
         "<x.tsv> n'est pas écrit"},
        {"a missing file of the reserved name",
         {"summary", (dir / "absent" / "z_exe.vsq").string()},
         "z_exe.vsq"},
        {"unknown unit given", {"convert", noUnit.string(), "--unit", "ppm", "-o", "x.vsq"}, "ppm"},
    };
    for (const Case& c : cases) {
        CliRun run = runCli(c.args, dir);
        EXPECT_EQ(run.status, kExitInput) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        // A failed run prints nothing on standard output, so scripts reading it never get partial
        // results.
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
    // The bare names "x.vsq" and "x.tsv" resolve against the test's working directory, which is
    // where a wrongly written file would land.
    EXPECT_FALSE(std::filesystem::exists("x.vsq")) << "nothing is written after a failure";
    EXPECT_FALSE(std::filesystem::exists("x.tsv"));

    // The same table converts once the unit is given, so its only fault above was the missing
    // unit.
    CliRun withUnit = runCli(
        {"convert", noUnit.string(), "--unit", "meq/L", "-o", (dir / "ok.vsq").string()}, dir);
    EXPECT_EQ(withUnit.status, kExitOk) << withUnit.err;
}

TEST(Cli, UsageErrorsAndHelp)
{
    test::TempDir dir;
    // Help is asked for after a verb and still exits with success, its text on standard output.
    CliRun help = runCli({"convert", "--help"}, dir);
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("--unit"), std::string::npos) << help.out;

    CliRun noVerb = runCli({}, dir);
    EXPECT_EQ(noVerb.status, kExitUsage);
    // The output format is chosen from the extension; ".pdf" matches none, so this is a usage
    // error that names the file.
    CliRun badFormat = runCli({"convert", kShared + "/workbooks/lab_meq.csv", "-o", "x.pdf"}, dir);
    EXPECT_EQ(badFormat.status, kExitUsage);
    EXPECT_NE(badFormat.err.find("x.pdf"), std::string::npos);
    // a.vsq does not exist, yet the status is the usage one: options are judged before any file is
    // opened.
    CliRun badDecimal = runCli({"summary", "a.vsq", "--decimal", ";"}, dir);
    EXPECT_EQ(badDecimal.status, kExitUsage);
}

TEST(Cli, SummaryCountsAnalysesAndGroups)
{
    test::TempDir dir;
    CliRun run = runCli({"summary", kShared + "/workbooks/lab_meq.csv"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("Analyses   : 25"), std::string::npos) << run.out;
    // The table has no group column, so all 25 analyses fall in group 1.
    EXPECT_NE(run.out.find("1 (25)"), std::string::npos) << "no group column: group 1";
    // The counts per ion are padded columns: 25 analyses carry HCO3, none carries CO3.
    EXPECT_NE(run.out.find("HCO3           25"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("CO3             0"), std::string::npos) << run.out;
}

TEST(Cli, ComputeRunsTheComputationAndPrintsTheRunSummary)
{
    test::TempDir dir;
    const auto output = dir / "calc.vsq";
    // The PHREEQC database is given explicitly, so the run does not depend on which database the
    // program directory holds.
    CliRun run = runCli({"compute", kShared + "/workbooks/lab_meq.csv", "-o", output.string(),
                         "--database", std::string(VSQ_DATA_DIR) + "/wateq4f.dat"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("25 analyses calculées"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" Bal% = "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" étendue = "), std::string::npos) << run.out;

    engine::Document document;
    ASSERT_TRUE(io::DataFileReader().read(output, document, {}).has_value());
    const auto& t = document.table;
    // The computed columns are filled, the ion cells are composites that still read as mg/L.
    EXPECT_FALSE(engine::trim(t.cell(1, t.findColumn("Balance"))).empty());
    EXPECT_FALSE(engine::trim(t.cell(1, t.findColumn("IsCalcite"))).empty());
    // After the computation an ion cell holds several values joined by " | ", yet reading it as a
    // number still gives the first value in mg/L.
    EXPECT_NE(t.cell(1, t.findColumn("Ca")).find(" | "), std::string::npos);
    EXPECT_TRUE(test::nearRelative(t.value(1, "Ca"), 55.10L, 5e-4L));
}

TEST(Cli, ComputeOptionsChangeTheResults)
{
    test::TempDir dir;
    const std::string input = kShared + "/workbooks/lab_meq.csv";
    // Runs compute with the extra options into x.tsv, overwritten each call, and returns the first
    // analysis' cell under `column`, or "?" when the header has no such column.
    auto cell = [&](const std::vector<std::string>& extra, const char* column) {
        std::vector<std::string> args = {"compute", input, "-o", (dir / "x.tsv").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        const std::string bytes = test::readBytes(dir / "x.tsv");
        // The header line, then the first analysis: the cell under `column`.
        const size_t firstEnd = bytes.find('\n');
        const std::string header = bytes.substr(0, firstEnd);
        const std::string line =
            bytes.substr(firstEnd + 1, bytes.find('\n', firstEnd + 1) - firstEnd - 1);
        size_t index = 0, at = 0;
        // Walks the header one field at a time; substr with npos for the last field takes the rest
        // of the line, so the last column is matched before the end check returns "?".
        while (true) {
            const size_t tab = header.find('\t', at);
            if (header.substr(at, tab - at) == column)
                break;
            ++index;
            if (tab == std::string::npos)
                return std::string("?");
            at = tab + 1;
        }
        at = 0;
        // Skips `index` tabs in the data line to reach the same field.
        for (size_t i = 0; i < index; ++i)
            at = line.find('\t', at) + 1;
        return line.substr(at, line.find('\t', at) - at);
    };
    // With --sans-h the H3O+ cell starts with the value 0.
    EXPECT_EQ(engine::trim(cell({"--sans-h"}, "H3O+")).rfind("0 ", 0), 0u);
    EXPECT_NE(cell({}, "H3O+"), cell({"--sans-h"}, "H3O+"));
    // The two activity models must give different Ca cells for the same water; equal cells would
    // mean the option is ignored.
    EXPECT_NE(cell({"--model", "dh-simple"}, "Ca"), cell({"--model", "davies"}, "Ca"));
    EXPECT_EQ(engine::trim(cell({"--hco3", "zero"}, "HCO3")).rfind("0 ", 0), 0u);

    // An unknown model is a usage error; a database file that is absent or unreadable is an input
    // error.
    CliRun bad = runCli({"compute", input, "--model", "pitzer"}, dir);
    EXPECT_EQ(bad.status, kExitUsage);
    CliRun missing = runCli({"compute", input, "--database", (dir / "absent.dat").string()}, dir);
    EXPECT_EQ(missing.status, kExitInput);
    EXPECT_NE(missing.err.find("absent.dat"), std::string::npos);
    // Random bytes are no PHREEQC database.
    const auto noise = dir.write("bruit.dat", std::string("\x8F\x01garbage\xFF\n", 11));
    CliRun notADatabase = runCli({"compute", input, "--database", noise.string()}, dir);
    EXPECT_EQ(notADatabase.status, kExitInput);
    EXPECT_NE(notADatabase.err.find("bruit.dat"), std::string::npos) << notADatabase.err;
    EXPECT_NE(notADatabase.err.find("PHREEQC"), std::string::npos) << notADatabase.err;
}

// "--bca-reassign" ("Réaffecter tous les Groupes") writes each analysis' BCa case into
// "Groupe" and the case labels into the empty legend; without it the groups stay as read. It
// needs "--bca".
TEST(Cli, ComputeReassignsTheGroupsToTheBcaCases)
{
    test::TempDir dir;
    const std::string input = kShared + "/workbooks/lab_meq.csv";
    auto computed = [&](const std::vector<std::string>& extra) {
        // The same seed on every run makes the three runs below comparable row by row.
        std::vector<std::string> args = {"compute", input, "--seed", "7", "-o",
                                         (dir / "bca.vsq").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        engine::Document document;
        EXPECT_TRUE(io::DataFileReader().read(dir / "bca.vsq", document, {}).has_value());
        return document;
    };
    const engine::Document reassigned = computed({"--bca", "--bca-reassign"});
    const auto& table = reassigned.table;
    ASSERT_GT(table.analysisCount(), 0);
    for (int row = 1; row <= table.analysisCount(); ++row) {
        const std::string group(engine::trimmed(table.cell(row, table.groupColumn())));
        ASSERT_FALSE(group.empty()) << "row " << row;
        // stoi throws on a non-number, which fails the test as well; BCa cases run from 1 to 10.
        const int number = std::stoi(group);
        EXPECT_TRUE(number >= 1 && number <= 10) << "row " << row << ": " << group;
    }
    // The legend is indexed from 1; entry [n][1] holds the label of case n.
    EXPECT_EQ(reassigned.legend[1][1], "1-ca bic cter : TDS = .8 x cter => g1=OK");
    EXPECT_EQ(reassigned.legend[9][1], "9-Bic et Ca vides");

    // Without the switch the groups stay those of a run without the correction.
    const engine::Document plain = computed({});
    const engine::Document kept = computed({"--bca"});
    ASSERT_EQ(kept.table.analysisCount(), table.analysisCount());
    bool anyChanged = false;
    for (int row = 1; row <= kept.table.analysisCount(); ++row) {
        const auto group = [row](const engine::Document& d) {
            return std::string(engine::trimmed(d.table.cell(row, d.table.groupColumn())));
        };
        EXPECT_EQ(group(kept), group(plain)) << "row " << row;
        // At least one row must move, otherwise reassignment could pass while doing nothing.
        anyChanged = anyChanged || group(reassigned) != group(plain);
    }
    EXPECT_TRUE(anyChanged);
    // Without --bca-reassign the legend entry stays empty.
    EXPECT_TRUE(engine::trimmed(kept.legend[1][1]).empty());

    // --bca-reassign without --bca is refused as a usage error.
    CliRun alone = runCli({"compute", input, "--bca-reassign"}, dir);
    EXPECT_EQ(alone.status, kExitUsage);
}

TEST(Cli, APublishedTableWithItsReportAndTheUsersChoices)
{
    test::TempDir dir;
    const std::string hindon = kShared + "/real/hindon_2023_groundwater_surfacewater.tsv";
    // The alkalinity says neither HCO3 nor CaCO3: left out, said, and the run goes on.
    CliRun guessed = runCli({"summary", hindon}, dir);
    ASSERT_EQ(guessed.status, kExitOk) << guessed.err;
    EXPECT_NE(guessed.err.find("« Alk [mg/L] » : ambiguë"), std::string::npos) << guessed.err;
    EXPECT_NE(guessed.err.find("« Sr [µg/L] » -> Sr (µg/L : ÷ 1000)"), std::string::npos);
    // The ambiguous alkalinity is left out, so no analysis carries HCO3.
    EXPECT_NE(guessed.out.find("HCO3            0"), std::string::npos) << guessed.out;

    // --map names the source column, the target column, its unit and the basis "CaCO3"; --quiet
    // leaves standard error empty when nothing is wrong.
    CliRun chosen = runCli(
        {"value", hindon, "--column", "HCO3", "--map", "Alk [mg/L]=HCO3:mg/L CaCO3", "--quiet"},
        dir);
    ASSERT_EQ(chosen.status, kExitOk) << chosen.err;
    EXPECT_TRUE(chosen.err.empty()) << chosen.err;
    // The first analysis is "F 1.1"; with its tab, 6 characters are skipped before the number.
    ASSERT_EQ(chosen.out.rfind("F 1.1\t", 0), 0u) << chosen.out;
    // 201 mg/L as CaCO3 is 201 x 61.0171 / 50.0435 mg/L of HCO3.
    EXPECT_TRUE(test::near(std::strtold(chosen.out.c_str() + 6, nullptr), 245.075L, 0.01L));

    // --source-unit gives the table's unit and --column-unit overrides it for Sr alone.
    CliRun unit = runCli({"value", kShared + "/real/kwale_2016_groundwater.tsv", "--column", "Sr",
                          "--source-unit", "mg/L", "--column-unit", "Sr=µg/L", "--quiet"},
                         dir);
    ASSERT_EQ(unit.status, kExitOk) << unit.err;
    // The first Kwale analysis has 56.45 µg/L of strontium.
    EXPECT_NE(unit.out.find("\t0.05645\n"), std::string::npos) << unit.out.substr(0, 200);

    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    const Bad bad[] = {
        {{"summary", hindon, "--map", "Alk"}, "SOURCE=COLONNE"},
        {{"summary", hindon, "--map", "Alk [mg/L]=Alcalinity"}, "<Alcalinity> inconnue"},
        {{"summary", hindon, "--map", "Alk [mg/L]=HCO3:furlongs"}, "<furlongs> inconnue"},
        {{"summary", hindon, "--column-unit", "Sr"}, "SOURCE=UNITÉ"},
    };
    for (const Bad& b : bad) {
        CliRun run = runCli(b.args, dir);
        EXPECT_EQ(run.status, kExitUsage) << b.args.back();
        EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
    }
    // A choice naming no column of the file is said, even quietly.
    CliRun absent = runCli({"summary", hindon, "--quiet", "--map", "Bicarbonate=HCO3"}, dir);
    EXPECT_EQ(absent.status, kExitOk);
    EXPECT_NE(absent.err.find("aucune colonne <Bicarbonate>"), std::string::npos) << absent.err;
}

TEST(Cli, OwnTextOutputReadsBackAndPlainTextIsValuesOnly)
{
    test::TempDir dir;
    const std::string example = std::string(VSQ_DATA_DIR) + "/examples/exemple.vsq";
    const auto tsv = dir / "exemple.tsv";
    // The program's own tab text must read back without --unit, as its values are in mg/L.
    ASSERT_EQ(runCli({"convert", example, "-o", tsv.string()}, dir).status, kExitOk);
    // No unit to give: the program's own text is in mg/L.
    CliRun back = runCli({"convert", tsv.string(), "-o", (dir / "back.vsq").string()}, dir);
    ASSERT_EQ(back.status, kExitOk) << back.err;
    CliRun a = runCli({"value", example, "--column", "Ca"}, dir);
    CliRun b = runCli({"value", (dir / "back.vsq").string(), "--column", "Ca"}, dir);
    // The same Ca output from the data file and from its round trip through text shows nothing
    // lost on the way.
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(a.out.empty());

    const auto plain = dir / "plain.tsv";
    CliRun run = runCli(
        {"convert", example, "-o", plain.string(), "--plain", "--output-unit", "meq/L"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string bytes = test::readBytes(plain);
    // --plain writes single values, so no composite " | " cell remains.
    EXPECT_EQ(bytes.find('|'), std::string::npos);
    // The unit asked for goes into each ion header, here "Ca [meq/L]", and it is read back from
    // there.
    EXPECT_NE(bytes.find("\tCa [meq/L]\t"), std::string::npos);
    CliRun meq = runCli({"value", plain.string(), "--column", "Ca", "--unit", "meq/L"}, dir);
    CliRun direct = runCli({"value", example, "--column", "Ca", "--unit", "meq/L"}, dir);
    ASSERT_EQ(meq.status, kExitOk) << meq.err;
    EXPECT_EQ(meq.out, direct.out);
    // ppm is refused as an output unit, as it is as an input unit above.
    EXPECT_EQ(
        runCli({"convert", example, "-o", plain.string(), "--output-unit", "ppm"}, dir).status,
        kExitUsage);
}

TEST(Cli, TheProgramItselfExitsWithTheStatus)
{
    test::TempDir dir;
    // The built program, not run(), so the process exit status itself is checked; its messages are
    // thrown away.
    const std::string command = std::string(VSQ_CLI_PATH) + " --program-dir " +
                                dir.path().string() + " summary " + (dir / "absent.vsq").string() +
                                " 2>/dev/null";
    const int status = std::system(command.c_str());
    // A status from std::system is a wait status: it must be decoded with WIFEXITED and
    // WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitInput);
}

// A read-only output is refused with the reason and the way round it, for both writers and both
// verbs that write; --force replaces it, and it stays read-only.
TEST(Cli, AReadOnlyOutputIsReplacedOnlyWithForce)
{
    test::TempDir dir;
    const std::string input = kShared + "/workbooks/lab_meq.csv";
    const std::string database = std::string(VSQ_DATA_DIR) + "/wateq4f.dat";
    struct Case {
        const char* name;
        std::vector<std::string> args; // the output comes after
        const char* output;
        const char* startsWith; // the file written
    };
    const Case cases[] = {
        {"convert to a data file", {"convert", input, "--quiet"}, "sortie.vsq", "n,Nom,"},
        {"convert to tab text", {"convert", input, "--quiet"}, "sortie.tsv", "n\tNom\t"},
        {"compute to a data file",
         {"compute", input, "--quiet", "--database", database},
         "calcul.vsq",
         "n,Nom,"},
        {"compute to tab text",
         {"compute", input, "--quiet", "--database", database},
         "calcul.tsv",
         "n\tNom\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh read-only file holding known text, so both the refusal and
        // the replacement can be told apart.
        const auto output = dir.write(c.output, "ancien contenu");
        // 0444 lets everyone read it and no one write it.
        std::filesystem::permissions(output, std::filesystem::perms(0444));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", output.string()});

        CliRun refused = runCli(args, dir);
        EXPECT_EQ(refused.status, kExitInput);
        EXPECT_NE(refused.err.find("<" + output.string() + "> est en lecture seule"),
                  std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
        // A refused save leaves the old bytes in place.
        EXPECT_EQ(test::readBytes(output), "ancien contenu");

        args.push_back("--force");
        CliRun forced = runCli(args, dir);
        ASSERT_EQ(forced.status, kExitOk) << forced.err;
        EXPECT_EQ(test::readBytes(output).rfind(c.startsWith, 0), 0u);
        // --force replaces the content but keeps the old permissions.
        EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0444));
    }
}

// The names of the temporary files of a save in `dir`.
std::vector<std::string> temporariesIn(const std::filesystem::path& dir)
{
    // Files whose name contains ".tmp-"; the error_code form yields an empty list for a missing
    // directory instead of throwing.
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// A wait status as readable text for failure messages: the exit code, the signal that killed the
// process, or the raw number.
std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// vasquels-cli as a process of its own, stdout and stderr into files of `dir`; killed and
// reaped at the end of the scope if it still runs.
class CliProcess {
public:
    using Clock = std::chrono::steady_clock;

    // fileSizeLimit, when given, becomes the child's soft RLIMIT_FSIZE; the default leaves the
    // inherited limits alone.
    CliProcess(std::vector<std::string> args, const test::TempDir& dir,
               rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        // The pointers in argv point into `args`, which lives until the constructor returns, after
        // the child has exec'd.
        args.insert(args.begin(), {VSQ_CLI_PATH, "--program-dir", dir.path().string()});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // Standard output and error go to files in `dir`, truncated at each start, so each process
        // in a loop over one directory leaves only its own output.
        const int out = ::open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Taken before the fork, so the times measured from it include the program's start-up.
        m_started = Clock::now();
        // fork returns -1 on failure, leaving started() false, and 0 in the child.
        m_pid = ::fork();
        if (m_pid == 0) {
            // Nothing but async-signal-safe calls until exec.
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            // The default actions, as for a program started from a terminal: a test run from
            // a background job inherits SIGINT ignored, one run under nohup SIGHUP.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            // A write past the soft limit raises SIGXFSZ and, unless that signal ends the process,
            // fails with EFBIG; the test below expects an ordinary exit with that reason.
            if (fileSizeLimit != RLIM_INFINITY) {
                // getrlimit first keeps the hard limit as it was; only the soft one is lowered.
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
    }
    // A process still running when the scope ends, for instance after a failed assertion, is
    // killed and reaped so it outlives no test.
    ~CliProcess()
    {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool started() const { return m_pid > 0; }
    Clock::time_point startedAt() const { return m_started; }
    // Polls without blocking and keeps the status once reaped, so the pid is never waited on
    // again.
    bool running()
    {
        int status = 0;
        if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
        return !m_status;
    }
    void signal(int signal) const { ::kill(m_pid, signal); }
    // Blocks until the child ends, retrying when a signal interrupts waitpid; any other failure
    // records -1 to end the loop.
    int wait()
    {
        int status = 0;
        while (!m_status)
            if (::waitpid(m_pid, &status, 0) == m_pid)
                m_status = status;
            else if (errno != EINTR)
                m_status = -1;
        return *m_status;
    }

private:
    // Stays -1 when the fork failed, so the destructor has nothing to kill.
    pid_t m_pid = -1;
    Clock::time_point m_started;
    // Empty while the child has not been reaped.
    std::optional<int> m_status;
};

// Waits until a temporary file in `dir` holds at least `bytes`; false when the program ended
// first.
bool waitForTemporary(CliProcess& process, const std::filesystem::path& dir, uintmax_t bytes)
{
    // Polls every 2 ms; with bytes 0 it returns as soon as any temporary file exists.
    while (process.running()) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.path().filename().string().find(".tmp-") == std::string::npos)
                continue;
            // The error_code form skips a temporary that vanishes between the listing and the size
            // query.
            const uintmax_t size = std::filesystem::file_size(entry.path(), ec);
            if (!ec && size >= bytes)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The real program on a save of 100,000 analyses (some 250 MB of data file) over an older
// output file, interrupted at several points. The table is written once for all the cases.
class CliInterruptedSave : public testing::Test {
protected:
    // Built once for the suite: about 37 bytes a row for 100,000 rows, so the 4 MiB reservation
    // holds the whole text without regrowing.
    static void SetUpTestSuite()
    {
        s_tables = std::make_unique<test::TempDir>();
        std::string table = "#unit=mg/L\r\nNom\tpH\tCa\tMg\tNa\tHCO3\tCl\tSO4\r\n";
        table.reserve(size_t{4} << 20);
        for (int i = 1; i <= 100000; ++i)
            table += "Forage " + std::to_string(i) + "\t7.2\t" + std::to_string(20 + i % 50) +
                     "\t12\t15\t305\t25\t45\r\n";
        s_input = s_tables->write("grand.txt", table);
    }
    // Deletes the input directory after the last case of the suite.
    static void TearDownTestSuite() { s_tables.reset(); }

    // Computes the table and saves it to `output`.
    static std::vector<std::string> saveTo(const std::filesystem::path& output)
    {
        return {"compute",
                s_input.string(),
                "-o",
                output.string(),
                "--quiet",
                "--database",
                std::string(VSQ_DATA_DIR) + "/wateq4f.dat"};
    }

    // A small, valid data file; after any failed save the output must still hold exactly these
    // bytes.
    static constexpr const char* kOld = "n,Nom,Libell\xE9\r\n1,Ancienne,x\r\n~\r\n";

    static inline std::unique_ptr<test::TempDir> s_tables;
    static inline std::filesystem::path s_input;
};

TEST_F(CliInterruptedSave, ASignalLeavesTheOldOutputWholeAndNoTemporary)
{
    enum class When {
        AtOnce,
        TemporaryHolds, // `bytes` in the temporary file: during the write
        PartOfTheWay,   // `fraction` of the time the write took to begin: reading or computing
    };
    struct Case {
        const char* name;
        int signal;
        When when;
        uintmax_t bytes;
        double fraction;
    };
    // In this order: the time to the write is measured by the case that waits for it.
    const Case cases[] = {
        {"at once", SIGTERM, When::AtOnce, 0, 0},
        {"as the write begins", SIGTERM, When::TemporaryHolds, 0, 0},
        {"a tenth of the way", SIGTERM, When::PartOfTheWay, 0, 0.1},
        {"three tenths of the way", SIGTERM, When::PartOfTheWay, 0, 0.3},
        {"three fifths of the way", SIGTERM, When::PartOfTheWay, 0, 0.6},
        {"Ctrl-C in the middle of the write", SIGINT, When::TemporaryHolds, 32 << 20, 0},
    };
    test::TempDir dir;
    const auto output = dir / "sortie.vsq";
    // Set by the "as the write begins" case; the later fractions multiply it.
    CliProcess::Clock::duration toTheWrite{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old output is rewritten before each case, since a case that fails could replace it.
        dir.write("sortie.vsq", kOld);
        CliProcess process(saveTo(output), dir);
        ASSERT_TRUE(process.started());
        switch (c.when) {
        case When::AtOnce:
            break;
        case When::TemporaryHolds:
            ASSERT_TRUE(waitForTemporary(process, dir.path(), c.bytes))
                << "ended before its write: " << describeStatus(process.wait());
            if (c.bytes == 0)
                toTheWrite = CliProcess::Clock::now() - process.startedAt();
            break;
        case When::PartOfTheWay:
            ASSERT_GT(toTheWrite.count(), 0) << "the case that measures it comes first";
            // With the write starting 2 s after launch, the fraction 0.3 sends the signal 0.6 s
            // after launch, while the table is still read or computed.
            std::this_thread::sleep_until(
                process.startedAt() +
                std::chrono::duration_cast<CliProcess::Clock::duration>(toTheWrite * c.fraction));
            ASSERT_TRUE(process.running()) << "ended before the signal";
            break;
        }
        process.signal(c.signal);
        const int status = process.wait();
        // The process must end by the signal itself, not by an exit after handling it, so the
        // caller sees the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << describeStatus(status) << "\n"
            << test::readBytes(dir / "stderr.txt");
        EXPECT_EQ(test::readBytes(output), kOld);
        // Every temporary of the interrupted save must be removed, whatever the point of
        // interruption.
        EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
    }
}

TEST_F(CliInterruptedSave, AFileSizeLimitStopsTheSaveWithItsReason)
{
    test::TempDir dir;
    const auto output = dir.write("sortie.vsq", kOld);
    // 8 << 20 is 8 MiB, far below the save, so the limit is reached during the write.
    CliProcess process(saveTo(output), dir, rlim_t{8} << 20);
    ASSERT_TRUE(process.started());
    const int status = process.wait();
    const std::string err = test::readBytes(dir / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << describeStatus(status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), kExitInput);
    EXPECT_NE(err.find("<" + output.string() + "> ne peut pas être écrit"), std::string::npos)
        << err;
    // The system's text for EFBIG must appear, so the user is told why the file could not be
    // written.
    EXPECT_NE(err.find(std::strerror(EFBIG)), std::string::npos) << err;
    EXPECT_EQ(test::readBytes(output), kOld);
    EXPECT_EQ(temporariesIn(dir.path()), std::vector<std::string>());
}

} // namespace
} // namespace vsq::cli

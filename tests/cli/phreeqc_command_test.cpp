// vasquels-cli phreeqc: which analyses are sent, the table printed and written, and the runs that
// fail (no program, a file that is not a database, rows that are not analyses).
#include "cli_run.h"

#include "io/export/phreeqc_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

namespace vsq::cli {
namespace {

namespace fs = std::filesystem;
using test_support::fileBytes;
using test_support::runCli;

// The six-waters table from the source tree; the failure cases and the real PHREEQC run both use
// it.
const std::string kSixWaters = std::string(VSQ_SOURCE_DIR) + "/tests/io/data/phreeqc_six_waters.txt";

// A PHREEQC that reports each solution it was sent, with one index, so a test sees which
// analyses went out and in which order.
fs::path echoingPhreeqc(const vsq::test::TempDir& dir)
{
    // For each SOLUTION line of the input ($1), the script prints a solution line and a Calcite
    // index of "0." plus its number into the output ($2). Solution 2 therefore shows Calcite 0.2,
    // which tells the test which analysis it was.
    const fs::path path = dir.write(
        "echo-phreeqc",
        "#!/bin/sh\n"
        "tr -d '\\r' < \"$1\" | awk '/^SOLUTION/ { print \"Initial solution \" $2 \".\\t\" $3;"
        " print \"---Saturation indices---\"; print \"  Calcite  0.\" $2 \"  -8  -8  CaCO3\" }'"
        " > \"$2\"\n");
    ::chmod(path.c_str(), 0755);
    // Marked executable so that the command can run it as a program.
    return path;
}

TEST(PhreeqcCommand, MarkedAnalysesOrRowsOrAllAreSent)
{
    const vsq::test::TempDir dir;
    const fs::path phreeqc = echoingPhreeqc(dir);
    // The Phreeq column marks B ("x") and D ("oui"); A and C have it blank.
    const fs::path marked = dir.write(
        "marked.txt", "#unit=mg/L\nNOM\tPhreeq\tCa\tpH\nA\t\t10\t7\nB\tx\t20\t7\nC\t\t30\t7\nD\toui\t5\t7\n");
    // No Phreeq column at all.
    const fs::path unmarked = dir.write("plain.txt", "#unit=mg/L\nNOM\tCa\tpH\nA\t10\t7\nB\t20\t7\nC\t30\t7\n");
    struct Case {
        fs::path input;
        std::vector<std::string> rows;
        std::string table;
    };
    // The echo script reports only Calcite, so the Anhydrite and Aragonite cells stay empty.
    const std::string head = "nom\tAnhydrite\tAragonite\tCalcite\t";
    // Expected lines: B with 0.2 when marked rows exist, C with 0.3 for --rows 3,1, and A with 0.1
    // when nothing is marked.
    const Case cases[] = {
        {marked, {}, "B\t\t\t0.2\t"},             // the marked ones
        {marked, {"--rows", "3,1"}, "C\t\t\t0.3\t"}, // as listed
        {unmarked, {}, "A\t\t\t0.1\t"},           // none marked: all
    };
    for (const Case& c : cases) {
        // plain.txt stands as the database; the echo script never reads it.
        std::vector<std::string> args = {"phreeqc", c.input.string(), "--phreeqc", phreeqc.string(),
                                         "--database", (dir / "plain.txt").string(), "--dir",
                                         (dir / "out").string()};
        args.insert(args.end(), c.rows.begin(), c.rows.end());
        const auto run = runCli(args, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        // rfind(head, 0) == 0 means the output starts with the header.
        EXPECT_EQ(run.out.rfind(head, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\n" + c.table), std::string::npos) << run.out;
        // The file written in --dir holds exactly the table printed on standard output.
        EXPECT_EQ(fileBytes(dir / "out" / "indices.txt"), run.out);
    }
    // Marked B and D, in table order, under their own numbers.
    auto run = runCli({"phreeqc", marked.string(), "--phreeqc", phreeqc.string(), "--database",
                       (dir / "plain.txt").string(), "--dir", (dir / "m").string()},
                      dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string input = fileBytes(dir / "m" / "in.pqi");
    // Solutions take the analyses' table row numbers (B is 2, D is 4) and end with CRLF.
    const size_t b = input.find("SOLUTION      2  B\r\n"), d = input.find("SOLUTION      4  D\r\n");
    EXPECT_NE(b, std::string::npos) << input;
    EXPECT_NE(d, std::string::npos) << input;
    EXPECT_LT(b, d);
    // A is not marked, so no solution carries its name.
    EXPECT_EQ(input.find("  A\r\n"), std::string::npos);
}

TEST(PhreeqcCommand, FailuresSayWhyAndPrintNoTable)
{
    const vsq::test::TempDir dir;
    const fs::path notes = dir.write("notes.dat", "my notes\n");
    // Writes a PHREEQC-like error to standard error and exits with status 1.
    const fs::path failing = dir.write("failing", "#!/bin/sh\necho 'ERROR: Unknown input' >&2\nexit 1\n");
    ::chmod(failing.c_str(), 0755);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    // A missing program and a failing run are input errors, and so is a row past the six waters
    // (9); "a-b" is not a row list, which makes it a usage error.
    const Case cases[] = {
        {{"--phreeqc", (dir / "none").string()}, kExitInput, "n'est pas un programme"},
        {{"--phreeqc", failing.string(), "--database", notes.string()}, kExitInput,
         "ERROR: Unknown input"},
        {{"--phreeqc", failing.string(), "--rows", "9"}, kExitInput, "la ligne 9"},
        {{"--phreeqc", failing.string(), "--rows", "a-b"}, kExitUsage, "--rows"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"phreeqc", kSixWaters, "--dir", (dir / "out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runCli(args, dir);
        EXPECT_EQ(run.status, c.status) << c.said << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // A failed run prints no table, and no indices.txt is left behind.
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(dir / "out" / "indices.txt"));
    }
}

TEST(PhreeqcCommand, TheRealPhreeqcOnTheSixWaters)
{
    // The real program comes from an environment variable; when it is unset or empty, the test is
    // skipped.
    const char* phreeqc = std::getenv(io::kPhreeqcEnvironment);
    if (!phreeqc || !*phreeqc)
        GTEST_SKIP() << "no PHREEQC: set " << io::kPhreeqcEnvironment << " (make test builds one)";
    const vsq::test::TempDir dir;
    const fs::path shared = fs::path(VSQ_SHARED_DATA_DIR) / "phreeqc";
    // The output folder "a b" has a space in its name.
    auto run = runCli({"phreeqc", kSixWaters, "--dir", (dir / "a b").string(), "--database",
                       (shared / "wateq4f.dat").string()},
                      dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The saturation indices of GypsumSpring are printed with two decimals.
    EXPECT_NE(run.out.find("\nGypsumSpring\t-0.31\t0.14\t0.30\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nThermalWater\t"), std::string::npos);
    // A file that is not a database: PHREEQC's own error, nothing printed.
    const fs::path notes = dir.write("notes.dat", "my notes\n");
    // A text file given as the database makes PHREEQC itself fail.
    run = runCli({"phreeqc", kSixWaters, "--dir", (dir / "c").string(), "--database",
                  notes.string()},
                 dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("ERROR"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

} // namespace
} // namespace vsq::cli

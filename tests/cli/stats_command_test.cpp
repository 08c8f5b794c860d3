// vasquels-cli stats and extract: the summary on stdout and in its file, the group lines of the
// example, the extraction file, and the columns the table does not have.
#include "cli_run.h"

#include <gtest/gtest.h>

namespace vsq::cli {
namespace {

namespace fs = std::filesystem;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;

// Lines of a text ended by "\r\n".
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "text not ended by a line end";
    return lines;
}

TEST(StatsCommand, AllAnalysesOnStdoutAndInTheFile)
{
    const vsq::test::TempDir dir;
    const fs::path table =
        dir.write("eaux.txt", "#unit=mg/L\nNOM\tGroupe\tCa\tMg\tpH\n"
                              "A\t1\t1\t5\t7\nB\t1\t2\tn.d.\t7.5\nC\t2\t3\t\t8\n");
    const fs::path output = dir.path() / "stats.txt";
    struct Case {
        std::vector<std::string> options;
        std::string values;
    };
    const Case cases[] = {
        // pH, Ca, Mg ("n.d." and the empty cell left out of Mg)
        {{}, "\t  7.00\t-\t  8.00\t  1.00\t-\t  3.00\t  5.00\t-\t  5.00"},
        {{"--mean-sd"}, "\t  7.50\t-\t  0.41\t  2.00\t-\t  0.82\t  5.00\t-\t  0.00"},
        {{"--no-precision"}, "\t7\t-\t8\t1\t-\t3\t5\t-\t5"},
        {{"--width", "3", "--decimals", "1"}, "\t7.0\t-\t8.0\t1.0\t-\t3.0\t5.0\t-\t5.0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"stats",         table.string(), "--columns",
                                         "Ca, Mg,pH,Nom", "-o",           output.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 5u) << run.out;
        EXPECT_EQ(lines[0].rfind("   M", 0), 0u);
        EXPECT_NE(lines[0].find(table.string()), std::string::npos);
        EXPECT_EQ(lines[2], "3\téchantillons");
        // The table's own order: pH comes before the ions.
        EXPECT_EQ(lines[3], "\tpH\t\t\tCa\t\t\tMg");
        EXPECT_EQ(lines[4], c.values);
        EXPECT_EQ(fileBytes(output), run.out);
        // The import blanks "n.d."; "Nom" stands before the measures.
        EXPECT_NE(run.err.find("colonnes cochées avant <Stat> non résumées : Nom"),
                  std::string::npos)
            << run.err;
    }
}

TEST(StatsCommand, GroupLinesOfTheExample)
{
    const vsq::test::TempDir dir;
    const auto run =
        runCli({"stats", kExample, "--by-group", "--mean-sd", "--columns", "TDS,Ca"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    // Title, header, groups 1 to 7; group 8 has a legend but no analysis.
    ASSERT_EQ(lines.size(), 9u) << run.out;
    EXPECT_EQ(lines[0].rfind("   Moyenne-écart type par Groupe     ", 0), 0u);
    EXPECT_EQ(lines[1], "   n°\tGroupe       \tnb\tTDS\t\t\tCa");
    EXPECT_EQ(lines[2].rfind("1     \tGrès (Sandstones)\t1\t201.00\t-\t  0.00 \t", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[8].rfind("7     \tSource\t1\t5351.00\t-\t  0.00 \t", 0), 0u) << lines[8];
    EXPECT_EQ(run.out.find("Eaux de surface"), std::string::npos);
    EXPECT_EQ(run.out.find("hors groupe"), std::string::npos); // every analysis has its group
    EXPECT_NE(lines[8].back(), '\t');
}

TEST(StatsCommand, AnUnknownColumnWritesNothing)
{
    const vsq::test::TempDir dir;
    const fs::path output = dir.path() / "out.txt";
    const auto stats =
        runCli({"stats", kExample, "--columns", "Ca,Zorglub", "-o", output.string()}, dir);
    EXPECT_EQ(stats.status, kExitInput);
    EXPECT_NE(stats.err.find("<Zorglub>"), std::string::npos) << stats.err;
    EXPECT_EQ(stats.out, "");
    EXPECT_FALSE(fs::exists(output));

    const auto extract =
        runCli({"extract", kExample, "--column", "Zorglub", "-o", output.string()}, dir);
    EXPECT_EQ(extract.status, kExitInput);
    EXPECT_NE(extract.err.find("<Zorglub>"), std::string::npos) << extract.err;
    EXPECT_FALSE(fs::exists(output));

    const auto badChoice = runCli(
        {"extract", kExample, "--column", "Ca", "--value", "ppm", "-o", output.string()}, dir);
    EXPECT_EQ(badChoice.status, kExitUsage);
    EXPECT_FALSE(fs::exists(output));
}

TEST(ExtractCommand, GroupsOfTheExampleSideBySide)
{
    const vsq::test::TempDir dir;
    const fs::path output = dir.path() / "extrait.txt";
    const auto run = runCli({"extract", kExample, "--column", "Ca", "-o", output.string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> lines = linesOf(fileBytes(output));
    // Group 3 ("Plc") holds 13 analyses: its number, legend and values make the longest column.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "1      \t2      \t3      \t4      \t5      \t6      \t7      \t8     ");
    EXPECT_EQ(lines[1], "Grès (Sandstones) \tP \tPlc \tPls \tPls-Plc \tCalcaires de Kambe "
                        "\tSource \tEaux de surface");
    // Group 1's one analysis (Ca 2.46 mg/L), then its column is empty.
    EXPECT_EQ(lines[2].rfind("  2.46 \t", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind(" \t", 0), 0u) << lines[3];
    for (const std::string& line : lines) {
        size_t separators = 0;
        for (size_t at = 0; (at = line.find(" \t", at)) != std::string::npos; ++at)
            ++separators;
        EXPECT_EQ(separators, 7u) << line;
    }

    const auto plain = runCli({"extract", kExample, "--column", "Ca", "--value", "meq",
                               "--no-precision", "-o", output.string()},
                              dir);
    ASSERT_EQ(plain.status, kExitOk) << plain.err;
    EXPECT_EQ(linesOf(fileBytes(output))[2].rfind("0.12275 \t", 0), 0u) << fileBytes(output);
}

} // namespace
} // namespace vsq::cli

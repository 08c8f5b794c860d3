// vasquels-cli export, r and clusters: the table for spreadsheets and R, the program's R scripts
// run by a real R, and the clusters read back as groups.
#include "cli_run.h"

#include "io/export/r_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace vsq::cli {
namespace {

using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

// The real groundwater table, used where many analyses are needed: its 157 analyses give the 158
// lines (header included) checked below.
const std::string kKwale = std::string(VSQ_SHARED_DATA_DIR) + "/real/kwale_2016_groundwater.tsv";

// Tests that need R skip, rather than fail, when no Rscript can be found.
bool haveR()
{
    return !io::findRscript().empty();
}

// The column of `header` in the first line of a tab text.
size_t columnOf(const std::vector<std::vector<std::string>>& rows, const std::string& header)
{
    // The header is taken from the first row only; at(0) throws std::out_of_range on a text with
    // no line at all.
    for (size_t c = 0; c < rows.at(0).size(); ++c)
        if (rows[0][c] == header)
            return c;
    // A missing header fails the test but still returns column 0, so the caller goes on and then
    // reads the first column.
    ADD_FAILURE() << header;
    return 0;
}

// "Ca" is a known column and "Nom" too; only the two unknown names are quoted in the error, in the
// order given, and the status is an input error.
TEST(ExportCommand, UnknownColumnsAreNamedAndNothingIsWritten)
{
    const test::TempDir dir;
    const auto out = dir.path() / "presse_papier.txt";
    const auto run = runCli({"export", kExample, "--columns", "Nom,Calcium,Ca,Zinc", "-o",
                             out.string()},
                            dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("\"Calcium\", \"Zinc\""), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The example has 30 analyses, so 31 rows with the header; --value meq puts the unit into the Ca
// header and the comma separator shows in pH 5,61.
TEST(ExportCommand, SpreadsheetAndRFormatsOfTheExample)
{
    const test::TempDir dir;
    const auto out = dir.path() / "p.txt";
    auto run = runCli({"export", kExample, "--columns", "Nom,Groupe,pH,Ca", "--value", "meq",
                       "--decimal-separator", ",", "-o", out.string()},
                      dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    auto rows = tsv(fileBytes(out));
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Nom", "Groupe", "pH", "Ca[meq/L]"}));
    EXPECT_EQ(rows[1][2], "5,61");

    // In R format c with --legend-for-group the Groupe cell holds a text ("Grès (Sandstones)") in
    // place of a group number.
    run = runCli({"export", kExample, "--for", "r", "--r-format", "c", "--columns",
                  "Nom,Groupe,Ca", "--legend-for-group", "-o", out.string()},
                 dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    rows = tsv(fileBytes(out));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Foot Print Childeren Home/School",
                                                 "Grès (Sandstones)", "2.46"}));
}

TEST(ExportCommand, IndexByNameReportsTheKwaleDuplicates)
{
    const test::TempDir dir;
    const auto out = dir.path() / "presse_papier.txt";
    const auto run = runCli({"export", kKwale, "--unit", "mg/L", "--for", "r", "--r-format", "a",
                             "-o", out.string()},
                            dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // 157 analyses of 71 places: 86 names repeat an earlier one.
    EXPECT_NE(run.err.find(" 86 doublon(s) détecté"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Pour l'ACP, il faut décocher n"), std::string::npos);
    const auto rows = tsv(fileBytes(out));
    ASSERT_EQ(rows.size(), 158u);
    // Format a leaves the corner cell empty: the first column holds the row index under no header.
    EXPECT_EQ(rows[0][0], "");
}

// Export with --index n+nom, run the bundled PCA script in dir, then read its clusters file back
// as the groups of a new data file, and check each analysis got its cluster.
TEST(RCommand, PcaClustersComeBackAsGroups)
{
    if (!haveR())
        GTEST_SKIP() << "Rscript is not installed";
    const test::TempDir dir;
    const auto exported = dir.path() / "presse_papier.txt";
    auto run = runCli({"export", kKwale, "--unit", "mg/L", "--for", "r", "--r-format", "a",
                       "--index", "n+nom", "-o", exported.string()},
                      dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The script writes acp_res_clusters.txt and acp_clusters.png into the run's working
    // directory, dir.
    run = runCli({"r", exported.string(), "--script", "acp_hcpc.R"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto clustersFile = dir.path() / "acp_res_clusters.txt";
    const auto clusters = tsv(fileBytes(clustersFile));
    ASSERT_EQ(clusters.size(), 158u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "acp_clusters.png"));

    const auto table = dir.path() / "groupes.vsq";
    run = runCli({"clusters", kKwale, "--unit", "mg/L", "--index", "n+nom", "--from",
                  clustersFile.string(), "-o", table.string()},
                 dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    int largest = 0;
    std::map<std::string, std::string> clusterOfRow;
    // The part of the index before the first '_' is taken as the analysis number and mapped to its
    // cluster, to be matched later against the n column.
    for (size_t i = 1; i < clusters.size(); ++i) {
        const std::string& index = clusters[i].at(0);
        clusterOfRow[index.substr(0, index.find('_'))] = clusters[i].at(1);
        largest = std::max(largest, std::stoi(clusters[i][1]));
    }
    // The largest cluster number is the count of clusters; it must appear in the message about the
    // 157 reassignments.
    EXPECT_GE(largest, 2);
    EXPECT_LE(largest, 30);
    EXPECT_NE(run.out.find("157 ré-affectations effectuées dans " + std::to_string(largest) +
                           " Groupes = clusters..."),
              std::string::npos)
        << run.out;

    const auto plain = dir.path() / "groupes.tsv";
    // --plain conversion gives a tab text whose n and Groupe columns can be read back.
    ASSERT_EQ(runCli({"convert", table.string(), "-o", plain.string(), "--plain"}, dir).status,
              kExitOk);
    const auto rows = tsv(fileBytes(plain));
    const size_t n = columnOf(rows, "n"), group = columnOf(rows, "Groupe");
    ASSERT_EQ(rows.size(), 158u);
    for (size_t r = 1; r < rows.size(); ++r) {
        // Going through stoi and to_string drops leading zeros and anything after the digits, so
        // the n cell matches the key taken from the cluster index.
        const std::string number = std::to_string(std::stoi(rows[r][n]));
        EXPECT_EQ(rows[r][group], clusterOfRow.at(number)) << "row " << number;
    }
}

TEST(RCommand, RidgesAndShinyScriptsRun)
{
    if (!haveR())
        GTEST_SKIP() << "Rscript is not installed";
    const test::TempDir dir;
    const auto exported = dir.path() / "presse_papier.txt";
    ASSERT_EQ(runCli({"export", kExample, "--for", "r", "--r-format", "c", "--columns",
                      "Nom,Groupe,Ca,Mg,Na,Cl", "--legend-for-group", "-o", exported.string()},
                     dir)
                  .status,
              kExitOk);
    auto run = runCli({"r", exported.string(), "--script", "ridges.R"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Over 1000 bytes: a drawn picture, not an empty file.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "ridges.png"), 1000u);
    // The example's groups of a single analysis get no curve; the script names them.
    EXPECT_NE(run.out.find("groupes sans courbe (moins de 2 valeurs) : Calcaires de Kambe, "
                           "Grès (Sandstones), Pls-Plc, Source"),
              std::string::npos)
        << run.out;

    // The Shiny application is built, not served.
    ::setenv("VASQUELS_SHINY_CHECK", "1", 1);
    // --time-limit 120 leaves the build more time; the variable is unset right after so later runs
    // in the same process do not see it.
    run = runCli({"r", exported.string(), "--script", "acp_shiny.R", "--time-limit", "120"}, dir);
    ::unsetenv("VASQUELS_SHINY_CHECK");
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("application Shiny prête : 4 variables, 30 analyses"),
              std::string::npos)
        << run.out;
}

// Four failures, all with the input status: an R error relayed on stderr, a script that outlasts
// --time-limit 1, the PCA on one analysis, and a script that does not exist.
TEST(RCommand, FailingAndEndlessScriptsAreReported)
{
    if (!haveR())
        GTEST_SKIP() << "Rscript is not installed";
    const test::TempDir dir;
    // One analysis of one column: enough to start a script, too few for a PCA.
    const auto data = dir.write("presse_papier.txt", "\tCa\nP1\t1\n");
    const auto failing = dir.write("failing.R", "stop('colonne introuvable : Zn')\n");
    auto run = runCli({"r", data.string(), "--script", failing.string()}, dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("colonne introuvable : Zn"), std::string::npos) << run.err;

    // Sys.sleep(600) outlasts a one-second limit; only the status and a non-empty error are
    // checked, not the wording.
    const auto endless = dir.write("endless.R", "Sys.sleep(600)\n");
    run = runCli({"r", data.string(), "--script", endless.string(), "--time-limit", "1"}, dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_FALSE(run.err.empty());

    // The PCA refuses too few analyses with its own message, and writes no clusters.
    run = runCli({"r", data.string(), "--script", "acp_hcpc.R"}, dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "acp_res_clusters.txt"));

    // A bare name that is neither a bundled script nor a file in dir: the error must name it.
    run = runCli({"r", data.string(), "--script", "absent.R"}, dir);
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("absent.R"), std::string::npos);
}

TEST(ClustersCommand, BadClusterFilesLeaveNoOutput)
{
    const test::TempDir dir;
    std::string lines = "index\tcluster\n";
    // Thirty lines, all cluster 1 except the last at 31, so the file fails only on its cluster
    // count.
    for (int i = 1; i <= 30; ++i)
        lines += "x" + std::to_string(i) + "\t" + std::to_string(i == 30 ? 31 : 1) + "\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"31 clusters", lines},
        {"text", "index\tcluster\nFoot\tun\n"},
        {"fewer lines", "index\tcluster\nKiuzini\t2\n"},
    };
    for (const auto& [what, text] : cases) {
        // Each case overwrites the same clusters file; the output must be absent after each run.
        const auto from = dir.write("acp_res_clusters.txt", text);
        const auto out = dir.path() / "sortie.vsq";
        const auto run = runCli({"clusters", kExample, "--from", from.string(), "-o", out.string()},
                                dir);
        EXPECT_EQ(run.status, kExitInput) << what;
        EXPECT_FALSE(run.err.empty()) << what;
        EXPECT_FALSE(std::filesystem::exists(out)) << what;
    }
}

} // namespace
} // namespace vsq::cli

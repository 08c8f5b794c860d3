// vasquels-cli diagram xy, durov and chadha: the regression printed and its points file, values
// left out of log axes, the frequency classes, the picture formats, and bad requests that write
// nothing.
#include "cli/commands.h"

#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

// A text table of (name, group, SO4, Cl) rows in mg/L.
std::string table(const std::vector<std::array<std::string, 4>>& rows)
{
    // The first line sets the unit of every value; the header's SO4 and Cl are the names the tests
    // pass to --x and --y, and Groupe holds the group numbers that --group selects.
    std::string text = "#unit=mg/L\nNom\tGroupe\tSO4\tCl\n";
    for (const auto& r : rows)
        text += r[0] + '\t' + r[1] + '\t' + r[2] + '\t' + r[3] + '\n';
    return text;
}

// "name\tvalue" lines of the standard output.
std::map<std::string, std::string> printed(const std::string& out)
{
    // Only rows of exactly two fields are kept, so the header of a class table and other wider
    // lines are skipped; a name printed twice keeps its last value.
    std::map<std::string, std::string> values;
    for (const auto& fields : tsv(out))
        if (fields.size() == 2)
            values[fields[0]] = fields[1];
    return values;
}

// Every run starts with diagram xy, the input, --quiet and --keep-groups, and the caller's flags
// are appended after them, so each test states only the options it is about.
CliRun xy(const test::TempDir& dir, const std::string& input, std::vector<std::string> more)
{
    std::vector<std::string> args = {"diagram", "xy", input, "--quiet", "--keep-groups"};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(args, dir);
}

TEST(XyCli, RegressionPrintsItsNumbersAndThePointsItUsed)
{
    test::TempDir dir;
    // A, B and C of group 1 lie exactly on Cl = 2 SO4 at (1, 2), (2, 4) and (3, 6), which gives
    // slope 2, intercept 0 and r2 1; D is in group 2 and E's SO4 is not numeric.
    const auto input = dir.write("t.txt", table({{"A", "1", "1", "2"},
                                                 {"B", "1", "2", "4"},
                                                 {"C", "1", "3", "6"},
                                                 {"D", "2", "10", "0.5"},
                                                 {"E", "1", "abc", "9"}}));
    // The points file lists the points the run actually used.
    const std::string points = (dir / "p.tsv").string();
    CliRun run = xy(dir, input.string(),
                    {"--x", "SO4", "--y", "Cl", "--plot-unit", "mg", "--regression", "--group", "1",
                     "-o", (dir / "r.svg").string(), "--points", points});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto values = printed(run.out);
    EXPECT_EQ(values.at("n"), "3") << "E's SO4 is not a number; D is in group 2";
    EXPECT_EQ(values.at("slope"), "2");
    EXPECT_EQ(values.at("intercept"), "0");
    EXPECT_EQ(values.at("r2"), "1");
    const auto rows = tsv(fileBytes(points));
    // A header row plus one row for each of A, B and C.
    ASSERT_EQ(rows.size(), 4u);
    // The columns are the table row, the name and group, the values on X and Y, then the pixel
    // position px, py in the drawing.
    EXPECT_EQ(rows[0], std::vector<std::string>({"row", "Nom", "Groupe", "X", "Y", "px", "py"}));
    // A, the first data row of the table, is numbered 1.
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[1][1], "A");
    // Values are written with six decimals, so X = 1 appears as 1.000000.
    EXPECT_EQ(rows[1][3], "1.000000");
    EXPECT_EQ(rows[3][4], "6.000000");
    // The names are compared as a set, so only which rows were kept counts, not the order of B and
    // C.
    std::set<std::string> listed;
    for (size_t i = 1; i < rows.size(); ++i)
        listed.insert(rows[i][1]);
    EXPECT_EQ(listed, std::set<std::string>({"A", "B", "C"}));
    // Every group: D joins, E still not (a non-numeric cell is not 0 for the regression).
    run = xy(dir, input.string(),
             {"--x", "SO4", "--y", "Cl", "--plot-unit", "mg", "--regression", "-o",
              (dir / "r.svg").string(), "--points", points});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Without --group, D at (10, 0.5) joins A, B and C, so four points enter the regression.
    EXPECT_EQ(printed(run.out).at("n"), "4");
    // Header plus four points.
    EXPECT_EQ(tsv(fileBytes(points)).size(), 5u);
}

TEST(XyCli, LargeMeanAndTinySpreadKeepTheirDigits)
{
    test::TempDir dir;
    std::vector<std::array<std::string, 4>> rows;
    for (int i = 0; i < 8; ++i) {
        char x[32], y[32];
        // X moves only in the third decimal around 1000, so its squared deviations are near 1e-6
        // beside squares near 1e6; the expected results check that those digits survive.
        std::snprintf(x, sizeof x, "%.6f", 1000 + i * 1e-6 * 1000); // 1000.000, 1000.001, ...
        // Y = 5 + 0.003 i rises 3 for each 1 of X, so the slope is 3 and the intercept is 5 - 3 x
        // 1000 = -2995.
        std::snprintf(y, sizeof y, "%.6f", 5 + 3 * i * 1e-3);
        rows.push_back({"P" + std::to_string(i), "1", x, y});
    }
    const auto input = dir.write("t.txt", table(rows));
    CliRun run = xy(dir, input.string(),
                    {"--x", "SO4", "--y", "Cl", "--plot-unit", "mg", "--regression", "-o",
                     (dir / "r.png").string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto values = printed(run.out);
    // The printed numbers are parsed back and compared with tolerances, since their exact digits
    // are not fixed here.
    EXPECT_NEAR(std::strtod(values.at("slope").c_str(), nullptr), 3, 1e-6);
    EXPECT_NEAR(std::strtod(values.at("intercept").c_str(), nullptr), -2995, 1e-3);
    EXPECT_NEAR(std::strtod(values.at("r2").c_str(), nullptr), 1, 1e-9);
    // A spread lost to rounding would show as a nan anywhere in the output.
    EXPECT_EQ(run.out.find("nan"), std::string::npos);
}

TEST(XyCli, LogAxisLeavesOutZeroAndNegativeValuesAndSaysHowMany)
{
    test::TempDir dir;
    // B's 0 and C's -4 cannot go on a logarithmic X axis; A at 10 and D at 1000 stay.
    const auto input = dir.write("t.txt", table({{"A", "1", "10", "1"},
                                                 {"B", "1", "0", "2"},
                                                 {"C", "1", "-4", "3"},
                                                 {"D", "1", "1000", "4"}}));
    const std::string points = (dir / "p.tsv").string();
    CliRun run = xy(dir, input.string(),
                    {"--x", "SO4", "--y", "Cl", "--plot-unit", "mg", "--log-x", "-o",
                     (dir / "r.pdf").string(), "--points", points});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The two values left out are counted in the message on standard error, and the run still
    // succeeds.
    EXPECT_NE(run.err.find("2 valeur(s) <= 0"), std::string::npos) << run.err;
    const auto rows = tsv(fileBytes(points));
    // Header plus A and D only.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], "A");
    EXPECT_EQ(rows[2][1], "D");
    // Zoom tout on the decades 10 to 1000: A at the left end, D at the right.
    EXPECT_EQ(rows[1][5], "100");
    // 900 is the right edge of the same 100 to 900 box that every format is checked against below.
    EXPECT_EQ(rows[2][5], "900");
}

TEST(XyCli, FrequencyClassesOfTheXColumn)
{
    test::TempDir dir;
    const auto input = dir.write("t.txt", table({{"A", "1", "10", "1"},
                                                 {"B", "1", "30", "1"},
                                                 {"C", "1", "30", "1"},
                                                 {"D", "1", "90", "1"}}));
    // --frequency needs only the X column, so no --y is given.
    CliRun run =
        xy(dir, input.string(),
           {"--x", "SO4", "--plot-unit", "mg", "--frequency", "4", "-o", (dir / "f.png").string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Zoom tout gives X 0..100, hence classes of 25: cumulated 25, 75, 75, 100 %.
    EXPECT_NE(run.out.find("4 classes [25]  n=4"), std::string::npos) << run.out;
    const auto rows = tsv(run.out);
    std::vector<std::string> percent;
    // Rows of four fields, other than the classe header, carry the cumulated percentage in their
    // fourth field: A alone gives 25, B and C bring it to 75, the empty third class stays at 75
    // and D makes 100.
    for (const auto& r : rows)
        if (r.size() == 4 && r[0] != "classe")
            percent.push_back(r[3]);
    EXPECT_EQ(percent, std::vector<std::string>({"25", "75", "75", "100"}));
}

TEST(XyCli, EveryPictureFormatAndTheDurovAndChadhaVerbs)
{
    test::TempDir dir;
    // Each case names the diagram verb, the picture file whose extension picks the format, and the
    // extra flags.
    const struct {
        const char* verb;
        const char* file;
        std::vector<std::string> more;
    } cases[] = {
        {"xy", "a.svg", {"--x", "c25°C", "--y", "Cl", "--regression"}},
        {"xy", "a.pdf", {"--x", "Cl", "--y", "Na", "--log-x", "--log-y"}},
        {"xy", "a.png", {"--x", "c25°C", "--y", "TDS", "--plot-unit", "mg"}},
        {"xy", "a.bmp", {"--x", "Ca", "--y", "HCO3", "--abs-x", "--abs-y"}},
        {"xy", "a.jpg", {"--x", "Mg", "--y", "Ca", "--plot-unit", "mg"}},
        {"durov", "d.png", {}},
        {"chadha", "c.svg", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each picture gets its own points file, named after it.
        const std::string points = (dir / (std::string(c.file) + ".tsv")).string();
        // These runs go through runCli directly, without the --quiet and --keep-groups that the xy
        // helper adds.
        std::vector<std::string> args = {
            "diagram", c.verb, kExample, "-o", (dir / c.file).string(), "--points", points};
        args.insert(args.end(), c.more.begin(), c.more.end());
        CliRun run = runCli(args, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        // A picture of more than 1000 bytes shows that something was drawn.
        EXPECT_GT(fileBytes(dir / c.file).size(), 1000u);
        const auto rows = tsv(fileBytes(points));
        // More than ten rows means a header and over nine plotted analyses of the example.
        ASSERT_GT(rows.size(), 10u);
        for (size_t i = 1; i < rows.size(); ++i) {
            // Every plotted point must land within the drawing box, 100 to 900 pixels on both
            // axes, whatever the format or axis options.
            const int px = std::atoi(rows[i][5].c_str()), py = std::atoi(rows[i][6].c_str());
            EXPECT_TRUE(px >= 100 && px <= 900 && py >= 100 && py <= 900)
                << "inside the box: " << rows[i][5] << ", " << rows[i][6];
        }
    }
}

TEST(XyCli, MeteoricLineOverTheIsotopes)
{
    test::TempDir dir;
    // C's 18O cell is empty, so C has no X and must not appear among the points.
    const auto input = dir.write("iso.txt", "#unit=mg/L\nNom\tGroupe\t18O\t2H\nA\t1\t-6.1\t-39\n"
                                            "B\t1\t-4.2\t-24\nC\t1\t\t-10\nD\t1\t-2.5\t-12\n");
    const std::string points = (dir / "p.tsv").string();
    CliRun run = xy(dir, input.string(),
                    {"--x", "18O", "--y", "2H", "--meteoric", "-o", (dir / "m.svg").string(),
                     "--points", points});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string svg = fileBytes(dir / "m.svg");
    // The meteoric line is drawn with this caption in the SVG text.
    EXPECT_NE(svg.find("droite météorique mondiale"), std::string::npos);
    const auto rows = tsv(fileBytes(points));
    ASSERT_EQ(rows.size(), 4u) << "C has no 18O: never drawn at 0";
    // Row 1 is A with X = -6.1; row 3 is D, since C was skipped, with Y = -12.
    EXPECT_EQ(rows[1][3], "-6.100000");
    EXPECT_EQ(rows[3][4], "-12.000000");
}

TEST(XyCli, BadRequestsWriteNothing)
{
    test::TempDir dir;
    // C has X = -1 and a non-numeric Cl, so with --regression only A and B remain, both at X = 5:
    // this is what the AllXEqual case relies on.
    const auto input = dir.write(
        "t.txt", table({{"A", "1", "5", "1"}, {"B", "1", "5", "2"}, {"C", "1", "-1", "abc"}}));
    // A single analysis, for the case that needs at least two.
    const auto single = dir.write("one.txt", table({{"A", "1", "5", "1"}}));
    // X values -5 and 0, neither positive, for the case that puts SO4 on a logarithmic Y axis.
    const auto negative =
        dir.write("neg.txt", table({{"A", "1", "-5", "1"}, {"B", "1", "0", "2"}}));
    const std::string png = (dir / "out.png").string();
    // Each case gives the request, the exit status expected and a piece of text that the error
    // message must contain.
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"UnknownColumn", input.string(), {"--x", "Zn", "--y", "Cl"}, kExitInput, "<Zn>"},
        {"NonNumericColumn",
         input.string(),
         {"--x", "Nom", "--y", "Cl"},
         kExitInput,
         "aucune valeur numérique"},
        {"NoX", input.string(), {"--y", "Cl"}, kExitUsage, "--x"},
        {"NoY", input.string(), {"--x", "Cl"}, kExitUsage, "--y"},
        {"AllXEqual",
         input.string(),
         {"--x", "SO4", "--y", "Cl", "--regression", "--plot-unit", "mg"},
         kExitInput,
         "toutes les valeurs de X sont égales"},
        {"OneAnalysis",
         single.string(),
         {"--x", "SO4", "--y", "Cl", "--regression"},
         kExitInput,
         "moins de 2 analyses"},
        {"GroupWithoutRegression",
         input.string(),
         {"--x", "SO4", "--y", "Cl", "--group", "1"},
         kExitUsage,
         "--regression"},
        {"NoClasses", input.string(), {"--x", "SO4", "--frequency", "0"}, kExitUsage, "1 à 255"},
        {"TooManyClasses",
         input.string(),
         {"--x", "SO4", "--frequency", "256"},
         kExitUsage,
         "1 à 255"},
        {"FrequencyOnALogAxis",
         input.string(),
         {"--x", "SO4", "--frequency", "5", "--log-x"},
         kExitUsage,
         "--log-x"},
        {"LogWithoutPositiveValues",
         negative.string(),
         {"--x", "Cl", "--y", "SO4", "--log-y", "--plot-unit", "mg"},
         kExitInput,
         "aucune valeur positive"},
        {"UnknownPictureFormat",
         input.string(),
         {"--x", "SO4", "--y", "Cl", "-o", (dir / "out.emf").string()},
         kExitUsage,
         "format d'image"},
        {"UnknownPlotUnit",
         input.string(),
         {"--x", "SO4", "--y", "Cl", "--plot-unit", "ppm"},
         kExitUsage,
         "plot-unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"diagram",
                                         "xy",
                                         c.file,
                                         "--quiet",
                                         "--keep-groups",
                                         "--points",
                                         (dir / "p.tsv").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A picture path is added unless the case gives its own -o, as UnknownPictureFormat does
        // with its .emf file.
        if (std::find(args.begin(), args.end(), "-o") == args.end())
            args.insert(args.end(), {"-o", png});
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Bad input must be refused before any nan reaches the output.
        EXPECT_EQ(run.out.find("nan"), std::string::npos);
        // Neither the picture nor the points file may exist after a refused request.
        EXPECT_FALSE(std::filesystem::exists(png));
        EXPECT_FALSE(std::filesystem::exists(dir / "p.tsv"));
        // Both files are removed anyway, so a file left by one failing case cannot make the next
        // case fail too.
        std::filesystem::remove(png);
        std::filesystem::remove(dir / "p.tsv");
    }
}

} // namespace
} // namespace vsq::cli

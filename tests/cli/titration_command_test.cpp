// vasquels-cli titration: the read-outs, the curve file against the engine, the picture, and
// the options refused with their messages.
#include "cli/commands.h"
#include "cli/titration_command.h"

#include "engine/tools/titration.h"

#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::runCli;
using test_support::tsv;

// A read-out case gives the arguments after "titration" and every stdout line expected, each ended
// by "\n" in the output.
struct ReadOutCase {
    std::vector<std::string> args;
    std::vector<std::string> lines; // every line of stdout
};

class TitrationReadOuts : public testing::TestWithParam<ReadOutCase> {};

// Stdout is compared whole, so a missing, extra or reordered line fails the case.
TEST_P(TitrationReadOuts, PrintTheFirstPointEquivalencesAndAt)
{
    test::TempDir dir;
    std::vector<std::string> args{"titration"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliRun run = runCli(args, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    std::string expected;
    for (const std::string& line : GetParam().lines)
        expected += line + "\n";
    EXPECT_EQ(run.out, expected);
}

// With no acidity and no initial pH, 5 mL of base gives pH 13.436 and 5 mL of acid gives pH 0.564.
// The two values sum to 14, mirrored about 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitrationReadOuts,
    testing::Values(
        ReadOutCase{{"--reagent", "base", "--no-acidity", "--no-initial-ph", "--at", "5"},
                    {"pH(0.000)=7.000", "pH(5.000)=13.436"}},
        ReadOutCase{{"--no-acidity", "--no-initial-ph", "--at", "5"},
                    {"pH(0.000)=7.000", "pH(5.000)=0.564"}},
        // The carbonate defaults brought to pH 7.85 first: HCO3- then CO3-- reached at 50/3 mL
        // of base in all.
        ReadOutCase{{"--reagent", "base"},
                    {"pH(0.000)=7.850", "pHeq pH(0.475)=8.372", "pHeq pH(17.125)=12.060"}},
        ReadOutCase{{"--reagent", "base", "--acidities", "3,7", "--c0", "0.1", "--cr", "0.1",
                     "--no-initial-ph", "--v0", "20"},
                    // Theory: 20 and 40 mL, pH near (3 + 7) / 2 and 9.6 to 9.8.
                    {"pH(0.000)=2.022", "pHeq pH(20.025)=5.032", "pHeq pH(39.975)=9.607"}}));

// The command runs with only `--reagent base`, and the engine runs with only the reagent set. The
// two curves must match, so the command's defaults must equal those of `TitrationOptions`.
TEST(TitrationCli, CurveFileMatchesTheEngine)
{
    test::TempDir dir;
    const auto path = (dir / "curve.tsv").string();
    const auto png = (dir / "curve.png").string();
    const CliRun run = runCli({"titration", "--reagent", "base", "-o", path, "--plot", png}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto rows = tsv(fileBytes(path));
    engine::TitrationOptions o;
    o.reagent = engine::Reagent::Base;
    const auto curve = engine::titrationCurve(o);
    ASSERT_TRUE(curve.has_value());
    ASSERT_EQ(curve->equivalences.size(), 2u);
    // The file holds two "# pHeq" lines, one header line, then one line per curve point.
    ASSERT_EQ(rows.size(), 2 + 1 + curve->points.size());
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(rows[i].size(), 3u);
        EXPECT_EQ(rows[i][0], "# pHeq");
        // A margin of 5e-7 is half a unit in the sixth decimal, so only rounding to six places is
        // tolerated.
        EXPECT_NEAR(std::stod(rows[i][1]), curve->equivalences[i].added, 5e-7);
        EXPECT_NEAR(std::stod(rows[i][2]), curve->equivalences[i].pH, 5e-7);
    }
    EXPECT_EQ(rows[2], (std::vector<std::string>{"v", "pH", "%A", "%B", "%C", "%D", "d2"}));
    // Point 200 is checked as a sample of the curve lines, against the same point of the engine
    // curve.
    const engine::TitrationPoint& p = curve->points[200];
    const std::vector<std::string>& line = rows[3 + 200];
    ASSERT_EQ(line.size(), 7u);
    EXPECT_NEAR(std::stod(line[0]), p.added, 5e-7);
    EXPECT_NEAR(std::stod(line[1]), p.pH, 5e-7);
    // Column %B is the second fraction, written as a per cent: 100 × fractions[1].
    EXPECT_NEAR(std::stod(line[3]), 100 * p.fractions[1], 5e-7);
    EXPECT_NEAR(std::stod(line[6]), p.d2, 5e-7);
    // The picture written by `--plot` is loaded back, and only its width is checked.
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 1502);
}

// An initial pH of 2 is below the sample's own pH of 7 (no acidity). It is accepted, with a notice
// on stderr about the millilitres of acid this needs.
TEST(TitrationCli, InitialPhBelowTheSamplesOwnIsANotice)
{
    test::TempDir dir;
    const CliRun run = runCli({"titration", "--no-acidity", "--initial-ph", "2"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The 16 characters are the whole first line with its "\n", so the curve starts at pH 2.
    EXPECT_EQ(run.out.substr(0, 16), "pH(0.000)=2.000\n");
    EXPECT_NE(run.err.find("mL d'acide"), std::string::npos) << run.err;
}

// A refused case gives the options to add and a piece of text the error message must hold.
struct BadCase {
    std::vector<std::string> args;
    const char* message;
};

class TitrationRefused : public testing::TestWithParam<BadCase> {};

// The `-o` output is requested before the bad option. The refusal must still create no file and
// print nothing on stdout.
TEST_P(TitrationRefused, ExitsWithTheMessageAndWritesNothing)
{
    test::TempDir dir;
    std::vector<std::string> args{"titration", "-o", (dir / "c.tsv").string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliRun run = runCli(args, dir);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "c.tsv"));
}

// Each refusal exits with the usage status. Several cases check the range rules: concentrations
// and volume above zero, one to three increasing pKa values, `--at` not negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitrationRefused,
    testing::Values(BadCase{{"--c0", "0"}, "concentration de l'échantillon doit être positive"},
                    BadCase{{"--cr", "-2"}, "concentration du réactif"},
                    BadCase{{"--v0", "0"}, "volume initial"},
                    BadCase{{"--acidities", "9,4"}, "pKa cochés doivent croître"},
                    BadCase{{"--acidities", "1,2,3,4"}, "de un à trois pKa"},
                    BadCase{{"--acidities", "x"}, "<x> n'est pas un pKa"},
                    BadCase{{"--at", "-1"}, "--at"}, BadCase{{"--initial-ph", "15"}, "pH initial"},
                    BadCase{{"--reagent", "salt"}, "reagent"}));

} // namespace
} // namespace vsq::cli

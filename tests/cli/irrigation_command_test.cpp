// vasquels-cli irrigation and diagram riverside|wilcox-log|wilcox: the classes file checked
// against sodium measures worked out by hand at full precision, the points files against the
// mappings, and bad conductivities, missing columns and impossible requests.
#include "cli/commands.h"

#include "io/data_file/data_file_reader.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"

#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

// Eleven columns: the file's row number, name and group, conductivity, the three sodium measures,
// the three class names and the drawing status ("oui" or "non : reason").
const std::vector<std::string> kClassesHeader = {"row",       "Nom",    "Groupe", "EC",
                                                 "SAR",       "Na%",    "ESP",    "Riverside",
                                                 "WilcoxLog", "Wilcox", "Dessin"};

// Milliequivalents by hand: mg/L / (g/mol) x charge.
double meq(const engine::Document& d, int row, std::string_view ion, double molarMass, int charge)
{
    // value() gives the cell as a number; e.g. Ca 80.16 mg/L / 40.08 x 2 = 4 meq/L, Na 91.95908 /
    // 22.98977 x 1 = 4 meq/L.
    return static_cast<double>(d.table.value(row, d.table.findColumn(ion))) / molarMass * charge;
}

TEST(IrrigationCli, ClassesFileHoldsTheMeasuresAtFullPrecision)
{
    test::TempDir dir;
    CliRun run = runCli({"irrigation", kExample, "-o", (dir / "classes.tsv").string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("30 analyses"), std::string::npos) << run.out;
    const auto rows = tsv(fileBytes(dir / "classes.tsv"));
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0], kClassesHeader);

    engine::Document document;
    ASSERT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    for (int row = 1; row <= 30; ++row) {
        const auto& f = rows[static_cast<size_t>(row)];
        SCOPED_TRACE(row);
        ASSERT_EQ(f.size(), kClassesHeader.size());
        EXPECT_EQ(f[0], std::to_string(row));
        const double ca = meq(document, row, "Ca", 40.08, 2);
        const double mg = meq(document, row, "Mg", 24.305, 2);
        const double na = meq(document, row, "Na", 22.98977, 1);
        const double k = meq(document, row, "K", 39.0983, 1);
        const double sar = na / std::sqrt((ca + mg) / 2);
        const double percent = 100 * (na + k) / (ca + mg + na + k);
        const double v = 0.01475 * sar - 0.0126;
        // Full precision: agreement to the last few bits, not to six decimals.
        EXPECT_NEAR(std::stod(f[4]), sar, std::abs(sar) * 1e-13);
        EXPECT_NEAR(std::stod(f[5]), percent, percent * 1e-13);
        // ESP gets an absolute bound, not a relative one, since v = 0.01475 SAR - 0.0126 reaches
        // zero at SAR 0.854 and a relative bound would then be zero.
        EXPECT_NEAR(std::stod(f[6]), 100 * v / (1 + v), 1e-12);
        EXPECT_GT(f[4].size(), 10u) << "more than six decimals";
        const double ec = std::stod(f[3]);
        // Conductivity is compared exactly: the file carries the table's value unchanged.
        EXPECT_EQ(ec, static_cast<double>(document.table.value(
                          row, document.table.findColumn(engine::header::conductivity))));
        EXPECT_FALSE(f[7].empty());
        EXPECT_FALSE(f[9].empty());
        // Every analysis of the example is drawn.
        EXPECT_EQ(f[10], "oui");
    }
    // Analysis 1, 343.6 µS/cm, SAR 3.29, Na 74.7 %: between 250 and 750 and under the first
    // lines; in Wilcox under the lower curve.
    EXPECT_EQ(rows[1][7], "C2-S1");
    // For analysis 1 the log Wilcox class matches the Riverside one.
    EXPECT_EQ(rows[1][8], "C2-S1");
    EXPECT_EQ(rows[1][9], "Excellente");
}

// A text table of five analyses: 4 meq/L each of Ca, Mg and Na unless said otherwise.
std::filesystem::path badTable(const test::TempDir& dir)
{
    // CRLF lines with a unit line; "\xB0" and "C" are split so the compiler does not read \xB0C as
    // a single hex escape, leaving byte B0 for the degree sign. K is 0, so Na% is 100 x 4 / 12.
    return dir.write("irrigation.txt",
                     "#unit=mg/L\r\n"
                     "Nom\tGroupe\tc25\xB0"
                     "C\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\r\n"
                     "normale\t1\t750\t80.16\t48.61\t91.95908\t0\t100\t50\t20\r\n"
                     "negative\t1\t-50\t80.16\t48.61\t91.95908\t0\t100\t50\t20\r\n"
                     "sans Ca ni Mg\t1\t500\t0\t0\t91.95908\t0\t100\t50\t20\r\n"
                     "nulle\t1\t0\t80.16\t48.61\t91.95908\t0\t100\t50\t20\r\n"
                     "apres\t1\t900\t80.16\t48.61\t91.95908\t0\t100\t50\t20\r\n");
}

TEST(IrrigationCli, BadConductivitiesAndUndefinedMeasuresGiveEmptyClassesAndReasons)
{
    test::TempDir dir;
    const std::string input = badTable(dir).string();
    CliRun run =
        runCli({"irrigation", input, "-o", (dir / "c.tsv").string(), "--keep-groups"}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The analyses at -50 and at 0 µS/cm are the two without positive conductivity.
    EXPECT_NE(run.err.find("2 analyses sans conductivité positive"), std::string::npos) << run.err;
    const auto rows = tsv(fileBytes(dir / "c.tsv"));
    // Five analyses plus the header, every line with all eleven fields, empty ones included.
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& r : rows)
        EXPECT_EQ(r.size(), kClassesHeader.size());
    using Fields = std::vector<std::string>;
    // The worked case at 750 µS/cm: SAR 2, Na 33.33 %, ESP 100 v / (1 + v) with v = 0.01475 x 2
    // - 0.0126 in double (1.6619136591601928).
    EXPECT_EQ(Fields(rows[1].begin() + 3, rows[1].end()),
              (Fields{"750", "2", "33.333333333333336", "1.6619136591601928", "C3-S1", "C3-S1",
                      "Excellente", "oui"}));
    // A negative conductivity keeps the three measures but empties the classes; unlike zero, it
    // does not stop the drawing.
    EXPECT_EQ(Fields(rows[2].begin() + 3, rows[2].end()),
              (Fields{"-50", "2", "33.333333333333336", "1.6619136591601928", "", "", "",
                      "non : conductivité négative"}));
    // No calcium nor magnesium: SAR -1 has no sodium class; Na 100 % is over the top line.
    EXPECT_EQ(rows[3][4], "-1");
    // With Ca = Mg = 0 the sodium share is 100 x 4 / 4 = 100.
    EXPECT_EQ(rows[3][5], "100");
    EXPECT_EQ(rows[3][7], "");
    EXPECT_EQ(rows[3][8], "");
    EXPECT_EQ(rows[3][9], "Mauvaise");
    EXPECT_EQ(rows[3][10], "oui");
    // Zero conductivity: no class at all, and this analysis is the one that stops the drawing.
    EXPECT_EQ(rows[4][3], "0");
    EXPECT_EQ(rows[4][7] + rows[4][8] + rows[4][9], "");
    EXPECT_EQ(rows[4][10], "non : conductivité nulle, le dessin s'arrête ici");
    // Classified, but after the analysis that stops the drawing.
    EXPECT_EQ(rows[5][7], "C3-S1");
    EXPECT_EQ(rows[5][10], "non : dessin arrêté à la ligne 4");

    // The window's drawing: analyses 1 and 3, then the stop at 4 with the Part's message; the
    // picture is written all the same and the status says the input was bad.
    CliRun picture = runCli({"diagram", "riverside", input, "-o", (dir / "r.png").string(),
                             "--points", (dir / "r.tsv").string(), "--keep-groups"},
                            dir);
    // The picture exists, yet the status is an input error.
    EXPECT_EQ(picture.status, kExitInput);
    EXPECT_NE(picture.err.find(" la conductivité est nulle pour l'échantillon n°4 ce qui pose "
                               "un problème..."),
              std::string::npos)
        << picture.err;
    EXPECT_NE(picture.err.find("conductivité négative"), std::string::npos) << picture.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "r.png"));
    const auto points = tsv(fileBytes(dir / "r.tsv"));
    // Header plus analyses 1 and 3: 2 is skipped for its negative conductivity, 4 stops the
    // drawing and 5 comes after it.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1][0], "1");
    // Analysis 3 has SAR -1: py = 800 - (-1) / 32 x 700 = 821.875, which rounds to 822.
    EXPECT_EQ(points[2][0], "3");
    // SAR -1 lies 22 thousandths under the axis.
    EXPECT_EQ(points[2][6], "822");
}

// Without a conductivity column the classes file is still written, with an empty EC and a warning
// naming c25°C, while the diagram stops; --conductivity calculated lets both go through.
TEST(IrrigationCli, MissingConductivityColumnStopsUnlessTheCalculatedOneIsChosen)
{
    test::TempDir dir;
    const auto input = dir.write("sans_conductivite.txt",
                                 "#unit=mg/L\r\nNom\tGroupe\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\r\n"
                                 "A\t1\t80.16\t48.61\t91.95908\t3\t100\t50\t20\r\n"
                                 "B\t1\t40\t10\t20\t3\t100\t50\t20\r\n");
    CliRun classes = runCli({"irrigation", input.string(), "-o", (dir / "c.tsv").string()}, dir);
    ASSERT_EQ(classes.status, kExitOk) << classes.err;
    EXPECT_NE(classes.err.find("c25°C"), std::string::npos) << classes.err;
    const auto rows = tsv(fileBytes(dir / "c.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    // No conductivity for A: EC and all three classes stay empty.
    EXPECT_EQ(rows[1][3], "");
    EXPECT_EQ(rows[1][7] + rows[1][8] + rows[1][9], "");
    EXPECT_EQ(rows[1][10], "non : conductivité non numérique, le dessin s'arrête ici");
    // B's measures are still written although the drawing stopped at A.
    EXPECT_EQ(rows[2][4].empty(), false) << "the measures stay";

    CliRun stopped =
        runCli({"diagram", "wilcox", input.string(), "-o", (dir / "w.svg").string()}, dir);
    // The Wilcox diagram needs a conductivity for each point and stops at the first missing one.
    EXPECT_EQ(stopped.status, kExitInput);
    EXPECT_NE(stopped.err.find("La valeur <> de conductivité à 25°C n'est pas exploitable"),
              std::string::npos)
        << stopped.err;

    CliRun calculated = runCli({"irrigation", input.string(), "-o", (dir / "k.tsv").string(),
                                "--conductivity", "calculated"},
                               dir);
    ASSERT_EQ(calculated.status, kExitOk) << calculated.err;
    const auto computed = tsv(fileBytes(dir / "k.tsv"));
    ASSERT_EQ(computed.size(), 3u);
    // The calculated conductivity comes from the ions, so it is positive here and A is classified
    // and drawn.
    EXPECT_GT(std::stod(computed[1][3]), 0);
    EXPECT_EQ(computed[1][10], "oui");
    EXPECT_FALSE(computed[1][7].empty());
    CliRun drawn = runCli({"diagram", "wilcox", input.string(), "-o", (dir / "w.svg").string(),
                           "--conductivity", "calculated"},
                          dir);
    EXPECT_EQ(drawn.status, kExitOk) << drawn.err;
}

// One diagram variant with its mapping: the measure's header and the top of its axis, and whether
// conductivity runs on a log scale between the two bounds or linearly from zero.
struct VariantCase {
    const char* name;
    std::vector<std::string> args;
    const char* measure; // header of the points file
    double measureMax;
    bool logarithmic;
    double conductivityMin, conductivityMax; // µS/cm
};

// gtest prints the case by its name instead of its raw bytes.
void PrintTo(const VariantCase& c, std::ostream* os)
{
    *os << c.name;
}

class IrrigationDiagramCli : public ::testing::TestWithParam<VariantCase> {};

// Each point must sit at px = 200 + round(t x 700), with t the conductivity's share of its axis,
// and py = 800 - value / top x 700.
TEST_P(IrrigationDiagramCli, PictureAndPointsWhereTheMappingsPutThem)
{
    const VariantCase& c = GetParam();
    test::TempDir dir;
    std::vector<std::string> args = {"diagram"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {kExample, "-o", (dir / "d.png").string(), "--points",
                             (dir / "d.tsv").string(), "--size", "50"});
    CliRun run = runCli(args, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const QImage image(QString::fromStdString((dir / "d.png").string()));
    // With --size 50 the picture is 751 pixels square.
    EXPECT_EQ(image.size(), QSize(751, 751));
    const auto rows = tsv(fileBytes(dir / "d.tsv"));
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"row", "Nom", "Groupe", "EC", c.measure, "px", "py"}));
    for (size_t i = 1; i < rows.size(); ++i) {
        double ec = std::stod(rows[i][3]);
        double value = std::stod(rows[i][4]);
        if (!c.logarithmic)
            ec = std::min(ec, 3700.0);
        // Values over the top are drawn one unit above it: SAR 40 on Riverside becomes 33, py =
        // 800 - 33 / 32 x 700 = 78.125.
        value = value > c.measureMax ? c.measureMax + 1 : value;
        // Log axis: analysis 1 at 343.6 µS/cm on Riverside gives t = log10(17.18) / log10(500) =
        // 0.4576, px = 200 + 320 = 520.
        const double t = c.logarithmic ? std::log10(ec / c.conductivityMin) /
                                             std::log10(c.conductivityMax / c.conductivityMin)
                                       : ec / c.conductivityMax;
        EXPECT_EQ(std::stoi(rows[i][5]), 200 + std::lround(t * 700)) << rows[i][0];
        // py is rounded to a whole pixel, hence the half-pixel tolerance.
        EXPECT_NEAR(std::stoi(rows[i][6]), 800 - value / c.measureMax * 700, 0.5) << rows[i][0];
    }
}

// Each instance takes its case's name, e.g. Variants/IrrigationDiagramCli.Wilcox.
INSTANTIATE_TEST_SUITE_P(
    Variants, IrrigationDiagramCli,
    ::testing::Values(
        VariantCase{"Riverside", {"riverside"}, "SAR", 32, true, 20, 10000},
        VariantCase{"RiversideNa", {"riverside", "--sodium", "na"}, "Na%", 100, true, 20, 10000},
        VariantCase{"WilcoxLogEsp", {"wilcox-log", "--sodium", "esp"}, "ESP", 100, true, 100, 5000},
        VariantCase{"Wilcox", {"wilcox"}, "Na%", 100, false, 0, 3500}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad options give the usage status and unreadable input or output paths the input status; in
// every case a message is printed and nothing is written.
TEST(IrrigationCli, ImpossibleRequestsWriteNothing)
{
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"SarOnWilcox",
         {"diagram", "wilcox", kExample, "-o", (dir / "w.png").string(), "--sodium", "sar"},
         kExitUsage},
        {"UnknownMeasure",
         {"diagram", "riverside", kExample, "-o", (dir / "r.png").string(), "--sodium", "tds"},
         kExitUsage},
        {"UnknownConductivity",
         {"irrigation", kExample, "-o", (dir / "c.tsv").string(), "--conductivity", "lab"},
         kExitUsage},
        {"UnknownPictureFormat",
         {"diagram", "wilcox-log", kExample, "-o", (dir / "w.emf").string()},
         kExitUsage},
        {"MissingInput",
         {"irrigation", (dir / "absent.vsq").string(), "-o", (dir / "c.tsv").string()},
         kExitInput},
        {"MissingFolder",
         {"irrigation", kExample, "-o", (dir / "none" / "c.tsv").string()},
         kExitInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun run = runCli(c.args, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_FALSE(run.err.empty());
        // The temporary directory stays empty: neither the output file nor the folder "none" is
        // created.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

} // namespace
} // namespace vsq::cli

// vasquels-cli diagram stiff and stabler: pictures of the drawing's size, the points files
// checked against meq/L, vertices and shares worked out by hand, the slots from the file's
// "Stiff" cells or --rows, and bad requests.
#include "cli/commands.h"

#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <sstream>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

// Reads the example data file into a fresh document. A failed read is recorded as a test failure,
// but the document is still returned, so the calling test goes on and fails on its own checks.
engine::Document example()
{
    engine::Document document;
    EXPECT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    return document;
}

// Milliequivalents by hand: mg/L / (g/mol) x charge, nothing for an empty or negative cell.
double meq(const engine::Document& d, int row, std::string_view ion, double molarMass, int charge)
{
    // The cell's long double value is narrowed to double before the arithmetic below.
    const double mg = static_cast<double>(d.table.value(row, d.table.findColumn(ion)));
    // Worked example: Ca at 40.078 mg/L gives 40.078 / 40.078 × 2 = 2 meq/L.
    return mg > 0 ? mg / molarMass * charge : 0;
}

// ---- Pictures ---------------------------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char* verb;
    const char* extension;
    const char* size;
    const char* format;
    int width, height; // pixels
};

// GoogleTest calls this to print a parameter, so a failure shows the case name instead of a dump
// of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class StiffStablerFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(StiffStablerFormats, WritesAPictureOfTheFormatsSize)
{
    const FormatCase& c = GetParam();
    test::TempDir dir;
    // The output is named "d" plus the case's extension, so the command picks the picture format
    // from that extension.
    const auto output = dir / (std::string("d") + c.extension);
    // `--rows 1-30` draws the first thirty analyses, which stdout must then count.
    CliRun run = runCli({"diagram", c.verb, kExample, "-o", output.string(), "--size", c.size,
                         "--format", c.format, "--rows", "1-30"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("30 analyses"), std::string::npos) << run.out;
    const std::string bytes = fileBytes(output);
    ASSERT_FALSE(bytes.empty());
    const std::string ext = c.extension;
    // For SVG, the root `svg` element's viewBox must be exactly "0 0 width height".
    if (ext == ".svg") {
        QXmlStreamReader xml(QByteArray::fromStdString(bytes));
        bool sized = false;
        // `sized` is set by the last `svg` start element read, so a nested `svg` element would
        // decide the result.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("svg"))
                sized = xml.attributes().value("viewBox").toString() ==
                        QString("0 0 %1 %2").arg(c.width).arg(c.height);
        // This is checked after the loop, so a malformed document fails even when its viewBox
        // matched before the error.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(sized);
    } else if (ext == ".pdf") {
        // For PDF only the leading "%PDF" signature is checked, not the page size.
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    } else {
        // Raster files are decoded and must match the pixel size exactly. Pixels with a grey level
        // under 160 are counted as drawn.
        const QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        // The bar is twice the width. For the 1062-wide A4 picture that means more than 2124 dark
        // pixels.
        EXPECT_GT(dark, c.width * 2) << "more than a blank page";
    }
    // The folder holds only the picture, so anything the writer put beside it must have been
    // removed.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file left";
}

// `--size` scales a 1502-pixel side, and the expected sizes are cut down, not rounded: 40 gives
// 600 (600.8), 10 gives 150 × 106, and 50 gives 751 × 531. The lambda turns each case name into
// the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cli, StiffStablerFormats,
    ::testing::Values(
        // A4 upright: 1502 x 210 / 297 = 1062 wide.
        FormatCase{"StiffPngA4", "stiff", ".png", "100", "a4", 1062, 1502},
        FormatCase{"StiffSvgA4", "stiff", ".svg", "100", "a4", 1062, 1502},
        FormatCase{"StiffPdfSquare", "stiff", ".pdf", "40", "carre", 600, 600},
        FormatCase{"StiffBmpA4Small", "stiff", ".bmp", "10", "a4", 106, 150},
        FormatCase{"StablerPngSquare", "stabler", ".png", "100", "carre", 1502, 1502},
        FormatCase{"StablerSvgA4", "stabler", ".svg", "50", "a4", 531, 751},
        FormatCase{"StablerJpegA4", "stabler", ".jpg", "100", "a4", 1062, 1502}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Points files -----------------------------------------------------------------------------

TEST(StiffCli, PointsFileHoldsTheMeqValuesAndVertexXOfEveryPolygon)
{
    test::TempDir dir;
    // The same example is read here so the expected values can be worked out by hand from its
    // cells.
    const engine::Document document = example();
    // Slots 1 to 30 take analyses 30 down to 1.
    CliRun run = runCli({"diagram", "stiff", kExample, "-o", (dir / "s.svg").string(), "--rows",
                         "30-30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,"
                         "8,7,6,5,4,3,2,1",
                         "--points", (dir / "s.tsv").string(), "--max", "5", "--step", "1"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // `tsv` splits the file into lines of tab-separated fields.
    const auto lines = tsv(fileBytes(dir / "s.tsv"));
    // The file has one header line and then one line per polygon: 1 + 30.
    ASSERT_EQ(lines.size(), 31u);
    // The header has slot, row and name, then six meq/L values, then the x of the six vertices in
    // the same order.
    EXPECT_EQ(lines[0], (std::vector<std::string>{"slot", "row", "Nom", "Na+K", "Ca", "Mg", "Cl",
                                                  "HCO3+CO3", "SO4+NO3", "x Na+K", "x Ca",
                                                  "x Mg", "x Cl", "x HCO3+CO3", "x SO4+NO3"}));
    // 30 polygons on A4 (extent 1414): two columns of 15, centre axes at 280 and 780, 240 wide
    // for 2 x 5 meq/L.
    const auto length = [](double v) { return static_cast<int>(std::nearbyint(v * 240 / 10)); };
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& f = lines[i];
        ASSERT_EQ(f.size(), 15u) << "line " << i;
        // The loop index must equal the slot, and the slot must map back to row 31 − slot.
        const int slot = std::stoi(f[0]), row = std::stoi(f[1]);
        EXPECT_EQ(slot, static_cast<int>(i));
        EXPECT_EQ(row, 31 - slot);
        SCOPED_TRACE("slot " + f[0]);
        // The name column holds the trimmed cell of the table's "Nom" column for that row.
        EXPECT_EQ(f[2], std::string(engine::trimmed(
                            document.table.cell(row, document.table.findColumn("Nom")))));
        // SO4 and NO3 are kept apart because the expected vertex adds their two rounded lengths,
        // not the rounded length of their sum.
        const double so4 = meq(document, row, "SO4", 96.06, 2);
        const double no3 = meq(document, row, "NO3", 62.004, 1);
        // The pairs are summed in the header's order: Na+K, Ca, Mg, Cl, HCO3+CO3, SO4+NO3.
        const double values[6] = {
            meq(document, row, "Na", 22.990, 1) + meq(document, row, "K", 39.098, 1),
            meq(document, row, "Ca", 40.078, 2),
            meq(document, row, "Mg", 24.305, 2),
            meq(document, row, "Cl", 35.453, 1),
            meq(document, row, "HCO3", 61.017, 1) + meq(document, row, "CO3", 60.009, 2),
            so4 + no3};
        // Slots 1 to 15 sit on the first column's axis at x 280, and the rest on the second
        // column's axis at 780.
        const int o = slot <= 15 ? 280 : 780;
        // Cations reach left of the axis (minus) and anions reach right of it (plus).
        const int x[6] = {o - length(values[0]), o - length(values[1]), o - length(values[2]),
                          o + length(values[3]), o + length(values[4]),
                          o + length(so4) + length(no3)};
        for (size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(lines[0][3 + k]);
            EXPECT_EQ(f[3 + k].size() - f[3 + k].find('.'), 7u) << "six decimals";
            // The relative margin of 2e-4 lets the program's molar masses differ slightly from the
            // ones used here. The 1e-6 covers zero values.
            EXPECT_NEAR(std::stod(f[3 + k]), values[k], 2e-4 * values[k] + 1e-6);
            // One pixel allows for one rounding. The last vertex gets two pixels because it adds
            // two rounded lengths.
            EXPECT_NEAR(std::stoi(f[9 + k]), x[k], k == 5 ? 2 : 1);
        }
    }
    // Stdout must say that the maximum came from `--max`.
    EXPECT_NE(run.out.find("valeur lue : max"), std::string::npos) << run.out;
}

TEST(StablerCli, PointsFileHoldsTheTenSharesOfEveryAnalysis)
{
    test::TempDir dir;
    const engine::Document document = example();
    // `--rows 1-30` fills slot i with row i, so the row field must equal the line index.
    CliRun run = runCli({"diagram", "stabler", kExample, "-o", (dir / "s.png").string(),
                         "--rows", "1-30", "--points", (dir / "s.tsv").string()},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto lines = tsv(fileBytes(dir / "s.tsv"));
    ASSERT_EQ(lines.size(), 31u);
    // The header lists five cation shares and then five anion shares, each side with its own
    // total.
    EXPECT_EQ(lines[0], (std::vector<std::string>{"slot", "row", "Nom", "Ca", "Mg", "K", "Na",
                                                  "H+", "Alcalinité", "SO4", "NO3", "Cl",
                                                  "OH-"}));
    // H+ and OH- have no mg/L cell to convert, so their meq/L comes from `valueMeq` with a default
    // `SpeciesTable`. Negative results are clamped to zero.
    const auto meqOf = [&](int row, std::string_view column) {
        // H+ and OH- come from the computation (their meq/L as the table holds them).
        const engine::AnalysisTable& t = document.table;
        return std::max(0.0L, t.valueMeq(row, t.findColumn(column), engine::SpeciesTable()));
    };
    int exact = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& f = lines[i];
        ASSERT_EQ(f.size(), 13u);
        const int row = std::stoi(f[1]);
        EXPECT_EQ(row, static_cast<int>(i));
        SCOPED_TRACE("analysis " + f[1]);
        // H+ is read from the table's "H3O+" column.
        const double h = static_cast<double>(meqOf(row, "H3O+"));
        const double oh = static_cast<double>(meqOf(row, "OH-"));
        const double cations[5] = {meq(document, row, "Ca", 40.078, 2),
                                   meq(document, row, "Mg", 24.305, 2),
                                   meq(document, row, "K", 39.098, 1),
                                   meq(document, row, "Na", 22.990, 1), h};
        const double anions[5] = {meq(document, row, "HCO3", 61.017, 1),
                                  meq(document, row, "SO4", 96.06, 2),
                                  meq(document, row, "NO3", 62.004, 1),
                                  meq(document, row, "Cl", 35.453, 1), oh};
        // Each share is measured against its own side's total. For example, cations of 3 and 1
        // meq/L give 75 and 25 per cent.
        const double ct = std::accumulate(cations, cations + 5, 0.0);
        const double at = std::accumulate(anions, anions + 5, 0.0);
        double cationSum = 0, anionSum = 0;
        for (size_t k = 0; k < 10; ++k) {
            const double share = std::stod(f[3 + k]);
            EXPECT_EQ(f[3 + k].size() - f[3 + k].find('.'), 7u) << "six decimals";
            // The shares are written with six decimals but must be whole per cents.
            EXPECT_EQ(share, std::floor(share)) << "whole per cents";
            const double byHand = k < 5 ? cations[k] / ct * 100 : anions[k - 5] / at * 100;
            // A share may stand up to 1.5 points from the exact per cent, which leaves room for
            // the shift each side needs to reach exactly 100.
            EXPECT_LE(std::fabs(share - byHand), 1.5) << lines[0][3 + k];
            // `exact` counts the shares that equal the plain nearest rounding.
            exact += share == std::nearbyint(byHand);
            (k < 5 ? cationSum : anionSum) += share;
        }
        // The whole per cents of each side must add up to exactly 100.
        EXPECT_EQ(cationSum, 100);
        EXPECT_EQ(anionSum, 100);
    }
    // More than 270 of the 300 shares (30 analyses × 10) must be plain roundings, so the shifts
    // stay few.
    EXPECT_GT(exact, 270);
}

// ---- Slots from the file ----------------------------------------------------------------------

TEST(StiffCli, SlotsFromTheFilesCellsTheLaterRowWinning)
{
    test::TempDir dir;
    engine::Document document = example();
    engine::AnalysisTable& table = document.table;
    // The slot numbers are written into the table's Stiff column for rows 1 to 9.
    const int column = table.findColumn(engine::header::stiff);
    // Only "2" (rows 1 and 8), " 7 " (trimmed) and "40" name a slot. The cells "0", "41", "x",
    // "2.5" and the empty one give no slot, as the three expected lines show.
    const char* cells[] = {"2", "0", "41", "x", "2.5", "", " 7 ", "2", "40"};
    for (int r = 1; r <= 9; ++r)
        table.setCell(r, column, cells[r - 1]);
    // The edited table is saved to a data file because the command reads only files.
    ASSERT_TRUE(io::writeDataFile(document, dir / "slots.vsq").has_value());
    // Stiff and Stabler must follow the same slot rules.
    for (const char* verb : {"stiff", "stabler"}) {
        SCOPED_TRACE(verb);
        CliRun run = runCli({"diagram", verb, (dir / "slots.vsq").string(), "-o",
                             (dir / "d.png").string(), "--points", (dir / "d.tsv").string(),
                             "--rows", "20-25"},
                            dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        // When the file carries slots, `--rows` is ignored with a notice on stderr.
        EXPECT_NE(run.err.find("--rows n'est pas appliqué"), std::string::npos) << run.err;
        const auto lines = tsv(fileBytes(dir / "d.tsv"));
        // The file has a header and three slots, listed in slot order.
        ASSERT_EQ(lines.size(), 4u);
        // Slot 2 from row 8 (rows 1 and 8 both name it), slot 7 from row 7, slot 40 from row 9.
        EXPECT_EQ(lines[1][0] + "/" + lines[1][1], "2/8");
        EXPECT_EQ(lines[2][0] + "/" + lines[2][1], "7/7");
        EXPECT_EQ(lines[3][0] + "/" + lines[3][1], "40/9");
    }
}

TEST(StiffCli, AnAnalysisWithoutIonsIsToldAndDrawnFlat)
{
    test::TempDir dir;
    engine::Document document = example();
    // The pH, H3O+ and OH- cells are blanked too, so analysis 2 keeps no ion at all.
    for (const char* ion : {"Ca", "Mg", "Na", "K", "Cl", "SO4", "HCO3", "CO3", "NO3", "pH", "H3O+",
                            "OH-"})
        document.table.setCell(2, document.table.findColumn(ion), "");
    ASSERT_TRUE(io::writeDataFile(document, dir / "holes.vsq").has_value());
    CliRun stiff = runCli({"diagram", "stiff", (dir / "holes.vsq").string(), "-o",
                           (dir / "s.png").string(), "--rows", "1-3", "--points",
                           (dir / "s.tsv").string()},
                          dir);
    ASSERT_EQ(stiff.status, kExitOk) << stiff.err;
    // Stiff draws the analysis anyway and counts it on stderr.
    EXPECT_NE(stiff.err.find("1 analyse sans aucun ion"), std::string::npos) << stiff.err;
    const auto lines = tsv(fileBytes(dir / "s.tsv"));
    // Rows 1 to 3 give a header line and three polygons.
    ASSERT_EQ(lines.size(), 4u);
    // Three polygons in one column: every vertex of analysis 2 on the axis at 500.
    for (size_t k = 9; k < 15; ++k)
        EXPECT_EQ(lines[2][k], "500") << lines[0][k];
    CliRun stabler = runCli({"diagram", "stabler", (dir / "holes.vsq").string(), "-o",
                             (dir / "b.png").string(), "--rows", "1-3", "--points",
                             (dir / "b.tsv").string()},
                            dir);
    ASSERT_EQ(stabler.status, kExitOk) << stabler.err;
    EXPECT_NE(stabler.err.find("1 analyse sans ion majeur"), std::string::npos) << stabler.err;
    // Stabler also names the row of the analysis it warns about.
    EXPECT_NE(stabler.err.find("(ligne 2)"), std::string::npos) << stabler.err;
    // The computation takes pH 7 for it: H+ and OH- (1e-4 meq/L, above the 1e-5 that makes a
    // bar) fill the two bars alone.
    const auto bars = tsv(fileBytes(dir / "b.tsv"));
    ASSERT_EQ(bars.size(), 4u);
    // Index 7 is the H+ share (3 + 4) and index 12 is the OH- share (3 + 9).
    for (size_t k = 3; k < 13; ++k)
        EXPECT_EQ(bars[2][k], k == 7 || k == 12 ? "100.000000" : "0.000000") << bars[0][k];
}

// ---- Bad requests -----------------------------------------------------------------------------

TEST(StiffCli, BadRequestsWriteNothing)
{
    test::TempDir dir;
    const std::string png = (dir / "s.png").string();
    // Each case lists the arguments that follow the verb and the example file, the exit status
    // expected, and a piece of text stderr must hold.
    const struct {
        const char* name;
        const char* verb;
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {"UnknownPictureFormat", "stiff", {"-o", (dir / "s.emf").string(), "--rows", "1"},
         kExitUsage, "format d'image"},
        {"NoSlotsAndNoRows", "stiff", {"-o", png}, kExitInput, "--rows 1-40"},
        {"RowZero", "stiff", {"-o", png, "--rows", "0"}, kExitUsage, "illisible"},
        {"FortyOneRows", "stiff", {"-o", png, "--rows", "1-41"}, kExitUsage, "40 au plus"},
        {"RowBeyondTheFile", "stiff", {"-o", png, "--rows", "1,31"}, kExitInput, "analyse 31"},
        {"MaxZero", "stiff", {"-o", png, "--rows", "1", "--max", "0"}, kExitUsage, "--max"},
        {"MaxNegative", "stiff", {"-o", png, "--rows", "1", "--max", "-3"}, kExitUsage, "--max"},
        {"StepZero", "stiff", {"-o", png, "--rows", "1", "--step", "0"}, kExitUsage, "--step"},
        {"StepTooSmall", "stiff", {"-o", png, "--rows", "1", "--step", "0.0001"}, kExitUsage,
         "200 lignes"},
        {"PitchZero", "stiff", {"-o", png, "--rows", "1", "--pitch", "0"}, kExitUsage,
         "--pitch"},
        {"UnknownFormat", "stiff", {"-o", png, "--rows", "1", "--format", "a3"}, kExitUsage,
         "--format"},
        {"StablerNoSlots", "stabler", {"-o", png}, kExitInput, "--rows 1-40"},
        {"StablerUnknownAlkalinity", "stabler",
         {"-o", png, "--rows", "1", "--alkalinity", "Alcalinité totale"}, kExitInput,
         "Alcalinité totale"},
        {"StablerPitchNegative", "stabler", {"-o", png, "--rows", "1", "--pitch", "-5"},
         kExitUsage, "--pitch"},
        {"StablerMissingFolder", "stabler",
         {"-o", (dir / "none" / "s.png").string(), "--rows", "1"}, kExitInput, "none"},
    };
    // All cases run in the same folder and it must stay empty after each one, so no case may leave
    // an output file, a log or a temporary file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"diagram", c.verb, kExample};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// The cases show the scale rules: with no option it is 3 with a step of 0.5, `--max` alone takes a
// tenth as its step (300 gives 30), a given step is kept, and `--step` alone leaves the maximum at
// 3.
TEST(StiffCli, AMaximumAloneBringsATenthAsItsStep)
{
    test::TempDir dir;
    const struct {
        std::vector<std::string> scale;
        const char* says;
    } cases[] = {
        {{}, "échelle 3.000000 meq/L, pas 0.500000"},
        {{"--max", "300"}, "échelle 300.000000 meq/L, pas 30.000000"},
        {{"--max", "7", "--step", "2"}, "échelle 7.000000 meq/L, pas 2.000000"},
        {{"--step", "1"}, "échelle 3.000000 meq/L, pas 1.000000"},
    };
    // Each case overwrites the same s.svg, and only the scale line printed on stdout is compared.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"diagram", "stiff", kExample, "-o",
                                         (dir / "s.svg").string(), "--rows", "1-2"};
        args.insert(args.end(), c.scale.begin(), c.scale.end());
        CliRun run = runCli(args, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
}

TEST(StiffCli, CompactGroupColoursAndZoomedScaleDraw)
{
    test::TempDir dir;
    // `--title` is checked in the SVG text. The maximum and step settle how many "7" labels
    // appear.
    CliRun run = runCli({"diagram", "stiff", kExample, "-o", (dir / "c.svg").string(), "--rows",
                         "1-20", "--compact", "--colour", "groupe", "--format", "carre",
                         "--labels", "n", "--max", "7", "--step", "0.7", "--title", "Kwale"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string svg = fileBytes(dir / "c.svg");
    EXPECT_NE(svg.find("Kwale"), std::string::npos);
    // 7 by 0.7: eleven figures each side, the last "7" written four times with the first
    // column's and the second's (20 analyses: two columns in compact mode).
    size_t sevens = 0;
    // The search resumes one character after each match, so every occurrence is counted once.
    for (size_t at = 0; (at = svg.find(">7</text>", at)) != std::string::npos; ++at)
        ++sevens;
    EXPECT_EQ(sevens, 8u);
}

} // namespace
} // namespace vsq::cli

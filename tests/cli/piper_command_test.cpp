// vasquels-cli diagram piper: the picture in each format and size, the points file checked
// against shares worked out by hand, analyses left out, and bad requests.
#include "cli/commands.h"
#include "cli/piper_command.h"

#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include "cli_run.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

TEST(PictureSide, PercentOfTheExportSize)
{
    // The side grows in proportion to the percentage: 100 gives 1502 pixels and 200 gives 3004.
    EXPECT_EQ(pictureSide(100), 1502);
    EXPECT_EQ(pictureSide(10), 150);
    // Zero and negative percentages are drawn as 10, that is 150 pixels.
    EXPECT_EQ(pictureSide(0), 150); // below 1: drawn at 10 %
    EXPECT_EQ(pictureSide(-5), 150);
    EXPECT_EQ(pictureSide(200), 3004);
}

struct FormatCase {
    const char* name;
    const char* extension;
    const char* size;
    // The side expected for that --size, the same value pictureSide gives.
    int side; // pixels
};

class PiperFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PiperFormats, WritesAPictureOfTheAskedSize)
{
    const FormatCase& c = GetParam();
    test::TempDir dir;
    // The extension picks the format, and ".PNG" in capitals is accepted too.
    const auto output = dir / (std::string("piper") + c.extension);
    CliRun run = runCli({"diagram", "piper", kExample, "-o", output.string(), "--size", c.size},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string bytes = fileBytes(output);
    ASSERT_FALSE(bytes.empty());
    const std::string ext = c.extension;
    // An SVG is parsed as XML; its svg element's viewBox must be "0 0 side side".
    if (ext == ".svg") {
        QXmlStreamReader xml(QByteArray::fromStdString(bytes));
        bool sized = false;
        // sized keeps the result of the last svg element read.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("svg"))
                sized = xml.attributes().value("viewBox").toString() ==
                        QString("0 0 %1 %1").arg(c.side);
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(sized);
    } else if (ext == ".pdf") {
        // A PDF is only checked for the "%PDF" signature at its start.
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    } else {
        // A raster picture is decoded, and its size must match the side exactly.
        const QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.side, c.side));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        // More dark pixels (grey below 160) than twice the side, for example over 300 at 150
        // pixels, shows that something was drawn.
        EXPECT_GT(dark, c.side * 2) << "more than a blank page";
    }
    // Nothing but the picture is left in the folder (no temporary file).
    int files = 0;
    // Exactly one entry may remain, the picture itself.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PiperFormats,
    ::testing::Values(FormatCase{"Svg", ".svg", "100", 1502}, FormatCase{"Pdf", ".pdf", "40", 600},
                      FormatCase{"Png", ".png", "100", 1502}, FormatCase{"Bmp", ".bmp", "10", 150},
                      FormatCase{"Jpeg", ".jpg", "0", 150}, FormatCase{"UpperPng", ".PNG", "20", 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Milliequivalents by hand: mg/L / (g/mol) x charge.
double meq(const engine::Document& d, int row, std::string_view ion, double molarMass, int charge)
{
    // The cell is read as a number from the column found by the ion's name.
    const double mg = static_cast<double>(d.table.value(row, d.table.findColumn(ion)));
    // A missing or non-positive value counts as 0, so for example 40.078 mg/L of Ca gives 40.078 /
    // 40.078 × 2 = 2 meq.
    return mg > 0 ? mg / molarMass * charge : 0;
}

TEST(PiperCli, PointsFileHoldsSharesAndPointsOfEveryAnalysisDrawn)
{
    test::TempDir dir;
    engine::Document document;
    // The example is read directly so the test knows the analysis count and each row's ions.
    ASSERT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    const int n = document.table.analysisCount();
    ASSERT_GT(n, 10);

    CliRun run = runCli({"diagram", "piper", kExample, "-o", (dir / "p.svg").string(), "--points",
                         (dir / "p.tsv").string()},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto rows = tsv(fileBytes(dir / "p.tsv"));
    ASSERT_FALSE(rows.empty());
    // 15 columns: row, name and group, the six shares, then the x and y of the cation, anion and
    // diamond points.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"row", "Nom", "Groupe", "Ca%", "Mg%", "NaK%",
                                                 "HCO3CO3%", "SO4%", "Cl%", "Cx", "Cy", "Ax", "Ay",
                                                 "Lx", "Ly"}));
    // One line per analysis plus the header.
    ASSERT_EQ(static_cast<int>(rows.size()), n + 1) << "every analysis of the example is drawn";
    const double sin60 = std::sqrt(3.0) / 2;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& f = rows[i];
        ASSERT_EQ(f.size(), 15u) << "line " << i;
        // The first field is the table row number, which the test uses to read the analysis back.
        const int row = std::stoi(f[0]);
        SCOPED_TRACE("analysis " + f[0]);
        EXPECT_EQ(f[1], std::string(engine::trimmed(
                            document.table.cell(row, document.table.findColumn("Nom")))));
        // Six decimals.
        EXPECT_EQ(f[3].size() - f[3].find('.'), 7u);
        const double ca = meq(document, row, "Ca", 40.078, 2), mg = meq(document, row, "Mg", 24.305, 2);
        // Na and K are summed into one share.
        const double naK = meq(document, row, "Na", 22.990, 1) + meq(document, row, "K", 39.098, 1);
        // NO3 counts with Cl.
        const double cl = meq(document, row, "Cl", 35.453, 1) + meq(document, row, "NO3", 62.004, 1);
        const double so4 = meq(document, row, "SO4", 96.06, 2);
        // CO3 has charge 2, HCO3 charge 1.
        const double hco3 = meq(document, row, "HCO3", 61.017, 1) + meq(document, row, "CO3", 60.009, 2);
        // Cation shares are percentages of tc and anion shares percentages of ta.
        const double tc = ca + mg + naK, ta = cl + so4 + hco3;
        // Each share must match within 0.01 percentage point.
        EXPECT_NEAR(std::stod(f[3]), 100 * ca / tc, 0.01);
        EXPECT_NEAR(std::stod(f[4]), 100 * mg / tc, 0.01);
        EXPECT_NEAR(std::stod(f[5]), 100 * naK / tc, 0.01);
        EXPECT_NEAR(std::stod(f[6]), 100 * hco3 / ta, 0.01);
        EXPECT_NEAR(std::stod(f[7]), 100 * so4 / ta, 0.01);
        EXPECT_NEAR(std::stod(f[8]), 100 * cl / ta, 0.01);
        // Points in thousandths from the shares, without rounding: within the drawing's
        // rounding (x: 1.25, y: 0.93) plus the diamond's corner lift (43 for 43.3).
        const double nak = 100 * naK / tc, mgs = 100 * mg / tc;
        const double cls = 100 * cl / ta, so4s = 100 * so4 / ta, hco3s = 100 * hco3 / ta;
        // Cation triangle: base at y 900 from x 50, with 4.25 thousandths per percent; NaK 20 and
        // Mg 40 give x = 50 + 4.25 × 40 = 220.
        EXPECT_NEAR(std::stoi(f[9]), 50 + 4.25 * (nak + mgs / 2), 1.3);
        EXPECT_NEAR(std::stoi(f[10]), 900 - 4.25 * sin60 * mgs, 1.0);
        // The anion triangle is the same shape, starting at x 525.
        EXPECT_NEAR(std::stoi(f[11]), 525 + 4.25 * (cls + so4s / 2), 1.3);
        EXPECT_NEAR(std::stoi(f[12]), 900 - 4.25 * sin60 * so4s, 1.0);
        // In the diamond, u = 100 − NaK share and v = 100 − HCO3 share; with u = v, x is 500.
        const double u = 100 - nak, v = 100 - hco3s;
        EXPECT_NEAR(std::stoi(f[13]), 500 + 4.25 * (v - u) / 2, 1.3);
        EXPECT_NEAR(std::stoi(f[14]), 900 - 25 * std::sqrt(3.0) - 4.25 * sin60 * (u + v), 1.5);
    }
}

TEST(PiperCli, AnalysesWithoutIonsAreLeftOutAndNamed)
{
    test::TempDir dir;
    engine::Document document;
    ASSERT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    // Analysis 3 loses every cation, analysis 5 every anion.
    for (const char* ion : {"Ca", "Mg", "Na", "K"})
        document.table.setCell(3, document.table.findColumn(ion), "");
    // Zero values count as absent too: analysis 5 is left with no anion.
    for (const char* ion : {"Cl", "NO3", "SO4", "HCO3", "CO3"})
        document.table.setCell(5, document.table.findColumn(ion), "0");
    // The changed document is saved as a data file for the command to read.
    ASSERT_TRUE(io::writeDataFile(document, dir / "holes.vsq").has_value());

    CliRun run = runCli({"diagram", "piper", (dir / "holes.vsq").string(), "-o",
                         (dir / "p.png").string(), "--points", (dir / "p.tsv").string()},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The command reports how many analyses it left out and which rows they were.
    EXPECT_NE(run.err.find("2 analyses sans cations ou sans anions"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(lignes 3, 5)"), std::string::npos) << run.err;
    const auto rows = tsv(fileBytes(dir / "p.tsv"));
    // Two analyses fewer than the table holds, plus the header line.
    EXPECT_EQ(static_cast<int>(rows.size()), document.table.analysisCount() + 1 - 2);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i][0] != "3" && rows[i][0] != "5");
}

TEST(PiperCli, OneAnalysisLeftOutIsNamedInTheSingular)
{
    test::TempDir dir;
    engine::Document document;
    ASSERT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    // Analysis 4 alone loses its cations.
    for (const char* ion : {"Ca", "Mg", "Na", "K"})
        document.table.setCell(4, document.table.findColumn(ion), "");
    ASSERT_TRUE(io::writeDataFile(document, dir / "hole.vsq").has_value());
    CliRun run = runCli(
        {"diagram", "piper", (dir / "hole.vsq").string(), "-o", (dir / "p.svg").string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("1 analyse sans cations ou sans anions laissée de côté (ligne 4)"),
              std::string::npos)
        << run.err;
}

// The water-type examples and facies boundaries change the picture before or after the
// points; other triangles than the classic ones have none, and the command says so.
TEST(PiperCli, WaterTypesBeforeOrAfterThePoints)
{
    test::TempDir dir;
    // Draws at 50 % and returns the picture together with the error output, so each option can be
    // compared with the others.
    const auto draw = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"diagram", "piper", kExample, "-o",
                                         (dir / "p.png").string(), "--size", "50"};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString((dir / "p.png").string())));
        return std::make_pair(image, run.err);
    };
    const auto [plain, plainErr] = draw({});
    const auto [before, beforeErr] = draw({"--water-types", "before"});
    const auto [after, afterErr] = draw({"--water-types", "after"});
    // Before, after and none give three different pictures.
    EXPECT_NE(plain, before);
    EXPECT_NE(plain, after);
    EXPECT_NE(before, after);
    // With the classic triangles, no message about examples.
    EXPECT_EQ(afterErr.find("exemple"), std::string::npos) << afterErr;
    const auto [other, otherErr] = draw({"--water-types", "after", "--cations", "nak-mg"});
    // The nak-mg triangle has no water-type examples, and the command says so.
    EXPECT_NE(otherErr.find("il n'y a pas d'exemple"), std::string::npos) << otherErr;

    CliRun wrong = runCli({"diagram", "piper", kExample, "-o",
                           (dir / "q.png").string(), "--water-types", "sometimes"},
                          dir);
    // An unknown value is a usage error and writes no picture.
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_FALSE(std::filesystem::exists(dir / "q.png"));
}

TEST(PiperCli, ChoicesChangeThePointsAndOneTriangleLeavesTheOthersEmpty)
{
    test::TempDir dir;
    const auto points = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"diagram", "piper", kExample, "-o",
                                         (dir / "p.svg").string(), "--points",
                                         (dir / "p.tsv").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return tsv(fileBytes(dir / "p.tsv"));
    };
    // The same example under four sets of choices, read back from the points file.
    const auto classic = points({});
    const auto other = points({"--cations", "nak-ca", "--anions", "so4-hco3"});
    const auto alone = points({"--only", "cations"});
    const auto sansNo3 = points({"--no-no3"});
    ASSERT_EQ(classic.size(), other.size());
    ASSERT_EQ(classic.size(), alone.size());
    ASSERT_GT(classic.size(), 2u);
    int moved = 0;
    for (size_t i = 1; i < classic.size(); ++i) {
        // The shares are those of the classic choices whatever the triangles plot.
        EXPECT_EQ(std::vector<std::string>(classic[i].begin(), classic[i].begin() + 9),
                  std::vector<std::string>(other[i].begin(), other[i].begin() + 9));
        // Counts the analyses whose cation point moved under the other choice.
        moved += classic[i][9] != other[i][9] || classic[i][10] != other[i][10];
        // The cation triangle alone: side 900 from (50, 900); no anion or diamond point.
        EXPECT_EQ(alone[i][11], "");
        EXPECT_EQ(alone[i][13], "");
        const double nak = std::stod(classic[i][5]), mg = std::stod(classic[i][4]);
        // Alone, the cation triangle gets 9 thousandths per percent instead of 4.25.
        EXPECT_NEAR(std::stoi(alone[i][9]), 50 + 9 * (nak + mg / 2), 1.3);
        // Without NO3 the Cl share holds no nitrate: never larger.
        EXPECT_LE(std::stod(sansNo3[i][8]), std::stod(classic[i][8]) + 1e-6);
    }
    // At least one point must move, or the choice would change nothing.
    EXPECT_GT(moved, 0);
}

TEST(PiperCli, AStoredMovedLabelIsDrawnWhereTheFileKeepsIt)
{
    test::TempDir dir;
    engine::Document document;
    ASSERT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    // Only analysis 1 writes its cation label.
    const int marks = document.table.findColumn("Piper");
    ASSERT_GE(marks, 0);
    for (int row = 1; row <= document.table.analysisCount(); ++row)
        document.table.setCell(row, marks, row == 1 ? "C" : "");
    // The name must not be empty, so the label has text to draw.
    ASSERT_FALSE(std::string(engine::trimmed(
                     document.table.cell(1, document.table.findColumn("Nom"))))
                     .empty());
    // No stored label positions, so "beside.vsq" draws the label next to its point.
    document.labels = {};
    ASSERT_TRUE(io::writeDataFile(document, dir / "beside.vsq").has_value());
    // Right of the diamond's top, under the title: blank paper, thousandths.
    const int labelX = 800, labelY = 150;
    // A cation label for row 1 stored at (800, 150) thousandths.
    document.labels.cation.push_back({1, 0, 0, labelX, labelY, "C"});
    ASSERT_TRUE(io::writeDataFile(document, dir / "moved.vsq").has_value());

    const auto draw = [&](const std::string& name) {
        CliRun run = runCli({"diagram", "piper", (dir / (name + ".vsq")).string(), "-o",
                             (dir / (name + ".png")).string(), "--points",
                             (dir / (name + ".tsv")).string()},
                            dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return QImage(QString::fromStdString((dir / (name + ".png")).string()));
    };
    const QImage beside = draw("beside");
    const QImage moved = draw("moved");
    ASSERT_FALSE(beside.isNull());
    ASSERT_EQ(beside.size(), moved.size());
    // Counts the non-white pixels in a rectangle given in pixels.
    const auto ink = [](const QImage& image, int x, int y, int w, int h) { // pixels
        int inked = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                inked += (image.pixel(i, j) & 0xFFFFFF) != 0xFFFFFF;
        return inked;
    };
    const int side = beside.width(); // pixels
    // Thousandths to pixels: with a side of 1000 pixels, (800, 150) stays (800, 150).
    const int x = labelX * side / 1000, y = labelY * side / 1000;
    // Without a stored place, the rectangle under the title is blank.
    EXPECT_EQ(ink(beside, x, y, 80, 30), 0);
    // With a stored place, the label's text is drawn there.
    EXPECT_GT(ink(moved, x, y, 80, 30), 40) << "the label text at its stored place";

    // The label left the point's side; the point itself stays where it was.
    const auto rows = tsv(fileBytes(dir / "beside.tsv"));
    const auto movedRows = tsv(fileBytes(dir / "moved.tsv"));
    ASSERT_GT(rows.size(), 1u);
    ASSERT_EQ(rows[1][0], "1");
    // Moving the label leaves the points file unchanged.
    EXPECT_EQ(rows[1], movedRows[1]);
    const int px = std::stoi(rows[1][9]) * side / 1000, py = std::stoi(rows[1][10]) * side / 1000;
    // Less ink to the right of the point once the label has moved away.
    EXPECT_LT(ink(moved, px + 15, py, 60, 25), ink(beside, px + 15, py, 60, 25));
}

TEST(PiperCli, BadRequestsWriteNothing)
{
    test::TempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"UnknownPictureFormat", {"-o", (dir / "p.emf").string()}, kExitUsage},
        {"UnknownColour", {"-o", (dir / "p.png").string(), "--colour", "sepia"}, kExitUsage},
        {"UnknownTriangle", {"-o", (dir / "p.png").string(), "--cations", "ca-na"}, kExitUsage},
        {"NegativeCircles", {"-o", (dir / "p.png").string(), "--tds-circles", "-3"}, kExitUsage},
        {"MissingFolder", {"-o", (dir / "none" / "p.png").string()}, kExitInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"diagram", "piper", kExample};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_FALSE(run.err.empty());
        // The directory stays empty: no picture, no temporary file, and no "none" folder.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

} // namespace
} // namespace vsq::cli

// vasquels-cli diagram schoeller: the picture in each format, the points file checked against
// meq/L sums and levels worked out by hand, the slots from the file's cells or --rows, and bad
// requests.
#include "cli/commands.h"
#include "cli/schoeller_command.h"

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
#include <sstream>

namespace vsq::cli {
namespace {

using test_support::CliRun;
using test_support::fileBytes;
using test_support::kExample;
using test_support::runCli;
using test_support::tsv;

// Loads the shared example data file; a failed read is recorded by EXPECT_TRUE, but the document
// is returned anyway, possibly empty.
engine::Document example()
{
    engine::Document document;
    EXPECT_TRUE(io::DataFileReader().read(kExample, document, {}).has_value());
    return document;
}

// ---- Row lists --------------------------------------------------------------------------------

// Rows first to last.
std::vector<int> rowsFrom(int first, int last)
{
    // Both ends are included; first greater than last gives an empty list.
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    return rows;
}

// Each text is parsed with a limit of 25 rows; an empty expected list means the text must be
// refused with a non-empty error.
TEST(SchoellerRows, ListsOfRowsAndRanges)
{
    const struct {
        const char* name;
        const char* text;
        std::vector<int> rows; // empty: refused
    } cases[] = {
        {"Range", "1-5", {1, 2, 3, 4, 5}},
        {"Mixed", "3, 5,9-11 ,2", {3, 5, 9, 10, 11, 2}},
        {"One", "7", {7}},
        {"TwentyFive", "101-125", rowsFrom(101, 125)},
        {"Zero", "0-3", {}},
        {"Negative", "-2", {}},
        {"Reversed", "9-3", {}},
        {"Text", "a-b", {}},
        {"Decimal", "2.5", {}},
        {"EmptyItem", "1,,3", {}},
        {"Twice", "1-5,3", {}},
        {"TooMany", "1-26", {}},
        {"TooManyInPieces", "1-20,30-35", {}},
        {"Huge", "1-2000000000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // With the limit 25, "1-26" is refused, and so is "1-20,30-35", whose 20 + 6 = 26 rows
        // exceed it even though each piece fits; "1-5,3" is refused because row 3 appears twice.
        const auto rows = parseRowList(c.text, 25, error);
        if (c.rows.empty()) {
            EXPECT_FALSE(rows.has_value());
            EXPECT_FALSE(error.empty());
        } else {
            ASSERT_TRUE(rows.has_value()) << error;
            EXPECT_EQ(*rows, c.rows);
        }
    }
}

// ---- Pictures ---------------------------------------------------------------------------------

struct FormatCase {
    // The test name suffix, the output extension and the --size argument given to the command.
    const char* name;
    const char* extension;
    const char* size;
    // The expected side, used as the SVG viewBox for SVG and as the image size for the raster
    // formats.
    int side; // pixels
};

class SchoellerFormats : public ::testing::TestWithParam<FormatCase> {};

// Each format is drawn with all 25 slots filled, then the picture is checked in the way its format
// allows, and the folder must hold only that file.
TEST_P(SchoellerFormats, WritesAPictureOfTheAskedSize)
{
    const FormatCase& c = GetParam();
    test::TempDir dir;
    const auto output = dir / (std::string("schoeller") + c.extension);
    CliRun run = runCli({"diagram", "schoeller", kExample, "-o", output.string(), "--size",
                         c.size, "--rows", "1-25"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("25 analyses"), std::string::npos) << run.out;
    const std::string bytes = fileBytes(output);
    ASSERT_FALSE(bytes.empty());
    const std::string ext = c.extension;
    if (ext == ".svg") {
        QXmlStreamReader xml(QByteArray::fromStdString(bytes));
        bool sized = false;
        // Reads to the end so that hasError covers the whole document; sized keeps the result of
        // the last svg element seen.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.name() == QLatin1String("svg"))
                sized = xml.attributes().value("viewBox").toString() ==
                        QString("0 0 %1 %1").arg(c.side);
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(sized);
    } else if (ext == ".pdf") {
        // For PDF only the leading signature is checked, since the page size is not read back.
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    } else {
        // Raster formats are decoded by QImage from the bytes alone, so a file whose content
        // doesn't match its format fails here.
        const QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.side, c.side));
        // Pixels with gray below 160 count as drawn; more than twice the side in such pixels shows
        // that more than a blank page was written.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 160;
        EXPECT_GT(dark, c.side * 2) << "more than a blank page";
    }
    // Nothing but the picture is left in the folder (no temporary file).
    int files = 0;
    // The loop only counts directory entries, so exactly one means that no temporary or extra file
    // remains.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, SchoellerFormats,
    ::testing::Values(FormatCase{"Svg", ".svg", "100", 1502}, FormatCase{"Pdf", ".pdf", "40", 600},
                      FormatCase{"Png", ".png", "100", 1502}, FormatCase{"Bmp", ".bmp", "10", 150},
                      FormatCase{"Jpeg", ".jpg", "0", 150}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Points file ------------------------------------------------------------------------------

// Milliequivalents by hand: mg/L / (g/mol) x charge, nothing for an empty or negative cell.
double meq(const engine::Document& d, int row, std::string_view ion, double molarMass, int charge)
{
    // Zero, negative and empty-valued cells add nothing, as the diagram is expected to do.
    const double mg = static_cast<double>(d.table.value(row, d.table.findColumn(ion)));
    return mg > 0 ? mg / molarMass * charge : 0;
}
double mg(const engine::Document& d, int row, std::string_view ion)
{
    // Negative values are clamped to 0, so they add nothing to a combined mg column.
    return std::max(0.0, static_cast<double>(d.table.value(row, d.table.findColumn(ion))));
}

// The level by hand: 980 - nint(log10(v / low) / log10(high / low) x 861), thousandths.
int level(double v, double low, double high)
{
    // Maps low to 980 and high to 980 - 861 = 119 on a log scale; for example v = high gives log10
    // ratio 1, so 980 - 861 = 119.
    return 980 - static_cast<int>(std::nearbyint(std::log10(v / low) / std::log10(high / low) *
                                                 861));
}

// The test name suffix, the --plot-unit text, and the --min and --max texts, which are always in
// meq/L.
struct UnitCase {
    const char* name;
    const char* unit;
    const char* min;
    const char* max;
};

// Each plot unit with its own bounds is checked against values worked out by hand from the example
// document.
class SchoellerPoints : public ::testing::TestWithParam<UnitCase> {};

// Draws 25 slots in reverse row order, then checks every points line: the slot and row, the name,
// each meq/L sum to six decimals and, for each positive sum, its level within one thousandth.
TEST_P(SchoellerPoints, MeqSumsAndLevelsOfEveryFilledSlot)
{
    const UnitCase& c = GetParam();
    test::TempDir dir;
    const engine::Document document = example();
    // Slots 1 to 25 take analyses 30 down to 6.
    std::string rows;
    // Builds "30,29,...,6", 25 rows, so slot i holds analysis 31 - i.
    for (int r = 30; r >= 6; --r)
        rows += (rows.empty() ? "" : ",") + std::to_string(r);
    CliRun run = runCli({"diagram", "schoeller", kExample, "-o", (dir / "s.svg").string(), "--rows",
                         rows, "--points", (dir / "s.tsv").string(), "--plot-unit", c.unit,
                         "--min", c.min, "--max", c.max},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto lines = tsv(fileBytes(dir / "s.tsv"));
    // One header line plus one line per slot, 26 in all.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"slot", "row", "Nom", "Ca", "Mg", "Na+K", "Cl",
                                                  "SO4", "HCO3+CO3", "NO3", "y Ca", "y Mg",
                                                  "y Na+K", "y Cl", "y SO4", "y HCO3+CO3",
                                                  "y NO3"}));
    // The bounds are read back as numbers; with an mg unit each column's bounds are scaled by its
    // weight below.
    const double low = std::stod(c.min), high = std::stod(c.max); // meq/L
    // Both "mg" and "mg/L" start with "mg" and take the mg path; "meq" does not.
    const bool inMg = std::string(c.unit).rfind("mg", 0) == 0;
    // The diagram's weights, mg per meq, and the ions of each column.
    const double weights[7] = {20.05, 12.15, 23, 35.5, 48.05, 61, 62};
    int points = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& f = lines[i];
        ASSERT_EQ(f.size(), 17u) << "line " << i;
        const int slot = std::stoi(f[0]), row = std::stoi(f[1]);
        EXPECT_EQ(slot, static_cast<int>(i));
        EXPECT_EQ(row, 31 - slot);
        SCOPED_TRACE("slot " + f[0] + ", analysis " + f[1]);
        EXPECT_EQ(f[2], std::string(engine::trimmed(
                            document.table.cell(row, document.table.findColumn("Nom")))));
        // Na+K and HCO3+CO3 are sums of their two ions' meq, each taken with its own molar mass
        // and charge.
        const double meqs[7] = {
            meq(document, row, "Ca", 40.078, 2),
            meq(document, row, "Mg", 24.305, 2),
            meq(document, row, "Na", 22.990, 1) + meq(document, row, "K", 39.098, 1),
            meq(document, row, "Cl", 35.453, 1),
            meq(document, row, "SO4", 96.06, 2),
            meq(document, row, "HCO3", 61.017, 1) + meq(document, row, "CO3", 60.009, 2),
            meq(document, row, "NO3", 62.004, 1)};
        // The same columns in mg/L, used for the levels when the unit is mg.
        const double mgs[7] = {mg(document, row, "Ca"),  mg(document, row, "Mg"),
                               mg(document, row, "Na") + mg(document, row, "K"),
                               mg(document, row, "Cl"),  mg(document, row, "SO4"),
                               mg(document, row, "HCO3") + mg(document, row, "CO3"),
                               mg(document, row, "NO3")};
        for (size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(lines[0][3 + k]);
            // The length after the '.' must be 7, the point plus six digits; with no point at all,
            // find gives npos and the check fails.
            EXPECT_EQ(f[3 + k].size() - f[3 + k].find('.'), 7u) << "six decimals";
            // A relative tolerance of 2e-4 plus 1e-6, so sums near zero are still compared.
            EXPECT_NEAR(std::stod(f[3 + k]), meqs[k], 2e-4 * meqs[k] + 1e-6);
            const std::string& y = f[10 + k];
            // A column whose sum is zero gets no point and an empty level.
            if (meqs[k] <= 0) {
                EXPECT_EQ(y, "");
                continue;
            }
            // In mg the level compares the mg value with the scaled bounds; in meq it uses the sum
            // and the bounds as given.
            const int expected = inMg ? level(mgs[k], low * weights[k], high * weights[k])
                                      : level(meqs[k], low, high);
            ASSERT_FALSE(y.empty());
            // A difference of one allows for rounding between the hand formula and the command.
            EXPECT_NEAR(std::stoi(y), expected, 1);
            ++points;
        }
    }
    // Of the 25 x 7 = 175 possible points, more than 150 must be placed, so most slots must be
    // filled.
    EXPECT_GT(points, 150);
}

INSTANTIATE_TEST_SUITE_P(Cli, SchoellerPoints,
                         ::testing::Values(UnitCase{"Mg", "mg", "0.001", "300"},
                                           UnitCase{"MeqNarrow", "meq", "0.01", "50"},
                                           UnitCase{"MgPerL", "mg/L", "0.0005", "1000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file's slot column drives the slots, and --rows is then ignored with a warning on stderr.
TEST(SchoellerCli, SlotsComeFromTheFileCellsTheLaterRowWinning)
{
    test::TempDir dir;
    engine::Document document = example();
    const int column = document.table.findColumn(engine::header::schoeller);
    ASSERT_GE(column, 0);
    // Only "1", "3" and " 25 " are expected to become slots: "0", "26", "abc", "2.5" and "-4" are
    // skipped, " 25 " is taken after trimming, and "3" is written on both row 2 and row 9.
    const std::pair<int, const char*> cells[] = {{2, "3"},  {4, "0"},   {5, "26"}, {6, "abc"},
                                                 {7, "1"},  {8, "2.5"}, {9, "3"},  {10, " 25 "},
                                                 {11, "-4"}};
    for (const auto& [row, text] : cells)
        document.table.setCell(row, column, text);
    // The edited document is saved so that the command reads the slots from the file itself.
    ASSERT_TRUE(io::writeDataFile(document, dir / "slots.vsq").has_value());

    CliRun run = runCli({"diagram", "schoeller", (dir / "slots.vsq").string(), "-o",
                         (dir / "s.png").string(), "--points", (dir / "s.tsv").string(),
                         "--rows", "1-5"},
                        dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find("--rows n'est pas appliqué"), std::string::npos) << run.err;
    const auto lines = tsv(fileBytes(dir / "s.tsv"));
    std::vector<std::pair<std::string, std::string>> filled;
    for (size_t i = 1; i < lines.size(); ++i)
        filled.emplace_back(lines[i][0], lines[i][1]);
    // Lines come in slot order; slot 3 holds row 9, the later of its two rows.
    EXPECT_EQ(filled, (std::vector<std::pair<std::string, std::string>>{
                         {"1", "7"}, {"3", "9"}, {"25", "10"}}));
}

// An analysis with no ion must be named on stderr and drawn without a line, and --empty-cell must
// give empty columns a level while leaving the sums as they are.
TEST(SchoellerCli, AnAnalysisWithoutIonsIsNamedAndAnEmptyCellValueFillsAColumn)
{
    test::TempDir dir;
    engine::Document document = example();
    // Analysis 2 loses every ion; analysis 3 its sodium and potassium.
    for (const char* ion : {"Ca", "Mg", "Na", "K", "Cl", "SO4", "HCO3", "CO3", "NO3"})
        document.table.setCell(2, document.table.findColumn(ion), "");
    // Na "0" and K empty give a Na+K sum of 0 for analysis 3.
    document.table.setCell(3, document.table.findColumn("Na"), "0");
    document.table.setCell(3, document.table.findColumn("K"), "");
    ASSERT_TRUE(io::writeDataFile(document, dir / "holes.vsq").has_value());

    // Each draw writes slots 1 to 3 and returns the run with its points lines, so lines[k] is slot
    // k, which holds row k.
    const auto draw = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"diagram", "schoeller", (dir / "holes.vsq").string(),
                                         "-o", (dir / "s.png").string(), "--rows", "1-3",
                                         "--points", (dir / "s.tsv").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return std::make_pair(run, tsv(fileBytes(dir / "s.tsv")));
    };
    const auto [plain, lines] = draw({});
    EXPECT_NE(plain.err.find("1 analyse sans aucun ion, sans ligne (ligne 2)"),
              std::string::npos)
        << plain.err;
    ASSERT_EQ(lines.size(), 4u);
    // All seven levels of analysis 2, columns 10 to 16, are empty.
    for (size_t k = 10; k < 17; ++k)
        EXPECT_EQ(lines[2][k], "") << lines[0][k];
    // Column 5 is the Na+K sum; column 12 is its level.
    EXPECT_EQ(lines[3][5], "0.000000");
    EXPECT_EQ(lines[3][12], "") << "no Na+K point";

    // "cellule vide (meq) =" 0.01: the empty columns sit at 0.01 meq/L, 0.01 x 40.078 / 2 mg/L
    // of Ca on the Ca axis.
    const auto [filled, filledLines] = draw({"--empty-cell", "0.01"});
    EXPECT_EQ(filled.err.find("sans aucun ion"), std::string::npos) << filled.err;
    ASSERT_EQ(filledLines.size(), 4u);
    // The bounds 0.02005 and 6015 are 0.001 and 300 meq/L times the Ca weight 20.05, the same
    // range as the mg case above.
    EXPECT_NEAR(std::stoi(filledLines[2][10]), level(0.01 * 40.078 / 2, 0.02005, 6015), 1);
    // Na+K uses weight 23, so its bounds are 0.023 and 6900.
    EXPECT_NEAR(std::stoi(filledLines[3][12]), level(0.01 * 22.99, 0.023, 6900), 1);
    EXPECT_EQ(filledLines[3][5], "0.000000") << "the sum stays the analysis' own";
}

// The SVG shows the file's place title, and --title replaces it entirely rather than adding to it.
TEST(SchoellerCli, TheTitleIsTheFilesPlaceTitleUnlessGiven)
{
    test::TempDir dir;
    engine::Document document = example();
    document.schoeller.placeTitle = "Bassin de la Ramisi";
    ASSERT_TRUE(io::writeDataFile(document, dir / "titled.vsq").has_value());
    const auto svgText = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"diagram", "schoeller", (dir / "titled.vsq").string(),
                                         "-o", (dir / "s.svg").string(), "--rows", "1-3"};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return fileBytes(dir / "s.svg");
    };
    const std::string own = svgText({});
    EXPECT_NE(own.find("Bassin de la Ramisi"), std::string::npos);
    const std::string given = svgText({"--title", "Forages 2024"});
    EXPECT_NE(given.find("Forages 2024"), std::string::npos);
    EXPECT_EQ(given.find("Bassin de la Ramisi"), std::string::npos);
}

// Each refused request must give its status and some text on stderr; because all cases share one
// folder, the emptiness check covers every earlier case as well.
TEST(SchoellerCli, BadRequestsWriteNothing)
{
    test::TempDir dir;
    const std::string png = (dir / "s.png").string();
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"UnknownPictureFormat", {"-o", (dir / "s.emf").string(), "--rows", "1"}, kExitUsage},
        {"NoSlotsAndNoRows", {"-o", png}, kExitInput},
        {"RowZero", {"-o", png, "--rows", "0"}, kExitUsage},
        {"RowText", {"-o", png, "--rows", "premier"}, kExitUsage},
        {"TwentySixRows", {"-o", png, "--rows", "1-26"}, kExitUsage},
        {"RowBeyondTheFile", {"-o", png, "--rows", "1,9999"}, kExitInput},
        {"MinimumAboveMaximum", {"-o", png, "--rows", "1", "--min", "500"}, kExitUsage},
        {"ZeroMinimum", {"-o", png, "--rows", "1", "--min", "0"}, kExitUsage},
        {"NegativeMaximum", {"-o", png, "--rows", "1", "--max", "-3"}, kExitUsage},
        {"NegativeEmptyCell", {"-o", png, "--rows", "1", "--empty-cell", "-1"}, kExitUsage},
        {"UnknownUnit", {"-o", png, "--rows", "1", "--plot-unit", "mmol"}, kExitUsage},
        {"UnknownLabels", {"-o", png, "--rows", "1", "--labels", "groupe"}, kExitUsage},
        {"MissingFolder", {"-o", (dir / "none" / "s.png").string(), "--rows", "1"}, kExitInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"diagram", "schoeller", kExample};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = runCli(args, dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

} // namespace
} // namespace vsq::cli

// vasquels-cli correlation: the matrix file against R's cor() on the Kwale set, the options on a
// small table, and the inputs that cannot give a matrix.
#include "cli_run.h"

#include "io/data_file/data_file_writer.h"
#include "io/export/r_run.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"

#include "engine/text_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace vsq::cli {
namespace {

namespace fs = std::filesystem;
using test_support::fileBytes;
using test_support::runCli;
using test_support::tsv;

const std::string kKwale = std::string(VSQ_SHARED_DATA_DIR) + "/real/kwale_2016_groundwater.tsv";

using Matrix = std::map<std::string, std::map<std::string, std::string>>;

// A matrix file (corner, names; then per row its name and values) by row and column name.
Matrix matrixOf(const std::string& text)
{
    const auto rows = tsv(text);
    Matrix m;
    if (rows.empty())
        return m;
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r].size(), rows[0].size()) << rows[r][0];
        for (size_t c = 1; c < rows[r].size() && c < rows[0].size(); ++c)
            m[rows[r][0]][rows[0][c]] = rows[r][c];
    }
    return m;
}

// The same columns' correlation from R: every column from TDS on of the table written by
// `convert`, each cell's value before "|", a detection limit "<x" read as x; pairwise complete
// analyses, |Balance| <= 100 (an empty balance reading 0).
constexpr const char* kRScript = R"(
args <- commandArgs(trailingOnly = TRUE)
t <- read.delim(args[1], check.names = FALSE, colClasses = "character", quote = "",
                encoding = "UTF-8", na.strings = character(0))
value <- function(x) {
  x <- trimws(sub("\\|.*$", "", x))
  x <- trimws(sub("^<", "", x))
  suppressWarnings(as.numeric(x))
}
balance <- value(t[["Balance"]])
balance[is.na(balance)] <- 0
t <- t[abs(balance) <= 100, , drop = FALSE]
first <- which(names(t) == "TDS")
cols <- names(t)[first:ncol(t)]
cols <- cols[cols != "Légende"]
m <- sapply(cols, function(n) value(t[[n]]))
r <- suppressWarnings(cor(m, use = "pairwise.complete.obs"))
write.table(r, "r_cor.tsv", sep = "\t", quote = FALSE, col.names = NA, fileEncoding = "UTF-8")
)";

TEST(CorrelationCommand, KwaleCoefficientsEqualRsCor)
{
    const fs::path rscript = io::findRscript();
    if (rscript.empty())
        GTEST_SKIP() << "Rscript is not installed";
    const test::TempDir dir;
    const fs::path matrixFile = dir.path() / "matrice.tsv";
    auto run = runCli({"correlation", kKwale, "--unit", "mg/L", "--all", "--quiet", "-o",
                       matrixFile.string()},
                      dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const fs::path table = dir.path() / "kwale.tsv";
    run = runCli({"convert", kKwale, "--unit", "mg/L", "--quiet", "-o", table.string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const fs::path script = dir.write("cor.R", kRScript);
    const auto r = io::runRScript({rscript, script, table, {}});
    ASSERT_TRUE(r.has_value()) << r.error().message;

    const Matrix ours = matrixOf(fileBytes(matrixFile));
    const Matrix theirs = matrixOf(fileBytes(dir.path() / "r_cor.tsv"));
    ASSERT_GT(ours.size(), 90u);
    int compared = 0, undefined = 0;
    for (const auto& [row, values] : theirs) {
        if (!ours.count(row))
            continue;
        for (const auto& [column, text] : values) {
            if (row == column || !ours.at(row).count(column))
                continue;
            const double mine = std::stod(ours.at(row).at(column));
            if (text == "NA") {
                // R has no coefficient without spread or with fewer than two analyses: 0 here.
                EXPECT_EQ(mine, 0) << row << " / " << column;
                ++undefined;
                continue;
            }
            EXPECT_NEAR(mine, std::stod(text), 0.005) << row << " / " << column;
            ++compared;
        }
    }
    // Most Kwale columns hold numbers: thousands of pairs are compared, not a handful.
    EXPECT_GT(compared, 1000) << undefined;
}

// A number of the matrix file to 1E-12 (the last of its 15 digits may round either way), any
// other text exactly.
void expectCell(const std::string& actual, const std::string& expected, const std::string& what)
{
    if (expected.size() > 2) {
        ASSERT_FALSE(actual.empty()) << what;
        EXPECT_NEAR(std::stod(actual), std::stod(expected), 1e-12) << what << ": " << actual;
        EXPECT_GE(actual.size(), expected.size() - 1) << "full precision: " << actual;
    } else {
        EXPECT_EQ(actual, expected) << what;
    }
}

// Five analyses: in group 1, T°C = 1, 2, 3 and pH = 2, 4, 6 while c25°C falls; the analyses
// of groups 2 and 3 spoil both. Written as a data file; the loading computes TDS and the
// balance (+100 % without anions).
fs::path smallTable(const test::TempDir& dir, bool marked)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    const std::vector<std::vector<std::string>> rows = {
        {"A", "1", "1", "2", "9"}, {"B", "1", "2", "4", "7"}, {"C", "1", "3", "6", "2"},
        {"D", "2", "4", "1", "9"}, {"E", "3", "5", "0", "9"},
    };
    const std::vector<std::string_view> headers = {
        engine::header::name, engine::header::group, engine::header::temperature,
        engine::header::ph, engine::header::conductivity};
    table.setRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        table.setCell(row, table.findColumn(engine::header::number), std::to_string(row));
        for (size_t c = 0; c < headers.size(); ++c)
            table.setCell(row, table.findColumn(headers[c]), rows[r][c]);
        table.setCell(row, table.findColumn(engine::header::stat), marked ? "oui" : "");
        // Cations without anions: a balance of +100 %.
        table.setCell(row, table.findColumn(engine::header::magnesium), "12");
    }
    table.setAnalysisCount(static_cast<int>(rows.size()));
    const fs::path path = dir.path() / (marked ? "eaux.vsq" : "eaux_sans_stat.vsq");
    EXPECT_TRUE(io::writeDataFile(document, path).has_value());
    return path;
}

TEST(CorrelationCommand, OptionsShapeTheMatrix)
{
    const test::TempDir dir;
    const fs::path input = smallTable(dir, true);
    const fs::path output = dir.path() / "m.tsv";
    struct Case {
        std::vector<std::string> options;
        std::string phT, tPh, conductivityT, phPh; // as written in the file
        std::string shownPhT;                    // as printed
        std::string status;
    };
    const Case cases[] = {
        // All five: pH and T°C -0.4596..., c25°C and T°C 0.1043...
        {{}, "-0.459572515009029", "-0.459572515009029", "0.104257207028537", "1", "-0.46",
         "5 sur 5 (5 analyses)"},
        {{"--group", "1"}, "1", "1", "-0.970725343394151", "1", "1.00", "3 sur 5 (5 analyses)"},
        {{"--group", "1", "--r2"}, "1", "1", "0.942307692307692", "1", "1.00",
         "3 sur 5 (5 analyses)"},
        {{"--group", "1", "--min", "0.98"}, "1", "1", "_", "1", "1.00", "3 sur 5 (5 analyses)"},
        {{"--group", "1", "--min", "3"}, "_", "_", "_", "_", "_", "3 sur 5 (5 analyses)"},
        {{"--group", "1", "--triangular"}, "1", "", "-0.970725343394151", "1", "1.00",
         "3 sur 5 (5 analyses)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"correlation", input.string(), "--quiet", "-o",
                                         output.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        const std::string text = fileBytes(output);
        ASSERT_EQ(text.substr(0, 10), "\tTDS\tT°C\t");
        const Matrix m = matrixOf(text);
        const std::string what = c.options.empty() ? "default" : c.options.back();
        expectCell(m.at("pH").at("T°C"), c.phT, what);
        expectCell(m.at("T°C").at("pH"), c.tPh, what);
        expectCell(m.at("c25°C").at("T°C"), c.conductivityT, what);
        expectCell(m.at("pH").at("pH"), c.phPh, what);
        const Matrix shown = matrixOf(run.out.substr(0, run.out.rfind('\n', run.out.size() - 2)));
        EXPECT_EQ(engine::trimmed(shown.at("pH").at("T°C")), c.shownPhT) << what;
        EXPECT_NE(run.out.find("\n" + c.status + "\n"), std::string::npos) << what << run.out;
    }
}

TEST(CorrelationCommand, InputsWithoutAMatrixAreErrors)
{
    const test::TempDir dir;
    const fs::path unmarked = smallTable(dir, false);
    const fs::path output = dir.path() / "m.tsv";
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const Case cases[] = {
        {{}, "--all"},
        {{"--all", "--group", "7"}, "0 analyse(s) retenue(s) sur 5"},
        {{"--all", "--group", "2"}, "1 analyse(s) retenue(s) sur 5"},
        {{"--all", "--balance-max", "99.9"}, "0 analyse(s) retenue(s) sur 5"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"correlation", unmarked.string(), "--quiet", "-o",
                                         output.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = runCli(args, dir);
        EXPECT_EQ(run.status, kExitInput) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(output)) << c.message;
    }
    // With --all the unmarked table gives its matrix.
    const auto run =
        runCli({"correlation", unmarked.string(), "--all", "--quiet", "-o", output.string()}, dir);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    expectCell(matrixOf(fileBytes(output)).at("pH").at("T°C"), "-0.459572515009029", "--all");
}

} // namespace
} // namespace vsq::cli

// Tests of the constants files: the real WATEQ4F database, the choice of source at start and
// the saved comma-text table.
#include "io/constants/constants_files.h"

#include "engine/number_format.h"
#include "io/text_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vsq::io {
namespace {

namespace fs = std::filesystem;
using engine::ConstantsTable;
using engine::TextRow;
using Col = ConstantsTable::Column;

// 25 degrees C in kelvin, the temperature at which the database's log_k values are given.
constexpr long double kKelvin25 = 298.15L; // K
// Published log K values carry two decimals: within half a unit of the last one agrees.
constexpr long double kTwoDecimals = 0.005L;
constexpr long double kSameFormula = 1e-12L; // the same formula evaluated twice

// Both directories come from build-time macros. The small database yields five equilibria, with
// Ki13 at row 4 and Kc at row 5 and no gypsum.
const fs::path kWateq4f = fs::path(VSQ_SHARED_DATA_DIR) / "phreeqc" / "wateq4f.dat";
const fs::path kSmallDatabase = fs::path(VSQ_TEST_DATA_DIR) / "database_silica_and_calcite.dat";

// A directory of its own for one test, removed afterwards.
class TempDirectory {
public:
    // The process id and test name keep parallel runs and tests apart, and removing first clears
    // what an aborted earlier run left behind.
    TempDirectory()
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path()
                 / ("vsq_constants_" + std::to_string(getpid()) + "_" + test->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDirectory() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Read in binary so that CR LF and single bytes come back unchanged for byte-for-byte comparison.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Converts the enthalpy from kcal/mol to J/mol (×1000×4.18), then divides by R = 8.3143 and ln 10
// to get a base-10 change. At 298.15 K the bracket is 0; at 283.15 K with -9.436 it adds about
// 0.366, so -17.09 becomes about -16.72.
long double vantHoff(long double logK25, long double enthalpy, long double tk)
{
    return logK25 - (1 / tk - 1 / 298.15L) * enthalpy * 1000 * 4.18L / 8.3143L / std::log(10.0L);
}

// findRow() gives a negative number when the name is absent; the failure is recorded and row 0
// (the header) is returned so that the grid is never indexed with a negative value.
const TextRow& rowNamed(const ConstantsTable& table, const char* name)
{
    const int row = table.findRow(name);
    EXPECT_GT(row, 0) << name;
    return table.grid()[static_cast<size_t>(row < 0 ? 0 : row)];
}

// The parameter is the decimal separator the table is loaded with.
class RealDatabase : public testing::TestWithParam<char> {};

INSTANTIATE_TEST_SUITE_P(Separators, RealDatabase, testing::Values('.', ','),
                         [](const auto& info) {
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

// One expected row; coefficients holds columns A to E, all empty when the database gives no
// analytical expression, as for Dolomite.
struct MineralRow {
    const char* name;
    const char* mineral;
    const char* equilibrium;
    const char* logK25; // "." standing for the separator
    const char* enthalpy;
    const char* coefficients[5];
};

const MineralRow kRealRows[] = {
    {"Kc", "Calcite", "CaCO3 = Ca+2 + CO3-2", "-8.48", "-2.297",
     {"-171.9065", "-0.077993", "2839.319", "71.595", "0"}},
    {"Kr", "Aragonite", "CaCO3 = Ca+2 + CO3-2", "-8.34", "-2.589",
     {"-171.9773", "-0.077993", "2903.293", "71.595", "0"}},
    {"Kg", "Gypsum", "CaSO4:2H2O = Ca+2 + SO4-2 + 2 H2O", "-4.58", "-0.109",
     {"68.2401", "0", "-3221.51", "-25.0627", "0"}},
    {"Ka", "Anhydrite", "CaSO4 = Ca+2 + SO4-2", "-4.36", "-1.71",
     {"197.52", "0", "-8669.8", "-69.835", "0"}},
    {"Kd", "Dolomite", "CaMg(CO3)2 = Ca+2 + Mg+2 + 2 CO3-2", "-17.09", "-9.436",
     {"", "", "", "", ""}},
    {"Ki13", "H3SiO4-", "H4SiO4 = H3SiO4- + H+", "-9.83", "6.12",
     {"-302.3724", "-0.050698", "15669.69", "108.18466", "-1119669"}},
    {"Ki14", "H2SiO4-2", "H4SiO4 = H2SiO4-2 + 2 H+", "-23", "17.6",
     {"-294.0184", "-0.07265", "11204.49", "108.18466", "-1119669"}},
};

TEST_P(RealDatabase, MineralsAndSilicaSpeciesAreRead)
{
    const char separator = GetParam();
    auto loaded = loadConstantsFrom(kWateq4f, separator);
    ASSERT_TRUE(loaded) << loaded.error().message;
    const ConstantsTable& table = *loaded;
    // status() names the file the table came from.
    EXPECT_EQ(table.status(), "de wateq4f.dat");
    for (const MineralRow& expected : kRealRows) {
        SCOPED_TRACE(expected.name);
        const TextRow& cells = rowNamed(table, expected.name);
        // The Number column holds the row's own index as text.
        EXPECT_EQ(cells[Col::Number], std::to_string(table.findRow(expected.name)));
        EXPECT_EQ(cells[Col::Mineral], expected.mineral);
        EXPECT_EQ(cells[Col::Equilibrium], expected.equilibrium);
        // Only the log K at 25 column is written with the chosen separator; enthalpy and
        // coefficients are expected with a point under either separator, as the database gives
        // them.
        std::string logK25 = expected.logK25;
        for (char& c : logK25) {
            if (c == '.')
                c = separator;
        }
        EXPECT_EQ(cells[Col::LogK25], logK25);
        EXPECT_EQ(cells[Col::Enthalpy], expected.enthalpy);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(cells[static_cast<size_t>(Col::A + k)], expected.coefficients[k]);
    }
}

TEST_P(RealDatabase, LogKOfTheEquilibriaTheComputationUses)
{
    auto loaded = loadConstantsFrom(kWateq4f, GetParam());
    ASSERT_TRUE(loaded) << loaded.error().message;
    const ConstantsTable& table = *loaded;
    // Analytical expressions reproduce the database's own log_k at 25 degrees C.
    EXPECT_NEAR(table.logK("Kc", kKelvin25), -8.48L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kr", kKelvin25), -8.336L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Kg", kKelvin25), -4.58L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Ka", kKelvin25), -4.36L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Ki13", kKelvin25), -9.83L, kTwoDecimals);
    EXPECT_NEAR(table.logK("Ki14", kKelvin25), -23.0L, kTwoDecimals);
    // "Dolomite 401" has no analytical expression: van 't Hoff from its log_k and delta_h.
    EXPECT_NEAR(table.logK("Kd", kKelvin25), -17.09L, kSameFormula);
    // With its temperature change, Kd follows the van 't Hoff line, about -16.72 at 283.15 K.
    EXPECT_NEAR(table.logK("Kd", 283.15L), vantHoff(-17.09L, -9.436L, 283.15L), kSameFormula);
    // "Dolomite(d) 11" is the other row, not Kd.
    EXPECT_EQ(rowNamed(table, "Kp11")[Col::Mineral], "Dolomite(d)");
    // Kp11 comes earlier in the file, so a name search stopping at the first Dolomite-like row
    // would land on the wrong one.
    EXPECT_LT(table.findRow("Kp11"), table.findRow("Kd"));
    // The built-in carbonate rows come first, then the database from n° 4.
    EXPECT_EQ(table.findRow("K0"), 1);
    EXPECT_EQ(table.grid()[4][Col::Mineral], "H+");
    EXPECT_EQ(table.grid()[4][Col::Number], "4");
    // K(T) was refreshed for 25 degrees C.
    EXPECT_EQ(rowNamed(table, "Kc")[Col::LogKT],
              engine::formatDecimals(table.logK("Kc", kKelvin25), 4, GetParam()));
}

// Reading stops at EXCHANGE_MASTER_SPECIES, so exactly one Calcite row is added.
TEST(RealDatabaseReading, StopsAtTheExchangeSpecies)
{
    auto loaded = loadConstantsFrom(kWateq4f, '.');
    ASSERT_TRUE(loaded) << loaded.error().message;
    // The rate section after EXCHANGE_MASTER_SPECIES has a second "Calcite" block.
    int calciteRows = 0;
    for (const TextRow& row : loaded->grid())
        calciteRows += row[Col::Mineral] == "Calcite" ? 1 : 0;
    EXPECT_EQ(calciteRows, 1);
}

// With neither file present, the eight built-in equilibria are used with an empty status, and
// LogKT is computed for 25 degrees C. Ki13 is absent, giving -1.
TEST(LoadConstants, WithoutFilesUsesTheBuiltinMinerals)
{
    TempDirectory directory;
    const ConstantsTable table = loadConstants(directory.path(), '.');
    EXPECT_EQ(table.status(), "");
    ASSERT_EQ(table.equilibriumCount(), 8);
    EXPECT_EQ(table.findRow("Kd"), 6);
    EXPECT_EQ(table.grid()[6][Col::LogKT], "-16.54"); // refreshed for 25 degrees C
    EXPECT_EQ(table.findRow("Ki13"), -1);
}

// The database is looked up as wateq4f.dat inside the directory. With ',' both the copied log K
// and the computed LogKT use a comma.
TEST(LoadConstants, ReadsTheDatabaseWhenThereIsNoSavedTable)
{
    TempDirectory directory;
    fs::copy_file(kSmallDatabase, directory.path() / "wateq4f.dat");
    const ConstantsTable table = loadConstants(directory.path(), ',');
    EXPECT_EQ(table.status(), "de wateq4f.dat");
    ASSERT_EQ(table.equilibriumCount(), 5);
    EXPECT_EQ(table.findRow("Ki13"), 4);
    EXPECT_EQ(table.findRow("Kc"), 5);
    EXPECT_EQ(table.findRow("Kg"), -1);
    EXPECT_EQ(table.grid()[5][Col::LogK25], "-8,48");
    EXPECT_EQ(table.grid()[5][Col::LogKT], "-8,4798");
}

// A saved wateq4f_comma.dat wins over the database: its eight built-in rows are read with the
// edited calcite log K, while LogKT is recomputed at load.
TEST(LoadConstants, SavedTableTakesPrecedenceOverTheDatabase)
{
    TempDirectory directory;
    fs::copy_file(kSmallDatabase, directory.path() / "wateq4f.dat");
    ConstantsTable saved;
    saved.addBuiltinMinerals();
    saved.grid()[4][Col::LogK25] = "-8.5"; // the user's own calcite value
    ASSERT_TRUE(saveCommaConstants(saved, directory.path() / "wateq4f_comma.dat"));

    const ConstantsTable table = loadConstants(directory.path(), '.');
    EXPECT_EQ(table.status(), "de wateq4f_comma.dat");
    EXPECT_EQ(table.equilibriumCount(), 8);
    EXPECT_EQ(table.findRow("Ki13"), -1);
    EXPECT_EQ(table.grid()[4][Col::LogK25], "-8.5");
    EXPECT_EQ(table.grid()[6][Col::LogKT], "-16.54"); // refreshed, not the saved "x"
}

// A directory carrying the saved table's name is not taken as the saved table; the database is
// read instead.
TEST(LoadConstants, DirectoryNamedLikeTheSavedTableIsPassedOver)
{
    TempDirectory directory;
    fs::create_directory(directory.path() / "wateq4f_comma.dat");
    fs::copy_file(kSmallDatabase, directory.path() / "wateq4f.dat");
    const ConstantsTable table = loadConstants(directory.path(), '.');
    EXPECT_EQ(table.status(), "de wateq4f.dat");
    EXPECT_EQ(table.findRow("Ki13"), 4);
}

// An empty path or an absent file is not an error: the built-in minerals come back, with calcite's
// LogKT at row 4.
TEST(LoadConstantsFrom, MissingOrNoDatabaseGivesTheBuiltinMinerals)
{
    TempDirectory directory;
    for (const fs::path& path : {fs::path(), directory.path() / "absent.dat"}) {
        SCOPED_TRACE(path.string());
        auto loaded = loadConstantsFrom(path, '.');
        ASSERT_TRUE(loaded) << loaded.error().message;
        EXPECT_EQ(loaded->status(), "");
        EXPECT_EQ(loaded->equilibriumCount(), 8);
        EXPECT_EQ(loaded->grid()[4][Col::LogKT], "-8.4798");
    }
}

// An existing path that cannot be read as a file fails with FileUnreadable, unlike an absent file.
TEST(LoadConstantsFrom, UnreadableDatabaseIsAnError)
{
    TempDirectory directory;
    const fs::path notAFile = directory.path() / "wateq4f.dat";
    fs::create_directory(notAFile);
    auto loaded = loadConstantsFrom(notAFile, '.');
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().cause, engine::ErrorCause::FileUnreadable);
}

// The header holds Windows-1252 bytes 0xB0 and 0xE9, and every line, the last included, ends in CR
// LF.
TEST(SaveCommaConstants, WritesWindows1252WithCrLfHeaderFirst)
{
    TempDirectory directory;
    ConstantsTable table;
    table.addBuiltinMinerals();
    const fs::path path = directory.path() / "wateq4f_comma.dat";
    ASSERT_TRUE(saveCommaConstants(table, path));
    const std::string bytes = fileBytes(path);
    const std::string header = "n\xB0,min\xE9ral_ions,\xE9quilibre,cste,Log(K(T)),Log(K(25)),K(T),"
                               "dH[kcal/Mol],A,B,C,D,E\r\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::string expected;
    // toCommaLines() starts with the header too; the text after its first CR LF is compared with
    // the file after its header.
    for (const std::string& line : table.toCommaLines())
        expected += line + "\r\n";
    // Every line is ASCII but the header: the same bytes once the header is set aside.
    EXPECT_EQ(bytes.substr(header.size()), expected.substr(expected.find("\r\n") + 2));
}

// Loading a saved table and saving it again must give the same grid and the same bytes; the size
// check makes sure the real database was written and not a near-empty table.
TEST(SaveCommaConstants, RoundTripIsByteForByte)
{
    TempDirectory directory;
    auto loaded = loadConstantsFrom(kWateq4f, ',');
    ASSERT_TRUE(loaded) << loaded.error().message;
    const fs::path first = directory.path() / "wateq4f_comma.dat";
    ASSERT_TRUE(saveCommaConstants(*loaded, first));

    const ConstantsTable reread = loadConstants(directory.path(), ',');
    EXPECT_EQ(reread.status(), "de wateq4f_comma.dat");
    EXPECT_EQ(reread.grid(), loaded->grid());

    const fs::path second = directory.path() / "second.dat";
    ASSERT_TRUE(saveCommaConstants(reread, second));
    EXPECT_EQ(fileBytes(second), fileBytes(first));
    EXPECT_GT(fileBytes(first).size(), 10000u);
}

// saveCommaConstants does not create missing directories; a missing parent gives FileUnwritable.
TEST(SaveCommaConstants, MissingDirectoryIsAnError)
{
    TempDirectory directory;
    const ConstantsTable table;
    const auto saved = saveCommaConstants(table, directory.path() / "absent" / "wateq4f_comma.dat");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().cause, engine::ErrorCause::FileUnwritable);
}

} // namespace
} // namespace vsq::io

// Tests of the species table: built-in data, lookups by name and reading the edited grid.
#include "engine/species_table.h"

#include "engine/comma_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::engine {
namespace {

// One row of the expected built-in values; the charge is compared exactly, the other numbers
// within kParseTolerance since they come from parsed decimal text.
struct SpeciesCase {
    const char* name;
    long double molarMass;    // g/mol
    int charge;
    long double conductivity; // uS/cm per mmol/L at 20 degrees C
    long double ionSize;      // R[nm]
    long double coefficientB;
};

// The whole built-in table, in row order; 0 where the table leaves the value empty.
const SpeciesCase kBuiltinSpecies[] = {
    {"Cl", 35.453L, -1, 68, 5, 0.05L},          {"F", 18.998403L, -1, 55.4L, 3.5L, 0},
    {"Br", 79.904L, -1, 78.1L, 4, 0},           {"SO4", 96.0576L, -2, 76, 16, -0.04L},
    {"PO4", 94.97136L, -3, 57, 5, 0},           {"NO3", 62.0049L, -1, 71.44L, 2.5L, 0},
    {"NO2", 46.0055L, -1, 72, 2.5L, 0},         {"NH4", 18.0383L, 1, 73.4L, 2.5L, 0},
    {"Ca", 40.08L, 2, 56, 5, 0.165L},           {"Mg", 24.305L, 2, 53.1L, 5.5L, 0.20L},
    {"Na", 22.98977L, 1, 50.11L, 4, 0.075L},    {"K", 39.0983L, 1, 73.5L, 3.5L, 0.015L},
    {"Fer", 55.847L, 3, 70, 9, 0},              {"Fe(II)", 55.847L, 2, 70, 9, 0},
    {"Fe(III)", 55.847L, 3, 70, 9, 0},          {"Mn", 54.9L, 4, 0, 9, 0},
    {"Sr", 87.62L, 2, 59.45L, 0, 0},            {"Li+", 6.941L, 1, 38.7L, 0, 0},
    {"SiO2", 60.0843L, 0, 0, 0, 0},             {"HCO3", 61.0171L, -1, 44.5L, 5.4L, 0},
    {"CO3", 60.0092L, -2, 72, 5.4L, 0},         {"H2CO3", 62.025L, 0, 0, 0, 0},
    {"H3O+", 19.02322L, 1, 349.85L, 0, 0},      {"OH-", 17.00734L, -1, 199.18L, 0, 0},
    {"CO2", 44.00L, 0, 0, 0, 0},                {"Al", 26.9815L, 3, 70, 0, 0},
    {"H2SiO4", 94.0843L, -2, 70, 0, 0},         {"H3SiO4", 95.0843L, -1, 45, 0, 0},
    {"H4SiO4", 96.0843L, 0, 0, 0, 0},           {"HS-", 33.073L, -1, 70, 0, 0},
    {"S2-", 32.065L, -2, 70, 0, 0},
};
static_assert(std::size(kBuiltinSpecies) == SpeciesTable::kSpeciesCount);

// Short decimal texts converted to binary: only the last bits may differ.
constexpr long double kParseTolerance = 1e-12L;

// Table indices are 1-based because grid row 0 is the header: array entry i is row i + 1, so "Cl"
// at i = 0 has index 1. The letters M, Q, X, A and B select mass, charge, conductivity, ion size
// and coefficient b.
TEST(SpeciesTable, BuiltinSpeciesHaveTheirValuesInRowOrder)
{
    const SpeciesTable table;
    for (int i = 0; i < SpeciesTable::kSpeciesCount; ++i) {
        const SpeciesCase& c = kBuiltinSpecies[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.index(c.name), i + 1);
        EXPECT_NEAR(table.value('M', c.name), c.molarMass, kParseTolerance);
        EXPECT_EQ(table.value('Q', c.name), c.charge);
        EXPECT_NEAR(table.value('X', c.name), c.conductivity, kParseTolerance);
        EXPECT_NEAR(table.value('A', c.name), c.ionSize, kParseTolerance);
        EXPECT_NEAR(table.value('B', c.name), c.coefficientB, kParseTolerance);
        // record() takes the same 1-based index as index() returns, and the record repeats that
        // index in its own field.
        const Species& record = table.record(i + 1);
        EXPECT_EQ(record.index, i + 1);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.charge, c.charge);
    }
}

// The built-in text is separated by blanks, not commas; quotes keep a cell with an inner space
// together, and a column left blank must still produce an empty cell so that later values do not
// shift left.
TEST(SpeciesTable, BuiltinLinesSplitIntoSixCellsWithEmptyValuesKept)
{
    const auto& lines = SpeciesTable::builtinLines();
    // The quoted "Cond Mol." stays one cell despite its space, which is what keeps the header at
    // six cells.
    EXPECT_EQ(lines[0], "\"espèce\"   g/Mol     charge   \"Cond Mol.\"   R[nm]   coef-b");
    EXPECT_EQ(splitCommaText(lines[0]),
              (std::vector<std::string>{"espèce", "g/Mol", "charge", "Cond Mol.", "R[nm]",
                                        "coef-b"}));
    // Every line, the header included, splits into kColumnCount cells.
    for (const std::string_view line : lines) {
        SCOPED_TRACE(std::string(line));
        EXPECT_EQ(splitCommaText(line).size(), size_t{SpeciesTable::kColumnCount});
    }
    // A missing value keeps its column: Mn has no conductivity, Sr no ion size, SiO2 neither.
    EXPECT_EQ(splitCommaText(lines[16]),
              (std::vector<std::string>{"Mn", "54.9", "+4", "", "9", "0.0"}));
    EXPECT_EQ(splitCommaText(lines[17]),
              (std::vector<std::string>{"Sr", "87.62", "+2", "59.45", "", "0.0"}));
    // SiO2 has two empty cells side by side, and both are kept.
    EXPECT_EQ(splitCommaText(lines[19]),
              (std::vector<std::string>{"SiO2", "60.0843", "0", "", "", "0"}));
}

// The grid is the split of every built-in line, header included, hence kSpeciesCount + 1 rows.
TEST(SpeciesTable, GridHoldsTheBuiltinLinesAndRecordsKeepTheirTexts)
{
    const SpeciesTable table;
    ASSERT_EQ(table.grid().size(), size_t{SpeciesTable::kSpeciesCount + 1});
    for (size_t row = 0; row < table.grid().size(); ++row)
        EXPECT_EQ(table.grid()[row], splitCommaText(SpeciesTable::builtinLines()[row]));
    // A record holds the cell text next to the parsed value: Mn's empty conductivity text stays ""
    // and reads as 0.
    const Species* mn = table.find("Mn");
    ASSERT_NE(mn, nullptr);
    EXPECT_EQ(mn->molarMassText, "54.9");
    EXPECT_EQ(mn->conductivityText, "");
    EXPECT_EQ(mn->conductivity, 0);
}

// Index 0 means not found. The asked name is neither trimmed nor case-folded, and a prefix does
// not match: "Fe" finds neither "Fe(II)" nor "Fe(III)", and "Li" does not find "Li+".
TEST(SpeciesTable, LookupIsExactAndCaseSensitive)
{
    const SpeciesTable table;
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"Ca", 9}, {"ca", 0}, {"CA", 0}, {" Ca", 0}, {"Ca ", 0}, {"Fe(II)", 14},
        {"Fe", 0}, {"Li", 0}, {"Li+", 18}, {"", 0},  {"S2-", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.index(c.name), c.index);
        EXPECT_EQ(table.find(c.name) != nullptr, c.index != 0);
        if (c.index != 0) {
            // find() returns the address of the very record that record(index) returns.
            EXPECT_EQ(table.find(c.name), &table.record(c.index));
        }
    }
}

// Only the uppercase letters M, Q, X, A and B select a column; any other letter, or an unknown
// name, reads 0 instead of failing.
TEST(SpeciesTable, UnknownNameOrLetterReadsZero)
{
    const SpeciesTable table;
    for (const char letter : {'M', 'Q', 'X', 'A', 'B'})
        EXPECT_EQ(table.value(letter, "Uranium"), 0) << letter;
    for (const char letter : {'m', 'q', 'Z', 'R', '\0'})
        EXPECT_EQ(table.value(letter, "Ca"), 0) << letter;
}

// Grid row 25 is CO2. Renaming it "Ca" makes a second Ca below row 9; the search from the top
// still answers 9, with mass 40.08 rather than 99.
TEST(SpeciesTable, FirstOfTwoEqualNamesWins)
{
    SpeciesTable table;
    table.grid()[25][0] = "Ca";
    table.grid()[25][1] = "99";
    // Edits to grid() are not seen until refreshRecords() rebuilds the records from the cells.
    table.refreshRecords();
    EXPECT_EQ(table.index("Ca"), 9);
    EXPECT_NEAR(table.value('M', "Ca"), 40.08L, kParseTolerance);
}

// On refresh, names lose surrounding blanks and tabs and are cut to 80 characters. The asked name
// is cut the same way, so the 85-letter name still finds row 2 while 79 letters do not.
TEST(SpeciesTable, StoredNamesAreTrimmedAndCutToEightyCharacters)
{
    SpeciesTable table;
    const std::string longName(85, 'z');
    table.grid()[1][0] = "  Cl\t ";
    table.grid()[2][0] = longName;
    // 79 ASCII letters then "é": the cut must not split the two bytes of the 80th character.
    const std::string accented = std::string(79, 'y') + "éé";
    table.grid()[3][0] = accented;
    table.refreshRecords();

    EXPECT_EQ(table.index("Cl"), 1);
    EXPECT_EQ(table.record(2).name, longName.substr(0, 80));
    EXPECT_EQ(table.index(longName), 2);                // the asked name is cut as well
    EXPECT_EQ(table.index(longName.substr(0, 80)), 2);
    EXPECT_EQ(table.index(longName.substr(0, 79)), 0);
    // 79 letters plus one "é" make 80 characters but 81 bytes, so the cut counts UTF-8 characters,
    // not bytes.
    EXPECT_EQ(table.record(3).name, std::string(79, 'y') + "é");
    EXPECT_EQ(table.index(accented), 3);
}

// Numbers are read with either separator whatever separator is passed. The charge is rounded to
// the nearest integer: 2.6 gives 3, -2.4 gives -2, and "-0,6" gives -1. Text that is not a number,
// or is empty, reads 0.
TEST(SpeciesTable, RefreshReadsEditedCells)
{
    struct Case {
        const char* label;
        char separator;
        const char* massText;
        long double mass; // g/mol
        const char* chargeText;
        int charge;
    } cases[] = {
        {"point separator, point text", '.', "40.1", 40.1L, "2.6", 3},
        {"point separator, comma text", '.', "40,1", 40.1L, "-2.4", -2},
        {"comma separator, point text", ',', "40.1", 40.1L, "+1", 1},
        {"comma separator, comma text", ',', "40,1", 40.1L, "-0,6", -1},
        {"not a number", '.', "n.a", 0, "?", 0},
        {"empty", ',', "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SpeciesTable table;
        table.grid()[9][1] = c.massText;
        table.grid()[9][2] = c.chargeText;
        // Before the refresh the record still holds the built-in mass, although the cell was
        // changed.
        EXPECT_NEAR(table.value('M', "Ca"), 40.08L, kParseTolerance); // not read before refresh
        table.refreshRecords(c.separator);
        EXPECT_NEAR(table.value('M', "Ca"), c.mass, kParseTolerance);
        EXPECT_EQ(table.value('Q', "Ca"), c.charge);
        // The mass text is kept exactly as typed, comma or point, and not normalized.
        EXPECT_EQ(table.find("Ca")->molarMassText, c.massText);
    }
}

// Row 20 was HCO3. After the refresh the old name finds nothing, while the row's values stay under
// the new name.
TEST(SpeciesTable, RenamedRowIsFoundUnderItsNewName)
{
    SpeciesTable table;
    table.grid()[20][0] = "Bicarbonate";
    table.refreshRecords();
    EXPECT_EQ(table.index("HCO3"), 0);
    EXPECT_EQ(table.index("Bicarbonate"), 20);
    EXPECT_NEAR(table.value('M', "Bicarbonate"), 61.0171L, kParseTolerance);
}

} // namespace
} // namespace vsq::engine

// The species table: built-in lines, the grid the user edits and the records read from it.
#include "species_table.h"

#include "comma_text.h"
#include "number_format.h"
#include "text_util.h"

#include <cmath>

namespace vsq::engine {

namespace {

constexpr size_t kMaxNameLength = 80; // characters

// Blanks separate the items of these lines, so a missing value cannot be left blank: it is
// written as an empty quoted item "", which splits into an empty cell (read as 0) and is what
// the comma-text writer itself produces for an empty item that must keep its place.
// Columns: species, g/mol, charge, molar conductivity at 20 degrees C (uS/cm per mmol/L),
// ion-size parameter R[nm], WATEQ coefficient b. Mn carries +4 and "Fer" +3 as this table has
// always had them, so that meq/L values stay comparable with earlier results; a user who wants
// Mn2+ edits the charge in the constants window.
constexpr std::array<std::string_view, SpeciesTable::kSpeciesCount + 1> kBuiltinLines = {
    "\"espèce\"   g/Mol     charge   \"Cond Mol.\"   R[nm]   coef-b",
    "Cl        35.453      -1   68       5     0.05",
    "F         18.998403   -1   55.4     3.5   0.0",
    "Br        79.904      -1   78.1     4     0.0",
    "SO4       96.0576     -2   76       16    -0.04",
    "PO4       94.97136    -3   57       5     0.0",
    "NO3       62.0049     -1   71.44    2.5   0.0",
    "NO2       46.0055     -1   72       2.5   0.0",
    "NH4       18.0383     +1   73.4     2.5   0",
    "Ca        40.08       +2   56       5     0.165",
    "Mg        24.305      +2   53.1     5.5   0.20",
    "Na        22.98977    +1   50.11    4     0.075",
    "K         39.0983     +1   73.5     3.5   0.015",
    "Fer       55.847      +3   70       9     0",
    "Fe(II)    55.847      +2   70       9     0",
    "Fe(III)   55.847      +3   70       9     0",
    "Mn        54.9        +4   \"\"       9     0.0",
    "Sr        87.62       +2   59.45    \"\"    0.0",
    "Li+       6.941       +1   38.7     \"\"    0.0",
    "SiO2      60.0843     0    \"\"       \"\"    0",
    "HCO3      61.0171     -1   44.5     5.4   0.0",
    "CO3       60.0092     -2   72       5.4   0.0",
    "H2CO3     62.025      0    \"\"       \"\"    0",
    "H3O+      19.02322    +1   349.85   \"\"    0",
    "OH-       17.00734    -1   199.18   \"\"    0",
    "CO2       44.00       0    \"\"       \"\"    0",
    "Al        26.9815     +3   70       \"\"    0",
    "H2SiO4    94.0843     -2   70       \"\"    0",
    "H3SiO4    95.0843     -1   45       \"\"    0",
    "H4SiO4    96.0843     0    \"\"       \"\"    0",
    "HS-       33.073      -1   70       \"\"    0",
    "S2-       32.065      -2   70       \"\"    0",
};

// The first `count` characters of a UTF-8 text (never cutting a character in two).
std::string_view firstCharacters(std::string_view text, size_t count)
{
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) { // a character starts here
            if (characters == count)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

} // namespace

SpeciesTable::SpeciesTable()
    : m_grid(makeGrid(kSpeciesCount + 1, kColumnCount))
{
    std::vector<std::string> items;
    for (size_t row = 0; row < kBuiltinLines.size(); ++row) {
        splitCommaText(kBuiltinLines[row], items);
        items.resize(kColumnCount);
        m_grid[row] = items;
    }
    refreshRecords();
}

const std::array<std::string_view, SpeciesTable::kSpeciesCount + 1>& SpeciesTable::builtinLines()
{
    return kBuiltinLines;
}

void SpeciesTable::refreshRecords(char separator)
{
    static const std::string kEmpty;
    for (int index = 1; index <= kSpeciesCount; ++index) {
        const auto row = static_cast<size_t>(index);
        auto cell = [&](size_t column) -> const std::string& {
            if (row >= m_grid.size() || column >= m_grid[row].size())
                return kEmpty;
            return m_grid[row][column];
        };
        Species& species = m_records[row];
        species.index = index;
        species.name = std::string(firstCharacters(trimmed(cell(0)), kMaxNameLength));
        species.molarMassText = cell(1);
        species.molarMass = parseNumber(cell(1), separator);
        species.charge = static_cast<int>(std::lround(parseNumber(cell(2), separator)));
        species.conductivityText = cell(3);
        species.conductivity = parseNumber(cell(3), separator);
        species.ionSize = parseNumber(cell(4), separator);
        species.coefficientB = parseNumber(cell(5), separator);
    }
}

int SpeciesTable::index(std::string_view name) const
{
    const std::string_view wanted = firstCharacters(name, kMaxNameLength);
    for (int index = 1; index <= kSpeciesCount; ++index) {
        if (m_records[static_cast<size_t>(index)].name == wanted)
            return index;
    }
    return 0;
}

const Species* SpeciesTable::find(std::string_view name) const
{
    const int found = index(name);
    return found == 0 ? nullptr : &m_records[static_cast<size_t>(found)];
}

long double SpeciesTable::value(char letter, std::string_view name) const
{
    const Species* species = find(name);
    if (!species)
        return 0;
    switch (letter) {
    case 'M': return species->molarMass;
    case 'Q': return species->charge;
    case 'X': return species->conductivity;
    case 'A': return species->ionSize;
    case 'B': return species->coefficientB;
    default: return 0;
    }
}

} // namespace vsq::engine

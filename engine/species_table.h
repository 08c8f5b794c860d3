// The species table: molar mass, charge, molar conductivity and activity parameters per species.
#pragma once

#include "text_grid.h"

#include <array>
#include <string>
#include <string_view>

namespace vsq::engine {

struct Species {
    int index = 0;                 // 1 to 31, the grid row
    std::string name;              // trimmed, at most 80 characters
    long double molarMass = 0;     // g/mol
    std::string molarMassText;
    int charge = 0;                // signed, rounded to an integer
    long double conductivity = 0;  // molar conductivity at 20 degrees C, uS/cm per mmol/L
    std::string conductivityText;
    long double ionSize = 0;       // ion-size parameter a, column "R[nm]"
    long double coefficientB = 0;  // WATEQ coefficient b, column "coef-b"
};

class SpeciesTable {
public:
    static constexpr int kSpeciesCount = 31;
    static constexpr int kColumnCount = 6;

    // The table laid down from the built-in lines, records refreshed.
    SpeciesTable();

    // The header line and the 31 built-in species lines, as comma text. Items are separated by
    // blanks, so a missing value is written as the empty quoted item "": it keeps its column
    // when the line is split and reads 0.
    static const std::array<std::string_view, kSpeciesCount + 1>& builtinLines();

    // The grid the user edits (header row and 31 species rows, 6 columns).
    TextGrid& grid() { return m_grid; }
    const TextGrid& grid() const { return m_grid; }
    // Reads every species row of the grid into the records; empty or non-numeric cells give 0.
    void refreshRecords(char separator = '.');

    // The first species whose name equals `name` exactly (case-sensitive; `name` is cut to 80
    // characters like the stored names, which are trimmed): 1 to 31, or 0.
    int index(std::string_view name) const;
    // The record of that species, or null.
    const Species* find(std::string_view name) const;
    const Species& record(int index) const { return m_records[static_cast<size_t>(index)]; }
    // 'M' molar mass, 'Q' charge, 'X' molar conductivity, 'A' ion size, 'B' coefficient b;
    // 0 for an unknown name or another letter.
    long double value(char letter, std::string_view name) const;

private:
    TextGrid m_grid;
    std::array<Species, kSpeciesCount + 1> m_records; // index 0 unused
};

} // namespace vsq::engine

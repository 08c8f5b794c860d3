// The canonical columns of the analysis table, in their order, with their exact header texts.
#pragma once

#include <span>
#include <string_view>

namespace vsq::engine {

// Who fills a column's cells.
enum class ColumnKind {
    Identification, // "n", "Nom"
    Selection,      // per-row marks for the diagrams and tools
    Text,           // copied text
    Measured,       // measured field value
    Input,          // analysed quantity (ions in mg/L, isotopes ...)
    Calculated,     // written by the computation
};

struct CanonicalColumn {
    std::string_view header;
    ColumnKind kind;
};

// The 113 canonical columns, positions 0 to 112 of a freshly initialised table.
std::span<const CanonicalColumn> canonicalColumns();

// The kind of a canonical header; Input for any other name (extra columns are inputs).
ColumnKind columnKind(std::string_view header);

// The ion columns that the unit conversion at import applies to: "Ca" to "SiO2".
bool isConvertedIon(std::string_view header);

// Header texts used by name across the program.
namespace header {
inline constexpr std::string_view number = "n";
inline constexpr std::string_view name = "Nom";
inline constexpr std::string_view label = "Libellé";
inline constexpr std::string_view date = "Date";
inline constexpr std::string_view group = "Groupe";
inline constexpr std::string_view balance = "Balance";
inline constexpr std::string_view conductivityDeviation = "cC±%";
inline constexpr std::string_view temperature = "T°C";
inline constexpr std::string_view alkalinity = "TAC";
inline constexpr std::string_view ryznarLangelier = "Ryznar\tR-tendance\tLangelier\tL-tendance";
} // namespace header

// Column count of the table right after the first step of initialisation (columns 0 to 12).
inline constexpr int kInitialColumnCount = 13;

} // namespace vsq::engine

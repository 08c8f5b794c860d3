// Which table column a source column feeds, and in which unit: a header is matched as a whole
// field (never as a part of another name), after its unit and qualifiers are set apart.
#pragma once

#include "column_unit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
}

namespace vsq::io {

class CorrespondenceFile;

// What becomes of one source column.
enum class ColumnStatus {
    Taken,         // feeds `target`
    Name,          // gives the sample names ("Nom")
    Legend,        // gives the legends of the groups
    Recomputed,    // a column the program computes itself: not read
    Unknown,       // names no column of the program
    Sum,           // a sum of ions ("Na+K", "KNa"): never one of its ions
    Ambiguous,     // could mean several things: the user says which
    Unconvertible, // a unit that cannot be converted into the column's
    Duplicate,     // another source column feeds the same column
    Skipped,       // left out by the user
};

// True for the statuses whose values enter the table.
inline bool isRead(ColumnStatus status)
{
    return status == ColumnStatus::Taken || status == ColumnStatus::Name ||
           status == ColumnStatus::Legend;
}

struct ColumnChoice {
    int field = -1;     // 0-based position in the source lines
    std::string header; // as written, trimmed, without its surrounding quotes
    ColumnStatus status = ColumnStatus::Unknown;
    std::string target; // the table column it feeds (or would feed)
    ColumnUnit unit;    // the unit of the source values, from the header or the user
    Quantity quantity = Quantity::Free;
    Conversion conversion;         // source value to the table's unit
    bool needsDefaultUnit = false; // an ion column without a unit of its own
    int strength = 0;              // how surely the header names the target: the strongest feeds it
    bool userChoice = false;       // from the command line or the import preview
    std::string note;              // what is done or why not, for the report
    // The status and note before duplicates were settled, so that they can be settled again.
    ColumnStatus ownStatus = ColumnStatus::Unknown;
    std::string ownNote;
};

struct MappingContext {
    const CorrespondenceFile* correspondence = nullptr; // may be null
    const engine::SpeciesTable* species = nullptr;      // never null
    std::vector<std::string> extraColumns;              // the table's extra columns
    std::optional<SourceUnit> defaultUnit;              // of ion columns without a unit
    bool ownFormat = false; // the program's own tab text: every unknown column is kept
};

// The automatic reading of a header field.
ColumnChoice recogniseColumn(int field, std::string_view header, const MappingContext& context);

// The user's reading: `target` names a table column (letter case ignored; empty or "-" leaves
// the column out); `unitText`, when not empty, replaces the header's unit. An unknown target or
// unit gives a column left out with the reason.
ColumnChoice chooseColumn(int field, std::string_view header, std::string_view target,
                          std::string_view unitText, const MappingContext& context);

// The automatic reading with the user's unit in place of the header's.
ColumnChoice chooseUnit(int field, std::string_view header, std::string_view unitText,
                        const MappingContext& context);

// Among columns feeding the same target, the strongest keeps it (the first on a tie); the others
// become duplicates that say which column was taken and why. Settling again first gives every
// column back its own status.
void settleDuplicates(std::vector<ColumnChoice>& columns);

// How surely a header names the sample column: 0 for "NOM", "NAME", "SAMPLE" as whole fields,
// larger for weaker names ("Sample ID", "Station", "localization", "ID"); nothing otherwise.
std::optional<int> nameHeaderRank(std::string_view header);

// The canonical name of a column that a user typed ("ca", "HCO3", "c25°c"), or nothing.
std::optional<std::string> canonicalColumnName(std::string_view typed,
                                               const std::vector<std::string>& extraColumns);

// The status as a short French word for reports and lists.
const char* statusLabel(ColumnStatus status);

} // namespace vsq::io

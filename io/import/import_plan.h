// How a text table enters the analysis table: decided from its header before any row is taken,
// shown to the user (the window's preview, the command line's report), changed by the user's
// choices, then applied.
#pragma once

#include "io/headers/header_mapping.h"

#include <optional>
#include <string>
#include <vector>

namespace vsq::io {

// "SOURCE=COLUMN[:UNIT]" as --map writes it (the last "=" ends the source, which may hold one).
std::optional<ColumnOverride> parseMapOption(std::string_view text);
// "SOURCE=UNIT" as --column-unit writes it.
std::optional<ColumnOverride> parseColumnUnitOption(std::string_view text);

struct ImportPlan {
    std::string path;
    // Where the header is, when not a line of a text ("feuille 2 « Results », ligne 2").
    std::string sourceNote;
    int headerLine = -1;    // 0-based line of the header in the file
    char separator = '\t';  // of the header and data lines
    bool ownFormat = false; // the program's own tab text (header "n", "Nom", "Libellé" on line 1)
    int nameField = -1;     // the source field of the sample names
    std::string nameNote;   // which column gives the names, and why
    std::string placeTitle = "Lieu :";
    std::optional<std::string> unitLine;          // the value of the "#unit=" line
    std::optional<SourceUnit> defaultUnit;        // of the ion columns without a unit of their own
    std::string defaultUnitOrigin;                // where that unit comes from, for the report
    std::vector<ColumnChoice> columns;            // one per header field, in order
    std::vector<std::vector<std::string>> sample; // the first data rows, fields as written
    int analyses = 0;                             // data lines with a name
    int unnamedLines = 0;                         // data lines that are not empty but have no name
    std::vector<size_t> analysisLines;         // the lines (0-based) of the analyses, for nameField
    int analysisLinesNameField = -1;           // the name field they were found with
    std::vector<std::string> unmatchedChoices; // user choices naming no column of the file
    MappingContext context;                    // what later choices are read with

    // The column of a source field, or null.
    ColumnChoice* column(int field);
    const ColumnChoice* column(int field) const;
    // Applies the user's choices (matched to headers exactly, then ignoring letter case) and
    // settles which column feeds each target.
    void apply(const std::vector<ColumnOverride>& overrides);
    // One choice from the preview: `target` as for ColumnOverride, `unit` empty to keep the
    // header's. The duplicates are settled again.
    void choose(int field, const std::optional<std::string>& target, const std::string& unit);
    // The ion columns that have no unit while the file gives none either.
    std::vector<std::string> columnsWithoutUnit() const;
    // Marks the name field, gives duplicates their reasons.
    void settle();
};

// What the rows brought, per source column, for the report.
struct ColumnCounts {
    int values = 0;    // cells written
    int converted = 0; // of which converted into the table's unit
    int limits = 0;    // detection limits ("<0.5") kept as the limit
    int missing = 0;   // marks of a missing value ("NA", "n.d.", "BDL", "<LD", "-"): left empty
    std::string missingExample;
    int notNumbers = 0;  // other texts that are no number ("12 (est.)"): left empty
    std::string example; // one of those texts
};

struct ImportReport {
    ImportPlan plan;
    std::vector<ColumnCounts> counts; // one per plan column
    std::vector<std::string> notes;   // what else the import did (groups, legends)

    // The report as lines of text: the header line and name column, each column read with its
    // target and unit, the columns left out with why, then the notes.
    std::vector<std::string> lines() const;
};

} // namespace vsq::io

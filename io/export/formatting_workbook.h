// The formatting workbook of an observatory delivery: its first sheet, read as lines of fields,
// split into the sections that say which table column becomes which database parameter, the
// header lines of the three delivery files, the flow method and the altitudes of the stations.
#pragma once

#include "engine/result.h"
#include "engine/text_grid.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

struct WorkbookChoice;

// The section markers, each the first field of the line before its section.
inline constexpr std::string_view kParametersMarker = "#TABLEAU";
inline constexpr std::string_view kChemicalMarker = "#MESURES";
inline constexpr std::string_view kSamplingMarker = "#ECHANTILLONS";
inline constexpr std::string_view kFlowMarker = "#DEBITS";
inline constexpr std::string_view kAltitudesMarker = "#ALTITUDES";

// The file name of the template that a user copies and renames for each period.
inline constexpr std::string_view kFormattingTemplateName = "zozUzodi_NEW_à_renommer.xlsx";

// Fields of a parameter line that the delivery uses: 1 the table column, 2 to 7 copied texts.
inline constexpr size_t kParameterFields = 7;

// One database parameter: the table column it takes its values from and the six texts written
// around each value.
struct ObservatoryParameter {
    int sheetRow = 0;                                   // 1-based, for messages
    std::array<std::string, kParameterFields> fields{}; // fields[0] the column name
    const std::string& column() const { return fields[0]; }
};

// A line the delivery copies from the workbook; sheetRow 0 when the workbook lacks it.
struct FormattingLine {
    int sheetRow = 0;
    std::string text;
    bool found() const { return sheetRow > 0; }
};

struct ObservatoryStation {
    int sheetRow = 0;
    std::string name;     // "Nom" of the analyses taken at the station
    std::string altitude; // as written in the workbook
};

struct ObservatoryFormatting {
    std::string path;                         // the workbook, for messages
    std::vector<std::string> lines;           // the sheet, one tab-separated line per row
    std::vector<std::string> parameterHeader; // the first line of "#TABLEAU", as fields
    std::vector<ObservatoryParameter> parameters;
    // The lines of "#TABLEAU" with all their fields, the header line first: the parameter grid
    // a window shows.
    engine::TextGrid parameterGrid;
    FormattingLine chemicalHeader;            // "#MESURES", line 1
    FormattingLine samplingHeader;            // "#ECHANTILLONS", line 5
    FormattingLine flowHeader;                // "#DEBITS", line 3
    std::string flowMethod = "manual";        // "#DEBITS", field 2 of line 4 when not empty
    int flowMethodRow = 0;                    // its sheet row, 0 for the default
    std::vector<ObservatoryStation> stations; // "#ALTITUDES"
};

// Splits the rows of a sheet (cells from column A) into the sections. A section begins after
// the line whose first field, trimmed, is its marker and ends before the next line whose first
// field is empty. A header line is the row's cells up to its last non-empty one, joined by ";"
// (one cell holding "a;b;c" gives that text). Without "#TABLEAU": MarkerMissing; the other
// sections may be absent (their headers are then not found and the flow method is "manual").
engine::Result<ObservatoryFormatting> parseFormatting(const engine::TextGrid& rows,
                                                      const std::string& path);

// The part of the first sheet that is read: cells beyond column 64 are not, and a sheet of more
// rows is refused.
inline constexpr int kMaxFormattingRows = 65536;
inline constexpr int kMaxFormattingColumns = 64;

// Reads the first sheet of the workbook at `path` (.xlsx, .ods, .xls; through LibreOffice when
// `choice` says so) and parses it. The workbook is only read: no scratch copy is made.
engine::Result<ObservatoryFormatting> readFormattingWorkbook(const std::filesystem::path& path,
                                                             const WorkbookChoice& choice);

// The warning given when the workbook still bears the template's name (before the question
// whether to rename it): " le nom du fichier de Formatage devrait être modifié ..." with the
// name; empty for any other name.
std::string templateNameWarning(const std::filesystem::path& workbook);

} // namespace vsq::io

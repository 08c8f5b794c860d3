// What every table reader needs to know besides the file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class Feedback;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::io {

class CorrespondenceFile;
struct ImportPlan;
struct ImportReport;

// The unit of the ion columns in a source file.
enum class SourceUnit { MgPerL = 0, MeqPerL = 1, MmolPerL = 2 };

// "mg/L", "meq/L", "mmol/L".
const char* unitName(SourceUnit unit);
// The unit of such a name (letter case ignored, spaces trimmed); false when it is none of them.
bool parseUnit(const std::string& text, SourceUnit& unit);

// A choice of the user for one source column of a text table, named by its header: `target` a
// table column ("" or "-" leaves it out; nothing keeps the automatic reading) and `unit` the
// unit of its values (empty keeps the header's).
struct ColumnOverride {
    std::string source;
    std::optional<std::string> target;
    std::string unit;
};

// What the sheet choice window (or the command line) says of a workbook import.
struct WorkbookChoice {
    int sheet = 1;          // 1-based; 0 takes the first sheet in which a header row is found
    std::string sheetName;  // when not empty, the sheet of that name (letter case ignored)
    std::string nameFilter; // "Filtrer les Noms ( -FV exclu FV)"
    std::string from, to;   // "du n°" and "au n°" as typed; empty for none
    int farColumn = 40;     // "n_col_lointaine": a column found beyond it is pointed out
    bool viaLibreOffice = false; // converted by LibreOffice first, then read
    std::filesystem::path soffice; // LibreOffice's program; empty: the location file, the PATH
    std::filesystem::path programDirectory; // where the location file of LibreOffice is
};

struct ImportOptions {
    // The unit chosen by the user; used when the file names none.
    bool unitGiven = false;
    SourceUnit unit = SourceUnit::MgPerL;
    // The data file's other sections (legends, styles, diagram settings) too.
    bool withSettings = true;
    // User aliases of column headers; may be null.
    const CorrespondenceFile* correspondence = nullptr;
    // Molar masses and charges for the unit conversion; the built-in table when null.
    const engine::SpeciesTable* species = nullptr;
    // Progress, questions and notices; may be null.
    engine::Feedback* feedback = nullptr;
    // Text tables: the user's choices of columns and units (--map, --column-unit).
    std::vector<ColumnOverride> overrides;
    // Text tables: called with the plan before any row is taken (the window's preview); the
    // plan may be changed; false cancels the import and leaves the document as it was.
    std::function<bool(ImportPlan&)> review;
    // Text tables: receives what the import read, converted and left out; may be null.
    ImportReport* report = nullptr;
    // Keep the group of analyses with an empty major ion (the option "ne_pas_vider_groupe").
    bool keepGroupsOfIncomplete = false;
    // Ask through the feedback before emptying such groups in a table of many analyses (the
    // window asks; the command line has --keep-groups instead).
    bool askBeforeEmptyingGroups = true;
    // Workbooks: the sheet, the filters and how the workbook is read.
    WorkbookChoice workbook;
};

} // namespace vsq::io

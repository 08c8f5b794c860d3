// The tab-text export of the analysis table for spreadsheets and R ("presse_papier.txt"): which
// rows and columns go out, which value of the ion cells, and the two formats (the spreadsheet's
// decimal separator, or R's "." with missing values and a unique index).
#pragma once

#include "engine/computation/option_catalogue.h"
#include "engine/result.h"
#include "value_choice.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::io {

enum class ExportContent {
    SelectedCells = 1,     // the grid selection
    SelectedWithName,      // the selection, with its header row and "n", "Nom" in front
    StandardColumns,       // the identification, ions, totals and indices (marks set for them)
    WholeTable,            // every column
    MarkedColumns,         // the columns marked "x"
    BalanceTemplate,       // the fixed columns of the balance workbook, with their titles
    BalanceTemplateValues, // the same, data rows only
};

enum class ExportTarget { Spreadsheet, R };

enum class RFormat { A, B, C };

inline constexpr std::array<engine::OptionChoice<RFormat>, 3> kRFormats = {{
    {RFormat::A, "a",
     "a- ACP, HCPC avec FactoMineR          (sans l'intitulé de la 1ère colonne dont le contenu "
     "doit être unique =>)"},
    {RFormat::B, "b",
     "b- ACP,HCPC avec Shiny en interacif   ( intitulés de colonnes et pas d'unicité obligée)"},
    {RFormat::C, "c",
     "c- Courbes de distribution avec Ridges ( intitulés de colonnes et pas d'unicité obligée)"},
}};

// What stands in the first column of an R export in format a- (it must be unique there).
enum class UniqueIndex { Name, NameDate, NameLabel, NameNumber, NumberName, Number, Label };

inline constexpr std::array<engine::OptionChoice<UniqueIndex>, 7> kUniqueIndexes = {{
    {UniqueIndex::Name, "nom", "nom"},
    {UniqueIndex::NameDate, "nom+date", "nom + date"},
    {UniqueIndex::NameLabel, "nom+libelle", "nom + libellé"},
    {UniqueIndex::NameNumber, "nom+n", "nom + n"},
    {UniqueIndex::NumberName, "n+nom", "n + nom"},
    {UniqueIndex::Number, "n", "n"},
    {UniqueIndex::Label, "libelle", "libellé"},
}};

struct IndexChoice {
    UniqueIndex index = UniqueIndex::Name;
    std::string joiner = "_";
};

// Rows and columns of the grid selection, inclusive, in table coordinates.
struct CellRange {
    int top = 1;
    int left = 0;
    int bottom = 0;
    int right = -1;
};

struct TableExportRequest {
    ExportContent content = ExportContent::SelectedCells;
    ValueChoice value = ValueChoice::MgOrFirst;
    ExportTarget target = ExportTarget::Spreadsheet;
    std::vector<int> markedColumns; // table columns marked "x", in table order
    CellRange selection;
    // The spreadsheet's decimal separator: numbers go out with it.
    char decimalSeparator = '.';
    // R only.
    std::string missing = "NA";
    RFormat rFormat = RFormat::B;
    IndexChoice index;
    bool legendForGroup = false; // "Légende des Groupes à la place des n° (-> Ridges)"
    bool withoutHeader = false;  // "Sans intitulé de colonnes"
};

struct TableExport {
    std::string text; // lines ending with "\n", cells separated by tabs
    int lineCount = 0;
    // Format a-: index values that repeat an earlier one.
    int duplicates = 0;
    // Format a-: the marks of "n", "Nom", "Libellé" and "Date" had to be set to (-, x, -, -).
    bool marksCorrected = false;
    std::vector<int> markedColumns; // the marks used (after that correction)
    std::vector<std::string> notices;
};

// The columns "n", "Nom", "Libellé", the ions "Ca" to "SiO2", "TDS" to "Débit" and the main
// saturation indices and CO2 pressure: what "Colonnes <pH>..<Ca>..<SiO2>..." marks.
std::vector<int> standardExportColumns(const engine::AnalysisTable& table);

// The table's columns named in `names` (trimmed headers); the unknown names go to `unknown`.
std::vector<int> columnsNamed(const engine::AnalysisTable& table,
                              const std::vector<std::string>& names,
                              std::vector<std::string>& unknown);

// The unique index of an analysis row as the R export writes it (trimmed pieces, the joiner
// between two pieces; R's cleaning of quotes and comparison signs applied).
std::string uniqueIndexOf(const engine::AnalysisTable& table, int row, const IndexChoice& index);

// The export's text. An error only for a request that cannot be met (no analysis, no column);
// the caller writes the text where it goes.
engine::Result<TableExport> exportTable(const engine::Document& document,
                                        const engine::SpeciesTable& species,
                                        const TableExportRequest& request);

// The message that reports duplicate index values after an export in format a-.
std::string duplicateIndexMessage(int duplicates);

} // namespace vsq::io

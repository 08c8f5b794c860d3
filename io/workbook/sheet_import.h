// Reading the analyses of one sheet of a workbook: the header row and the name column found by
// their keywords, the rows that are analyses, which column feeds which table column; the rows
// then go through the text-table import, so that units, detection limits, groups and the
// report are those of every other import.
#pragma once

#include "spreadsheet.h"

#include "io/import_options.h"
#include "io/table_reader.h"

#include "engine/text_grid.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
class AnalysisTable;
} // namespace vsq::engine

namespace vsq::io {

// Analyses one sheet may give; one more is refused.
constexpr int kMaxSheetAnalyses = 10496;
// Consecutive rows without an analysis after which the scan ends.
constexpr int kMaxRowGap = 90;
// Columns and rows searched for the header keyword.
constexpr int kKeywordColumns = 255;
constexpr int kKeywordRows = 40;

struct CellPosition {
    int row = 0;    // 1-based; 0 when not found
    int column = 0; // 1-based
    std::string text;
    bool found() const { return row > 0; }
};

// The first cell, column by column (1 to 255) and in each column rows 1 to 40, whose upper-case
// text contains "NOM", or contains "NAME" but not "SAMPLESITENAME", or begins with "SAMPLE".
CellPosition findNameCell(const Spreadsheet& sheet);
// The first cell, column by column, whose upper-case text contains `upperKeyword`: for "LIEU"
// in columns and rows 1 to 5, for any other keyword ("MG") in columns 1 to 255, rows 1 to 40.
CellPosition findKeywordCell(const Spreadsheet& sheet, std::string_view upperKeyword);

// The name column of a sheet whose header row was found by its "Mg" cell: among the first 51
// columns, the one whose texts in the 20 rows below the header weigh most, counting the codes
// of "-", "/" and of every byte from ":" up (letters weigh, digits and separators do not); the
// leftmost on a tie.
int guessNameColumn(const Spreadsheet& sheet, int headerRow);

// The rows of the analyses below the header: every row whose name cell, trimmed and upper-case,
// is not empty, not "BICARBONATES", "CATIONS" or "ANIONS", does not begin with "NOM" or
// "SAMPLE" and does not contain "NAME" (a header repeated down the sheet, a title line), and
// that the name filter takes. The scan ends after more than 90 rows in a row without a name,
// at the "au n°" limit, or past kMaxSheetAnalyses + 1 analyses (the caller refuses that many).
std::vector<int> analysisRows(const Spreadsheet& sheet, int headerRow, int nameColumn,
                              const WorkbookChoice& choice);

// True when the name filter "Filtrer les Noms ( -FV exclu FV)" takes `upperName`: an empty
// filter takes every name, "-X" the names that do not begin with X, "X" those that do.
bool nameFilterTakes(std::string_view filter, std::string_view upperName);

// What a header cell names when the general header recognition finds nothing: the rules of
// laboratory workbooks ("BICARB..." and "CO3H" for HCO3, "S04" for SO4, "COND", "C.E." and
// "C25°C" for the conductivity, "T°" for the temperature, "DEBIT", "TAC", "LIBEL", "DATE", and a
// short canonical name at the start of the header). Empty when nothing.
struct WorkbookHeaderMatch {
    std::string target;
    bool millisiemens = false; // a conductivity in mS/cm: the values are multiplied by 1000
};
WorkbookHeaderMatch workbookHeaderRule(std::string_view header, bool hasLabelColumn);

// Which sheet column feeds which table column.
struct SheetColumn {
    int column = 0;          // 1-based sheet column
    std::string header;      // the header cell as written
    std::string target;      // the table column it feeds
    bool workbookRule = false; // found by the workbook rules, not the general recognition
    bool millisiemens = false;
};

struct SheetLayout {
    int sheet = 0;
    std::string sheetName;
    CellPosition nameCell;         // the header cell of the names
    bool nameByMgGuess = false;    // no name header: found through the "Mg" cell
    int nameColumn = 0;
    std::vector<int> rows;         // the sheet rows of the analyses, in order
    std::vector<SheetColumn> columns;
    std::vector<std::string> notes; // what the import did beyond the text import's report
    std::vector<int> farColumns;    // indexes into columns found beyond the far-column limit
    CellPosition place;             // the "Lieu" cell
};

// Finds the header, the name column and the analyses' rows of the current sheet, and which
// column feeds what; asks through the options' feedback when the names were found by "NAME"
// alone or by the "Mg" guess (a No cancels). Nothing is written.
engine::Result<SheetLayout> planSheet(const Spreadsheet& sheet, const std::string& path,
                                      const engine::Document& document,
                                      const ImportOptions& options);

// The cells of the current sheet as they are, rows 1 to `maxRows` (at most its last row), each
// row holding every column up to the sheet's last one (at most `maxColumns`): the sheet's used
// range, as a spreadsheet copies it to the clipboard.
engine::TextGrid sheetRows(const Spreadsheet& sheet, int maxRows, int maxColumns = INT_MAX);

// The plan's rows as the lines of a tab-separated table ("#unit=" line, header line, one line per
// analysis), the text of every cell cleaned of tabs and line ends.
std::vector<std::string> sheetLines(const Spreadsheet& sheet, const SheetLayout& layout,
                                    const ImportOptions& options);

// Reads the current sheet into the document, replacing its analyses: the plan, the text import
// of its lines, then the place title from the "Lieu" cell and, without "du n°", the legends
// written below the data in the group column. `layout` receives the plan when not null.
engine::Result<ImportSummary> importSheet(const Spreadsheet& sheet, const std::string& path,
                                          engine::Document& document,
                                          const ImportOptions& options,
                                          SheetLayout* layout = nullptr);

// Appends the analyses of `from` to `into`, column by column by name (columns missing in `into`
// are created), with `group` written into every new analysis' "Groupe" ("" for group 0).
void appendAnalyses(engine::AnalysisTable& into, const engine::AnalysisTable& from,
                    const std::string& group);

} // namespace vsq::io

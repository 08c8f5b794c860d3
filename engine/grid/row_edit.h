// Row-level edits of the grid: inserting and deleting analyses, clearing cells, finding a
// sample, copying conductivities, and the list of columns for the extra-columns file.
#pragma once

#include "engine/message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

class AnalysisTable;

// A question of the message dialog: title, text and the captions of its first two buttons.
struct GridQuestion {
    Message title;
    Message text;
    Message yesCaption;
    Message noCaption;
};

// "<" + the row's "n" (trimmed) + ">  <" + its "Nom" + ">".
std::string rowDescription(const AnalysisTable& table, int row);

enum class InsertPlace { Before, After };

// Inserts an empty analysis before or after `currentRow` (taken into rows 1 to the last) and
// makes N one more; returns the new analysis' row, the new current row. A table without
// analyses keeps its one empty row for the new analysis, whichever the place.
int insertAnalysis(AnalysisTable& table, int currentRow, InsertPlace place);

// "Insérer une analyse": title 294; text 295, 296 and the row, 297 and the row; buttons 296
// (before) and 297 (after).
GridQuestion insertQuestion(const AnalysisTable& table, int currentRow);

enum class DeleteScope {
    Current,         // the current analysis; the rows below move up one
    CurrentAndBelow, // "vers le bas": it and every row below it
    CurrentAndAbove, // "haut": it and every row above it; the rows below move to row 1
};

// Removes analyses around `currentRow` (taken into rows 1 to the last) and returns the new
// current row. N follows: one less; the current row minus 1; the rows left. The table keeps at
// least one data row: when none is left it has one empty row and N = 0. Nothing happens and
// nothing is returned when the table holds no analysis (the grid shows language text 293).
std::optional<int> deleteAnalyses(AnalysisTable& table, int currentRow, DeleteScope scope);

// "Supprimer vers le bas" / "haut": title 290; text 291, the row, then 835 (858 for "haut");
// buttons 836 and 837 (859 for "haut").
GridQuestion deleteQuestion(const AnalysisTable& table, int currentRow, bool upward);
// The question after "No": language text 838 (860 for "haut").
Message deleteMoreQuestion(bool upward);

// Empties every cell of the block between two corners (data rows only; the header row stays);
// returns the number of cells in the block.
int clearCells(AnalysisTable& table, int firstRow, int firstColumn, int lastRow, int lastColumn);

enum class SearchDirection { Next, Previous };

// "Rechercher dans Nom/Libellé": the first row after `currentRow` ("suivant", to the last row)
// or before it ("précédent", down to row 1) whose "Nom" or "Libellé" upper-cased contains
// `text` upper-cased and trimmed ('eau' finds 'Eaux de source'). Nothing when no row matches
// or the text is empty.
std::optional<int> findAnalysis(const AnalysisTable& table, std::string_view text, int currentRow,
                                SearchDirection direction);

// The copies of the "cCALC => c25Lab ou c25°C" panel.
enum class ConductivityCopy {
    CalculatedToLab,   // "cCALC    => c25Lab" (the default)
    CalculatedToField, // "cCALC    => c25°C"
    LabToField,        // "c25Lab   => c25°C"
};

// The choice's caption, as the panel shows it.
std::string_view conductivityCopyCaption(ConductivityCopy copy);
// The condition's caption: "que si vide" or "dans tous les cas".
std::string_view conductivityConditionCaption(bool onlyIntoEmpty);

// Copies, for every analysis, the source cell text into the target column ("c25Lab" for the
// first choice, "c25°C" for the others); with `onlyIntoEmpty` only into an empty target. An
// empty source is not copied: it would erase a measured value. Returns the number of copies.
int copyConductivity(AnalysisTable& table, ConductivityCopy copy, bool onlyIntoEmpty);

// Language text 1036, " ", the choice, "  +  ", the condition and "  ?".
Message conductivityCopyQuestion(ConductivityCopy copy, bool onlyIntoEmpty);
// The count of copies, " ", language text 1037, " ", N, " " and language text 647.
Message conductivityCopyReport(int copies, int analysisCount);

// The lines of "liste_mots_reserves.txt": `heading` (language text 871), an empty line, then
// one line per column: its number from 1, two spaces, a tab and its header.
std::vector<std::string> columnListLines(const AnalysisTable& table, std::string_view heading);

} // namespace vsq::engine

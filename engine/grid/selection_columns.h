// The selection columns edited from the grid: double-clicks, the Piper keys, the Schoeller
// slots and Stiff positions, "set for all analyses" and the copy of a cell down the column.
#pragma once

#include "engine/message.h"

#include <optional>
#include <string>
#include <string_view>

namespace vsq::engine {

class AnalysisTable;
struct Document;

// Highest Schoeller slot and Stiff position.
inline constexpr int kSchoellerSlots = 25;
inline constexpr int kStiffPositions = 40;
// "Groupe" for all analyses stops at this row.
inline constexpr int kGroupRowLimit = 10500;

// The Piper marks after a double-click: "", "CAL", "C", "A", "L", "CA", "CL", "AL" and back to
// "" (spaces around ignored); any other text ("AC" typed by hand, "CLA") comes back unchanged.
std::string nextPiperMarks(std::string_view marks);

// The Piper marks after the key `key` is released in the cell: A, C or L (either case) is added
// when absent and removed when present, and the marks are rewritten as the letters C, A, L in
// that order, upper case, each once (other characters are dropped). Nothing for another key:
// the grid beeps and the cell keeps its text.
std::optional<std::string> piperMarksAfterKey(std::string_view marks, char key);

// The "XY" cell after a double-click: its first "|"-field becomes "oui", or five spaces when it
// was "oui" (spaces around ignored); the other fields stay.
std::string toggledXyCell(std::string_view cell);

// "Korjinski", "Stat" and "Phreeq" after a double-click: "oui" becomes empty, anything else
// "oui".
std::string toggledYesMark(std::string_view cell);

// The Schoeller slot or Stiff position a cell names: its trimmed text is an integer from 1 to
// `highest`; nothing otherwise.
std::optional<int> slotNumber(std::string_view cell, int highest);

// Double-click on the "Schoeller" cell of `row`: an empty cell takes the lowest slot from 1 to
// 25 that no row of the column names (nothing when all are taken); a filled cell is emptied,
// which frees its slot. The document's slot table is then rebuilt from the column (slot k
// records the last row naming k), whether the cell changed or not. False when the cell did not
// change (no such column or row, all slots taken).
bool toggleSchoellerSlot(Document& document, int row);

// Double-click on the "Stiff" cell of `row`: an empty cell takes the position after the highest
// one in use (count + 1 while the positions run 1 ... count), at most 40; a cell holding
// position k is emptied and every row at a later position moves down one, its cell rewritten,
// so the positions stay without gaps. The document's position table and count are then rebuilt
// from the column. False when the cell did not change.
bool toggleStiffPosition(Document& document, int row);

// The "Schoeller" and "Stiff" commands for all analyses, on the column headed `header`
// (header::schoeller: 25 slots; header::stiff: 40 positions):
// - numbering: the rows from `fromRow` on take 1, 2, 3 ... up to the highest slot or the last
//   analysis, and every other cell of the column is emptied, so no two rows claim one slot and
//   the Stiff positions run without gaps; returns the number of rows numbered;
// - clearing: every cell of the column is emptied and every slot freed; returns the number of
//   cells that held something.
// The document's slot table follows the column. 0 when the table has no such column (or, for
// numbering, `fromRow` is not an analysis row).
int numberSelectionFrom(Document& document, std::string_view header, int fromRow);
int clearSelectionColumn(Document& document, std::string_view header);

// Double-click on the data cell (row, column), by the column's header: "Piper", "XY",
// "Korjinski", "Stat", "Phreeq", "Schoeller" or "Stiff". False for any other column or a cell
// outside the analysis rows, and when nothing changed. ("Groupe" toggles with the legend's
// current group: the groups code does that.)
bool doubleClickSelection(Document& document, int row, int column);

// "Set for all analyses" on `column`, `yes` being the dialog's first answer; every row from 1
// to the last row of the table is written, except for "Groupe":
// - "Libellé": yes the row number, no a copy of "Nom";
// - "n": yes the row number in cell formatting of width 3, "   | " and the old text; no nothing;
// - "Groupe": yes `currentGroup` (the legend's current group), no empty; rows from 1 while
//   "Nom" is not empty and below row 10500;
// - "Piper": yes "CLA", no empty;
// - "XY", "Korjinski", "Stat", "Phreeq": yes "oui", no empty.
// Returns the number of cells written; 0 for any other column ("Schoeller" and "Stiff" have
// their own commands).
int setColumnForAll(AnalysisTable& table, int column, bool yes, std::string_view currentGroup);

// F9: the text of (row, column) copied into the same column of every following row; returns
// the number of rows written.
int copyToFollowingRows(AnalysisTable& table, int row, int column);

// Its confirmation: the cell text ("< > " for an empty one) followed by language text 303.
Message copyToFollowingRowsQuestion(std::string_view cellText);

} // namespace vsq::engine

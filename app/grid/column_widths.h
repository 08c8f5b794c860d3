// Column widths of the analysis grid: each column as wide as its header and its texts, never
// narrower than the grid's own first widths ("n" 28, "Nom" and "Libellé" 120, "Date" 70,
// "Groupe" 40, "Schoeller" 50 pixels) nor wider than a cap, so that one long label does not
// push every other column out of view.
#pragma once

#include "engine/analysis_table.h"

class QTableView;

namespace vsq::app {

// Pixels.
inline constexpr int kMaxColumnWidth = 260;
// The rows measured: the first ones of a large table tell the width well enough, and a
// measure of every row of 100,000 analyses would cost seconds.
inline constexpr int kMeasuredRows = 400;

// The smallest width of a column by its index, pixels (0 when the grid has none of its own).
int firstColumnWidth(int column);

// Sets the width of every column of `view` (which shows `table`, header row as its header).
void fitColumnsToContents(QTableView& view, const engine::AnalysisTable& table);

} // namespace vsq::app

/*
 * Turns a selection column of the analysis table into numbered slots. selectionSlots fills a
 * vector indexed by slot minus one with analysis rows. filledSlots then turns its nonzero entries
 * back into (slot, row) pairs in slot order.
 */
#include "selection_slots.h"

#include "engine/analysis_table.h"
#include "engine/grid/selection_columns.h"

namespace vsq::diagrams {

std::vector<int> selectionSlots(const engine::AnalysisTable& table, std::string_view header,
                                int count)
{
    // A zero or negative count gives an empty vector instead of an invalid size.
    std::vector<int> slots(static_cast<size_t>(count > 0 ? count : 0), 0);
    const int column = table.findColumn(header);
    if (column < 0 || count <= 0)
        return slots;
    // Rows are scanned upward, so a repeated number keeps the last row: if rows 3 and 7 both hold
    // 2, slots[1] ends as 7.
    for (int row = 1; row <= table.analysisCount(); ++row)
        if (const auto k = engine::slotNumber(table.cell(row, column), count))
            slots[static_cast<size_t>(*k - 1)] = row; // the later row wins
    return slots;
}

std::vector<FilledSlot> filledSlots(const std::vector<int>& slots)
{
    std::vector<FilledSlot> filled;
    // Zero marks an empty slot because analysis rows start at 1.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] != 0)
            filled.push_back({static_cast<int>(i) + 1, slots[i]});
    return filled;
}

} // namespace vsq::diagrams

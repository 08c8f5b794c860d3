// The slots of a selection column ("Schoeller", "Stiff"): which analysis row fills each slot.
#pragma once

#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
} // namespace vsq::engine

namespace vsq::diagrams {

// The analysis row in each slot, index 0 for slot 1, `count` slots: a row whose cell in the
// column `header` holds an integer k from 1 to `count` goes into slot k, a later row taking the
// slot of an earlier one. 0 for an empty slot; all 0 when the table has no such column.
std::vector<int> selectionSlots(const engine::AnalysisTable& table, std::string_view header,
                                int count);

// The filled slots in slot order, as (slot number 1 to count, row) pairs.
struct FilledSlot {
    int slot = 0; // 1 to count
    int row = 0;  // analysis row
};
std::vector<FilledSlot> filledSlots(const std::vector<int>& slots);

} // namespace vsq::diagrams

// Snapshot and restoration of the "Groupe" column.
#include "grouping_history.h"

#include "engine/analysis_table.h"

#include <algorithm>

namespace vsq::engine {

void GroupingHistory::take(const AnalysisTable& table, int groupColumn)
{
    // Analysis rows are numbered from 1, so row r is stored at index r - 1; clamping a negative
    // count to 0 keeps reserve from receiving a huge converted size.
    const int count = table.analysisCount();
    m_groups.clear();
    m_groups.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int row = 1; row <= count; ++row)
        m_groups.emplace_back(table.cell(row, groupColumn));
    // The flag is set even for an empty table, so hasSnapshot can be true with an empty snapshot,
    // and restore then changes nothing.
    m_taken = true;
}

int GroupingHistory::restore(AnalysisTable& table, int groupColumn) const
{
    if (groupColumn < 0)
        return 0;
    // Only rows that both sides have are restored: with a snapshot of 5 and a table of 7, rows 6
    // and 7 are left alone; with a table of 3, entries 4 and 5 go unused.
    const int count = std::min(table.analysisCount(), static_cast<int>(m_groups.size()));
    int changed = 0;
    for (int row = 1; row <= count; ++row) {
        const std::string& group = m_groups[static_cast<size_t>(row - 1)];
        if (table.cell(row, groupColumn) != group) {
            table.setCell(row, groupColumn, group);
            ++changed;
        }
    }
    return changed;
}

} // namespace vsq::engine

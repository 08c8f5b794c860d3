// The "Groupe" text of every analysis as it was before the last automatic grouping or clear,
// kept for the undo command.
#pragma once

#include <string>
#include <vector>

namespace vsq::engine {

class AnalysisTable;

class GroupingHistory {
public:
    // Replaces the snapshot by the "Groupe" cells of analyses 1 to N.
    void take(const AnalysisTable& table, int groupColumn);

    // Writes the snapshot back into the "Groupe" cells of analyses 1, 2 ... in order, as far as
    // both the snapshot and the table reach (analyses added since keep their group); the
    // number of cells whose text changed. The snapshot stays, so undo can be repeated.
    int restore(AnalysisTable& table, int groupColumn) const;

    bool hasSnapshot() const { return m_taken; }
    // The snapshot: the group of analysis i at index i - 1.
    const std::vector<std::string>& groups() const { return m_groups; }

private:
    std::vector<std::string> m_groups;
    bool m_taken = false;
};

} // namespace vsq::engine

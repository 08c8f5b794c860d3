/*
 * Holds a sheet's texts sparsely. Each row keeps its cells sorted by column, and each cell points
 * by offset and length into one shared text buffer. set keeps that order and the m_cells and
 * m_lastColumn counters, and get finds a cell by binary search in its row.
 */
#include "sheet_cells.h"

#include <algorithm>

namespace vsq::io {

void SheetCells::set(int row, int column, std::string_view text)
{
    // Rows or columns below 1 are ignored without error.
    if (row < 1 || column < 1)
        return;
    if (text.empty()) {
        // Removing from a row never stored does nothing. A removal shrinks no row and never lowers
        // m_lastColumn.
        if (static_cast<size_t>(row) > m_rows.size())
            return;
        auto& cells = m_rows[static_cast<size_t>(row) - 1];
        const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                         [](const Cell& c, int col) { return c.column < col; });
        if (at != cells.end() && at->column == column) {
            cells.erase(at);
            --m_cells;
        }
        return;
    }
    if (static_cast<size_t>(row) > m_rows.size())
        m_rows.resize(static_cast<size_t>(row));
    auto& cells = m_rows[static_cast<size_t>(row) - 1];
    // The offset is taken before the append, so it points at the first byte of the new text.
    const Cell cell{column, static_cast<uint32_t>(text.size()), m_text.size()};
    m_text.append(text);
    m_lastColumn = std::max(m_lastColumn, column);
    // Fast path: a column past the row's last cell is appended with no search.
    if (cells.empty() || cells.back().column < column) {
        cells.push_back(cell);
        ++m_cells;
        return;
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell& c, int col) { return c.column < col; });
    if (at != cells.end() && at->column == column) {
        *at = cell; // the old text stays in the buffer, unused
    } else {
        cells.insert(at, cell);
        ++m_cells;
    }
}

std::string_view SheetCells::get(int row, int column) const
{
    if (row < 1 || column < 1 || static_cast<size_t>(row) > m_rows.size())
        return {};
    const auto& cells = m_rows[static_cast<size_t>(row) - 1];
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell& c, int col) { return c.column < col; });
    if (at == cells.end() || at->column != column)
        return {};
    return std::string_view(m_text).substr(at->offset, at->length);
}

void SheetCells::clear()
{
    m_rows.clear();
    m_text.clear();
    m_lastColumn = 0;
    m_cells = 0;
}

} // namespace vsq::io

// The cells of one sheet held in memory: rows of (column, text) pairs in column order, the texts
// in one buffer, so that a sheet of a hundred thousand cells is a few allocations and a cell is
// found by a binary search in its row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

class SheetCells {
public:
    // Row and column 1-based; an empty text removes the cell. Cells are best added row by row,
    // each row in column order (as workbooks store them): that is an append.
    void set(int row, int column, std::string_view text);
    std::string_view get(int row, int column) const;
    int lastRow() const { return static_cast<int>(m_rows.size()); }
    int lastColumn() const { return m_lastColumn; }
    size_t cellCount() const { return m_cells; }
    size_t textBytes() const { return m_text.size(); }
    void clear();

private:
    struct Cell {
        int column;
        uint32_t length;
        size_t offset;
    };
    std::vector<std::vector<Cell>> m_rows; // index row - 1
    std::string m_text;
    int m_lastColumn = 0;
    size_t m_cells = 0;
};

} // namespace vsq::io

// A grid of text cells, row by row: the form of every small settings table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

using TextRow = std::vector<std::string>;
using TextGrid = std::vector<TextRow>;

// A grid of `rows` x `columns` empty cells.
inline TextGrid makeGrid(int rows, int columns)
{
    return TextGrid(static_cast<size_t>(rows), TextRow(static_cast<size_t>(columns)));
}

// The text of a cell; empty outside the grid or beyond a short row.
inline std::string_view gridCell(const TextGrid& grid, size_t row, size_t column)
{
    if (row >= grid.size() || column >= grid[row].size())
        return {};
    return grid[row][column];
}

// Writes a cell of an existing row, widening a short row; a row outside the grid is ignored.
inline void setGridCell(TextGrid& grid, size_t row, size_t column, std::string_view text)
{
    if (row >= grid.size())
        return;
    TextRow& cells = grid[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    cells[column] = text;
}

} // namespace vsq::engine

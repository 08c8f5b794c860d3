// A grid of text cells, row by row: the form of every small settings table.
#pragma once

#include <string>
#include <vector>

namespace vsq::engine {

using TextRow = std::vector<std::string>;
using TextGrid = std::vector<TextRow>;

// A grid of `rows` x `columns` empty cells.
inline TextGrid makeGrid(int rows, int columns)
{
    return TextGrid(static_cast<size_t>(rows), TextRow(static_cast<size_t>(columns)));
}

} // namespace vsq::engine

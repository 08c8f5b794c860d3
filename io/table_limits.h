// How large a table the readers build. A file beyond these is refused, with a message naming
// it, before its table is built: the table keeps a span for every cell of every row, and the
// computation writes some 3 kB of text per analysis, so the memory of a read follows the
// analyses and the columns, not the bytes of the file.
#pragma once

#include "engine/error.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vsq::io {

// Analyses of one table: a million computed analyses take some 4 GB.
inline constexpr long long kMaxAnalyses = 1'000'000;
// Columns of one table: as many as a spreadsheet's sheet holds.
inline constexpr long long kMaxColumns = 16'384;
// Analyses that any file may hold, and further analyses per byte of the file: a real analysis
// takes a hundred bytes or more (a name, a date, a dozen values), while two million one-cell
// lines of two bytes each would take gigabytes once computed.
inline constexpr long long kBaseAnalyses = 100'000;
inline constexpr long long kMinBytesPerAnalysis = 16;
// Cells (rows times columns) that any file may make, and further cells per byte of the file:
// real tables need far fewer (a laboratory table about 0.5 cell per byte, a computed data file
// 0.05), while a wide header over many short lines would otherwise take gigabytes for a few
// kilobytes.
inline constexpr long long kBaseCells = 20'000'000;
inline constexpr long long kCellsPerInputByte = 64;

// The error for a table of `analyses` rows and `columns` columns read from `inputBytes` bytes
// of `path`, or nothing when it is within the limits.
std::optional<engine::Error> tableTooLarge(const std::string& path, long long analyses,
                                           long long columns, size_t inputBytes);

} // namespace vsq::io

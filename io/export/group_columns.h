// What the group statistics and the extraction by group read from the table: cell numbers read
// strictly, the group of an analysis, the columns named on a list, and padding to a width.
#pragma once

#include "engine/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::io {

// The number a text holds, or none. Blanks anywhere are removed and one leading "<" dropped (a
// detection limit counts as the limit); the first "." or "," is the decimal point. What is
// left must be a whole number: an optional sign, digits with at most one decimal point, an
// optional exponent ("E-3"). An empty text, "n.d.", "1-2" or "12 mg" are none, rather than the
// 0 or the leading digits the table's own reading would give them.
std::optional<long double> readCellNumber(std::string_view text);

// The group of an analysis, 1 to `lastGroup`, from its "Groupe" cell; none for an empty cell,
// a text, a fraction or a number outside that range.
std::optional<int> groupOfCell(std::string_view cell, int lastGroup);

// The table columns of the headers named (trimmed, exact, as the table looks them up), in the
// order given; the first unknown header is the error.
engine::Result<std::vector<int>> columnsByHeader(const engine::AnalysisTable& table,
                                                 const std::vector<std::string>& headers);

// `text` followed by blanks up to `width` characters (UTF-8 characters, not bytes); a longer
// text is left whole.
std::string padRight(std::string_view text, size_t width);

} // namespace vsq::io

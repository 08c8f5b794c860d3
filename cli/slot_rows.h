// Filling a selection column's slots from --rows when the file names none, for the diagram
// verbs that draw the analyses of a selection column.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

// The slots of column `header` (1 to `count`): when the file fills none, `rows` are written
// into them in order (slot 1, 2 ...); when it fills some, they are kept and `rows` is left
// aside with a notice. `example` is the --rows example of the message ("1-40"). Returns the
// exit status: kExitOk, or kExitInput after saying why (no slot and no rows, a row beyond the
// file, no such column).
int fillSlotsFromRows(engine::Document& document, std::string_view header, int count,
                      const std::vector<int>& rows, std::string_view example, std::FILE* err);

} // namespace vsq::cli

// Lists of marked columns (".dls" files): the value choice, then the mark grid (headers, marks)
// in comma text, so that a set of columns chosen once for R or a spreadsheet is chosen again in
// one step.
#pragma once

#include "engine/result.h"
#include "value_choice.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::io {

struct ColumnList {
    ValueChoice value = ValueChoice::MgOrFirst;
    std::vector<std::string> headers; // row 0 of the mark grid
    std::vector<std::string> marks;   // row 1: "x" (or "  x") marks a column
    // The headers whose mark is "x".
    std::vector<std::string> markedHeaders() const;
};

// The file name with ".dls" appended unless its upper case already holds ".DLS".
std::filesystem::path withListExtension(const std::filesystem::path& path);
bool hasListExtension(const std::filesystem::path& path);

// Line 1 the value choice (0 to 6), line 2 the column count, line 3 the row count (2), then
// the two rows in comma text; replaced whole.
engine::Result<void> writeColumnList(const std::filesystem::path& path, const ColumnList& list);
engine::Result<ColumnList> readColumnList(const std::filesystem::path& path);

} // namespace vsq::io

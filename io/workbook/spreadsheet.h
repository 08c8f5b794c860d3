// The operations the import needs from a workbook, whoever serves them (the built-in reader of
// .xlsx, .ods and .xls, or a workbook that a spreadsheet program converted first): open a
// workbook without changing it, list its sheets, choose one, read and write its cells, close.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

class Spreadsheet {
public:
    virtual ~Spreadsheet() = default;

    // Opens the workbook on sheet `sheet` (1-based); the file itself is never written. An
    // unreadable, damaged, protected or oversized workbook is the error, in words a user can
    // act on.
    virtual engine::Result<void> open(const std::filesystem::path& path, int sheet = 1) = 0;
    // The names of the sheets, in their order in the workbook.
    virtual std::vector<std::string> sheetNames() const = 0;
    // Makes sheet `sheet` (1-based) the current one.
    virtual engine::Result<void> selectSheet(int sheet) = 0;
    // The current sheet (1-based), 0 when nothing is open.
    virtual int sheet() const = 0;
    // The text of a cell of the current sheet (row and column 1-based): a number as its value
    // with "." as decimal separator and no more digits than it holds, a date as "DD/MM/YYYY",
    // a text as written; empty for an empty cell or a cell outside the sheet.
    virtual std::string_view cell(int row, int column) const = 0;
    // Writes the text of a cell of the current sheet (in the copy held, not in the file).
    virtual void setCell(int row, int column, std::string_view text) = 0;
    // The last row and column of the current sheet that hold a cell (0 for an empty sheet).
    virtual int lastRow() const = 0;
    virtual int lastColumn() const = 0;
    // Lets the workbook go; the object can open another.
    virtual void close() = 0;
};

} // namespace vsq::io

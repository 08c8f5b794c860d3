// The workbook reader that needs no spreadsheet program: .xlsx and .ods (zipped XML, through
// libzip and pugixml) and .xls (BIFF, through FreeXL), told apart by their bytes, never by the
// file's extension. The current sheet's cells are held in memory; another sheet is read when it
// is selected.
#pragma once

#include "spreadsheet.h"

#include <cstddef>
#include <memory>

namespace vsq::io {

class BuiltInWorkbook final : public Spreadsheet {
public:
    // Limits against hostile or damaged files.
    static constexpr size_t kMaxPartBytes = size_t{256} << 20; // a zip part, uncompressed
    static constexpr size_t kMaxFileBytes = size_t{256} << 20; // the workbook file itself
    static constexpr size_t kMaxCells = 10'000'000;            // filled cells of a sheet
    static constexpr size_t kMaxCellBytes = 32767;             // a cell's text (Excel's limit)
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    BuiltInWorkbook();
    ~BuiltInWorkbook() override;
    BuiltInWorkbook(const BuiltInWorkbook&) = delete;
    BuiltInWorkbook& operator=(const BuiltInWorkbook&) = delete;

    engine::Result<void> open(const std::filesystem::path& path, int sheet = 1) override;
    std::vector<std::string> sheetNames() const override;
    engine::Result<void> selectSheet(int sheet) override;
    int sheet() const override;
    std::string_view cell(int row, int column) const override;
    void setCell(int row, int column, std::string_view text) override;
    int lastRow() const override;
    int lastColumn() const override;
    void close() override;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace vsq::io

// A workbook held in memory, sheet by sheet, for tests of what reads through the spreadsheet
// interface.
#pragma once

#include "io/workbook/sheet_cells.h"
#include "io/workbook/spreadsheet.h"

#include <string>
#include <vector>

namespace vsq::test {

// Sheets are numbered from 1 and m_current holds the current one; 0 means no sheet has been added
// yet, and then cell and the last row and column read as empty or 0.
class MemoryWorkbook final : public io::Spreadsheet {
public:
    // Adds a sheet and makes it current; rows of cells from row 1, column 1.
    MemoryWorkbook& addSheet(std::string name, const std::vector<std::vector<std::string>>& rows = {})
    {
        m_names.push_back(std::move(name));
        m_sheets.emplace_back();
        // The new sheet becomes current before its cells are written, because setCell writes into
        // the current sheet.
        m_current = static_cast<int>(m_sheets.size());
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                setCell(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        return *this;
    }

    // The path is ignored; opening only selects a sheet that was already added.
    engine::Result<void> open(const std::filesystem::path&, int sheet) override
    {
        return selectSheet(sheet);
    }
    std::vector<std::string> sheetNames() const override { return m_names; }
    engine::Result<void> selectSheet(int sheet) override
    {
        // A sheet number outside 1 to the count fails and leaves the current sheet unchanged.
        if (sheet < 1 || sheet > static_cast<int>(m_sheets.size()))
            return engine::Error::fileUnreadable("memory", "no sheet " + std::to_string(sheet));
        m_current = sheet;
        return {};
    }
    int sheet() const override { return m_current; }
    std::string_view cell(int row, int column) const override
    {
        return m_current ? current().get(row, column) : std::string_view();
    }
    void setCell(int row, int column, std::string_view text) override
    {
        // Precondition: at least one sheet has been added, so m_current is at least 1.
        m_sheets[static_cast<size_t>(m_current) - 1].set(row, column, text);
    }
    int lastRow() const override { return m_current ? current().lastRow() : 0; }
    int lastColumn() const override { return m_current ? current().lastColumn() : 0; }
    void close() override {}

private:
    const io::SheetCells& current() const { return m_sheets[static_cast<size_t>(m_current) - 1]; }
    std::vector<std::string> m_names;
    std::vector<io::SheetCells> m_sheets;
    int m_current = 0;
};

} // namespace vsq::test

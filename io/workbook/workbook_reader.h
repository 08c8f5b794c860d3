// The reader of workbooks (.xlsx, .ods, .xls, and through LibreOffice whatever it converts):
// opens the workbook, takes the sheet of the options (or the first one whose header row is
// found), and imports it.
#pragma once

#include "spreadsheet.h"

#include "io/table_reader.h"

#include <memory>

namespace vsq::io {

struct WorkbookChoice;

// Opens a workbook as the choice asks: the built-in reader, or LibreOffice's conversion into a
// private temporary folder first. Sheet 1 is current.
engine::Result<std::unique_ptr<Spreadsheet>> openWorkbook(const std::filesystem::path& path,
                                                           const WorkbookChoice& choice);

// The first sheet (1-based) holding a header row (a "Nom", "Name", "Sample" or "Mg" cell), made
// current; 0 when none.
int firstSheetWithHeader(Spreadsheet& workbook);

class WorkbookReader final : public TableReader {
public:
    // A zipped or compound-document workbook by its first bytes; by its name (".xlsx", ".xlsm",
    // ".ods", ".xls", ".xlsb", ".et") when the file is missing or empty.
    bool canRead(const std::filesystem::path& path) const override;
    // Imports the options' sheet (see WorkbookChoice); sheet 0 takes the first sheet whose header
    // row is found. The document is replaced only once the sheet's plan is made.
    engine::Result<ImportSummary> read(const std::filesystem::path& path,
                                       engine::Document& document,
                                       const ImportOptions& options) const override;
    // The first rows of the first sheet, as they are.
    engine::Result<engine::TextGrid> preview(const std::filesystem::path& path,
                                             int rows) const override;
};

} // namespace vsq::io

// The text-table reader: tab- or semicolon-separated ".txt" and ".csv" analyses.
#pragma once

#include "io/table_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

class TextTableReader final : public TableReader {
public:
    bool canRead(const std::filesystem::path& path) const override;
    // Clears the table's data cells, then fills one analysis per named line, column by
    // canonical column, converted to mg/L from the unit of the file's "#unit=" line (or the
    // options' unit when the file has none; UnknownUnit when neither gives one). The place
    // title goes into the document.
    engine::Result<ImportSummary> read(const std::filesystem::path& path,
                                       engine::Document& document,
                                       const ImportOptions& options) const override;
    engine::Result<engine::TextGrid> preview(const std::filesystem::path& path,
                                             int rows) const override;

    // The value of the first "#unit=" line: the first line that, with tabs and semicolons made
    // spaces and trimmed, begins with "#unit="; the text after its first "=", trimmed.
    static std::optional<std::string> findUnitLine(const std::vector<std::string>& lines);

    // The same import from lines already decoded to UTF-8 (`path` only names the source in
    // messages).
    static engine::Result<ImportSummary> importLines(const std::vector<std::string>& lines,
                                                     const std::string& path,
                                                     engine::Document& document,
                                                     const ImportOptions& options);

private:
    static engine::Result<ImportSummary> importViews(const std::vector<std::string_view>& lines,
                                                     const std::string& path,
                                                     engine::Document& document,
                                                     const ImportOptions& options);
};

} // namespace vsq::io

// The text-table reader: tab-, semicolon- or comma-separated tables of analyses.
#pragma once

#include "io/table_reader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
}

namespace vsq::io {

struct ImportPlan;

class TextTableReader final : public TableReader {
public:
    // A file whose first bytes are text, neither a data file (its first line, or a ".vsq"
    // name) nor a workbook nor binary; a missing or empty file by its name: ".txt", ".csv",
    // ".tsv", ".tab" in any letter case.
    bool canRead(const std::filesystem::path& path) const override;
    // Plans the import (see planViews), lets the options' review change it, then clears the
    // table's data cells and fills one analysis per named line, each source column into the
    // table column it feeds, converted into the table's unit (ions to mg/L from the header's
    // unit, else the "#unit=" line, else the options' unit: UnknownUnit when an ion column has
    // none of them). The place title goes into the document, the report into the options'.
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

    // The plan of an import: header line, name column, which column feeds what and in which
    // unit, the user's choices of the options applied; nothing is written.
    static engine::Result<ImportPlan> planViews(const std::vector<std::string_view>& lines,
                                                const std::string& path,
                                                const engine::Document& document,
                                                const ImportOptions& options,
                                                const engine::SpeciesTable& species);

private:
    static engine::Result<ImportSummary> importViews(const std::vector<std::string_view>& lines,
                                                     const std::string& path,
                                                     engine::Document& document,
                                                     const ImportOptions& options);
};

} // namespace vsq::io

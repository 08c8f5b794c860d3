// The data-file reader: ".vsq" files and the backup "~vasquels.vsq".
#pragma once

#include "io/table_reader.h"

namespace vsq::io {

class DataFileReader final : public TableReader {
public:
    // A first line holding "n,Nom,Libell(é)", or a ".vsq" name (any case) on anything but a
    // workbook: such a file is this reader's to read or to refuse with the reason.
    bool canRead(const std::filesystem::path& path) const override;
    // Section 1 into the table (the table takes the file's columns); with settings, the
    // legend table, the Piper, Schoeller, Stiff and XY settings and the label positions too.
    // A file that ends at a section border loads without error; one that ends inside a
    // section, or holds a malformed line, stops the reading with an error, and the document
    // keeps what was read.
    engine::Result<ImportSummary> read(const std::filesystem::path& path,
                                       engine::Document& document,
                                       const ImportOptions& options) const override;
    engine::Result<engine::TextGrid> preview(const std::filesystem::path& path,
                                             int rows) const override;

    // Adds the analyses of another data file behind the current ones; columns are matched by
    // name, ignoring case; "n" gets the new sequence numbers.
    static engine::Result<ImportSummary> append(const std::filesystem::path& path,
                                                engine::Document& document,
                                                engine::Feedback* feedback = nullptr);

    // Reads from lines already decoded to UTF-8 (`path` names the source in messages).
    static engine::Result<ImportSummary> readLines(const std::vector<std::string>& lines,
                                                   const std::string& path,
                                                   engine::Document& document,
                                                   const ImportOptions& options);
};

} // namespace vsq::io

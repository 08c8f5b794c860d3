// The one interface of the readers that fill the analysis table from a file.
#pragma once

#include "import_options.h"

#include "engine/result.h"
#include "engine/text_grid.h"

#include <filesystem>

namespace vsq::engine {
struct Document;
}

namespace vsq::io {

struct ImportSummary {
    int analyses = 0;   // analyses in the table after the read
    int lines = 0;      // lines of the file that were read
};

class TableReader {
public:
    virtual ~TableReader() = default;

    // A cheap test: can this reader read that file (by its name and first bytes)?
    virtual bool canRead(const std::filesystem::path& path) const = 0;
    // Reads the file into the document. On an error the document keeps what was read up to
    // the failure, and the error says where and why.
    virtual engine::Result<ImportSummary> read(const std::filesystem::path& path,
                                               engine::Document& document,
                                               const ImportOptions& options) const = 0;
    // The first `rows` rows of the file as cells, without touching any document.
    virtual engine::Result<engine::TextGrid> preview(const std::filesystem::path& path,
                                                     int rows) const = 0;
};

} // namespace vsq::io

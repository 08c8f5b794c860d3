// The data-file writer: every section of a document, Windows-1252, CR LF.
#pragma once

#include "io/text_file.h"

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::io {

// The lines of the data file of a document (UTF-8, without line ends).
std::vector<std::string> dataFileLines(const engine::Document& document);

// Writes the data file, replacing `path` only once the whole file is written (a read-only file
// only when `options` allow it).
engine::Result<void> writeDataFile(const engine::Document& document,
                                   const std::filesystem::path& path,
                                   AtomicWriteOptions options = {});

// The save-as name: ".vsq" appended unless the file's upper-case name (not its folders')
// already holds ".VSQ".
std::filesystem::path saveAsName(const std::filesystem::path& chosen);

// The save command: a table without analyses is not written (language text 177); otherwise
// the document goes to the save-as name of `chosen`, which becomes its file name. Returns the
// path written.
engine::Result<std::filesystem::path> saveDataFile(engine::Document& document,
                                                   const std::filesystem::path& chosen,
                                                   AtomicWriteOptions options = {});

} // namespace vsq::io

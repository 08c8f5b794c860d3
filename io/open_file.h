// Choosing the reader of a file that the user opens.
#pragma once

#include "table_reader.h"

namespace vsq::io {

// The text-table reader for a name whose upper-case form holds ".TXT" or ".CSV", the
// data-file reader for any other.
const TableReader& readerFor(const std::filesystem::path& path);

// True when `readerFor` gives the text-table reader.
bool isTextTable(const std::filesystem::path& path);

} // namespace vsq::io

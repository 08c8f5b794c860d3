// Choosing the reader of a file that the user opens, by what the file holds.
#pragma once

#include "table_reader.h"

namespace vsq::io {

enum class FileKind {
    DataFile,  // the program's own file: first line "n,Nom,Libellé...", or a ".vsq" name
    TextTable, // any other text: tab-, semicolon- or comma-separated analyses
    Workbook,  // an .xlsx, .ods (zipped) or .xls (compound document) workbook
    Binary,    // bytes that are no text
};

// What a file holds, as the readers' own `canRead` say: the data-file reader first, then the
// text-table reader (each looks at the file's first bytes, then its name, never its folders);
// a file neither takes is a workbook or binary by its bytes. A missing or empty file that no
// reader claims by its name is a text table, whose reader then says what is wrong.
FileKind fileKind(const std::filesystem::path& path);

// The reader of that kind of file; binary files get one that says why it cannot read them.
const TableReader& readerFor(const std::filesystem::path& path);
// The workbook reader, also for files only LibreOffice can read.
const TableReader& workbookReader();

// True when `readerFor` gives the text-table reader.
bool isTextTable(const std::filesystem::path& path);

} // namespace vsq::io

// Choosing the reader of a file by what it holds: each reader is asked whether it can read it.
#include "open_file.h"

#include "io/data_file/data_file_reader.h"
#include "io/file_head.h"
#include "io/text_table/text_table_reader.h"
#include "io/workbook/workbook_reader.h"

#include "engine/error.h"

#include <string>
#include <utility>

namespace vsq::io {

namespace {

// Says why a file cannot be read as a table.
class RefusingReader final : public TableReader {
public:
    explicit RefusingReader(std::string reason) : m_reason(std::move(reason)) {}
    bool canRead(const std::filesystem::path&) const override { return false; }
    engine::Result<ImportSummary> read(const std::filesystem::path& path, engine::Document&,
                                       const ImportOptions&) const override
    {
        return engine::Error::notATable(path.string(), m_reason);
    }
    engine::Result<engine::TextGrid> preview(const std::filesystem::path& path, int) const override
    {
        return engine::Error::notATable(path.string(), m_reason);
    }

private:
    std::string m_reason;
};

const DataFileReader& dataFileReader()
{
    static const DataFileReader reader;
    return reader;
}

const TextTableReader& textTableReader()
{
    static const TextTableReader reader;
    return reader;
}

} // namespace

const TableReader& workbookReader()
{
    static const WorkbookReader reader;
    return reader;
}

FileKind fileKind(const std::filesystem::path& path)
{
    // The data-file reader first: a data file is also a comma-separated text.
    if (dataFileReader().canRead(path))
        return FileKind::DataFile;
    if (textTableReader().canRead(path))
        return FileKind::TextTable;
    const FileHead head = FileHead::of(path);
    if (head.isWorkbook())
        return FileKind::Workbook;
    if (head.isBinary())
        return FileKind::Binary;
    // Missing or empty under another name: the text-table reader says what is wrong with it.
    return FileKind::TextTable;
}

const TableReader& readerFor(const std::filesystem::path& path)
{
    static const RefusingReader binary(
        "ce fichier n'est pas un texte (caractères de contrôle en nombre) : ni fichier de "
        "données ni tableau texte");
    switch (fileKind(path)) {
    case FileKind::DataFile:
        return dataFileReader();
    case FileKind::TextTable:
        return textTableReader();
    case FileKind::Workbook:
        return workbookReader();
    case FileKind::Binary:
        return binary;
    }
    return textTableReader();
}

bool isTextTable(const std::filesystem::path& path)
{
    return fileKind(path) == FileKind::TextTable;
}

} // namespace vsq::io

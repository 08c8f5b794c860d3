// Choosing the reader of a file by what it holds.
#include "open_file.h"

#include "codepage/code_page.h"
#include "data_file/data_file_reader.h"
#include "text_table/text_table_reader.h"

#include "engine/error.h"
#include "engine/text_util.h"

#include <fstream>

namespace vsq::io {

namespace {

// Enough of a file to see its kind: the data file's first line is short.
constexpr std::streamsize kSniffBytes = 4096;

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

} // namespace

FileKind fileKind(const std::filesystem::path& path)
{
    std::string head(static_cast<size_t>(kSniffBytes), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), kSniffBytes);
    head.resize(static_cast<size_t>(in ? kSniffBytes : in.gcount()));
    const std::string extension = engine::toUpper(path.extension().string());
    if (head.empty()) // missing, unreadable or empty: the reader of its name says why
        return extension == ".VSQ" ? FileKind::DataFile : FileKind::TextTable;
    if (head.compare(0, 4, "PK\x03\x04") == 0 || head.compare(0, 4, "\xD0\xCF\x11\xE0") == 0)
        return FileKind::Workbook;
    // Decoded as the readers decode it (UTF-16 too), its control characters counted.
    size_t controls = 0;
    const std::string text = decodeText(head, nullptr, &controls);
    const std::string_view firstLine = std::string_view(text).substr(0, text.find_first_of("\r\n"));
    if (engine::contains(firstLine, "n,Nom,Libell"))
        return FileKind::DataFile;
    if (extension == ".VSQ")
        return FileKind::DataFile; // the data-file reader says what is wrong with it
    // A stray NUL byte is read as a space; a file full of control characters is no text.
    if (controls > 8 && controls * 32 > text.size())
        return FileKind::Binary;
    return FileKind::TextTable;
}

const TableReader& readerFor(const std::filesystem::path& path)
{
    static const TextTableReader text;
    static const DataFileReader data;
    static const RefusingReader workbook(
        "c'est un classeur (.xlsx, .ods ou .xls) : l'enregistrer en texte (tabulations) ou en "
        ".csv pour l'importer");
    static const RefusingReader binary(
        "ce fichier n'est pas un texte (caractères de contrôle en nombre) : ni fichier de "
        "données ni tableau texte");
    switch (fileKind(path)) {
    case FileKind::DataFile:
        return data;
    case FileKind::TextTable:
        return text;
    case FileKind::Workbook:
        return workbook;
    case FileKind::Binary:
        return binary;
    }
    return text;
}

bool isTextTable(const std::filesystem::path& path)
{
    return fileKind(path) == FileKind::TextTable;
}

} // namespace vsq::io

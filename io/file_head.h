// The first bytes of a file, as the readers look at them to say whether they can read it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

class FileHead {
public:
    // The first 4096 bytes of the file (fewer for a shorter file, none for a missing or
    // unreadable one), decoded as the readers decode them (UTF-16 and UTF-8 recognised, else
    // Windows-1252).
    static FileHead of(const std::filesystem::path& path);

    // Nothing to look at: a missing, unreadable or empty file. Only its name can then tell.
    bool isEmpty() const { return m_bytes.empty(); }
    // A zipped (.xlsx, .ods) or compound-document (.xls) workbook, by its signature.
    bool isWorkbook() const;
    // The first line starts the data file's header ("n,Nom,Libellé...").
    bool hasDataFileMark() const;
    // Bytes that are no text: more than 8 control characters, and more than one in 32
    // characters. A stray NUL byte in a text is read as a space and does not count as binary.
    bool isBinary() const;

private:
    std::string m_bytes;
    std::string m_text;    // decoded to UTF-8
    size_t m_controls = 0; // control characters met while decoding
};

// The upper-case extension of the file's own name (".VSQ"); its folders never count.
std::string upperExtension(const std::filesystem::path& path);

} // namespace vsq::io

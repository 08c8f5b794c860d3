// The first bytes of a file and what they say about it.
#include "file_head.h"

#include "io/codepage/code_page.h"

#include "engine/text_util.h"

#include <fstream>

namespace vsq::io {

namespace {

// Enough of a file to see its kind: the data file's first line is short.
constexpr std::streamsize kHeadBytes = 4096;

// The start of the data file's first line; the accented letter after it is left out, so that
// a header whose "é" was mangled is still taken for a data file (whose reader then says what is
// wrong with it).
constexpr std::string_view kDataFileStart = "n,Nom,Libell";

} // namespace

FileHead FileHead::of(const std::filesystem::path& path)
{
    FileHead head;
    head.m_bytes.assign(static_cast<size_t>(kHeadBytes), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(head.m_bytes.data(), kHeadBytes);
    head.m_bytes.resize(static_cast<size_t>(in ? kHeadBytes : in.gcount()));
    if (!head.m_bytes.empty())
        head.m_text = decodeText(head.m_bytes, nullptr, &head.m_controls);
    return head;
}

bool FileHead::isWorkbook() const
{
    return m_bytes.compare(0, 4, "PK\x03\x04") == 0 ||
           m_bytes.compare(0, 4, "\xD0\xCF\x11\xE0") == 0;
}

bool FileHead::hasDataFileMark() const
{
    const std::string_view text = m_text;
    return engine::contains(text.substr(0, text.find_first_of("\r\n")), kDataFileStart);
}

bool FileHead::isBinary() const
{
    return m_controls > 8 && m_controls * 32 > m_text.size();
}

std::string upperExtension(const std::filesystem::path& path)
{
    return engine::toUpper(path.extension().string());
}

} // namespace vsq::io

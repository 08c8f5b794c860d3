// Whole-file reading and writing, and line splitting.
#include "text_file.h"

#include "codepage/code_page.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace vsq::io {

using engine::Error;
using engine::Result;

Result<std::string> readFileBytes(const std::filesystem::path& path)
{
    const std::string name = path.string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Error::fileMissing(name, "Le fichier <" + name + "> n'existe pas");
    if (std::filesystem::is_directory(path, ec))
        return Error::fileUnreadable(name, "c'est un répertoire");
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return Error::fileUnreadable(name, std::strerror(errno));
    // Read straight into a string of the file's size (a growing string would copy a large file
    // a dozen times); what a file that grows meanwhile adds comes after.
    std::string bytes;
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.resize(static_cast<size_t>(info.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return Error::fileUnreadable(name, "erreur de lecture");
    return bytes;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(text.substr(start));
    return lines;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : m_path(path.string())
{
    // The temporary file lies beside the target, so the final rename stays on one file system.
    m_temporary = m_path + ".tmp-XXXXXX";
    m_fd = mkstemp(m_temporary.data());
    if (m_fd < 0) {
        m_failure = std::strerror(errno);
        m_temporary.clear();
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void AtomicFileWriter::fail(const std::string& reason)
{
    if (m_failure.empty())
        m_failure = reason;
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (!m_failure.empty())
        return;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(m_fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(std::strerror(errno));
            return;
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
}

Result<void> AtomicFileWriter::commit()
{
    if (m_failure.empty() && ::fsync(m_fd) != 0)
        fail(std::strerror(errno));
    if (m_fd >= 0 && ::close(m_fd) != 0)
        fail(std::strerror(errno));
    m_fd = -1;
    if (!m_failure.empty())
        return Error::fileUnwritable(m_path, m_failure);
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(m_temporary.c_str(), 0666 & ~mask);
    if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return Error::fileUnwritable(m_path, std::strerror(errno));
    m_temporary.clear(); // renamed: nothing left to remove
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    AtomicFileWriter writer(path);
    writer.write(bytes);
    return writer.commit();
}

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path)
{
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    const std::string text = decodeOwnedText(std::move(*bytes));
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    return lines;
}

Result<void> writeTextLines(const std::filesystem::path& path,
                            const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return writeFileAtomically(path, toWindows1252(text));
}

} // namespace vsq::io

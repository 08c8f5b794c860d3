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
    std::string bytes;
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

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const std::string name = path.string();
    // The temporary file lies beside the target, so the final rename stays on one file system.
    std::string temporary = name + ".tmp-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Error::fileUnwritable(name, std::strerror(errno));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return Error::fileUnwritable(name, reason);
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return Error::fileUnwritable(name, reason);
    }
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.c_str(), 0666 & ~mask);
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return Error::fileUnwritable(name, reason);
    }
    return {};
}

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path)
{
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    const std::string text = decodeText(*bytes);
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

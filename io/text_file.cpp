// Whole-file reading and writing, line splitting, and safe replacement of a file.
#include "text_file.h"

#include "codepage/code_page.h"
#include "temporary_files.h"

#include <cassert>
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
        return Error::fileMissing(name);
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

namespace {

// Where writing `path` lands: the path itself, or the file its chain of symbolic links leads to,
// each link read relative to its own directory. Empty, with the reason, when the chain loops.
struct LinkEnd {
    std::string file;
    std::string failure;
};

LinkEnd followLinks(const std::string& path)
{
    constexpr int kMostLinks = 40; // as the kernel allows before ELOOP
    std::filesystem::path current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {current.string(), {}};
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec)
            return {{}, ec.message()};
        // Not made lexically normal: "dir/../x" differs from "x" when dir is itself a link.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return {{}, std::strerror(ELOOP)};
}

// Read-only for this user: no write permission for them. Root may write anything, so for root a
// file that nobody may write counts as read-only too, as it does for editors.
bool isReadOnly(const std::string& file, const struct stat& info)
{
    if ((info.st_mode & 0222) == 0)
        return true;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

mode_t newFileMode()
{
    // umask() can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path, AtomicWriteOptions options)
    : m_path(path.string())
{
    LinkEnd end = followLinks(m_path);
    if (end.file.empty()) {
        m_error = Error::fileUnwritable(m_path, end.failure);
        return;
    }
    m_target = std::move(end.file);
    const bool throughLink = m_target != m_path;

    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0) {
        // rename() would put a regular file in the place of a directory, device or pipe, or
        // fail only once every byte is written.
        if (!S_ISREG(info.st_mode)) {
            m_error = Error::fileUnwritable(m_path, S_ISDIR(info.st_mode)
                                                        ? "c'est un répertoire"
                                                        : "ce n'est pas un fichier ordinaire");
            return;
        }
        if (!options.replaceReadOnly && isReadOnly(m_target, info)) {
            m_error = Error::readOnlyTarget(m_path);
            return;
        }
        m_mode = info.st_mode & 0777;
    } else {
        m_mode = newFileMode();
    }

    // The temporary file lies beside the file replaced, so the final rename stays on one file
    // system and in one directory. It is registered before any signal can end the program.
    std::string temporary = m_target + ".tmp-XXXXXX";
    int created = 0;
    {
        const SignalsHeld held;
        m_fd = ::mkstemp(temporary.data());
        created = errno;
        if (m_fd >= 0) {
            m_temporary = std::move(temporary);
            std::error_code ec;
            const std::filesystem::path absolute = std::filesystem::absolute(m_temporary, ec);
            m_slot = registerTemporary(ec ? m_temporary : absolute.string());
        }
    }
    if (m_fd >= 0)
        return;
    if (throughLink && (created == ENOENT || created == ENOTDIR)) {
        const std::string directory = std::filesystem::path(m_target).parent_path().string();
        m_error = Error::fileUnwritable(m_path, "c'est un lien symbolique vers <" + m_target +
                                                    ">, dont le répertoire <" + directory +
                                                    "> n'existe pas");
    } else {
        m_error = Error::fileUnwritable(m_path, std::strerror(created));
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Removed before it leaves the registry: a signal in between finds nothing left to remove.
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
    forgetTemporary(m_slot);
    m_slot = -1;
}

void AtomicFileWriter::fail(const std::string& reason)
{
    if (!m_error)
        m_error = Error::fileUnwritable(m_path, reason);
    // Nothing more will be written: a large partial file gives its room back at once.
    discard();
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (m_error)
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

Result<void> AtomicFileWriter::ready()
{
    if (m_ready || m_error)
        return m_error ? Result<void>(*m_error) : Result<void>();
    assert(m_fd >= 0 && "ready() before commit()");
    // mkstemp() creates the file readable by its owner only: it takes the bits of the file it
    // replaces, before the flush so that they reach the disk with the bytes.
    if (!m_error && ::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0)
        fail(std::strerror(errno));
    if (!m_error && ::fsync(m_fd) != 0)
        fail(std::strerror(errno));
    if (!m_error) {
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            fail(std::strerror(errno));
    }
    if (m_error)
        return *m_error;
    m_ready = true;
    return {};
}

Result<void> AtomicFileWriter::commit()
{
    assert((m_fd >= 0 || m_ready || m_error) && "commit() once per writer");
    if (!m_ready && !m_error)
        (void)ready();
    if (!m_error && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        fail(std::strerror(errno));
    if (m_error)
        return *m_error;
    m_temporary.clear(); // renamed: nothing left to remove
    m_ready = false;
    forgetTemporary(m_slot);
    m_slot = -1;
    return {};
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 AtomicWriteOptions options)
{
    AtomicFileWriter writer(path, options);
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

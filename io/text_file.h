// Whole-file reading and writing, line splitting, and safe replacement of a file.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

// The bytes of a file; FileMissing or FileUnreadable with the path in the message.
engine::Result<std::string> readFileBytes(const std::filesystem::path& path);

// The lines of a text, ended by CR LF, LF or a lone CR; the last line may lack its end.
std::vector<std::string_view> splitLines(std::string_view text);

// How a file is replaced.
struct AtomicWriteOptions {
    // Replace a file that the user has no write permission for; false: refuse it, leaving it as
    // it is (ReadOnlyTarget).
    bool replaceReadOnly = false;
};

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`: a failure
// half-way leaves the previous file as it was. See AtomicFileWriter.
engine::Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                         AtomicWriteOptions options = {});

// The same in pieces: bytes go to a temporary file beside the target, which replaces the
// target only on commit(); on any failure, without a commit, or when SIGINT, SIGTERM or SIGHUP
// ends the program (see removeTemporariesOnSignals()), the temporary file is removed.
// The file written keeps the permission bits of the file it replaces (0666 less the umask for a
// new file). A symbolic link is written through: the file it leads to is replaced and the link
// stays. A directory or other special file is refused, and so is a read-only file unless
// `options` allow it.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path, AtomicWriteOptions options = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes; after a failure further writes do nothing and commit() reports it.
    void write(std::string_view bytes);
    // Sets the permission bits and flushes to disk, without touching the target yet: a writer
    // of several files readies them all before it commits any, so that a failure in one leaves
    // every target as it was. The first failure since construction otherwise.
    engine::Result<void> ready();
    // Readies the file when ready() was not called, then renames the temporary file over the
    // target; the first failure since construction otherwise.
    engine::Result<void> commit();

private:
    void fail(const std::string& reason);
    void discard();

    std::string m_path;      // as given, for messages
    std::string m_target;    // the file replaced: m_path, or where its symbolic links lead
    std::string m_temporary; // empty once renamed or removed
    int m_fd = -1;
    int m_slot = -1;                      // in the registry of temporary files
    unsigned m_mode = 0;                  // permission bits of the file written
    bool m_ready = false;                 // flushed and closed: only the rename is left
    std::optional<engine::Error> m_error; // the first failure
};

// A text file read as Windows-1252 or UTF-8 (detected), split into UTF-8 lines.
engine::Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

// Lines written in Windows-1252, each ended by CR LF, replacing the file safely.
engine::Result<void> writeTextLines(const std::filesystem::path& path,
                                    const std::vector<std::string>& lines);

} // namespace vsq::io

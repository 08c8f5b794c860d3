// Whole-file reading and writing, line splitting, and safe replacement of a file.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

// The bytes of a file; FileMissing or FileUnreadable with the path in the message.
engine::Result<std::string> readFileBytes(const std::filesystem::path& path);

// The lines of a text, ended by CR LF, LF or a lone CR; the last line may lack its end.
std::vector<std::string_view> splitLines(std::string_view text);

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`: a failure
// half-way leaves the previous file as it was.
engine::Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same in pieces: bytes go to a temporary file beside the target, which replaces the
// target only on commit(); without a commit the temporary file is removed.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes; after a failure further writes do nothing and commit() reports it.
    void write(std::string_view bytes);
    // Flushes to disk and renames the temporary file over the target.
    engine::Result<void> commit();

private:
    void fail(const std::string& reason);

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    std::string m_failure; // the first failure, empty while all is well
};

// A text file read as Windows-1252 or UTF-8 (detected), split into UTF-8 lines.
engine::Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

// Lines written in Windows-1252, each ended by CR LF, replacing the file safely.
engine::Result<void> writeTextLines(const std::filesystem::path& path,
                                    const std::vector<std::string>& lines);

} // namespace vsq::io

// The recent-files list "~vasquels.~rvr": the last five files read, most recent first.
#pragma once

#include "engine/result.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

inline constexpr std::string_view kRecentFilesName = "~vasquels.~rvr";

// Five entries in memory, one full path per line in the file (Windows-1252, CR LF; UTF-8
// recognised, and written when a path needs it).
class RecentFiles {
public:
    static constexpr int kCount = 5;
    static constexpr int kMenuLimit = 100; // characters of a menu caption

    explicit RecentFiles(std::filesystem::path file);

    // Reads the file: lines in order, a line equal to an entry already taken skipped, an empty
    // line or the end of the file giving an empty entry, until five entries are taken. The
    // file is then rewritten with the five entries, one per line (empty ones as empty lines).
    // A missing file gives five empty entries and is not created. The entries are taken even
    // when the rewrite fails; that failure is returned.
    engine::Result<void> load();

    // Puts `path` first. Nothing happens when the file exists and holds the path on one of its
    // lines, or when entry 1 is the path. Otherwise the path leaves the place it may hold among
    // the entries, the others move down (the fifth drops out when the path was not there), and
    // the file is rewritten with the entries whose files exist, in order.
    engine::Result<void> add(const std::string& path);

    // Entry k, 1 to 5; empty when there is none or k is outside.
    std::string entry(int k) const;
    const std::array<std::string, kCount>& entries() const { return m_entries; }

    // The caption of a path: empty when its file does not exist; longer than `limit`
    // characters, its first three characters, ".../" and its file name; else the path itself.
    static std::string shortened(std::string_view path, int limit);

private:
    engine::Result<void> write(bool existingOnly) const;

    std::filesystem::path m_file;
    std::array<std::string, kCount> m_entries;
};

} // namespace vsq::io

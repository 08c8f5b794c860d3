// The recent-files list: reading with duplicates skipped, adding, captions.
#include "io/settings/recent_files.h"

#include "io/settings/parameter_file.h"
#include "io/text_file.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace vsq::io {

using engine::Result;

namespace {

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t characterCount(std::string_view utf8)
{
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !isContinuationByte(c); }));
}

// The bytes of the first `count` characters of a UTF-8 text.
std::string_view firstCharacters(std::string_view utf8, size_t count)
{
    size_t end = 0;
    for (size_t taken = 0; end < utf8.size() && taken < count; ++taken) {
        ++end;
        while (end < utf8.size() && isContinuationByte(utf8[end]))
            ++end;
    }
    return utf8.substr(0, end);
}

} // namespace

RecentFiles::RecentFiles(std::filesystem::path file) : m_file(std::move(file)) {}

Result<void> RecentFiles::load()
{
    // The entries are emptied first, so a missing or unreadable file leaves five empty entries.
    m_entries = {};
    auto lines = readTextLines(m_file);
    if (!lines) {
        // A missing file returns here, before write(), so load() does not create it.
        if (lines.error().cause == engine::ErrorCause::FileMissing)
            return {};
        return lines.error();
    }
    size_t next = 0;
    // Each pass fills entry k from the next line that is empty or not among entries 0 to k-1. For
    // the lines "a", "a", "b", entry 1 is "a", the second "a" is skipped and entry 2 is "b";
    // entries 3 to 5 stay empty once the lines run out.
    for (int k = 0; k < kCount; ++k) {
        // Skips the lines that repeat a path already taken; empty entries are no paths.
        while (next < lines->size()) {
            const std::string& line = (*lines)[next];
            if (line.empty() ||
                std::find(m_entries.begin(), m_entries.begin() + k, line) == m_entries.begin() + k)
                break;
            ++next;
        }
        if (next < lines->size())
            m_entries[static_cast<size_t>(k)] = (*lines)[next++];
    }
    // With existingOnly false, empty entries and entries for missing files are written too, which
    // gives five lines.
    return write(false);
}

Result<void> RecentFiles::add(const std::string& path)
{
    if (m_entries.front() == path)
        return {};
    // The file is read again, and the path found on any of its lines leaves everything unchanged,
    // not only when it is first.
    if (auto lines = readTextLines(m_file);
        lines && std::find(lines->begin(), lines->end(), path) != lines->end())
        return {};
    // A path already among the entries moves up rather than being listed twice.
    auto end = std::find(m_entries.begin(), m_entries.end(), path);
    // When the path is not among the entries, the range stops before the last entry, so the fifth
    // entry is overwritten and drops out.
    if (end == m_entries.end())
        --end;
    // For entries A B C D E and path C, entries A and B shift into places 2 and 3, giving A A B D
    // E, and the next line makes it C A B D E.
    std::move_backward(m_entries.begin(), end, end + 1);
    m_entries.front() = path;
    return write(true);
}

Result<void> RecentFiles::write(bool existingOnly) const
{
    std::string text;
    for (const std::string& path : m_entries) {
        // fileExists() rejects an empty path, so this also leaves out empty entries.
        if (existingOnly && !fileExists(path))
            continue;
        text += path;
        text += "\r\n";
    }
    return writeFileAtomically(m_file, settingsFileBytes(text, Encoding::Windows1252));
}

std::string RecentFiles::entry(int k) const
{
    // k counts from 1, while the array index counts from 0.
    if (k < 1 || k > kCount)
        return {};
    return m_entries[static_cast<size_t>(k - 1)];
}

std::string RecentFiles::shortened(std::string_view path, int limit)
{
    const std::string text(path);
    if (!fileExists(text))
        return {};
    // A negative limit never shortens. Characters are counted, not bytes, so an accented letter
    // counts once.
    if (limit < 0 || characterCount(text) <= static_cast<size_t>(limit))
        return text;
    // A path longer than the limit keeps its first three characters, for example
    // "/home/u/…/data.txt" becomes "/ho.../data.txt".
    std::string caption(firstCharacters(text, 3));
    caption += ".../";
    caption += std::filesystem::path(text).filename().string();
    return caption;
}

} // namespace vsq::io

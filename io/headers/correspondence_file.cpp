// The correspondence file: user aliases of the canonical columns.
#include "correspondence_file.h"

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include "engine/text_util.h"

#include <system_error>

namespace vsq::io {

CorrespondenceFile::CorrespondenceFile(const std::vector<std::string>& lines)
{
    for (const std::string& raw : lines) {
        const std::string_view line = engine::trimmed(raw);
        if (line.empty() || line.front() == '\'')
            continue; // empty lines and comments
        Line entry;
        size_t start = 0;
        while (start <= line.size()) {
            size_t comma = line.find(',', start);
            if (comma == std::string_view::npos)
                comma = line.size();
            // Empty fields are dropped: several commas in a row count as one.
            const std::string_view field = engine::trimmed(line.substr(start, comma - start));
            if (!field.empty()) {
                if (entry.upperFields.empty())
                    entry.canonical = std::string(field);
                entry.upperFields.push_back(engine::toUpper(field));
            }
            start = comma + 1;
        }
        if (!entry.upperFields.empty())
            m_lines.push_back(std::move(entry));
    }
}

engine::Result<CorrespondenceFile> CorrespondenceFile::load(const std::filesystem::path& path)
{
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return CorrespondenceFile(); // the file is optional
    auto lines = readTextLines(path);
    if (!lines) {
        if (lines.error().cause == engine::ErrorCause::FileMissing)
            return CorrespondenceFile();
        return lines.error();
    }
    return CorrespondenceFile(*lines);
}

engine::Result<void> CorrespondenceFile::appendAliases(const std::filesystem::path& path,
                                                       const std::vector<Alias>& pairs)
{
    std::string bytes;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        auto read = readFileBytes(path);
        if (!read)
            return read.error();
        bytes = std::move(*read);
    }
    const Encoding encoding = detectEncoding(bytes);
    const std::string text = decodeText(bytes);
    // A UTF-16 file cannot take UTF-8 lines at its end: it becomes UTF-8 as a whole.
    if (encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian)
        bytes = text;
    std::vector<std::string> known;
    for (std::string_view line : splitLines(text))
        known.emplace_back(line);

    std::string added;
    for (const auto& [canonicalText, headerText] : pairs) {
        const std::string canonical = engine::trim(canonicalText);
        const std::string header = engine::trim(headerText);
        if (canonical.empty() || header.empty() || header.find(',') != std::string::npos)
            continue;
        const std::string line = canonical + "," + header;
        // A character outside the code page would come back as "?" and never match again.
        if (encoding == Encoding::Windows1252 && fromWindows1252(toWindows1252(line)) != line)
            continue;
        // Checked against the file as it grows, so that a repeated pair is written once.
        if (!CorrespondenceFile(known).canonicalFor(engine::toUpper(header)).empty())
            continue;
        known.push_back(line);
        added += line + "\r\n";
    }
    if (added.empty())
        return {}; // nothing new: the file is not touched
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n"; // the last line had no end
    bytes += encoding == Encoding::Windows1252 ? toWindows1252(added) : added;
    return writeFileAtomically(path, bytes);
}

bool CorrespondenceFile::isAlias(std::string_view canonical, std::string_view header) const
{
    const std::string upperHeader = engine::toUpper(engine::trimmed(header));
    for (const Line& line : m_lines) {
        if (line.canonical != canonical)
            continue;
        for (size_t i = 1; i < line.upperFields.size(); ++i)
            if (line.upperFields[i] == upperHeader)
                return true;
    }
    return false;
}

std::string CorrespondenceFile::canonicalFor(std::string_view upperField) const
{
    for (const Line& line : m_lines)
        for (const std::string& field : line.upperFields)
            if (field == upperField)
                return line.canonical;
    return {};
}

} // namespace vsq::io

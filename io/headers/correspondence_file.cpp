// The correspondence file: user aliases of the canonical columns.
#include "correspondence_file.h"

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

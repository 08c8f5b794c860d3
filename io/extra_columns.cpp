// Reading the extra columns file.
#include "extra_columns.h"

#include "text_file.h"

#include "engine/text_util.h"

namespace vsq::io {

// Lines are trimmed before the test, so an indented "'" line is skipped too. Names keep their file
// order, and duplicates are kept.
std::vector<std::string> parseExtraColumns(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        std::string name = engine::trim(line);
        if (name.empty() || name.front() == '\'')
            continue;
        names.push_back(std::move(name));
    }
    return names;
}

engine::Result<std::vector<std::string>> readExtraColumns(const std::filesystem::path& path)
{
    std::error_code ec;
    // A missing file is no error. With the error_code overload, a failing existence check returns
    // false, so it also gives an empty list rather than an exception.
    if (!std::filesystem::exists(path, ec))
        return std::vector<std::string>{};
    auto lines = readTextLines(path);
    if (!lines)
        return lines.error();
    return parseExtraColumns(*lines);
}

} // namespace vsq::io

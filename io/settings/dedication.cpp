// The dedication file: shown only when its first line carries the mark.
#include "io/settings/dedication.h"

#include "io/text_file.h"

#include <algorithm>
#include <string_view>

namespace vsq::io {

namespace {

// True when the first "di" of the line begins at its third character (not byte: an accented
// letter in front is one character).
bool carriesTheMark(std::string_view line)
{
    const size_t at = line.find("di");
    if (at == std::string_view::npos)
        return false;
    const std::string_view before = line.substr(0, at);
    const auto characters =
        std::count_if(before.begin(), before.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return characters == 2;
}

} // namespace

std::optional<std::string> readDedication(const std::filesystem::path& programDirectory)
{
    auto lines = readTextLines(programDirectory / kDedicationFileName);
    if (!lines || lines->empty() || !carriesTheMark(lines->front()))
        return std::nullopt;
    std::string text;
    const size_t count = std::min<size_t>(lines->size(), 3);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += '\n';
        text += (*lines)[i];
    }
    return text;
}

} // namespace vsq::io

// The input of a fuzz target as a reader sees a file: decoded from its code page, split into
// lines.
#pragma once

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::fuzz {

inline std::vector<std::string> decodedLines(const std::uint8_t* data, size_t size)
{
    std::string text = io::decodeOwnedText(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    for (std::string_view line : io::splitLines(text))
        lines.emplace_back(line);
    return lines;
}

} // namespace vsq::fuzz

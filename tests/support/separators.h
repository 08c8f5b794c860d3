// The two decimal separators every test runs with, and the helpers that go with them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vsq::test {

inline constexpr char kSeparators[] = {'.', ','};

// Names the cases of a suite instantiated over kSeparators: "Dot", "Comma".
inline std::string separatorName(const ::testing::TestParamInfo<char>& info)
{
    return info.param == '.' ? "Dot" : "Comma";
}

// Every "#" of a text stands for the separator under test.
inline std::string withSeparator(std::string_view text, char separator)
{
    std::string out(text);
    for (char& c : out)
        if (c == '#')
            c = separator;
    return out;
}

} // namespace vsq::test

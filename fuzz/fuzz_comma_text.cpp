// Fuzz target: comma text, line by line. The items of a line written back as comma text split
// into the same items (a line end inside an item written as a space), and splitting into a vector
// that held another line's items gives the same items as splitting into a fresh one.
#include "fuzz_support.h"

#include "engine/comma_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text.append("[").append(item).append("]");
    return text;
}

// The items as writing keeps them: a line end inside an item becomes a space.
std::vector<std::string> withoutLineEnds(std::vector<std::string> items)
{
    for (std::string& item : items)
        for (char& c : item)
            if (c == '\r' || c == '\n')
                c = ' ';
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> reused; // as the data-file reader splits every line into one vector
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;

        const std::vector<std::string> items = engine::splitCommaText(line);
        engine::splitCommaText(line, reused);
        fuzz::require(reused == items, "splitting into a used vector gives the same items",
                      joined(items) + " against " + joined(reused));

        const std::string written = engine::joinCommaText(items);
        const std::vector<std::string> again = engine::splitCommaText(written);
        fuzz::require(again == withoutLineEnds(items), "written items split into the same items",
                      joined(items) + " written " + written + " split " + joined(again));

        std::string appended = "x";
        engine::appendCommaText(appended, items);
        fuzz::require(appended == "x" + written, "appending writes what joining writes", written);
    }
    return 0;
}

// Fuzz target: the extra-columns file, from its lines and from the file on disk.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/extra_columns.h"

#include "engine/text_util.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    static const fuzz::ScratchDirectory directory("extra_columns");
    const std::vector<std::string> names = io::parseExtraColumns(fuzz::decodedLines(data, size));
    for (const std::string& name : names)
        fuzz::require(!name.empty() && name == engine::trim(name) && name.front() != '\'',
                      "a column name is trimmed, not empty and no comment", name);

    const auto path = directory.write(io::kExtraColumnsFile,
                                      std::string_view(reinterpret_cast<const char*>(data), size));
    const auto read = io::readExtraColumns(path);
    // A text file holding NUL bytes may be refused or cut by the file reading.
    const bool text = std::string_view(reinterpret_cast<const char*>(data), size).find('\0') ==
                      std::string_view::npos;
    if (read && text)
        fuzz::require(*read == names, "the file gives the names of its lines");
    return 0;
}

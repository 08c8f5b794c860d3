// Fuzz target: the correspondence file. The input is read as the file's lines and every field
// looked up; then, as the file on disk, it receives aliases taken from its own lines, and reads
// back with each of them.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/headers/correspondence_file.h"

#include "engine/text_util.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vsq;

// The pairs that the import preview saves at once: one per column of a file.
constexpr size_t kMaxPairs = 64;
constexpr std::array<const char*, 6> kCanonical = {"Ca", "HCO3", "T°C", "c25°C", "Nom", "SiO2"};

bool isPrintableAscii(std::string_view text)
{
    for (const char c : text)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const fuzz::ScratchDirectory directory("correspondence_file");
    const std::vector<std::string> lines = fuzz::decodedLines(data, size);
    const io::CorrespondenceFile file(lines);
    for (const std::string& line : lines) {
        (void)file.canonicalFor(engine::toUpper(engine::trimmed(line)));
        for (const char* canonical : kCanonical)
            (void)file.isAlias(canonical, line);
    }

    std::vector<io::CorrespondenceFile::Alias> pairs;
    for (size_t i = 0; i < lines.size() && pairs.size() < kMaxPairs; ++i)
        pairs.emplace_back(kCanonical[i % kCanonical.size()], lines[i]);
    const auto path = directory.write(io::CorrespondenceFile::kFileName,
                                      std::string_view(reinterpret_cast<const char*>(data), size));
    // A file refused by the reading (an error like any other) is left as it is.
    if (!io::CorrespondenceFile::appendAliases(path, pairs))
        return 0;
    const auto loaded = io::CorrespondenceFile::load(path);
    if (!loaded)
        return 0;
    // A file holding NUL bytes may be cut by the file reading: only plain texts are compared.
    if (std::string_view(reinterpret_cast<const char*>(data), size).find('\0') !=
        std::string_view::npos)
        return 0;
    for (const auto& [canonical, header] : pairs) {
        const std::string trimmed = engine::trim(header);
        if (trimmed.empty() || trimmed.find(',') != std::string::npos || trimmed.front() == '\'' ||
            !isPrintableAscii(trimmed))
            continue;
        // The alias was written, or an earlier line of the file already names the header.
        fuzz::require(!loaded->canonicalFor(engine::toUpper(trimmed)).empty(),
                      "a saved header is known to the file", trimmed);
    }
    return 0;
}

// The correspondence file "Vasquels_correspondance.txt": user aliases of the canonical columns.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

class CorrespondenceFile {
public:
    static constexpr const char* kFileName = "Vasquels_correspondance.txt";

    CorrespondenceFile() = default;
    // From the file's lines (UTF-8): each a comma-separated list, canonical name first, then
    // aliases; empty lines and lines beginning with "'" are skipped; fields trimmed, several
    // commas in a row count as one.
    explicit CorrespondenceFile(const std::vector<std::string>& lines);
    // Reads the file; a missing file gives an empty correspondence (it is optional).
    static engine::Result<CorrespondenceFile> load(const std::filesystem::path& path);

    // True when a line has `canonical` as its first field (exact) and the trimmed, upper-cased
    // header equals one of its other fields in upper case.
    bool isAlias(std::string_view canonical, std::string_view header) const;
    // The first field of the first line any of whose fields, in upper case, equals `field`
    // (already upper-cased by the caller); empty when none matches.
    std::string canonicalFor(std::string_view upperField) const;

    bool empty() const { return m_lines.empty(); }

private:
    struct Line {
        std::string canonical;              // as written
        std::vector<std::string> upperFields; // every field in upper case, canonical first
    };
    std::vector<Line> m_lines;
};

} // namespace vsq::io

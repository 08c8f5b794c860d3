// The correspondence file "Vasquels_correspondance.txt": user aliases of the canonical columns.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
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

    // A (canonical column, source header) pair that the user has taught the program.
    using Alias = std::pair<std::string, std::string>;
    // Adds one line "canonical,header" (UTF-8 in, written in Windows-1252, ended by CR LF) per
    // pair at the end of the file, which is created when missing; the lines already there are
    // kept byte for byte and the file is replaced safely. A file in UTF-8 gets its new lines in
    // UTF-8, so that its own accents still read right. Left out: pairs with an empty name, a
    // header holding a comma (the file would split it) or a character the code page lacks, a
    // repeated pair, and a header that the file already names (its earlier line would decide).
    static engine::Result<void> appendAliases(const std::filesystem::path& path,
                                              const std::vector<Alias>& pairs);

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

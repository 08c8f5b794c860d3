// Whole-file reading and writing, line splitting, and safe replacement of a file.
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

// The bytes of a file; FileMissing or FileUnreadable with the path in the message.
engine::Result<std::string> readFileBytes(const std::filesystem::path& path);

// The lines of a text, ended by CR LF, LF or a lone CR; the last line may lack its end.
std::vector<std::string_view> splitLines(std::string_view text);

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`: a failure
// half-way leaves the previous file as it was.
engine::Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// A text file read as Windows-1252 or UTF-8 (detected), split into UTF-8 lines.
engine::Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path);

// Lines written in Windows-1252, each ended by CR LF, replacing the file safely.
engine::Result<void> writeTextLines(const std::filesystem::path& path,
                                    const std::vector<std::string>& lines);

} // namespace vsq::io

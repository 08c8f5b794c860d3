// The extra columns file "colonnes_supplementaires.txt": column names added after "FI".
#pragma once

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::io {

inline constexpr const char* kExtraColumnsFile = "colonnes_supplementaires.txt";

// One name per line, trimmed; empty lines and lines beginning with "'" skipped.
std::vector<std::string> parseExtraColumns(const std::vector<std::string>& lines);

// The names of the file; none when the file does not exist.
engine::Result<std::vector<std::string>> readExtraColumns(const std::filesystem::path& path);

} // namespace vsq::io

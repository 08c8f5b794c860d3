// The optional dedication file "vasquels.~ded": three lines shown on the main window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vsq::io {

inline constexpr std::string_view kDedicationFileName = "vasquels.~ded";

// The first three lines of the program directory's dedication file joined by "\n" (fewer when
// the file has fewer), when the first "di" of its first line begins at its third character;
// nothing when the file is missing, unreadable or does not qualify.
std::optional<std::string> readDedication(const std::filesystem::path& programDirectory);

} // namespace vsq::io

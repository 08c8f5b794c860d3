// The program directory: where the program's own files live (language files, parameter file,
// correspondence file, extra columns, constants databases).
#pragma once

#include <filesystem>

namespace vsq::platform {

// Portable mode: the executable's directory when it is writable and holds the language files;
// otherwise $VASQUELS_HOME; otherwise the user's data directory ($XDG_DATA_HOME/vasquels or
// ~/.local/share/vasquels) when it exists; otherwise the data directory shipped with the
// sources, read-only, so that a fresh build finds its files.
std::filesystem::path findProgramDirectory(const std::filesystem::path& executable);

// The data directory shipped with the program (language files, examples, wateq4f.dat).
std::filesystem::path shippedDataDirectory();

} // namespace vsq::platform

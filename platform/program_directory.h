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

// The program directory of the windowed program: as findProgramDirectory, except that instead of
// the read-only shipped directory it takes the user's data directory, created and seeded at
// first start with the shipped files (language files, constants database, examples). Empty
// when that directory cannot be made.
std::filesystem::path prepareProgramDirectory(const std::filesystem::path& executable);

// The data directory shipped with the program (language files, examples, wateq4f.dat).
std::filesystem::path shippedDataDirectory();

} // namespace vsq::platform

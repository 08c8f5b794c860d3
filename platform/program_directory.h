// The program directory: where the program's own files live (language files, parameter file,
// correspondence file, extra columns, constants databases).
#pragma once

#include <filesystem>
#include <string>

namespace vsq::platform {

// Portable mode: the executable's directory when it is writable and holds the language files;
// otherwise $VASQUELS_HOME; otherwise the user's data directory ($XDG_DATA_HOME/vasquels or
// ~/.local/share/vasquels) when it exists; otherwise the data directory shipped with the
// sources, read-only, so that a fresh build finds its files.
std::filesystem::path findProgramDirectory(const std::filesystem::path& executable);

// The program directory of the windowed program: the executable's directory in portable mode;
// otherwise $VASQUELS_HOME, else the user's data directory, either one created when missing and
// seeded with the shipped files (language files, constants database, examples) while it holds
// no language file yet. Empty when that directory cannot be made; `problem`, when given, then
// receives why, naming the directory.
std::filesystem::path prepareProgramDirectory(const std::filesystem::path& executable,
                                              std::string* problem = nullptr);

// Copies the shipped files into `directory` without replacing any file already there.
void seedProgramDirectory(const std::filesystem::path& directory);

// The data directory shipped with the program (language files, examples, wateq4f.dat).
std::filesystem::path shippedDataDirectory();

} // namespace vsq::platform

// Finding the program directory.
#include "program_directory.h"

#include <cstdlib>
#include <unistd.h>

namespace vsq::platform {

namespace {

// The file whose presence says that a directory holds the program's files.
constexpr const char* kLanguageFile = "Vasquel_lng.fr.txt";

bool isDirectory(const std::filesystem::path& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool holdsLanguageFile(const std::filesystem::path& directory)
{
    std::error_code ec;
    return std::filesystem::exists(directory / kLanguageFile, ec);
}

// Portable mode: the executable sits in a writable directory that holds the language files.
bool isPortable(const std::filesystem::path& beside)
{
    return isDirectory(beside) && holdsLanguageFile(beside) && ::access(beside.c_str(), W_OK) == 0;
}

std::filesystem::path homeVariable()
{
    if (const char* home = std::getenv("VASQUELS_HOME"); home && *home)
        return home;
    return {};
}

// The user's data directory: $XDG_DATA_HOME/vasquels or ~/.local/share/vasquels; empty
// without either variable.
std::filesystem::path userDataDirectory()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "vasquels";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "vasquels";
    return {};
}

} // namespace

std::filesystem::path shippedDataDirectory() { return VSQ_DATA_DIR; }

std::filesystem::path findProgramDirectory(const std::filesystem::path& executable)
{
    const std::filesystem::path beside = executable.parent_path();
    if (isPortable(beside))
        return beside;
    if (std::filesystem::path home = homeVariable(); !home.empty())
        return home;
    const std::filesystem::path user = userDataDirectory();
    if (isDirectory(user))
        return user;
    if (isDirectory(shippedDataDirectory()))
        return shippedDataDirectory();
    return user;
}

void seedProgramDirectory(const std::filesystem::path& directory)
{
    // The shipped files, without overwriting any the user already has. A file that cannot be
    // copied is not fatal: the start-up reports a missing language file on its own.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(shippedDataDirectory(), ec)) {
        const auto target = directory / entry.path().filename();
        std::error_code entryError;
        if (entry.is_regular_file(entryError) && !std::filesystem::exists(target, entryError))
            std::filesystem::copy_file(entry.path(), target, entryError);
        else if (entry.is_directory(entryError) && entry.path().filename() == "examples")
            std::filesystem::copy(entry.path(), target,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing,
                                  entryError);
    }
}

std::filesystem::path prepareProgramDirectory(const std::filesystem::path& executable,
                                              std::string* problem)
{
    const std::filesystem::path beside = executable.parent_path();
    if (isPortable(beside))
        return beside;
    std::filesystem::path target = homeVariable();
    if (target.empty())
        target = userDataDirectory();
    if (target.empty()) {
        if (problem)
            *problem = "Ni VASQUELS_HOME ni HOME ne sont définis : pas de répertoire pour les "
                       "fichiers du programme";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (!isDirectory(target)) {
        if (problem)
            *problem = "Le répertoire " + target.string() + " ne peut être créé" +
                       (ec ? " : " + ec.message() : std::string());
        return {};
    }
    if (!holdsLanguageFile(target))
        seedProgramDirectory(target);
    return target;
}

} // namespace vsq::platform

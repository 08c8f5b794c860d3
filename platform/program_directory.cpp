// Finding the program directory.
#include "program_directory.h"

#include <cstdlib>
#include <unistd.h>

namespace vsq::platform {

namespace {

bool isDirectory(const std::filesystem::path& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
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
    std::error_code ec;
    if (isDirectory(beside) && std::filesystem::exists(beside / "Vasquel_lng.fr.txt", ec) &&
        ::access(beside.c_str(), W_OK) == 0)
        return beside;
    if (const char* home = std::getenv("VASQUELS_HOME"); home && *home)
        return home;
    const std::filesystem::path user = userDataDirectory();
    if (isDirectory(user))
        return user;
    if (isDirectory(shippedDataDirectory()))
        return shippedDataDirectory();
    return user;
}

std::filesystem::path prepareProgramDirectory(const std::filesystem::path& executable)
{
    const std::filesystem::path found = findProgramDirectory(executable);
    if (found != shippedDataDirectory() || ::getenv("VASQUELS_HOME"))
        return found;
    const std::filesystem::path user = userDataDirectory();
    if (user.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(user, ec);
    if (!isDirectory(user))
        return {};
    // The shipped files, without overwriting any the user already has.
    for (const auto& entry : std::filesystem::directory_iterator(shippedDataDirectory(), ec)) {
        const auto target = user / entry.path().filename();
        if (entry.is_regular_file(ec) && !std::filesystem::exists(target, ec))
            std::filesystem::copy_file(entry.path(), target, ec);
        else if (entry.is_directory(ec) && entry.path().filename() == "examples")
            std::filesystem::copy(entry.path(), target,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::skip_existing,
                                  ec);
    }
    return user;
}

} // namespace vsq::platform

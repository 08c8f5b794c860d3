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
    std::filesystem::path user;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        user = std::filesystem::path(xdg) / "vasquels";
    else if (const char* h = std::getenv("HOME"); h && *h)
        user = std::filesystem::path(h) / ".local" / "share" / "vasquels";
    if (isDirectory(user))
        return user;
    if (isDirectory(shippedDataDirectory()))
        return shippedDataDirectory();
    return user;
}

} // namespace vsq::platform

/*
 * Counts running processes by listing the all-digit entries of the process folder and comparing
 * each one's comm file, the kernel's short program name, with the wanted name after both are cut
 * to 15 characters and lowercased.
 */
#include "process_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace vsq::platform {

namespace {

std::string lower(std::string_view text, size_t length)
{
    std::string out(text.substr(0, std::min(text.size(), length)));
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

int countRunningProcesses(std::string_view name, const std::filesystem::path& processRoot)
{
    constexpr size_t kCommLength = 15;
    if (name.empty())
        return 0;
    const std::string wanted = lower(name, kCommLength);
    int count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(processRoot, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        // Entries such as "self" that are not all digits are not processes.
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            }))
            continue;
        std::ifstream comm(it->path() / "comm");
        std::string line;
        // A process that ended meanwhile has no readable comm and is not counted.
        if (comm && std::getline(comm, line) && lower(line, kCommLength) == wanted)
            ++count;
    }
    return count;
}

} // namespace vsq::platform

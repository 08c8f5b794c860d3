#include "libreoffice.h"

#include "engine/text_util.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vsq::io {

namespace {

std::filesystem::path onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

// Waits for the child up to `limit`; true when it ended (its status in `status`).
bool waitFor(pid_t pid, std::chrono::seconds limit, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (pidfd >= 0) {
            // Woken when the child ends, without polling its status in a loop.
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        } else {
            ::usleep(20000); // no pidfd (an old kernel): look again in 20 ms
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return false;
}

} // namespace

std::filesystem::path findSoffice(const std::filesystem::path& configured,
                                  const std::filesystem::path& programDirectory)
{
    if (!configured.empty())
        return configured;
    if (!programDirectory.empty()) {
        std::ifstream in(programDirectory / kCalcLocationFile);
        std::string line, directory, program;
        for (int n = 1; n <= 3 && std::getline(in, line); ++n) {
            if (n == 2)
                directory = engine::trim(line);
            else if (n == 3)
                program = engine::trim(line);
        }
        if (!directory.empty() && !program.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(directory) / program;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    }
    for (const char* name : {"soffice", "libreoffice"})
        if (auto found = onPath(name); !found.empty())
            return found;
    return {};
}

engine::Result<std::filesystem::path>
convertWithLibreOffice(const std::filesystem::path& workbook, const std::filesystem::path& soffice,
                       const std::filesystem::path& outDirectory, const std::string& format,
                       std::chrono::seconds limit, const std::string& inputFilter)
{
    const std::string name = workbook.string();
    if (soffice.empty())
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'est pas installé (programme soffice introuvable ; paquet Debian "
                  "libreoffice-calc-nogui, ou son répertoire dans " +
                      std::string(kCalcLocationFile) + ")");
    std::error_code ec;
    std::filesystem::create_directories(outDirectory, ec);
    const std::filesystem::path profile = outDirectory / "profile";
    const std::filesystem::path absolute = std::filesystem::absolute(workbook, ec);
    std::vector<std::string> args = {soffice.string(),
                                     "-env:UserInstallation=file://" +
                                         std::filesystem::absolute(profile, ec).string(),
                                     "--headless",
                                     "--norestore",
                                     "--nolockcheck",
                                     "--convert-to",
                                     format,
                                     "--outdir",
                                     outDirectory.string(),
                                     absolute.string()};
    if (!inputFilter.empty())
        args.insert(args.begin() + 5, "--infilter=" + inputFilter);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // LibreOffice's own chatter stays out of the program's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: LibreOffice's launcher starts a second process, and a stop past the
    // time limit must end both, by their group's id.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, soffice.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return engine::Error::fileUnreadable(name, "LibreOffice (" + soffice.string() +
                                                       ") ne démarre pas : " +
                                                       std::strerror(spawned));
    int status = 0;
    if (!waitFor(pid, limit, status)) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'a pas converti le classeur en " + std::to_string(limit.count()) +
                      " s : il a été arrêté");
    }
    const std::filesystem::path converted =
        outDirectory / (workbook.stem().string() + "." + format);
    if (!std::filesystem::exists(converted, ec))
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'a pas pu lire ce fichier (aucun classeur converti)");
    return converted;
}

} // namespace vsq::io

#include "process_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vsq::platform {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// Reads what a pipe holds now; false at its end (or on an error).
bool drain(int fd, std::string& into, std::size_t limit)
{
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = into.size() < limit ? limit - into.size() : 0;
            into.append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false; // end of the pipe, or an error that ends it as well
    }
}

// True once the child has ended; it stays a zombie (not reaped), so that its id, which is also
// its group's id, cannot be given to another process while the group is being ended.
bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR)
            return true; // no such child any more
    return info.si_pid == pid;
}

// Starts the request's program with standard input on /dev/null, standard output and error on
// `out` and `err` (/dev/null for -1), in its working directory, with the spawn `flags` (a
// process group or a session of its own). The child's id, or 0 with `error` set.
pid_t spawn(const ProcessRequest& request, int out, int err, short flags, int& error)
{
    // A relative program path names a file from here, not from the working directory the child
    // changes to before it starts the program.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::absolute(request.program, ec);
    std::vector<std::string> args;
    args.reserve(request.arguments.size() + 1);
    args.push_back(request.program.string());
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (const auto& [fd, target] : {std::pair{out, 1}, std::pair{err, 2}}) {
        if (fd >= 0)
            posix_spawn_file_actions_adddup2(&actions, fd, target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
    }
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, flags);
    if (flags & POSIX_SPAWN_SETPGROUP)
        posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    error = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : 0;
}

} // namespace

std::string ProcessOutcome::problem(std::string_view name) const
{
    const std::string who(name);
    switch (end) {
    case ProcessEnd::NotStarted:
        return who + " ne démarre pas : " + startError;
    case ProcessEnd::Exited:
        return exitCode == 0 ? std::string()
                             : who + " s'est terminé en erreur (code " + std::to_string(exitCode) +
                                   ")";
    case ProcessEnd::Crashed:
        return who + " s'est arrêté brutalement (signal " + std::to_string(exitCode) + ")";
    case ProcessEnd::TimedOut:
        return who + " ne s'est pas terminé en " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()) +
               " s : il a été arrêté";
    case ProcessEnd::Cancelled:
        return who + " a été arrêté à la demande";
    }
    return {};
}

bool isExecutableFile(const std::filesystem::path& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::filesystem::path findOnPath(std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos)
        return {};
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view directory = rest.substr(0, colon);
        if (!directory.empty()) {
            std::filesystem::path candidate = std::filesystem::path(directory) / name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

ProcessOutcome runProcess(const ProcessRequest& request, const ProcessWatch& watch)
{
    ProcessOutcome outcome;
    const auto start = Clock::now();
    if (!isExecutableFile(request.program)) {
        outcome.startError = request.program.empty()
                                 ? "aucun programme indiqué"
                                 : "<" + request.program.string() +
                                       "> n'existe pas ou n'est pas un programme exécutable";
        return outcome;
    }
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        outcome.startError = std::strerror(errno);
        return outcome;
    }
    Fd outRead(outPipe[0]), outWrite(outPipe[1]);
    if (::pipe2(errPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        outcome.startError = std::strerror(errno);
        return outcome;
    }
    Fd errRead(errPipe[0]), errWrite(errPipe[1]);
    // The child's ends must block: a program does not expect a non-blocking standard output.
    ::fcntl(outWrite.get(), F_SETFL, 0);
    ::fcntl(errWrite.get(), F_SETFL, 0);

    int spawned = 0;
    const pid_t pid = spawn(request, outWrite.get(), errWrite.get(), POSIX_SPAWN_SETPGROUP, spawned);
    outWrite.reset();
    errWrite.reset();
    if (spawned != 0) {
        outcome.startError = std::strerror(spawned);
        if (!request.workingDirectory.empty() && spawned == ENOENT &&
            !std::filesystem::is_directory(request.workingDirectory))
            outcome.startError = "le répertoire de travail <" +
                                 request.workingDirectory.string() + "> n'existe pas";
        return outcome;
    }

    // Woken as soon as the child ends, without looking at its status in a loop.
    const Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    bool outOpen = true, errOpen = true;
    ProcessEnd stoppedBy = ProcessEnd::Exited;
    while (true) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (hasEnded(pid))
            break;
        if (elapsed >= request.timeLimit) {
            stoppedBy = ProcessEnd::TimedOut;
            break;
        }
        if (watch && !watch(elapsed)) {
            stoppedBy = ProcessEnd::Cancelled;
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {outRead.get(), POLLIN, 0};
        if (errOpen)
            fds[count++] = {errRead.get(), POLLIN, 0};
        if (pidfd.get() >= 0)
            fds[count++] = {pidfd.get(), POLLIN, 0};
        const auto left = request.timeLimit - elapsed;
        const int wait = static_cast<int>(std::min<long long>(100, left.count()));
        if (count == 0)
            ::usleep(static_cast<useconds_t>(wait) * 1000);
        else
            ::poll(fds, count, wait);
        if (outOpen)
            outOpen = drain(outRead.get(), outcome.standardOutput, request.outputLimit);
        if (errOpen)
            errOpen = drain(errRead.get(), outcome.standardError, request.outputLimit);
    }
    // The child has ended or must: its whole group goes (what it started with it), while its
    // own id is still held by it.
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // What the pipes still hold; a grandchild outside the group could keep them open, so the
    // wait for their end is bounded.
    const auto drainEnd = Clock::now() + std::chrono::milliseconds(500);
    while ((outOpen || errOpen) && Clock::now() < drainEnd) {
        pollfd fds[2];
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {outRead.get(), POLLIN, 0};
        if (errOpen)
            fds[count++] = {errRead.get(), POLLIN, 0};
        ::poll(fds, count, 50);
        if (outOpen)
            outOpen = drain(outRead.get(), outcome.standardOutput, request.outputLimit);
        if (errOpen)
            errOpen = drain(errRead.get(), outcome.standardError, request.outputLimit);
    }
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (stoppedBy != ProcessEnd::Exited) {
        outcome.end = stoppedBy;
    } else if (WIFEXITED(status)) {
        outcome.end = ProcessEnd::Exited;
        outcome.exitCode = WEXITSTATUS(status);
    } else {
        outcome.end = ProcessEnd::Crashed;
        outcome.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
    return outcome;
}

std::string startDetached(const ProcessRequest& request)
{
    if (!isExecutableFile(request.program))
        return "<" + request.program.string() + "> n'existe pas ou n'est pas un programme exécutable";
    int spawned = 0;
    const pid_t pid = spawn(request, -1, -1, POSIX_SPAWN_SETSID, spawned);
    if (spawned != 0)
        return std::strerror(spawned);
    // The program lives on after this call; a thread of ours reaps it when it ends, so that it
    // does not stay a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

} // namespace vsq::platform

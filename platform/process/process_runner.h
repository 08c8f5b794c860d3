// Outside programs (PHREEQC, R, LibreOffice) are started here and nowhere else: from an argument
// list, never through a shell, so that file names with blanks, quotes, ";" or "$(...)" reach the
// program as they are; with standard input closed (PHREEQC asks for a file name again and again
// on a closed terminal otherwise); in a process group of their own, so that a cancel or a time
// limit ends the program and whatever it started, by the group's id and no other.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::platform {

struct ProcessRequest {
    std::filesystem::path program;          // a path; a bare name is not looked up
    std::vector<std::string> arguments;     // argv[1] on, passed as they are
    std::filesystem::path workingDirectory; // empty: the caller's
    std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};
    // Bytes kept of standard output and of standard error each; what comes beyond is read
    // and dropped, so that a chattering program neither blocks nor fills the memory.
    std::size_t outputLimit = 1 << 20;
};

enum class ProcessEnd {
    NotStarted, // the program could not be started (see startError)
    Exited,     // it ended by itself (see exitCode)
    Crashed,    // a signal ended it (exitCode holds the signal number)
    TimedOut,   // past the time limit: ended here
    Cancelled,  // the watch asked to stop: ended here
};

struct ProcessOutcome {
    ProcessEnd end = ProcessEnd::NotStarted;
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
    std::string startError;
    std::chrono::milliseconds elapsed{0};

    bool succeeded() const { return end == ProcessEnd::Exited && exitCode == 0; }
    // One sentence for a message: what went wrong with `name` (empty when it succeeded).
    std::string problem(std::string_view name) const;
};

// Called about ten times a second while the program runs, with the time it has run; returning
// false ends it (the user's Cancel).
using ProcessWatch = std::function<bool(std::chrono::milliseconds elapsed)>;

// Runs the program and waits for its end, the time limit or the watch's stop. Blocking: a
// window runs it on a worker thread.
ProcessOutcome runProcess(const ProcessRequest& request, const ProcessWatch& watch = {});

// Starts a program the user works in (an interactive PHREEQC) and does not wait for it: its own
// session, standard input, output and error on /dev/null; it is reaped when it ends. Empty when
// started, otherwise why not.
std::string startDetached(const ProcessRequest& request);

// True for an existing regular file this user may execute.
bool isExecutableFile(const std::filesystem::path& path);

// The first executable `name` in the directories of $PATH; empty when none.
std::filesystem::path findOnPath(std::string_view name);

} // namespace vsq::platform

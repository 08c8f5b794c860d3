// The verbs of vasquels-cli.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vsq::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1; // bad command line
inline constexpr int kExitInput = 2; // a file that cannot be read, written or understood

// Runs the command line `args` (without the program name), printing results to `out` and
// messages to `err`. Returns the exit status.
int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
        const std::string& executable = {});

// The extension of `path` in lower case, with its dot (".vsq"), or empty.
std::string lowerExtension(const std::string& path);

} // namespace vsq::cli

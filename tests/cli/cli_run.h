// Runs vasquels-cli in the test's own process, its output and messages caught in strings.
#pragma once

#include "cli/commands.h"

#include "tests/support/temp_dir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vsq::cli::test_support {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Everything written to `f`, which is then closed.
inline std::string readAll(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Runs the command line in this process, with `dir` as the program directory.
inline CliRun runCli(std::vector<std::string> args, const vsq::test::TempDir& dir)
{
    args.insert(args.begin(), {"--program-dir", dir.path().string()});
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliRun run;
    run.status = vsq::cli::run(args, out, err);
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

} // namespace vsq::cli::test_support

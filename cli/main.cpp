// vasquels-cli: import, convert and read analyses without a window.
#include "commands.h"

#include "io/temporary_files.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Ctrl-C, kill or a closed terminal during a save leave no temporary file behind.
    vsq::io::removeTemporariesOnSignals();
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG instead of killing the
    // program: the save stops with its message and removes its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return vsq::cli::run(args, stdout, stderr, argc > 0 ? argv[0] : "");
}

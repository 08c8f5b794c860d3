// vasquels-cli: import, convert and read analyses without a window.
#include "commands.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return vsq::cli::run(args, stdout, stderr, argc > 0 ? argv[0] : "");
}

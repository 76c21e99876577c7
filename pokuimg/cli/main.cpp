// pokuimg-cli: batch conversion without windows.
#include "pokuimg/cli/cli.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // A closed pipe on standard output is a write failure to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return poku::cli::runCli(args, std::cout, std::cerr);
}

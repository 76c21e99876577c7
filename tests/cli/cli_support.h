// Runs a pokuimg-cli command line inside the test process and keeps what it printed, so that a
// test can check the exit code and both streams together.
#pragma once

#include <string>
#include <vector>

namespace poku::cli {

struct Outcome {
    int code;
    std::string out, err;
};

// The command `args` (without the program's name) as the CLI runs it.
Outcome cli(const std::vector<std::string>& args);

} // namespace poku::cli

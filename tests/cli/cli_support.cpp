// The in-process CLI runner of the CLI tests.
#include "tests/cli/cli_support.h"

#include "pokuimg/cli/cli.h"

#include <sstream>

namespace poku::cli {

Outcome cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = runCli(args, out, err);
    return {code, out.str(), err.str()};
}

} // namespace poku::cli

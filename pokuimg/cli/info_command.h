// `pokuimg-cli info`: describe every record of a binary image file or a CAT file, one line each,
// or as one JSON document.
#pragma once

#include "base/command_line.h"

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class InfoCommand {
  public:
    // The command's flags, setting the member below.
    cmdline::FlagGroup flags();
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  private:
    bool json_ = false;
};

} // namespace poku::cli

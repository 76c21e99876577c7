// `pokuimg-cli sequence`: process buffer sequence lines and print the four result lists.
#pragma once

#include "base/command_line.h"

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class SequenceCommand {
  public:
    // The command's flags, setting the members below.
    cmdline::FlagGroup flags();
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  private:
    int mode_ = 1; // the window's Mode choice starts at "Grey (DB/D3)"
    std::string savePath_;
    std::vector<std::string> lines_;
};

} // namespace poku::cli

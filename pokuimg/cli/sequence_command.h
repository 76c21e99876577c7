// `pokuimg-cli sequence`: process buffer sequence lines and print the four result lists.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class SequenceCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace poku::cli

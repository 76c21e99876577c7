// `pokuimg-cli decode`: rebuild one record of a binary image file or a CAT file as a picture.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class DecodeCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace poku::cli

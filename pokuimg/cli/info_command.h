// `pokuimg-cli info`: describe every record of a binary image file or a CAT file, one line each,
// or as one JSON document.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// The info and decode lines of the usage text.
extern const char* const kReadbackUsage;

class InfoCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace poku::cli

// `pokuimg-cli convert`: load a picture, apply SETTINGS, and run the export driver with every
// check and warning, answering its questions from the EXPORT flags.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// The EXPORT lines of the usage text.
extern const char* const kExportUsage;

class ConvertCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace poku::cli

// `pokuimg-cli font`: draw a desktop font into a sheet of character tiles and write the char
// assignment that links each code to its tile.
#pragma once

#include "pokuimg/cli/font_flags.h"

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class FontCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  private:
    FontArguments arguments_; // what fontFlags sets
};

// Starts the Qt application object that font rendering needs (offscreen, once per process).
void ensureFontRendering();

} // namespace poku::cli

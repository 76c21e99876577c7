// `pokuimg-cli render`: load a picture, apply SETTINGS, render once with `buildimage` set, and
// write the destination preview and/or the DestinationImage bytes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class RenderCommand {
  public:
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

} // namespace poku::cli

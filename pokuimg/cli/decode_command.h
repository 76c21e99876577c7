// `pokuimg-cli decode`: rebuild one record of a binary image file or a CAT file as a picture.
#pragma once

#include "base/command_line.h"
#include "pokuimg/readback/decode.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class DecodeCommand {
  public:
    // The command's flags, setting the members below.
    cmdline::FlagGroup flags();
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  private:
    std::optional<std::string> output_;
    int record_ = 1;
    readback::DecodeLayout layout_;
    std::vector<std::string> colourArgs_; // "--flag=VALUE" of the SETTINGS flags given
    bool colorsGiven_ = false, sequenceGiven_ = false;
};

} // namespace poku::cli

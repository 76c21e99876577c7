// `pokuimg-cli render`: load a picture, apply SETTINGS, render once building DestinationImage, and
// write the destination preview and/or the DestinationImage bytes.
#pragma once

#include "base/command_line.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/cli/source_flags.h"

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class RenderCommand {
  public:
    // The command's own flags (SETTINGS are settings_'s), setting the members below.
    cmdline::FlagGroup flags();
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    SettingsFlags& settings() { return settings_; }
    SourceFlags& source() { return source_; }

  private:
    SettingsFlags settings_;
    SourceFlags source_;
    std::string input_, previewPath_, imagePath_;
    bool mlcOrder_ = false;
};

} // namespace poku::cli

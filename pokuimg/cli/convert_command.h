// `pokuimg-cli convert`: load a picture, apply SETTINGS, and run the export driver with every
// check and warning, answering its questions from the EXPORT flags.
#pragma once

#include "base/command_line.h"
#include "pokuimg/app/flag_values.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/cli/source_flags.h"
#include "pokuimg/core/render.h"
#include "pokuimg/export/driver.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

class ConvertCommand {
  public:
    // The command's own flags (-o) and the EXPORT ones, setting the members below; SETTINGS
    // are settings_'s.
    cmdline::FlagGroup flags();
    cmdline::FlagGroup exportFlags();
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    SettingsFlags& settings() { return settings_; }
    SourceFlags& source() { return source_; }
    // The animation program's text, as a project holds it; --anim replaces it.
    void useAnimProgram(std::string text) { animText_ = std::move(text); }

  private:
    // Picture `index` of INPUT converted and exported with the flags, into `store` (none: the
    // disk's OUTPUT); every message on `err`. Runs on several pictures at once.
    int exportPicture(size_t index, std::ostream& err, ExportFileStore* store) const;

    SettingsFlags settings_;
    SourceFlags source_;
    ExportControls controls_;
    std::vector<std::string> inputs_;
    std::vector<std::string> names_; // several INPUTs: each picture's data name
    std::string animPath_;
    std::optional<std::string> animText_;
    std::optional<std::string> output_, name_, itemName_;
    std::vector<std::string> tileNames_;
    std::optional<std::vector<app::FontPair>> font_;
    bool strict_ = false;
    bool quiet_ = false;
    // The pictures of one run share the render tables of their (usually equal) settings.
    mutable RenderTableCache renderTables_;
};

} // namespace poku::cli

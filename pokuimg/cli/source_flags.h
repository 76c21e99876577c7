// The SOURCE flags that `render` and `convert` share: where the source picture comes from besides
// INPUT (every frame of an animated picture, or a font drawn into character tiles) and how its
// transparent pixels convert. Qt-free; the loading itself is loadInputPicture's.
#pragma once

#include "base/command_line.h"
#include "pokuimg/cli/font_flags.h"
#include "pokuimg/cli/settings_flags.h"

#include <optional>
#include <string>

namespace poku::cli {

class SourceFlags {
  public:
    enum class Alpha { Background, Ignore };

    SourceFlags() = default;
    SourceFlags(const SourceFlags&) = delete; // the table's setters point here
    SourceFlags& operator=(const SourceFlags&) = delete;

    cmdline::FlagGroup flags();

    // The combinations the flags do not allow, after every argument is read; the font's codes
    // are read here. `command` names the command in the messages.
    std::optional<cmdline::UsageError> check(const std::string& command, bool haveInput,
                                             bool haveAnim, bool haveFontTable,
                                             const SettingsFlags& settings);

    Alpha alpha() const { return alpha_; }
    bool frames() const { return frames_; }
    bool fromFont() const { return fontFrom_.has_value(); }
    // The font to draw, complete once check has passed (font, codes and tile size filled in).
    const io::FontSheetRequest& fontRequest() const { return font_.request; }

  private:
    Alpha alpha_ = Alpha::Background;
    bool frames_ = false;
    std::optional<std::string> fontFrom_;
    FontArguments font_; // --size, --chars, --bold, --no-antialias, --baseline as the font command
    bool fontStyleGiven_ = false;
};

} // namespace poku::cli

// The SETTINGS flags that render, convert and decode share. Each flag's value is checked as it is
// read (usage errors) and becomes a command of the conversion document, run once the picture's
// size is known in the order the main window's controls take effect.
#pragma once

#include "base/command_line.h"
#include "base/result.h"
#include "pokuimg/app/conversion_document.h"
#include "pokuimg/core/gamma.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace poku::cli {

class SettingsFlags {
  public:
    SettingsFlags() = default;
    SettingsFlags(const SettingsFlags&) = delete; // the table's setters point here
    SettingsFlags& operator=(const SettingsFlags&) = delete;

    // The SETTINGS table: each setter checks its value and keeps the document command it stands
    // for.
    cmdline::FlagGroup flags();

    // Reads the SETTINGS flags of `args` as render would, passing over its other arguments.
    std::optional<cmdline::UsageError> read(const std::vector<std::string>& args);

    // Runs the commands of the flags read on `doc`, whose source size is known. A refusal (a
    // value outside a scroll bar's range, a grid that does not divide the picture, a gamma or
    // sequence file or sequence the windows would refuse) leaves `doc` unchanged and carries the
    // message. Works on a copy of `doc`: run it before the picture itself is handed over.
    Status apply(app::ConversionDocument& doc) const;

    // Whether --tiles or --tile-size was given, and the tile size --tile-size gave.
    bool gridGiven() const { return gridCounts_.has_value(); }
    std::optional<std::pair<int, int>> tileSize() const { return tileSize_; }
    // Starts the gamma flags from `table` (a project's curve) instead of the document's;
    // --gamma replaces it.
    void useGammaTable(const GammaTable& table) {
        gammaTable_ = table;
        then(kGamma, [this](app::ConversionDocument& doc) { return applyGamma(doc); });
    }

  private:
    using Command = std::function<Status(app::ConversionDocument&)>;
    // The commands' order: the sequence window's "OK" first, so that "User sequence" takes the
    // new scheme; the grid and the geometry controls last.
    enum Step : size_t {
        kSequence,
        kColorMode,
        kPalette,
        kDithering,
        kBackground,
        kBackgroundColor,
        kFilters, // one step per filter, in the order of the filters
        kGamma = kFilters + kFilterCount,
        kTileGrid,
        kSprites,
        kLayout,
        kStabilize,
        kStepCount
    };
    // Flag `step` stands for `command` (a repeated flag's last value counts).
    cmdline::Taken then(size_t step, Command command);
    cmdline::Taken setGrid(bool counts, const char* flag, const char* expected,
                           const std::string& value);
    cmdline::Taken setPalette(const std::string& value);
    Status applySequence(app::ConversionDocument& doc) const;
    Status applyGamma(app::ConversionDocument& doc) const;

    std::array<Command, kStepCount> steps_;
    std::optional<bool> gridCounts_; // --tiles (true) or --tile-size (false)
    std::optional<std::pair<int, int>> tileSize_;
    std::optional<GammaTable> gammaTable_;
    std::optional<GammaPreset> gammaPreset_;
    std::string gammaFile_;
    std::optional<bool> gammaCalcDir_;
    bool gammaGenerate_ = false;
    bool gammaView_ = false;
    std::string sequenceFile_;
    std::optional<std::vector<std::string>> sequenceLines_;
    std::optional<int> sequenceMode_;
};

} // namespace poku::cli

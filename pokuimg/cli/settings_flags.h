// The SETTINGS flags that `render` and `convert` share: read by their table, then applied to a
// ConverterState as the main window's controls would set it, for one picture size.
#pragma once

#include "base/command_line.h"
#include "base/result.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/core/state.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace poku::cli {

// What rendering needs besides the state: the tile grid.
struct RenderGrid {
    int tilecols = 1;
    int tilerows = 1;
    TileCounts counts() const { return {tilecols, tilerows}; }
};

class SettingsFlags {
  public:
    SettingsFlags() = default;
    SettingsFlags(const SettingsFlags&) = delete; // the table's setters point here
    SettingsFlags& operator=(const SettingsFlags&) = delete;

    // The SETTINGS table, whose setters check each value's syntax (usage errors) and keep it.
    cmdline::FlagGroup flags();

    // Reads the SETTINGS flags of `args` as render would, passing over its other arguments; for
    // tests and fuzzing.
    std::optional<cmdline::UsageError> read(const std::vector<std::string>& args);

    // Apply every flag taken, in the order the window's controls would, to `state` for a picture
    // of width x height, and compute the geometry. A refusal (value outside a scroll bar's range, a
    // grid that does not divide the picture, a gamma or sequence file or sequence the windows would
    // refuse) leaves `state` unchanged and carries the message.
    Result<RenderGrid> apply(ConverterState& state, int width, int height) const;

  private:
    enum class GridKind { None, Counts, Sizes };
    enum class PaletteKind { Default, Virtual, Real, User };

    cmdline::Taken setGrid(GridKind kind, const char* flag, const char* expected,
                           const std::string& value);
    cmdline::Taken setPalette(const std::string& value);

    std::optional<int> colorIndex_;
    std::optional<int> ditherIndex_;
    GridKind gridKind_ = GridKind::None;
    int gridA_ = 1, gridB_ = 1;
    std::optional<int> spriteIndex_;
    std::optional<int> layoutIndex_;
    bool stabilize_ = false;
    std::optional<bool> background_;
    std::optional<uint32_t> bkcolorRgb_;
    struct Filter {
        const char* flag;
        std::optional<int64_t> value;
    };
    std::array<Filter, 6> filters_ = {{{"--brightness", {}},
                                       {"--contrast", {}},
                                       {"--contrast-mid", {}},
                                       {"--red", {}},
                                       {"--green", {}},
                                       {"--blue", {}}}};
    std::optional<int> gammaPreset_;
    std::string gammaFile_;
    std::optional<bool> gammaCalcDir_;
    bool gammaGenerate_ = false;
    bool gammaView_ = false;
    std::string sequenceFile_;
    std::optional<std::vector<std::string>> sequenceLines_;
    std::optional<int> sequenceMode_;
    PaletteKind palette_ = PaletteKind::Default;
    std::array<uint32_t, 4> userPalette_{};
};

} // namespace poku::cli

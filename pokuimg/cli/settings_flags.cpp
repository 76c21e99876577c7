// SETTINGS flags: syntax is checked while taking them (usage errors), meaning while applying
// them to a copy of the state (refusals), so a refused run changes nothing.
#include "pokuimg/cli/settings_flags.h"

#include "base/picture.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/core/sequence.h"

#include <charconv>

namespace poku::cli {

const char* const kSettingsUsage =
    "SETTINGS (render and convert; each starts where the main window starts):\n"
    "  --colors KEY            colour mode (default \"7 Colors 3/3\"): the list's item text or\n"
    "                          rgb rgb-cfx grey-cfx bw grey 4 5 7 8 9 11 13 user\n"
    "  --dither N              0, 1, 3, 7 or 15 steps, or the item text (default 1)\n"
    "  --tiles COLSxROWS       cut into COLS x ROWS tiles (default 1x1)\n"
    "  --tile-size WxH         cut into tiles of W x H pixels; either must divide the picture\n"
    "  --sprites 1|2|4|8       sprite copies per tile: \"Create N/8\" (default 1)\n"
    "  --layout rows|columns   buffer layout (default rows)\n"
    "  --stabilize             \"Use stabilisation\"\n"
    "  --bk | --no-bk          with or without the background layer (default --bk)\n"
    "  --bkcolor RRGGBB        background (transparent) colour (default 28EC09)\n"
    "  --brightness N  --contrast N  --red N  --green N  --blue N\n"
    "                          filters, -255 to 255 (default 0)\n"
    "  --contrast-mid N        contrast centre, 0 to 512 (default 256)\n"
    "  --gamma PRESET|FILE.gmc gamma curve: linear root square half-cos half-sin cos sin\n"
    "                          trigger flat, or a curve saved by the gamma window\n"
    "  --gamma-dir pc|calc     curve direction; calc is the state after \"PC <--> Calc\"\n"
    "  --gamma-generate        convert through the curve (\"Generate\": Calc)\n"
    "  --gamma-view            preview as the calculator shows it (\"from\": Calc view)\n"
    "  --sequence FILE.cmu     the user sequence from a CMU file (with --colors user)\n"
    "  --sequence-lines L1,L2,...  the user sequence from buffer lines such as '$0800'\n"
    "  --sequence-mode bw|grey Mode of the user sequence (default: the file's, else grey)\n"
    "  --palette virtual|real|user:RRGGBB,RRGGBB,RRGGBB,RRGGBB\n"
    "                          CFX preview palette (default: virtual for rgb-cfx, real for\n"
    "                          grey-cfx)\n";

namespace {

constexpr const char* kNoContinuum =
    "Cannot use this emulation sequence cause there is no continuous color spectrum!";

// Short keys of the colour-mode list, item index order.
constexpr std::array<const char*, 13> kColorKeys = {
    "rgb", "rgb-cfx", "grey-cfx", "bw", "grey", "4", "5", "7", "8", "9", "11", "13", "user"};

constexpr std::array<const char*, 9> kGammaPresets = {
    "linear", "root", "square", "half-cos", "half-sin", "cos", "sin", "trigger", "flat"};
constexpr GammaPreset kGammaPresetValues[9] = {
    GammaPreset::Linear,  GammaPreset::Root,    GammaPreset::Square,
    GammaPreset::HalfCos, GammaPreset::HalfSin, GammaPreset::Cos,
    GammaPreset::Sin,     GammaPreset::Trigger, GammaPreset::Flat};

// Range of each filter, in the order of SettingsFlags::filters_.
struct FilterRange {
    int32_t ConversionSettings::*field;
    int64_t min, max;
};
constexpr FilterRange kFilterRanges[6] = {
    {&ConversionSettings::brightness, -255, 255},  {&ConversionSettings::contrast, -255, 255},
    {&ConversionSettings::contrastmid, 0, 512},    {&ConversionSettings::redoffset, -255, 255},
    {&ConversionSettings::greenoffset, -255, 255}, {&ConversionSettings::blueoffset, -255, 255}};

constexpr std::array<uint32_t, 4> kVirtualPalette = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF};
constexpr std::array<uint32_t, 4> kRealPalette = {0x000060, 0x009100, 0xFF6E00, 0xFAEB91};

std::optional<int64_t> parseInteger(const std::string& text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

std::optional<uint32_t> parseRgb(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// "AxB" with two whole numbers of at least 1.
std::optional<std::pair<int, int>> parsePair(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto a = parseInteger(text.substr(0, x));
    const auto b = parseInteger(text.substr(x + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > 65535 || *b > 65535) return std::nullopt;
    return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

int indexOf(const auto& keys, const std::string& text) {
    for (size_t i = 0; i < std::size(keys); ++i)
        if (text == keys[i]) return static_cast<int>(i);
    return -1;
}

bool isValueFlag(const std::string& flag) {
    static const std::vector<std::string> flags = {
        "--colors",   "--dither",         "--tiles",         "--tile-size", "--sprites",
        "--layout",   "--bkcolor",        "--brightness",    "--contrast",  "--contrast-mid",
        "--red",      "--green",          "--blue",          "--gamma",     "--gamma-dir",
        "--sequence", "--sequence-lines", "--sequence-mode", "--palette"};
    return itemindex(flags, flag) >= 0;
}

} // namespace

SettingsFlags::Take SettingsFlags::usage(std::string message) {
    usageError_ = std::move(message);
    return Take::Usage;
}

SettingsFlags::Take SettingsFlags::take(const std::vector<std::string>& args, size_t& i) {
    const std::string& arg = args[i];
    std::string flag = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        flag = arg.substr(0, eq);
        value = arg.substr(eq + 1);
    }
    if (isValueFlag(flag)) {
        if (!value) {
            if (i + 1 >= args.size()) return usage(flag + " needs a value");
            value = args[++i];
        }
        return valueFlag(flag, *value);
    }
    if (value) {
        static const std::vector<std::string> switches = {"--stabilize", "--bk", "--no-bk",
                                                          "--gamma-generate", "--gamma-view"};
        if (itemindex(switches, flag) >= 0) return usage(flag + " takes no value");
        return Take::NotMine;
    }
    if (flag == "--stabilize") {
        stabilize_ = true;
    } else if (flag == "--bk") {
        background_ = true;
    } else if (flag == "--no-bk") {
        background_ = false;
    } else if (flag == "--gamma-generate") {
        gammaGenerate_ = true;
    } else if (flag == "--gamma-view") {
        gammaView_ = true;
    } else {
        return Take::NotMine;
    }
    return Take::Taken;
}

SettingsFlags::Take SettingsFlags::valueFlag(const std::string& flag, const std::string& value) {
    const auto bad = [&](const char* expected) {
        return usage(flag + " must be " + expected + ", not '" + value + "'");
    };
    if (flag == "--colors") {
        int index = itemindex(colorModeItems(), value);
        if (index < 0) index = indexOf(kColorKeys, value);
        if (index < 0)
            return bad(
                "a colour-mode item or one of rgb rgb-cfx grey-cfx bw grey 4 5 7 8 9 11 13 user");
        colorIndex_ = index;
    } else if (flag == "--dither") {
        static constexpr std::array<const char*, 5> steps = {"0", "1", "3", "7", "15"};
        int index = indexOf(steps, value);
        if (index < 0) index = itemindex(ditheringItems(), value);
        if (index < 0) return bad("0, 1, 3, 7, 15 or a dithering item");
        ditherIndex_ = index;
    } else if (flag == "--tiles" || flag == "--tile-size") {
        const auto pair = parsePair(value);
        if (!pair) return bad(flag == "--tiles" ? "COLSxROWS" : "WIDTHxHEIGHT");
        const GridKind kind = flag == "--tiles" ? GridKind::Counts : GridKind::Sizes;
        if (gridKind_ != GridKind::None && gridKind_ != kind)
            return usage("--tiles and --tile-size cannot be combined");
        gridKind_ = kind;
        gridA_ = pair->first;
        gridB_ = pair->second;
    } else if (flag == "--sprites") {
        static constexpr std::array<const char*, 4> counts = {"1", "2", "4", "8"};
        const int index = indexOf(counts, value);
        if (index < 0) return bad("1, 2, 4 or 8");
        spriteIndex_ = index;
    } else if (flag == "--layout") {
        static constexpr std::array<const char*, 2> layouts = {"rows", "columns"};
        const int index = indexOf(layouts, value);
        if (index < 0) return bad("rows or columns");
        layoutIndex_ = index;
    } else if (flag == "--bkcolor") {
        bkcolorRgb_ = parseRgb(value);
        if (!bkcolorRgb_) return bad("RRGGBB (six hexadecimal digits)");
    } else if (flag == "--gamma") {
        const int preset = indexOf(kGammaPresets, value);
        gammaPreset_.reset();
        gammaFile_.clear();
        if (preset >= 0)
            gammaPreset_ = preset;
        else if (!value.empty())
            gammaFile_ = value;
        else
            return bad("a preset or a GMC file");
    } else if (flag == "--gamma-dir") {
        if (value != "pc" && value != "calc") return bad("pc or calc");
        gammaCalcDir_ = value == "calc";
    } else if (flag == "--sequence") {
        if (value.empty()) return bad("a CMU file");
        sequenceFile_ = value;
        sequenceLines_.reset();
    } else if (flag == "--sequence-lines") {
        sequenceLines_ = splitCommas(value);
        sequenceFile_.clear();
    } else if (flag == "--sequence-mode") {
        if (value != "bw" && value != "grey") return bad("bw or grey");
        sequenceMode_ = value == "grey" ? 1 : 0;
    } else if (flag == "--palette") {
        if (value == "virtual") {
            palette_ = PaletteKind::Virtual;
        } else if (value == "real") {
            palette_ = PaletteKind::Real;
        } else if (value.rfind("user:", 0) == 0) {
            const std::vector<std::string> colours = splitCommas(value.substr(5));
            if (colours.size() != 4) return bad("user: and four RRGGBB colours");
            for (size_t k = 0; k < 4; ++k) {
                const auto c = parseRgb(colours[k]);
                if (!c) return bad("user: and four RRGGBB colours");
                userPalette_[k] = *c;
            }
            palette_ = PaletteKind::User;
        } else {
            return bad("virtual, real or user:RRGGBB,RRGGBB,RRGGBB,RRGGBB");
        }
    } else { // the six filters
        for (Filter& f : filters_) {
            if (flag != f.flag) continue;
            f.value = parseInteger(value);
            if (!f.value) return bad("a whole number");
        }
    }
    return Take::Taken;
}

Result<RenderGrid> SettingsFlags::apply(ConverterState& state, int width, int height) const {
    const auto refused = [](std::string message) {
        return Result<RenderGrid>::failure(std::move(message));
    };
    ConverterState next = state;
    ConversionSettings& s = next.settings;

    // The sequence window's "OK" comes first, so that "User sequence" takes the new scheme.
    if (!sequenceFile_.empty() || sequenceLines_) {
        std::vector<std::string> lines;
        int mode = 1; // the window's Mode choice starts at "Grey (DB/D3)"
        if (!sequenceFile_.empty()) {
            Result<CmuContent> cmu = readCmu(sequenceFile_);
            if (!cmu) return refused(cmu.message);
            lines = cmu->lines;
            mode = cmu->mode;
        } else {
            lines = *sequenceLines_;
        }
        if (sequenceMode_) mode = *sequenceMode_;
        const SequenceRun run = processsequence(lines, mode);
        if (!run.ok()) return refused(run.status.message);
        if (!run.analysis.continuum) return refused(kNoContinuum);
        next.modes.usersequence = run.analysis.descriptor();
    }

    if (colorIndex_) {
        switch (ComboBox1Change(s, next.modes, *colorIndex_)) {
        case ColorModeEffect::PaletteVirtual:
            s.cfxpal = kVirtualPalette;
            break;
        case ColorModeEffect::PaletteReal:
            s.cfxpal = kRealPalette;
            break;
        case ColorModeEffect::Nothing:
        case ColorModeEffect::Recompute:
            break;
        }
    }
    if (palette_ == PaletteKind::Virtual) s.cfxpal = kVirtualPalette;
    if (palette_ == PaletteKind::Real) s.cfxpal = kRealPalette;
    if (palette_ == PaletteKind::User) s.cfxpal = userPalette_;
    if (ditherIndex_) ComboBox2Change(s, *ditherIndex_);
    if (background_) s.background = *background_ ? 1 : 0;
    if (bkcolorRgb_) s.bkcolor = swapRedBlue(*bkcolorRgb_);

    for (size_t k = 0; k < filters_.size(); ++k) {
        if (!filters_[k].value) continue;
        const FilterRange& r = kFilterRanges[k];
        const int64_t v = *filters_[k].value;
        if (v < r.min || v > r.max)
            return refused("pokuimg-cli: " + std::string(filters_[k].flag) + " must be from " +
                           std::to_string(r.min) + " to " + std::to_string(r.max));
        s.*r.field = static_cast<int32_t>(v);
    }

    if (gammaPreset_) applypreset(next.gamma, kGammaPresetValues[*gammaPreset_]);
    if (!gammaFile_.empty()) {
        const Status loaded = loadGmc(gammaFile_, next.gamma);
        if (!loaded) return refused(loaded.message);
    }
    if (gammaCalcDir_ && (next.gamma.curvedir == 0) != *gammaCalcDir_) swapdirection(next.gamma);
    if (gammaGenerate_) s.gammagen = 1;
    if (gammaView_) s.gammaview = 1;

    RenderGrid grid;
    if (gridKind_ == GridKind::Counts) {
        if (width % gridA_ != 0 || height % gridB_ != 0)
            return refused("pokuimg-cli: " + std::to_string(gridA_) + "x" + std::to_string(gridB_) +
                           " tiles do not divide the " + std::to_string(width) + " x " +
                           std::to_string(height) + " picture");
        grid.tilecols = gridA_;
        grid.tilerows = gridB_;
    } else if (gridKind_ == GridKind::Sizes) {
        if (width % gridA_ != 0 || height % gridB_ != 0)
            return refused("pokuimg-cli: tiles of " + std::to_string(gridA_) + "x" +
                           std::to_string(gridB_) + " do not divide the " + std::to_string(width) +
                           " x " + std::to_string(height) + " picture");
        grid.tilecols = width / gridA_;
        grid.tilerows = height / gridB_;
    }
    if (spriteIndex_) grid.controls.spriteIndex = *spriteIndex_;
    if (layoutIndex_) grid.controls.layoutIndex = *layoutIndex_;
    grid.controls.stabilize = stabilize_;
    calcsize(s, next.modes, width, height, grid.tilecols, grid.tilerows, grid.controls);

    state = std::move(next);
    return Result<RenderGrid>::of(grid);
}

} // namespace poku::cli

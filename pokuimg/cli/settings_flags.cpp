// SETTINGS flags: syntax is checked while reading them (usage errors), meaning while applying
// them to a copy of the state (refusals), so a refused run changes nothing.
#include "pokuimg/cli/settings_flags.h"

#include "base/picture.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/core/sequence.h"

#include <charconv>

namespace poku::cli {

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
    const auto a = cmdline::parseWhole(std::string_view(text).substr(0, x));
    const auto b = cmdline::parseWhole(std::string_view(text).substr(x + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > 65535 || *b > 65535) return std::nullopt;
    return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}

int indexOf(const auto& keys, const std::string& text) {
    for (size_t i = 0; i < std::size(keys); ++i)
        if (text == keys[i]) return static_cast<int>(i);
    return -1;
}

} // namespace

cmdline::FlagGroup SettingsFlags::flags() {
    using cmdline::Flag;
    using cmdline::kTaken;
    using cmdline::mustBe;
    const auto filter = [this](size_t k, const char* help) {
        Filter& f = filters_[k];
        return Flag::value(f.flag, "N", help, [&f](const std::string& v) -> cmdline::Taken {
            f.value = cmdline::parseWhole(v);
            if (!f.value) return mustBe(f.flag, "a whole number", v);
            return kTaken;
        });
    };
    return {
        "SETTINGS (render and convert; each starts where the main window starts):",
        24,
        {
            Flag::value("--colors", "KEY",
                        "colour mode (default \"7 Colors 3/3\"): the list's item text or\n"
                        "rgb rgb-cfx grey-cfx bw grey 4 5 7 8 9 11 13 user",
                        [this](const std::string& v) -> cmdline::Taken {
                            const auto item = findItem(colorModeItems(), v);
                            int index = item ? static_cast<int>(*item) : indexOf(kColorKeys, v);
                            if (index < 0)
                                return mustBe("--colors",
                                              "a colour-mode item or one of rgb rgb-cfx "
                                              "grey-cfx bw grey 4 5 7 8 9 11 13 user",
                                              v);
                            colorIndex_ = index;
                            return kTaken;
                        }),
            Flag::value(
                "--dither", "N", "0, 1, 3, 7 or 15 steps, or the item text (default 1)",
                [this](const std::string& v) -> cmdline::Taken {
                    static constexpr std::array<const char*, 5> steps = {"0", "1", "3", "7", "15"};
                    int index = indexOf(steps, v);
                    if (const auto item = findItem(ditheringItems(), v); index < 0 && item)
                        index = static_cast<int>(*item);
                    if (index < 0)
                        return mustBe("--dither", "0, 1, 3, 7, 15 or a dithering item", v);
                    ditherIndex_ = index;
                    return kTaken;
                }),
            Flag::value("--tiles", "COLSxROWS", "cut into COLS x ROWS tiles (default 1x1)",
                        [this](const std::string& v) {
                            return setGrid(GridKind::Counts, "--tiles", "COLSxROWS", v);
                        }),
            Flag::value("--tile-size", "WxH",
                        "cut into tiles of W x H pixels; either must divide the picture",
                        [this](const std::string& v) {
                            return setGrid(GridKind::Sizes, "--tile-size", "WIDTHxHEIGHT", v);
                        }),
            Flag::choice("--sprites", "1|2|4|8",
                         "sprite copies per tile: \"Create N/8\" (default 1)", {"1", "2", "4", "8"},
                         "1, 2, 4 or 8", [this](size_t k) { spriteIndex_ = static_cast<int>(k); }),
            Flag::choice("--layout", "rows|columns", "buffer layout (default rows)",
                         {"rows", "columns"}, "rows or columns",
                         [this](size_t k) { layoutIndex_ = static_cast<int>(k); }),
            Flag::toggle("--stabilize", "\"Use stabilisation\"", [this] { stabilize_ = true; }),
            Flag::toggle("--bk", "", [this] { background_ = true; }).sharesRow(" | "),
            Flag::toggle("--no-bk", "with or without the background layer (default --bk)",
                         [this] { background_ = false; }),
            Flag::value("--bkcolor", "RRGGBB", "background (transparent) colour (default 28EC09)",
                        [this](const std::string& v) -> cmdline::Taken {
                            bkcolorRgb_ = parseRgb(v);
                            if (!bkcolorRgb_)
                                return mustBe("--bkcolor", "RRGGBB (six hexadecimal digits)", v);
                            return kTaken;
                        }),
            filter(0, "").sharesRow("  "),
            filter(1, "").sharesRow("  "),
            filter(3, "").sharesRow("  "),
            filter(4, "").sharesRow("  "),
            filter(5, "filters, -255 to 255 (default 0)"),
            filter(2, "contrast centre, 0 to 512 (default 256)"),
            Flag::value("--gamma", "PRESET|FILE.gmc",
                        "gamma curve: linear root square half-cos half-sin cos sin\n"
                        "trigger flat, or a curve saved by the gamma window",
                        [this](const std::string& v) -> cmdline::Taken {
                            const int preset = indexOf(kGammaPresets, v);
                            gammaPreset_.reset();
                            gammaFile_.clear();
                            if (preset >= 0)
                                gammaPreset_ = preset;
                            else if (!v.empty())
                                gammaFile_ = v;
                            else
                                return mustBe("--gamma", "a preset or a GMC file", v);
                            return kTaken;
                        }),
            Flag::choice("--gamma-dir", "pc|calc",
                         "curve direction; calc is the state after \"PC <--> Calc\"",
                         {"pc", "calc"}, "pc or calc",
                         [this](size_t k) { gammaCalcDir_ = k == 1; }),
            Flag::toggle("--gamma-generate", "convert through the curve (\"Generate\": Calc)",
                         [this] { gammaGenerate_ = true; }),
            Flag::toggle("--gamma-view", "preview as the calculator shows it (\"from\": Calc view)",
                         [this] { gammaView_ = true; }),
            Flag::value("--sequence", "FILE.cmu",
                        "the user sequence from a CMU file (with --colors user)",
                        [this](const std::string& v) -> cmdline::Taken {
                            if (v.empty()) return mustBe("--sequence", "a CMU file", v);
                            sequenceFile_ = v;
                            sequenceLines_.reset();
                            return kTaken;
                        }),
            Flag::value("--sequence-lines", "L1,L2,...",
                        "the user sequence from buffer lines such as '$0800'",
                        [this](const std::string& v) {
                            sequenceLines_ = cmdline::splitCommas(v);
                            sequenceFile_.clear();
                            return kTaken;
                        })
                .gap(2),
            Flag::choice("--sequence-mode", "bw|grey",
                         "Mode of the user sequence (default: the file's, else grey)",
                         {"bw", "grey"}, "bw or grey",
                         [this](size_t k) { sequenceMode_ = static_cast<int>(k); }),
            Flag::value("--palette", "virtual|real|user:RRGGBB,RRGGBB,RRGGBB,RRGGBB",
                        "CFX preview palette (default: virtual for rgb-cfx, real for\n"
                        "grey-cfx)",
                        [this](const std::string& v) { return setPalette(v); }),
        },
    };
}

std::optional<cmdline::UsageError> SettingsFlags::read(const std::vector<std::string>& args) {
    const cmdline::FlagGroup table = flags();
    cmdline::Syntax syntax;
    syntax.positional = [](const std::string&) { return cmdline::kTaken; };
    return cmdline::parseArguments(args, 0, {&table}, syntax).error;
}

cmdline::Taken SettingsFlags::setGrid(GridKind kind, const char* flag, const char* expected,
                                      const std::string& value) {
    const auto pair = parsePair(value);
    if (!pair) return cmdline::mustBe(flag, expected, value);
    if (gridKind_ != GridKind::None && gridKind_ != kind)
        return cmdline::UsageError{"--tiles and --tile-size cannot be combined"};
    gridKind_ = kind;
    gridA_ = pair->first;
    gridB_ = pair->second;
    return cmdline::kTaken;
}

cmdline::Taken SettingsFlags::setPalette(const std::string& value) {
    const auto bad = [&](const char* expected) {
        return cmdline::mustBe("--palette", expected, value);
    };
    if (value == "virtual") {
        palette_ = PaletteKind::Virtual;
    } else if (value == "real") {
        palette_ = PaletteKind::Real;
    } else if (value.rfind("user:", 0) == 0) {
        const std::vector<std::string> colours = cmdline::splitCommas(value.substr(5));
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
    return cmdline::kTaken;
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
        switch (applyColorModeItem(s, *colorModeItemAt(*colorIndex_))) {
        case PaletteRequest::Virtual:
            s.cfxPalette = kVirtualCfxPalette;
            break;
        case PaletteRequest::Real:
            s.cfxPalette = kRealCfxPalette;
            break;
        case PaletteRequest::None:
            break;
        }
    }
    if (palette_ == PaletteKind::Virtual) s.cfxPalette = kVirtualCfxPalette;
    if (palette_ == PaletteKind::Real) s.cfxPalette = kRealCfxPalette;
    if (palette_ == PaletteKind::User) s.cfxPalette = userPalette_;
    if (ditherIndex_) s.dithering = static_cast<Dithering>(*ditherIndex_);
    if (background_) s.background = *background_;
    if (bkcolorRgb_) s.bkColor = swapRedBlue(*bkcolorRgb_);

    for (size_t k = 0; k < filters_.size(); ++k) {
        if (!filters_[k].value) continue;
        const FilterRange& r = kFilterRanges[k];
        const int64_t v = *filters_[k].value;
        if (v < r.minimum || v > r.maximum)
            return refused("pokuimg-cli: " + std::string(filters_[k].flag) + " must be from " +
                           std::to_string(r.minimum) + " to " + std::to_string(r.maximum));
        s.filters.*r.field = static_cast<int32_t>(v);
    }

    if (gammaPreset_) applypreset(next.gamma, kGammaPresetValues[*gammaPreset_]);
    if (!gammaFile_.empty()) {
        const Status loaded = loadGmc(gammaFile_, next.gamma);
        if (!loaded) return refused(loaded.message);
    }
    if (gammaCalcDir_ && (next.gamma.curvedir == 0) != *gammaCalcDir_) swapdirection(next.gamma);
    if (gammaGenerate_) s.gammaGenerate = true;
    if (gammaView_) s.gammaView = true;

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
    if (spriteIndex_) s.sprites = static_cast<SpriteCount>(*spriteIndex_);
    if (layoutIndex_) s.layout = static_cast<BufferLayout>(*layoutIndex_);
    s.stabilize = stabilize_;
    next.geometry = computeGeometry(s, next.modes, width, height, grid.counts());

    state = std::move(next);
    return Result<RenderGrid>::of(grid);
}

} // namespace poku::cli

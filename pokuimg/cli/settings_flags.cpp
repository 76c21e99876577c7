// SETTINGS flags: syntax is checked while reading them (usage errors), meaning while their
// document commands run on a copy of the document (refusals), so a refused run changes nothing.
#include "pokuimg/cli/settings_flags.h"

#include "pokuimg/app/flag_values.h"

#include "base/picture.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gmc.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace poku::cli {

namespace {

using app::ConversionDocument;
// The value texts are those project files store.
using app::kGammaPresets;

// The filters' flags, in the order of the filters.
constexpr std::array<const char*, kFilterCount> kFilterFlags = {
    "--brightness", "--contrast", "--contrast-mid", "--red", "--green", "--blue"};

// The colour-mode list's choice, with the palette a CFX mode preselects.
Status chooseColorMode(ConversionDocument& doc, ColorModeItem item) {
    // setColorMode reports which CFX palette the new mode asks for, and it is set at once. As
    // kPalette runs after kColorMode, an explicit --palette still replaces this preselection. With
    // None the palette stays as it was.
    switch (doc.setColorMode(item).palette) {
    case PaletteRequest::Virtual:
        doc.setCfxPalette(kVirtualCfxPalette);
        break;
    case PaletteRequest::Real:
        doc.setCfxPalette(kRealCfxPalette);
        break;
    case PaletteRequest::None:
        break;
    }
    return Status::success();
}

std::string sizeText(int a, int b) {
    return std::to_string(a) + "x" + std::to_string(b);
}

} // namespace

// Setters run in the order of the arguments, but they only check values and store commands in
// steps_. The order on the command line therefore has no effect on the order in which apply() runs
// them. Setters that depend on several flags capture `this` and read the members when the command
// runs; the others capture their parsed value.
cmdline::FlagGroup SettingsFlags::flags() {
    using cmdline::Flag;
    using cmdline::mustBe;
    // Builds the table entry of one filter. The filter's number picks both its flag name and its
    // slot after kFilters, so kFilterFlags must keep the order of the Filter values.
    const auto filter = [this](Filter f, const char* help) {
        const size_t k = static_cast<size_t>(f);
        const char* flag = kFilterFlags[k];
        return Flag::value(flag, "N", help, [this, f, k, flag](const std::string& v) {
            const std::optional<int64_t> value = cmdline::parseWhole(v);
            if (!value) return cmdline::Taken(mustBe(flag, "a whole number", v));
            // Clamping before the narrowing keeps huge numbers huge. 4294967296 cut to 32 bits
            // would become 0, a valid brightness; clamped it is 2147483647, which a range such as
            // -255 to 255 still excludes.
            const int clamped = static_cast<int>(std::clamp<int64_t>(*value, INT_MIN, INT_MAX));
            return then(kFilters + k, [f, flag, clamped](ConversionDocument& doc) {
                // The range is tested by the document when the command runs, so a whole number out
                // of range is a refusal and not a usage error. The limits in the message come from
                // filterRange.
                if (doc.setFilter(f, clamped)) return Status::success();
                const FilterRange& r = filterRange(f);
                return Status::failure("pokuimg-cli: " + std::string(flag) + " must be from " +
                                       std::to_string(r.minimum) + " to " +
                                       std::to_string(r.maximum));
            });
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
                            // The text is parsed while reading, so an unknown mode is a usage
                            // error. The parsed item is captured by value and outlives `v`.
                            const Result<ColorModeItem> item = app::parseColorModeValue(v);
                            if (!item) return cmdline::UsageError{item.message};
                            return then(kColorMode, [item = *item](ConversionDocument& doc) {
                                return chooseColorMode(doc, item);
                            });
                        }),
            Flag::value("--dither", "N", "0, 1, 3, 7 or 15 steps, or the item text (default 1)",
                        [this](const std::string& v) -> cmdline::Taken {
                            const Result<Dithering> parsed = app::parseDitheringValue(v);
                            if (!parsed) return cmdline::UsageError{parsed.message};
                            return then(kDithering, [d = *parsed](ConversionDocument& doc) {
                                doc.setDithering(d);
                                return Status::success();
                            });
                        }),
            Flag::value(
                "--tiles", "COLSxROWS", "cut into COLS x ROWS tiles (default 1x1)",
                [this](const std::string& v) { return setGrid(true, "--tiles", "COLSxROWS", v); }),
            Flag::value("--tile-size", "WxH",
                        "cut into tiles of W x H pixels; either must divide the picture",
                        [this](const std::string& v) {
                            return setGrid(false, "--tile-size", "WIDTHxHEIGHT", v);
                        }),
            Flag::choice("--sprites", "1|2|4|8",
                         "sprite copies per tile: \"Create N/8\" (default 1)", {"1", "2", "4", "8"},
                         "1, 2, 4 or 8",
                         [this](size_t k) {
                             // `k` is the position in the choice list, not the number typed: "4"
                             // arrives as 2. The cast needs SpriteCount to number its values in
                             // the order of that list.
                             then(kSprites, [k](ConversionDocument& doc) {
                                 doc.setSprites(static_cast<SpriteCount>(k));
                                 return Status::success();
                             });
                         }),
            Flag::choice("--layout", "rows|columns", "buffer layout (default rows)",
                         {"rows", "columns"}, "rows or columns",
                         [this](size_t k) {
                             // As with the sprites, the list position becomes the enum value:
                             // "rows" is 0 and "columns" is 1, so the list and BufferLayout must
                             // keep the same order.
                             then(kLayout, [k](ConversionDocument& doc) {
                                 doc.setLayout(static_cast<BufferLayout>(k));
                                 return Status::success();
                             });
                         }),
            Flag::toggle("--stabilize", "",
                         [this] {
                             then(kStabilize, [](ConversionDocument& doc) {
                                 doc.setStabilize(true);
                                 return Status::success();
                             });
                         })
                .sharesRow(" | "),
            Flag::toggle("--no-stabilize", "\"Use stabilisation\" (default off)",
                         [this] {
                             // Shares its slot with --stabilize, so whichever of the two comes
                             // last replaces the other's command. With neither given the slot
                             // stays empty and the document keeps its value.
                             then(kStabilize, [](ConversionDocument& doc) {
                                 doc.setStabilize(false);
                                 return Status::success();
                             });
                         }),
            Flag::toggle("--bk", "",
                         [this] {
                             then(kBackground, [](ConversionDocument& doc) {
                                 doc.setBackground(true);
                                 return Status::success();
                             });
                         })
                .sharesRow(" | "),
            Flag::toggle("--no-bk", "with or without the background layer (default --bk)",
                         [this] {
                             // The same pairing as for --stabilize: both flags fill kBackground
                             // and the last one counts.
                             then(kBackground, [](ConversionDocument& doc) {
                                 doc.setBackground(false);
                                 return Status::success();
                             });
                         }),
            Flag::value("--bkcolor", "RRGGBB", "background (transparent) colour (default 28EC09)",
                        [this](const std::string& v) -> cmdline::Taken {
                            const std::optional<uint32_t> rgb = app::parseRgbText(v);
                            if (!rgb)
                                return mustBe("--bkcolor", "RRGGBB (six hexadecimal digits)", v);
                            // The document takes the colour with red and blue exchanged, so the
                            // text's 28EC09 is handed over as 09EC28.
                            return then(kBackgroundColor,
                                        [tcolor = swapRedBlue(*rgb)](ConversionDocument& doc) {
                                            doc.setBackgroundColor(tcolor);
                                            return Status::success();
                                        });
                        }),
            filter(Filter::Brightness, "").sharesRow("  "),
            filter(Filter::Contrast, "").sharesRow("  "),
            filter(Filter::Red, "").sharesRow("  "),
            filter(Filter::Green, "").sharesRow("  "),
            filter(Filter::Blue, "filters, -255 to 255 (default 0)"),
            filter(Filter::ContrastMid, "contrast centre, 0 to 512 (default 256)"),
            Flag::value("--gamma", "PRESET|FILE.gmc",
                        "gamma curve: linear root square half-cos half-sin cos sin\n"
                        "trigger flat, or a curve saved by the gamma window",
                        [this](const std::string& v) -> cmdline::Taken {
                            // A negative index means that `v` names no preset, and it is then
                            // taken as a file name. The index is cast to GammaPreset below, so
                            // kGammaPresets must list its keys in the order of that enum.
                            const int preset = app::keyIndex(kGammaPresets, v);
                            // All three sources of a curve are cleared first, so a later --gamma
                            // replaces an earlier one, and also a table set by useGammaTable.
                            // Direction, generate and view are separate choices and are kept.
                            gammaPreset_.reset();
                            gammaFile_.clear();
                            gammaTable_.reset();
                            if (preset >= 0)
                                gammaPreset_ = static_cast<GammaPreset>(preset);
                            else if (!v.empty())
                                gammaFile_ = v;
                            else
                                return mustBe("--gamma", "a preset or a GMC file", v);
                            // All gamma flags put the same command into the one kGamma slot.
                            // Overwriting it loses nothing, because applyGamma reads every gamma
                            // member when it runs: "--gamma-dir calc --gamma sin" and the reverse
                            // order give the same result.
                            return then(kGamma, [this](ConversionDocument& doc) {
                                return applyGamma(doc);
                            });
                        }),
            Flag::choice("--gamma-dir", "pc|calc",
                         "curve direction; calc is the state after \"PC <--> Calc\"",
                         {"pc", "calc"}, "pc or calc",
                         [this](size_t k) {
                             // Position 1 in the list is "calc". The member is optional, so that
                             // without this flag the curve keeps the direction it came with.
                             gammaCalcDir_ = k == 1;
                             then(kGamma,
                                  [this](ConversionDocument& doc) { return applyGamma(doc); });
                         }),
            Flag::toggle("--gamma-generate", "convert through the curve (\"Generate\": Calc)",
                         [this] {
                             gammaGenerate_ = true;
                             then(kGamma,
                                  [this](ConversionDocument& doc) { return applyGamma(doc); });
                         }),
            Flag::toggle("--no-gamma-generate", "convert as \"Generate\": PC does (default)",
                         [this] {
                             gammaGenerate_ = false;
                             then(kGamma,
                                  [this](ConversionDocument& doc) { return applyGamma(doc); });
                         }),
            Flag::toggle("--gamma-view", "preview as the calculator shows it (\"from\": Calc view)",
                         [this] {
                             gammaView_ = true;
                             then(kGamma,
                                  [this](ConversionDocument& doc) { return applyGamma(doc); });
                         }),
            Flag::toggle("--no-gamma-view", "preview as \"from\": PC view does (default)",
                         [this] {
                             gammaView_ = false;
                             then(kGamma,
                                  [this](ConversionDocument& doc) { return applyGamma(doc); });
                         }),
            Flag::value("--sequence", "FILE.cmu",
                        "the user sequence from a CMU file (with --colors user)",
                        [this](const std::string& v) -> cmdline::Taken {
                            if (v.empty()) return mustBe("--sequence", "a CMU file", v);
                            // The file and the line list exclude each other: each flag clears the
                            // other's member, so the last one given is the source. The file is not
                            // opened until the command runs.
                            sequenceFile_ = v;
                            sequenceLines_.reset();
                            return then(kSequence, [this](ConversionDocument& doc) {
                                return applySequence(doc);
                            });
                        }),
            Flag::value("--sequence-lines", "L1,L2,...",
                        "the user sequence from buffer lines such as '$0800'",
                        [this](const std::string& v) {
                            // Only the commas are handled here. Whether the pieces are valid
                            // buffer lines is decided by setUserSequenceLines, so a bad line is a
                            // refusal and not a usage error.
                            sequenceLines_ = cmdline::splitCommas(v);
                            sequenceFile_.clear();
                            return then(kSequence, [this](ConversionDocument& doc) {
                                return applySequence(doc);
                            });
                        })
                .gap(2),
            Flag::choice("--sequence-mode", "bw|grey",
                         "Mode of the user sequence (default: the file's, else grey)",
                         {"bw", "grey"}, "bw or grey",
                         [this](size_t k) {
                             // "bw" stores 0 and "grey" 1, the same numbering as the default mode
                             // in applySequence. Being optional, the member can tell "not given"
                             // from bw, which lets a file's own mode stand.
                             sequenceMode_ = static_cast<int>(k);
                             then(kSequence,
                                  [this](ConversionDocument& doc) { return applySequence(doc); });
                         }),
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
    // Positional arguments are accepted and dropped, so they raise no error here. What the flags
    // set stays in this object for a later apply().
    syntax.positional = [](const std::string&) { return cmdline::kTaken; };
    return cmdline::parseArguments(args, 0, {&table}, syntax).error;
}

// Each step has one slot, so storing a command discards the one an earlier flag left there.
// Returning kTaken lets a setter check its value and then end with `return then(...)`.
cmdline::Taken SettingsFlags::then(size_t step, Command command) {
    steps_[step] = std::move(command);
    return cmdline::kTaken;
}

// `counts` tells the two grid flags apart: true for a number of tiles, false for a tile size in
// pixels. Only the form of the pair is checked here; whether it fits the picture has to wait for
// the document.
cmdline::Taken SettingsFlags::setGrid(bool counts, const char* flag, const char* expected,
                                      const std::string& value) {
    const auto pair = app::parseSizePair(value);
    if (!pair) return cmdline::mustBe(flag, expected, value);
    // Repeating the same flag is allowed and its last value counts. Only mixing the two is an
    // error, in whichever order they come, since both would fill the kTileGrid slot.
    if (gridCounts_ && *gridCounts_ != counts)
        return cmdline::UsageError{"--tiles and --tile-size cannot be combined"};
    gridCounts_ = counts;
    const auto [a, b] = *pair;
    // Kept beside the command because SourceFlags::check needs the tile size before any document
    // command runs. A grid given with --tiles leaves it empty.
    if (!counts) tileSize_ = std::pair{a, b};
    return then(kTileGrid, [counts, a, b](ConversionDocument& doc) {
        // The picture's size is asked for when the command runs, as it is not known while flags
        // are read. For a 100 x 80 picture, a refused "--tile-size 30x20" reads "tiles of 30x20 do
        // not divide the 100 x 80 picture", and a refused "--tiles 3x2" reads "3x2 tiles do not
        // divide the 100 x 80 picture".
        const int w = doc.sourceWidth(), h = doc.sourceHeight();
        const std::string picture =
            " do not divide the " + std::to_string(w) + " x " + std::to_string(h) + " picture";
        if (counts) {
            if (doc.setTileGrid({a, b})) return Status::success();
            return Status::failure("pokuimg-cli: " + sizeText(a, b) + " tiles" + picture);
        }
        if (doc.setTileSize(a, b)) return Status::success();
        return Status::failure("pokuimg-cli: tiles of " + sizeText(a, b) + picture);
    });
}

cmdline::Taken SettingsFlags::setPalette(const std::string& value) {
    const Result<CfxPalette> parsed = app::parsePaletteValue(value);
    if (!parsed) return cmdline::UsageError{parsed.message};
    // Runs after the colour mode's step, so this palette wins over the one chooseColorMode
    // preselects, even when --palette stands before --colors.
    return then(kPalette, [palette = *parsed](ConversionDocument& doc) {
        doc.setCfxPalette(palette);
        return Status::success();
    });
}

// The sequence window's "OK": the lines of --sequence-lines or of the CMU file, in the Mode of
// --sequence-mode, else the file's, else the window's start ("Grey (DB/D3)").
Status SettingsFlags::applySequence(ConversionDocument& doc) const {
    // With --sequence-mode alone there are no lines to apply: the step succeeds and the document
    // keeps its sequence and its mode.
    if (sequenceFile_.empty() && !sequenceLines_) return Status::success();
    std::vector<std::string> lines;
    int mode = 1;
    if (!sequenceFile_.empty()) {
        // The file is read here and not in the setter, so one that cannot be read is a refusal
        // carrying readCmu's message.
        Result<CmuContent> cmu = readCmu(sequenceFile_);
        if (!cmu) return Status::failure(cmu.message);
        lines = cmu->lines;
        mode = cmu->mode;
    } else {
        lines = *sequenceLines_;
    }
    if (sequenceMode_) mode = *sequenceMode_;
    // The effect that the document reports is not used; only success or the message is passed on.
    const Result<app::Effect> set = doc.setUserSequenceLines(lines, mode);
    return set ? Status::success() : Status::failure(set.message);
}

// The gamma window: a preset or a saved curve, the direction, and the two "Calc" choices.
Status SettingsFlags::applyGamma(ConversionDocument& doc) const {
    // Works on a local table, which reaches the document only at setGamma. A curve that fails to
    // load thus leaves the document's gamma as it was. The start is the table of useGammaTable if
    // one is held, else the document's own.
    GammaTable gamma = gammaTable_ ? *gammaTable_ : doc.gamma();
    // At most one of preset and file is set, as --gamma clears both before storing either, so
    // these two steps never compete.
    if (gammaPreset_) applyGammaPreset(gamma, *gammaPreset_);
    if (!gammaFile_.empty()) {
        if (const Status loaded = loadGmc(gammaFile_, gamma); !loaded) return loaded;
    }
    // Must come after the curve is chosen, since it compares the wanted direction with the one the
    // table now has. A curveDirection of 0 counts as calc: with "calc" and 0 nothing happens, with
    // "calc" and 1 the table is swapped, with "pc" and 0 it is swapped too. A curve already in the
    // wanted direction is not turned round.
    if (gammaCalcDir_ && (gamma.curveDirection == 0) != *gammaCalcDir_) swapGammaDirection(gamma);
    doc.setGamma(gamma, gammaGenerate_ || doc.settings().gammaGenerate,
                 gammaView_ || doc.settings().gammaView);
    return Status::success();
}

// Runs the slots by rising Step number, so a later step sees what earlier ones did to the copy.
// The first refusal returns at once and the copy is dropped; `doc` is replaced only after the last
// command has succeeded.
Status SettingsFlags::apply(ConversionDocument& doc) const {
    ConversionDocument next = doc;
    for (const Command& command : steps_) {
        // A slot is empty when its flag was not given. Calling an empty std::function would throw
        // std::bad_function_call.
        if (!command) continue;
        if (Status done = command(next); !done) return done;
    }
    doc = std::move(next);
    return Status::success();
}

} // namespace poku::cli

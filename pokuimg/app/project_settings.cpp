// The window's settings to and from a project: the values are written and read with the value
// texts of pokuimg-cli's flags and refused with their messages.
#include "pokuimg/app/project_settings.h"

#include "base/command_line.h"
#include "base/file_read.h"
#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/app/flag_values.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/core/sequence.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace poku::app {
namespace {

// The --sprites and --layout choices, in the order of their lists.
constexpr std::array<const char*, 4> kSpriteKeys = {"1", "2", "4", "8"};
// The index found here is cast to BufferLayout when reading and back when writing, so the order
// must follow the enum's values. The same holds for kSpriteKeys and SpriteCount.
constexpr std::array<const char*, 2> kLayoutKeys = {"rows", "columns"};

// Bounds a program read from a file of its own. One held inside the project is already under
// kMaxProjectBytes, which has the same value.
constexpr uint64_t kMaxProgramBytes = 16u << 20;

// The mask limits the text to six digits, which with the closing zero fit the eight bytes. The
// digits follow the value's own byte order; a caller that holds red and blue exchanged swaps them
// first.
std::string hexColour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFFu);
    return text;
}

// An empty part keeps its place, so {"a", "", "b"} becomes "a,,b" and later tile names do not move
// up. A comma inside a part is not escaped.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? "" : ",") + parts[k];
    return text;
}

// The colour-mode list's item of the settings.
int colorIndex(const ConversionSettings& s) {
    // Outside Emulated the settings may still carry the scheme of the last emulated mode. It is
    // cleared so that the item compared is the plain mode, and an item not found counts as the
    // first of the list.
    const uint8_t scheme = s.colorMode == ColorMode::Emulated ? s.scheme : 0;
    return static_cast<int>(
        findItem(colorModeItems(), itemText(ColorModeItem{s.colorMode, scheme})).value_or(0));
}

std::string paletteText(const CfxPalette& palette) {
    // The two built-in palettes are recognized by their contents, so a user palette with equal
    // colours is also written by name and reads back to the same colours.
    if (palette == kVirtualCfxPalette) return "virtual";
    if (palette == kRealCfxPalette) return "real";
    std::string text = "user:";
    for (size_t k = 0; k < palette.size(); ++k)
        text += (k == 0 ? "" : ",") + hexColour(palette[k]);
    return text;
}

// The assigned codes of the table as CODE:TILE pairs.
std::string fontText(const CharTable& table) {
    // Codes come out in rising order and unassigned ones are skipped: tile 0 at code 65 and tile 1
    // at 66 give "65:0,66:1". A table with nothing assigned gives an empty text.
    std::string text;
    for (size_t code = 0; code < table.size(); ++code) {
        if (table[code] == kNoTile) continue;
        text +=
            (text.empty() ? "" : ",") + std::to_string(code) + ":" + std::to_string(table[code]);
    }
    return text;
}

// Carries the same wording as parseProject's refusals. settingsOfProject passes the result on
// through its own failure type, applySettings returns it directly.
Status invalid(const std::string& key, const std::string& reason) {
    return Status::failure(std::string(kInvalidProject) + " " + key + ": " + reason);
}

// Reads the project's flag values one key at a time into the settings.
class Reader {
  public:
    // Both references are kept, so the settings and the path must outlive the reader. Values that
    // stand alone go straight into the settings; those that depend on other keys wait in the
    // public fields until settingsOfProject has seen all flags, so their order in the file matters
    // little.
    Reader(WindowSettings& s, const std::string& projectPath) : s_(s), projectPath_(projectPath) {}

    // The refusal of the value, or nothing when it was taken.
    std::optional<std::string> read(const std::string& key, const json::Value& v, bool& used);

    // Optional so that a flag not given can be told from one set to false: only a given one
    // replaces what the project's gamma object says.
    std::optional<bool> generate, view, calcDirection;
    std::optional<GammaPreset> preset;
    std::string gammaFile, sequenceFile;
    std::optional<std::vector<std::string>> sequenceLines;
    std::optional<int> sequenceMode;
    std::string animFile;
    bool tilesGiven = false, tileSizeGiven = false;
    std::optional<CfxPalette> palette;
    std::optional<CharTable> fontTable;

  private:
    static std::optional<std::string> text(const json::Value& v, std::string& out) {
        if (!v.isString()) return "must be a string";
        out = v.asString();
        return std::nullopt;
    }
    // The target is written only after the type check, so a refused value leaves the setting as it
    // was.
    std::optional<std::string> flag(const json::Value& v, bool& out) {
        if (!v.isBool()) return "must be true or false";
        out = v.asBool();
        return std::nullopt;
    }

    WindowSettings& s_;
    const std::string& projectPath_;
};

// Taking a value, refusing it and not knowing the key are three outcomes: nothing with used true,
// a reason, and nothing with used false. Earlier keys stay applied after a refusal, so the caller
// must drop the settings then.
std::optional<std::string> Reader::read(const std::string& key, const json::Value& v, bool& used) {
    using cmdline::mustBe;
    used = true;
    ConversionSettings& cs = s_.settings;
    std::string t;
    const auto string = [&]() -> std::optional<std::string> { return text(v, t); };
    // A number of an "N" flag is stored as a number, anything else as text.
    const auto numberText = [&]() -> std::optional<std::string> {
        // Turning a stored 4 into "4" lets numbers and texts share one parser and one refusal
        // message.
        if (v.isNumber() && v.asInteger()) {
            t = std::to_string(*v.asInteger());
            return std::nullopt;
        }
        return text(v, t);
    };
    if (key == "colors") {
        if (auto why = string()) return why;
        const Result<ColorModeItem> item = parseColorModeValue(t);
        if (!item) return item.message;
        cs.colorMode = item->mode;
        // Other modes leave the scheme alone, so the default remains there for applySettings to
        // hand to the document.
        if (item->mode == ColorMode::Emulated) cs.scheme = item->scheme;
        // A CFX mode preselects its palette; "palette" replaces it.
        if (item->mode == ColorMode::RgbCfx) cs.cfxPalette = kVirtualCfxPalette;
        if (item->mode == ColorMode::GreyCfx) cs.cfxPalette = kRealCfxPalette;
    } else if (key == "dither") {
        if (auto why = numberText()) return why;
        const Result<Dithering> d = parseDitheringValue(t);
        if (!d) return d.message;
        cs.dithering = *d;
    } else if (key == "tiles" || key == "tile-size") {
        if (auto why = string()) return why;
        const auto pair = parseSizePair(t);
        const bool counts = key == "tiles";
        if (!pair)
            return mustBe(counts ? "--tiles" : "--tile-size", counts ? "COLSxROWS" : "WIDTHxHEIGHT",
                          t)
                .text;
        // Refused in whichever order the two keys come, because each looks at the other's mark
        // before setting its own. The same key given twice is not refused; the later value stands.
        if ((counts && tileSizeGiven) || (!counts && tilesGiven))
            return std::string("--tiles and --tile-size cannot be combined");
        (counts ? tilesGiven : tileSizeGiven) = true;
        if (counts)
            s_.grid = {pair->first, pair->second};
        else
            s_.tileSize = pair;
    } else if (key == "sprites") {
        if (auto why = numberText()) return why;
        const int k = keyIndex(kSpriteKeys, t);
        if (k < 0) return mustBe("--sprites", "1, 2, 4 or 8", t).text;
        // The index and not the number is cast: "4" is found at index 2 and becomes the enum's
        // value 2.
        cs.sprites = static_cast<SpriteCount>(k);
    } else if (key == "layout") {
        if (auto why = string()) return why;
        const int k = keyIndex(kLayoutKeys, t);
        if (k < 0) return mustBe("--layout", "rows or columns", t).text;
        cs.layout = static_cast<BufferLayout>(k);
    } else if (key == "stabilize") {
        return flag(v, cs.stabilize);
    } else if (key == "bk") {
        return flag(v, cs.background);
    } else if (key == "bkcolor") {
        if (auto why = string()) return why;
        const auto rgb = parseRgbText(t);
        if (!rgb) return mustBe("--bkcolor", "RRGGBB (six hexadecimal digits)", t).text;
        // The text is RRGGBB but bkColor is held with the outer bytes exchanged. projectOf applies
        // the same swap before writing, so the text survives a round trip.
        cs.bkColor = swapRedBlue(*rgb);
    } else if (const int f = keyIndex(kFilterKeys, key); f >= 0) {
        // Checked again although parseProject checks the range too, because a Project can also be
        // built without going through that parser.
        if (auto why = numberText()) return why;
        const auto n = cmdline::parseWhole(t);
        const FilterRange& r = kFilterRanges[static_cast<size_t>(f)];
        if (!n) return mustBe("--" + key, "a whole number", t).text;
        if (*n < r.minimum || *n > r.maximum)
            return "--" + key + " must be from " + std::to_string(r.minimum) + " to " +
                   std::to_string(r.maximum);
        cs.filters.*r.field = static_cast<int32_t>(*n);
    } else if (key == "palette") {
        if (auto why = string()) return why;
        const Result<CfxPalette> palette = parsePaletteValue(t);
        if (!palette) return palette.message;
        // Held back and applied after the last flag, so it wins over the palette that "colors"
        // preselects even if "colors" comes later.
        this->palette = *palette;
    } else if (key == "gamma") {
        if (auto why = string()) return why;
        // Preset names are tried first, so a file that bears a preset's name is taken as the
        // preset. Anything else that is not empty is a file beside the project.
        const int p = keyIndex(kGammaPresets, t);
        if (p >= 0)
            preset = static_cast<GammaPreset>(p);
        else if (!t.empty())
            gammaFile = resolvedInputPath(projectPath_, t);
        else
            return mustBe("--gamma", "a preset or a GMC file", t).text;
    } else if (key == "gamma-dir") {
        if (auto why = string()) return why;
        if (t != "pc" && t != "calc") return mustBe("--gamma-dir", "pc or calc", t).text;
        // Only noted here. Whether the curve must be turned depends on the direction it has after
        // the preset or file is in, which settingsOfProject knows.
        calcDirection = t == "calc";
    } else if (key == "gamma-generate" || key == "gamma-view") {
        bool on = false;
        if (auto why = flag(v, on)) return why;
        (key == "gamma-generate" ? generate : view) = on;
    } else if (key == "sequence") {
        if (auto why = string()) return why;
        if (t.empty()) return mustBe("--sequence", "a CMU file", t).text;
        sequenceFile = resolvedInputPath(projectPath_, t);
        // "sequence" and "sequence-lines" each clear the other, so the later of the two in the
        // flags decides.
        sequenceLines.reset();
    } else if (key == "sequence-lines") {
        if (auto why = string()) return why;
        sequenceLines = cmdline::splitCommas(t);
        sequenceFile.clear();
    } else if (key == "sequence-mode") {
        if (auto why = string()) return why;
        if (t != "bw" && t != "grey") return mustBe("--sequence-mode", "bw or grey", t).text;
        sequenceMode = t == "bw" ? 0 : 1;
    } else if (key == "alpha") {
        if (auto why = string()) return why;
        if (t != "background" && t != "ignore")
            return mustBe("--alpha", "background or ignore", t).text;
        s_.transparentAsBackground = t == "background";
    } else if (key == "frames") {
        return flag(v, s_.frames);
    } else if (key == kOutputFormatKey) {
        if (auto why = string()) return why;
        const Result<OutputFormat> format = parseOutputFormatValue(t);
        if (!format) return format.message;
        s_.outputFormat = *format;
    } else if (key == "header") {
        return flag(v, s_.writeHeader);
    } else if (key == "append") {
        return flag(v, s_.appendFile);
    } else if (key == "rle") {
        return flag(v, s_.rle);
    } else if (key == "font") {
        if (auto why = string()) return why;
        const Result<std::vector<FontPair>> pairs = parseFontPairs(t);
        if (!pairs) return pairs.message;
        // The table starts with nothing assigned, so codes without a pair stay at kNoTile. If a
        // code occurs twice among the pairs, the last tile stands.
        CharTable table = emptyCharTable();
        for (const FontPair& pair : *pairs)
            table[static_cast<size_t>(pair.code)] = pair.tile;
        fontTable = table;
    } else if (key == "anim") {
        if (auto why = string()) return why;
        animFile = resolvedInputPath(projectPath_, t);
    } else if (key == "name") {
        if (auto why = string()) return why;
        s_.names.image = t;
    } else if (key == "item-name") {
        if (auto why = string()) return why;
        s_.names.item = t;
    } else if (key == "tile-names") {
        if (auto why = string()) return why;
        s_.names.tiles = cmdline::splitCommas(t);
    } else {
        // An unknown key is no refusal; settingsOfProject adds it to its ignored list if the
        // caller wants one.
        used = false;
    }
    return std::nullopt;
}

} // namespace

// Stands between an exporter and the real prompt: it offers the name remembered for a caption and
// keeps the answer in names_. The captions are compared as text, so a changed caption is still
// asked but no longer remembered.
std::optional<std::string> NamingPrompts::askName(const std::string& caption,
                                                  const std::string& initial) {
    std::optional<std::string>* slot = nullptr;
    std::string* tile = nullptr;
    if (caption == "Image name") slot = &names_.image;
    if (caption == "CAT item name") slot = &names_.item;
    const std::string prefix = "Tile #";
    if (caption.rfind(prefix, 0) == 0) {
        // Reads the digits right after the '#' and stops at the first other character, so "Tile
        // #12:" gives 12. Without digits the result is 0, which the range test below turns away.
        const size_t number = std::strtoul(caption.c_str() + prefix.size(), nullptr, 10);
        if (number >= 1 && number <= 65536) {
            // Growing comes before the pointer is taken, since a resize could move the strings.
            // The limit of 65536 keeps a large number in a caption from asking for a huge list.
            if (names_.tiles.size() < number) names_.tiles.resize(number);
            tile = &names_.tiles[number - 1];
        }
    }
    std::string offered = initial;
    if (slot && *slot) offered = **slot;
    if (tile && !tile->empty()) offered = *tile;
    const std::optional<std::string> answer = inner_.askName(caption, offered);
    // A cancelled prompt counts as accepting the offered name, so this function returns a name in
    // either case.
    const std::string name = answer ? *answer : offered;
    // A name equal to the caller's initial one is stored as nothing, which also clears an older
    // answer. The project then carries only the names that differ.
    if (slot) *slot = name == initial ? std::nullopt : std::optional(name);
    if (tile) *tile = name == initial ? std::string() : name;
    // Trims the empty names at the end, so {"a", "", ""} becomes {"a"} while gaps between names
    // stay. This may destroy the string tile points to, so it has to follow the last use of tile.
    while (!names_.tiles.empty() && names_.tiles.back().empty())
        names_.tiles.pop_back();
    return name;
}

WindowSettings::WindowSettings() {
    // Starts from the tables' own defaults, so settings without a gamma or sequence still describe
    // a complete window. A curveDirection of 0 is calcDirection true, a reversal that recurs
    // wherever the two are converted.
    const GammaTable start;
    gamma = ProjectGamma{start.curve, start.curveDirection == 0, settings.gammaGenerate,
                         settings.gammaView};
    sequence = sequenceOf(EmulationModes().userSequence);
}

ProjectSequence sequenceOf(const EmulationDescriptor& sequence) {
    ProjectSequence s;
    // The step count is clamped to kMaxSequence so that sequenceLines does not read past the
    // sequence array.
    s.lines = sequenceLines(sequence.sequence.data(), std::min<int>(sequence.steps, kMaxSequence));
    s.mode = sequence.mode;
    return s;
}

// Writes the flags in the forms Reader::read accepts, while gamma, sequence and animation go into
// the project as content and not as flags. A setting added here needs its branch in Reader::read
// too, or loading will list it as ignored.
Project projectOf(const WindowSettings& s, const std::string& projectPath) {
    Project p;
    if (s.input) p.input = storedInputPath(projectPath, *s.input);
    const ConversionSettings& cs = s.settings;
    json::Value::Object& f = p.flags;
    f.emplace_back("colors", kColorKeys[static_cast<size_t>(colorIndex(cs))]);
    // The step's text is turned into a number so that the file holds a JSON number; the reader
    // makes it text again.
    f.emplace_back("dither",
                   static_cast<int64_t>(std::atoi(kDitherSteps[ditherLevel(cs.dithering)])));
    // Frames loaded as tiles make the grid themselves.
    if (!s.frames)
        f.emplace_back("tiles", std::to_string(s.grid.cols) + "x" + std::to_string(s.grid.rows));
    // An unset choice is written as its default, 1 sprite here and rows below, and therefore comes
    // back as a set one.
    f.emplace_back("sprites",
                   kSpriteKeys[static_cast<size_t>(cs.sprites.value_or(SpriteCount::One))]);
    f.emplace_back("layout",
                   kLayoutKeys[static_cast<size_t>(cs.layout.value_or(BufferLayout::Rows))]);
    f.emplace_back("stabilize", cs.stabilize);
    f.emplace_back("bk", cs.background);
    f.emplace_back("bkcolor", hexColour(swapRedBlue(cs.bkColor)));
    for (size_t k = 0; k < kFilterKeys.size(); ++k)
        f.emplace_back(kFilterKeys[k], static_cast<int64_t>(cs.filters.*kFilterRanges[k].field));
    f.emplace_back("palette", paletteText(cs.cfxPalette));
    f.emplace_back("alpha", s.transparentAsBackground ? "background" : "ignore");
    if (s.frames) f.emplace_back("frames", true);
    // A typed format text that names no format has no value here.
    if (s.outputFormat)
        f.emplace_back(kOutputFormatKey, kFormatKeys[static_cast<size_t>(*s.outputFormat)]);
    f.emplace_back("header", s.writeHeader);
    f.emplace_back("append", s.appendFile);
    f.emplace_back("rle", s.rle);
    // Written only while the link is on, because the mere presence of "font" turns linkFont on
    // when the project is read.
    if (s.linkFont) f.emplace_back("font", fontText(s.fontTable));
    if (s.names.image) f.emplace_back("name", *s.names.image);
    if (s.names.item) f.emplace_back("item-name", *s.names.item);
    if (!s.names.tiles.empty()) f.emplace_back("tile-names", joined(s.names.tiles));
    p.gamma = s.gamma;
    p.sequence = s.sequence;
    // settingsOfProject refuses frames together with a program, so the program is left out here to
    // keep the saved project loadable.
    if (s.linkAnim && !s.frames) p.anim = s.animProgram;
    return p;
}

// First reads all flags, then combines what the reader held back, with flags taking precedence
// over the project's own objects. The ignored list may be null, in which case unknown keys pass
// without notice.
Result<WindowSettings> settingsOfProject(const Project& project, const std::string& projectPath,
                                         std::vector<std::string>* ignored) {
    using R = Result<WindowSettings>;
    WindowSettings s;
    Reader reader(s, projectPath);
    for (const auto& [key, value] : project.flags) {
        bool used = false;
        if (const auto why = reader.read(key, value, used)) return R::failure(invalid(key, *why));
        if (!used && ignored) ignored->push_back(key);
    }
    if (reader.palette) s.settings.cfxPalette = *reader.palette;
    if (reader.fontTable) {
        s.linkFont = true;
        s.fontTable = *reader.fontTable;
        // The link is built only to learn whether the table can form one; the result is dropped
        // and applySettings builds it again.
        if (const Result<FontLink> link = fontLinkOfCharTable(s.fontTable); !link)
            return R::failure(invalid("font", link.message));
    }
    if (project.input) s.input = resolvedInputPath(projectPath, *project.input);

    // The gamma window: the project's curve, else the start curve; a preset or curve file, the
    // direction and the two appliance choices over it.
    GammaTable gamma;
    if (project.gamma) {
        gamma.curve = project.gamma->curve;
        gamma.curveDirection = project.gamma->calcDirection ? 0 : 1;
        // The other gamma tables follow from curve and direction, so they are derived before a
        // preset, a file or a swap works on the table.
        deriveGammaTables(gamma);
        s.settings.gammaGenerate = project.gamma->generate;
        s.settings.gammaView = project.gamma->view;
    }
    if (reader.preset) applyGammaPreset(gamma, *reader.preset);
    if (!reader.gammaFile.empty()) {
        if (const Status loaded = loadGmc(reader.gammaFile, gamma); !loaded)
            return R::failure(invalid("gamma", loaded.message));
    }
    // Swaps only when the direction asked for differs from the present one. With curveDirection 1
    // and "calc" the test is false != true and the curve is turned; with "pc" it stays.
    if (reader.calcDirection && (gamma.curveDirection == 0) != *reader.calcDirection)
        swapGammaDirection(gamma);
    if (reader.generate) s.settings.gammaGenerate = *reader.generate;
    if (reader.view) s.settings.gammaView = *reader.view;
    // Taken last, so that the window's copy holds the final curve and the same two choices as the
    // settings.
    s.gamma = ProjectGamma{gamma.curve, gamma.curveDirection == 0, s.settings.gammaGenerate,
                           s.settings.gammaView};

    // The user sequence: the project's lines, a CMU file's or those of "sequence-lines".
    if (project.sequence) s.sequence = *project.sequence;
    if (!reader.sequenceFile.empty()) {
        Result<CmuContent> cmu = readCmu(reader.sequenceFile);
        if (!cmu) return R::failure(invalid("sequence", cmu.message));
        s.sequence.lines = cmu->lines;
        s.sequence.mode = cmu->mode;
    } else if (reader.sequenceLines) {
        s.sequence.lines = *reader.sequenceLines;
        // Bare lines carry no mode, so grey is assumed even over the mode of the project's
        // sequence. "sequence-mode" is applied after this and can still change it.
        s.sequence.mode = 1;
    }
    if (reader.sequenceMode) s.sequence.mode = *reader.sequenceMode;

    // The animation program: the project's text or a file's.
    if (project.anim) {
        s.linkAnim = true;
        s.animProgram = *project.anim;
    }
    // A program file replaces the project's own text. It is read now, so the settings hold the
    // program itself and no longer depend on the file.
    if (!reader.animFile.empty()) {
        const Result<Bytes> text = readFileBounded(reader.animFile, kMaxProgramBytes);
        if (!text) return R::failure(invalid("anim", text.message));
        s.linkAnim = true;
        s.animProgram = std::string(text->begin(), text->end());
    }
    // These conflicts are tested after everything is read, since the program may come from the
    // project's content or from a flag, and the flags may stand in any order.
    if (s.frames && s.linkAnim)
        return R::failure(std::string(kInvalidProject) +
                          " frames: --frames and --anim cannot be combined");
    if (s.frames && (reader.tilesGiven || reader.tileSizeGiven))
        return R::failure(std::string(kInvalidProject) +
                          " frames: --frames sets the tile grid; --tiles and --tile-size cannot "
                          "be given");
    return R::of(std::move(s));
}

Status applySettings(ConversionDocument& doc, const WindowSettings& s) {
    // All changes go to a copy that replaces doc only at the end, so a refusal at any step leaves
    // the caller's document as it was.
    ConversionDocument next = doc;
    const ConversionSettings& cs = s.settings;
    // The sequence window's "OK" first, so that "User sequence" takes the new scheme.
    if (const Result<Effect> set = next.setUserSequenceLines(s.sequence.lines, s.sequence.mode);
        !set)
        return invalid("sequence", set.message);
    next.setColorMode(ColorModeItem{cs.colorMode, cs.scheme});
    // An RGB or CFX mode keeps the scheme of the last emulated mode.
    if (cs.colorMode != ColorMode::Emulated) {
        // Passing through Emulated plants the scheme in the document, and the second call returns
        // to the mode wanted. The order matters: the last call decides the mode in force.
        next.setColorMode(ColorModeItem{ColorMode::Emulated, cs.scheme});
        next.setColorMode(ColorModeItem{cs.colorMode, 0});
    }
    // Follows the mode changes so that the stored palette stands, whatever palette a mode change
    // selects.
    next.setCfxPalette(cs.cfxPalette);
    next.setDithering(cs.dithering);
    next.setBackground(cs.background);
    next.setBackgroundColor(cs.bkColor);
    next.setTransparentAsBackground(s.transparentAsBackground);
    // The filter's enum value indexes kFilterKeys for the message, so the enum and the keys must
    // keep the same order.
    for (const FilterRange& r : kFilterRanges)
        if (!next.setFilter(r.filter, cs.filters.*r.field))
            return invalid(kFilterKeys[static_cast<size_t>(r.filter)], kFilterOutOfRange);
    GammaTable gamma;
    gamma.curve = s.gamma.curve;
    gamma.curveDirection = s.gamma.calcDirection ? 0 : 1;
    // Only the curve and direction are stored in the settings; the remaining tables are rebuilt
    // before the document takes them.
    deriveGammaTables(gamma);
    next.setGamma(gamma, s.gamma.generate, s.gamma.view);
    // With the largest value as the count no tile number reaches it, so font and program are not
    // refused for tiles while there is no picture.
    int64_t tiles = std::numeric_limits<int64_t>::max(); // no picture, no grid to fit
    if (next.hasSource()) {
        const int w = next.sourceWidth(), h = next.sourceHeight();
        const std::string picture =
            " do not divide the " + std::to_string(w) + " x " + std::to_string(h) + " picture";
        // A tile size, when given, decides the grid and s.grid is not looked at. Either one is
        // refused if it does not fit the picture's width and height.
        if (s.tileSize) {
            const auto [a, b] = *s.tileSize;
            if (!next.setTileSize(a, b))
                return invalid("tile-size",
                               "tiles of " + std::to_string(a) + "x" + std::to_string(b) + picture);
        } else if (!next.setTileGrid(s.grid)) {
            return invalid("tiles", std::to_string(s.grid.cols) + "x" +
                                        std::to_string(s.grid.rows) + " tiles" + picture);
        }
        // One factor is widened first so that the product is formed in 64 bits. The grid is read
        // back from the document because a tile size may have set it.
        tiles = static_cast<int64_t>(next.tileGrid().cols) * next.tileGrid().rows;
    }
    next.setSprites(cs.sprites);
    next.setLayout(cs.layout);
    next.setStabilize(cs.stabilize);

    // The char assignment window's "OK" and the animation window's, against the grid.
    FontLink font;
    if (s.linkFont) {
        // Tiles count from 0: a grid of 32 by 8 has 256 tiles, so 255 passes and 256 is refused.
        // This runs after the grid is set, as it needs the new count.
        for (const int32_t tile : s.fontTable)
            if (tile != kNoTile && tile >= tiles)
                return invalid("font", "--font tile " + std::to_string(tile) +
                                           " is not in the grid of " + std::to_string(tiles) +
                                           " tiles");
        Result<FontLink> link = fontLinkOfCharTable(s.fontTable);
        if (!link) return invalid("font", link.message);
        font = std::move(*link);
    }
    // Set even when linkFont is off: the empty link then removes one the document had before. The
    // animation link below is cleared the same way.
    next.setFontLink(std::move(font));
    AnimLink anim;
    if (s.linkAnim) {
        // The program is compiled against the same tile count, so it too must come after the grid.
        const VamCompile compiled = compilevamlines(splitProgramLines(s.animProgram), tiles);
        if (!compiled.status) return invalid("anim", compiled.status.message);
        anim = animlinkdata(compiled.program);
    }
    next.setAnimLink(std::move(anim));
    doc = std::move(next);
    return Status::success();
}

// Brings back only what the document holds. The input, names, output options, program text and the
// frames and link switches keep the values they have in into.
void readDocument(const ConversionDocument& doc, WindowSettings& into) {
    into.settings = doc.settings();
    into.transparentAsBackground = doc.transparentAsBackground();
    into.grid = doc.tileGrid();
    // The grid just read is the one in force. A tile size left over would take precedence over it
    // in the next applySettings.
    into.tileSize.reset();
    const GammaTable& g = doc.gamma();
    into.gamma = ProjectGamma{g.curve, g.curveDirection == 0, doc.settings().gammaGenerate,
                              doc.settings().gammaView};
    into.sequence = sequenceOf(doc.modes().userSequence);
    // Without a font in the document the table is emptied, so assignments from an earlier state do
    // not linger. linkFont is not touched here.
    into.fontTable =
        doc.fontLink().fontCount > 0 ? charTableOfFont(doc.fontLink()) : emptyCharTable();
}

} // namespace poku::app

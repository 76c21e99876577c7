// The SOURCE flags' table: --alpha and --frames of their own, --font-from with the font command's
// own --size, --chars, --bold, --no-antialias and --baseline (the same setters and messages).
#include "pokuimg/cli/source_flags.h"

#include "pokuimg/core/char_ranges.h"

namespace poku::cli {

// Joins three kinds of entries: this class's own flags, copies of five font flags, and the
// negations of two of them. The setters capture `this`, so the table must not outlive this object.
cmdline::FlagGroup SourceFlags::flags() {
    using cmdline::Flag;
    using cmdline::kTaken;
    cmdline::FlagGroup group{
        "SOURCE (render and convert):",
        22,
        {
            Flag::value("--alpha", "background|ignore",
                        "transparent pixels (alpha below 128) convert as the\n"
                        "background colour, or as their stored colour (default\n"
                        "background)",
                        [this](const std::string& v) -> cmdline::Taken {
                            // The comparison is exact: other spellings, and an empty value, are
                            // usage errors and leave alpha_ unchanged.
                            if (v == "background")
                                alpha_ = Alpha::Background;
                            else if (v == "ignore")
                                alpha_ = Alpha::Ignore;
                            else
                                return cmdline::mustBe("--alpha", "background or ignore", v);
                            return kTaken;
                        }),
            Flag::toggle("--frames",
                         "every frame of an animated INPUT as one tile (FRAMES x 1)\n"
                         "with its animation program (convert links it)",
                         [this] { frames_ = true; })
                .exactOnly(),
            Flag::toggle("--no-frames", "only the first frame (default)",
                         [this] { frames_ = false; })
                .exactOnly(),
            Flag::value("--font-from", "FONTFILE|FAMILY",
                        "in place of INPUT, the font drawn as the font command draws\n"
                        "it (--size, --chars, --tile-size, --bold, --no-antialias,\n"
                        "--baseline); convert links its char assignment",
                        [this](const std::string& v) {
                            fontFrom_ = v;
                            return kTaken;
                        }),
        },
    };
    // The font command's own entries, so that their values read and fail alike.
    const cmdline::FlagGroup fontTable = fontFlags(font_);
    // --tile-size is not copied, because the SETTINGS table already has that flag; check() fetches
    // its value from there.
    for (const char* name : {"--size", "--chars", "--bold", "--no-antialias", "--baseline"}) {
        const cmdline::Flag* flag = cmdline::findFlag({&fontTable}, name);
        // A name that the font table does not have is left out of this table, and the null pointer
        // is not followed.
        if (flag == nullptr) continue;
        cmdline::Flag copy = *flag;
        // The font command's setter is taken out before copy.set is replaced, and the wrapper
        // holds its own copy. It notes that a font flag was given, then lets the original check
        // and store the value, so the result or error is the original's.
        const auto set = copy.set;
        copy.set = [this, set](const std::string& v) {
            fontStyleGiven_ = true;
            return set(v);
        };
        group.flags.push_back(std::move(copy));
    }
    // Their negations, so that a project's values can be overridden.
    group.flags.push_back(Flag::toggle("--no-bold", "",
                                       [this] {
                                           // The negations count as font flags too: even
                                           // --no-bold, which only restates a default, makes
                                           // check() ask for --font-from.
                                           fontStyleGiven_ = true;
                                           font_.request.bold = false;
                                       })
                              .exactOnly()
                              .sharesRow("  "));
    group.flags.push_back(Flag::toggle("--antialias", "not bold; greys (the defaults)", [this] {
                              fontStyleGiven_ = true;
                              font_.request.antialias = true;
                          }).exactOnly());
    return group;
}

// Meant to run once both SOURCE and SETTINGS flags are read, because it compares the two. It
// returns the first conflict found. With --font-from it also completes font_.request, so it is
// more than a test and has to come before that request is used.
std::optional<cmdline::UsageError> SourceFlags::check(const std::string& command, bool haveInput,
                                                      bool haveAnim, bool haveFontTable,
                                                      const SettingsFlags& settings) {
    const auto error = [](std::string text) {
        return std::optional<cmdline::UsageError>(cmdline::UsageError{std::move(text)});
    };
    if (frames_) {
        if (fontFrom_) return error("--frames and --font-from cannot be combined");
        if (haveAnim) return error("--frames and --anim cannot be combined");
        // An animation is laid out as FRAMES x 1, so the grid is already settled and either grid
        // flag would contradict it.
        if (settings.gridGiven())
            return error("--frames sets the tile grid; --tiles and --tile-size cannot be given");
    }
    // Without --font-from the picture must come from INPUT, and font flags have nothing to act on.
    // Returning here also guarantees that fontFrom_ holds a value in everything below.
    if (!fontFrom_) {
        if (fontStyleGiven_)
            return error("--size, --chars, --bold, --no-antialias and --baseline need --font-from");
        if (!haveInput) return error(command + " needs an INPUT picture");
        return std::nullopt;
    }
    if (haveInput) return error(command + " takes no INPUT picture with --font-from");
    if (haveFontTable) return error("--font-from and --font cannot be combined");
    if (!font_.haveSize) return error("--font-from needs --size PX");
    // Only --tile-size fills this. "--tiles 4x2" gives a grid but no size in pixels, so it ends in
    // the error below.
    const std::optional<std::pair<int, int>> tile = settings.tileSize();
    if (!tile) return error("--font-from needs --tile-size WxH");
    // An empty string stands for "not given", so --chars with an empty value gets this same
    // message.
    if (font_.chars.empty()) return error("--font-from needs --chars RANGES");
    Result<std::vector<uint8_t>> codes = parseCharRanges(font_.chars);
    if (!codes) return error(codes.message);
    // The request is filled in only after every check has passed, so an error leaves these four
    // fields untouched. With "--tile-size 8x16" the width becomes 8 and the height 16.
    font_.request.font = *fontFrom_;
    font_.request.codes = std::move(*codes);
    font_.request.tileWidth = tile->first;
    font_.request.tileHeight = tile->second;
    return std::nullopt;
}

} // namespace poku::cli

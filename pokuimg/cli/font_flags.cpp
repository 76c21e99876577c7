// The font command's flag table (Qt-free, so that the help page is made without the Qt part).
#include "pokuimg/cli/font_flags.h"

#include <charconv>

namespace poku::cli {

namespace {

// The whole text must be a number: from_chars stops at the first character it can't use, so "12px"
// leaves ptr short of the end and is refused, as are an empty text, a leading space and a plus
// sign. A value too large for int sets ec and gives nullopt as well. A minus sign is read, so "-3"
// gives -3.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Splits at the first lower-case x: "8x16" gives w = 8 and h = 16, while "8x16x2" fails because
// "16x2" is no whole number. Both halves are read before either output is written, so a refused
// text leaves w and h as they were.
bool tileSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const auto a = wholeNumber(text.substr(0, x)), b = wholeNumber(text.substr(x + 1));
    if (!a || !b) return false;
    w = *a;
    h = *b;
    return true;
}

} // namespace

// The setters keep references into `a`, so it must outlive the returned group and every parse that
// uses it.
cmdline::FlagGroup fontFlags(FontArguments& a) {
    using cmdline::Flag;
    using cmdline::kTaken;
    return {
        "font      draws a font (a font file, or an installed family) into a sheet of\n"
        "          character tiles, rows of 16, black on white, for convert --font.",
        24,
        {
            Flag::value("--size", "PX", "the font's size in pixels",
                        [&a](const std::string& v) -> cmdline::Taken {
                            const auto px = wholeNumber(v);
                            if (!px)
                                return cmdline::UsageError{
                                    "--size takes a whole number of pixels, not '" + v + "'"};
                            a.request.pixelSize = *px;
                            // Tells a size given on the command line apart from the value the
                            // request started with; haveTiles does the same for the tile size.
                            a.haveSize = true;
                            return kTaken;
                        }),
            Flag::value("--tile-size", "WxH", "each character's tile",
                        [&a](const std::string& v) -> cmdline::Taken {
                            // tileSize writes straight into the request, which is fine on a
                            // refusal since it then changes nothing.
                            if (!tileSize(v, a.request.tileWidth, a.request.tileHeight))
                                return cmdline::UsageError{"--tile-size takes WxH, not '" + v +
                                                           "'"};
                            a.haveTiles = true;
                            return kTaken;
                        }),
            Flag::text("--chars", "RANGES",
                       "codes 0 to 255 (Windows-1252; decimal, $HH or 0xHH) and\n"
                       "spans CODE-CODE, comma-separated ('32-126,$A0-$FF')",
                       a.chars),
            Flag::toggle("--bold", "", [&a] { a.request.bold = true; }).exactOnly().sharesRow("  "),
            Flag::toggle("--no-antialias", "bold; two colours only instead of greys",
                         [&a] { a.request.antialias = false; })
                .exactOnly(),
            Flag::value("--baseline", "N",
                        "the baseline's row from a tile's top (default: from the\n"
                        "font's ascent and descent)",
                        [&a](const std::string& v) -> cmdline::Taken {
                            const auto row = wholeNumber(v);
                            if (!row)
                                return cmdline::UsageError{"--baseline takes a row number, not '" +
                                                           v + "'"};
                            a.request.baseline = *row;
                            return kTaken;
                        }),
            Flag::text("-o", "SHEET.png|SHEET.bmp", "the sheet to write", a.sheetPath),
            Flag::text("--table", "OUT.txt",
                       "also write the char assignment CODE:TILE,... for --font", a.tablePath),
        },
    };
}

} // namespace poku::cli

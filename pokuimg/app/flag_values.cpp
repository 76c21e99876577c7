// The colour and size value parsers of the flags and project files.
#include "pokuimg/app/flag_values.h"

#include "base/command_line.h"
#include "pokuimg/anim/vam_compiler.h"

#include <charconv>

namespace poku::app {

// Turns flag and project-file texts into typed values, or into a refusal that carries a message
// for the user. The list parsers accept a short key or the item text, and turn a key into a value
// by its position, so the key tables must keep the order of the lists and enums they stand for.
// The colour and size parsers return an empty optional instead, leaving the message to their
// caller.
std::optional<uint32_t> parseRgbText(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, 16);
    // The whole text must be consumed: 0x1234 has six characters, but parsing stops at the x and
    // it is refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<std::pair<int, int>> parseSizePair(const std::string& text) {
    // The first x splits the text, so 320x200 gives 320 and 200, while 0x10x8 has 0 on the left
    // and is refused.
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto a = cmdline::parseWhole(std::string_view(text).substr(0, x));
    const auto b = cmdline::parseWhole(std::string_view(text).substr(x + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > 65535 || *b > 65535) return std::nullopt;
    return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}

namespace {

// T appears only in the return type and cannot be deduced, so callers name it.
template <class T> Result<T> mustBe(const char* flag, const char* expected, const std::string& v) {
    return Result<T>::failure(cmdline::mustBe(flag, expected, v).text);
}

} // namespace

Result<ColorModeItem> parseColorModeValue(const std::string& text) {
    std::optional<ColorModeItem> item = colorModeFromText(text);
    // The key is tried after the item text. An unknown key gives index -1, which colorModeItemAt
    // must answer with no item for the refusal below to be reached.
    if (!item) item = colorModeItemAt(keyIndex(kColorKeys, text));
    if (!item)
        return mustBe<ColorModeItem>(
            "--colors",
            "a colour-mode item or one of rgb rgb-cfx grey-cfx bw grey 4 5 7 8 9 11 13 user", text);
    return Result<ColorModeItem>::of(*item);
}

Result<Dithering> parseDitheringValue(const std::string& text) {
    const int index = keyIndex(kDitherSteps, text);
    // The cast takes the position, not the number in the text: 7 is at index 3 and becomes the
    // Dithering of value 3.
    const std::optional<Dithering> d =
        index >= 0 ? std::optional(static_cast<Dithering>(index)) : ditheringFromText(text);
    if (!d) return mustBe<Dithering>("--dither", "0, 1, 3, 7, 15 or a dithering item", text);
    return Result<Dithering>::of(*d);
}

Result<CfxPalette> parsePaletteValue(const std::string& text) {
    if (text == "virtual") return Result<CfxPalette>::of(kVirtualCfxPalette);
    if (text == "real") return Result<CfxPalette>::of(kRealCfxPalette);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 5 below is the length of that prefix.
    if (text.rfind("user:", 0) != 0)
        return mustBe<CfxPalette>("--palette", "virtual, real or user:RRGGBB,RRGGBB,RRGGBB,RRGGBB",
                                  text);
    const std::vector<std::string> colours = cmdline::splitCommas(text.substr(5));
    CfxPalette palette{};
    // Checked before the loop, which indexes colours by the palette's size.
    if (colours.size() != palette.size())
        return mustBe<CfxPalette>("--palette", "user: and four RRGGBB colours", text);
    for (size_t k = 0; k < palette.size(); ++k) {
        const auto c = parseRgbText(colours[k]);
        if (!c) return mustBe<CfxPalette>("--palette", "user: and four RRGGBB colours", text);
        palette[k] = *c;
    }
    return Result<CfxPalette>::of(palette);
}

Result<OutputFormat> parseOutputFormatValue(const std::string& text) {
    std::optional<OutputFormat> format = outputFormatFromText(text);
    // A matching key replaces whatever the item text gave; asm, at index 3, becomes the
    // OutputFormat of value 3.
    if (const int k = keyIndex(kFormatKeys, text); k >= 0) format = static_cast<OutputFormat>(k);
    if (!format)
        return mustBe<OutputFormat>("--format", "img, pas, c, asm, cat-mlc or cat-picture", text);
    return Result<OutputFormat>::of(*format);
}

Result<std::vector<FontPair>> parseFontPairs(const std::string& text) {
    std::vector<FontPair> pairs;
    // Returned before splitting, so an empty text does not reach the pair check.
    if (text.empty()) return Result<std::vector<FontPair>>::of(std::move(pairs));
    for (const std::string& part : cmdline::splitCommas(text)) {
        const auto colon = part.find(':');
        // A part without a colon leaves both values empty and so meets the same refusal as a bad
        // number.
        const auto code =
            colon == std::string::npos ? std::nullopt : parseVamInteger(part.substr(0, colon));
        const auto tile =
            colon == std::string::npos ? std::nullopt : parseVamInteger(part.substr(colon + 1));
        // The first bad pair refuses the whole text, and pairs read before it are dropped. Tiles
        // have no upper limit here, and repeated codes are kept: 65:0,65:2 gives two entries.
        if (!code || !tile || *code < 0 || *code > 255 || *tile < 0)
            return Result<std::vector<FontPair>>::failure(
                "--font needs CODE:TILE pairs with codes 0 to 255, not '" + part + "'");
        pairs.push_back({*code, *tile});
    }
    return Result<std::vector<FontPair>>::of(std::move(pairs));
}

} // namespace poku::app

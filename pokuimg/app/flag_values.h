// The value texts that pokuimg-cli's flags take and project files store, in one place for both:
// the short keys of the window's lists in the lists' order, and the colour and size parsers.
#pragma once

#include "base/result.h"
#include "pokuimg/core/settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace poku::app {

// --colors, in the order of the colour-mode list.
inline constexpr std::array<const char*, 13> kColorKeys = {
    "rgb", "rgb-cfx", "grey-cfx", "bw", "grey", "4", "5", "7", "8", "9", "11", "13", "user"};
// --dither's steps, in the order of the dithering list.
inline constexpr std::array<const char*, 5> kDitherSteps = {"0", "1", "3", "7", "15"};
// --format, in the order of the output formats.
inline constexpr std::array<const char*, 6> kFormatKeys = {"img", "pas",     "c",
                                                           "asm", "cat-mlc", "cat-picture"};
// --gamma's presets, in the order of poku::GammaPreset.
inline constexpr std::array<const char*, 9> kGammaPresets = {
    "linear", "root", "square", "half-cos", "half-sin", "cos", "sin", "trigger", "flat"};
// The filters' keys (their flags without dashes), in the order of kFilterRanges.
inline constexpr std::array<const char*, kFilterCount> kFilterKeys = {
    "brightness", "contrast", "contrast-mid", "red", "green", "blue"};

// The position of `text` among `keys`, -1 when it is none of them.
template <size_t N> int keyIndex(const std::array<const char*, N>& keys, const std::string& text) {
    for (size_t i = 0; i < N; ++i)
        if (text == keys[i]) return static_cast<int>(i);
    return -1;
}

// "RRGGBB": six hexadecimal digits, as 0x00RRGGBB.
std::optional<uint32_t> parseRgbText(const std::string& text);
// "AxB" with two whole numbers from 1 to 65535.
std::optional<std::pair<int, int>> parseSizePair(const std::string& text);

// The values of --colors, --dither, --palette and --format (a key above or the list's item text;
// the palette's virtual, real or user:RRGGBB,...), refused with the flag's message.
Result<ColorModeItem> parseColorModeValue(const std::string& text);
Result<Dithering> parseDitheringValue(const std::string& text);
Result<CfxPalette> parsePaletteValue(const std::string& text);
Result<OutputFormat> parseOutputFormatValue(const std::string& text);

// One char code and the tile it is drawn with.
struct FontPair {
    int32_t code, tile;
};
// --font's "CODE:TILE,..." (codes 0 to 255 and tiles from 0, each decimal, $HH or 0xHH), in their
// order; an empty text is an empty table. A bad pair is refused with --font's message naming it.
Result<std::vector<FontPair>> parseFontPairs(const std::string& text);

} // namespace poku::app

// The user's conversion choices as types, the texts of the main window's lists that name them,
// the CFX palettes and the filter ranges. Every constant here exists once in the code base.
#pragma once

#include "pokuimg/core/emulation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace poku {

// How destination colours are made: true colour, the two CFX modes of four colour indices, or
// one of the emulation schemes that cycle one-bit buffers.
enum class ColorMode : uint8_t { Rgb, RgbCfx, GreyCfx, Emulated };

// Ordered dithering: the level (0 to 4) is the enum value; 2^level - 1 steps between colours.
enum class Dithering : uint8_t { None, OneStep, ThreeSteps, SevenSteps, FifteenSteps };
inline int ditherLevel(Dithering d) {
    return static_cast<int>(d);
}
inline int ditherMask(Dithering d) {
    return (1 << ditherLevel(d)) - 1;
}

// Sprite copies per tile, "Create 1/8" to "Create 8/8": the enum value is the header's sprite
// mode, 1 << value the number of copies.
enum class SpriteCount : uint8_t { One, Two, Four, Eight };

// Buffer layout of DestinationImage: a tile's bytes line by line, or column by column.
enum class BufferLayout : uint8_t { Rows, Columns };

// The export's output formats, in the order of the output format list.
enum class OutputFormat : uint8_t {
    OkuImage,
    PascalSource,
    CSource,
    AsmSource,
    CatMlc,
    CatPicture
};

// The four CFX preview colours in scan order (0x00RRGGBB), colour index 0 to 3.
using CfxPalette = std::array<uint32_t, 4>;
// The palettes of the CFX palette window; "virtual" is also what the CFX mix table is made of.
inline constexpr CfxPalette kVirtualCfxPalette = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF};
inline constexpr CfxPalette kRealCfxPalette = {0x000060, 0x009100, 0xFF6E00, 0xFAEB91};
enum class CfxPaletteChoice : uint8_t { Virtual, Real, User };
// The palette of a choice; the user colours are TColors (0x00BBGGRR).
CfxPalette cfxPaletteOf(CfxPaletteChoice choice, const std::array<uint32_t, 4>& userColors);

// The six filters, in the order of the main window's scroll bars.
enum class Filter : uint8_t { Brightness, Contrast, ContrastMid, Red, Green, Blue };
inline constexpr int kFilterCount = 6;

struct Filters {
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t contrastMid = 256;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    bool operator==(const Filters&) const = default;
};

// A filter's scroll-bar range and start value, and where the settings hold it.
struct FilterRange {
    Filter filter;
    int32_t minimum, maximum, start;
    int32_t Filters::*field;
};
inline constexpr std::array<FilterRange, kFilterCount> kFilterRanges = {{
    {Filter::Brightness, -255, 255, 0, &Filters::brightness},
    {Filter::Contrast, -255, 255, 0, &Filters::contrast},
    {Filter::ContrastMid, 0, 512, 256, &Filters::contrastMid},
    {Filter::Red, -255, 255, 0, &Filters::red},
    {Filter::Green, -255, 255, 0, &Filters::green},
    {Filter::Blue, -255, 255, 0, &Filters::blue},
}};
inline const FilterRange& filterRange(Filter f) {
    return kFilterRanges[static_cast<size_t>(f)];
}

// The user's choices; every field starts at the value the converter starts with. A list whose
// typed text names no item holds nothing (std::nullopt), which is a state of its own.
struct ConversionSettings {
    ColorMode colorMode = ColorMode::Emulated;
    // The emulation scheme (index into EmulationModes) of the last emulated mode chosen; it is
    // kept while an RGB or CFX mode is chosen.
    uint8_t scheme = 4;
    bool background = true;        // "Create BK"
    uint32_t bkColor = 0x0009EC28; // the transparent colour, TColor 0x00BBGGRR
    Dithering dithering = Dithering::OneStep;
    CfxPalette cfxPalette = kVirtualCfxPalette;
    Filters filters;
    bool gammaGenerate = false; // convert through the gamma curve ("Generate": Calc)
    bool gammaView = false;     // preview as the calculator shows it ("from": Calc view)
    std::optional<SpriteCount> sprites = SpriteCount::One;
    std::optional<BufferLayout> layout = BufferLayout::Rows;
    bool stabilize = false; // "Use stabilisation"
    bool operator==(const ConversionSettings&) const = default;
};

// The number of colours of an emulated mode (its scheme's), 4 for the CFX modes, 0 for RGB.
int colorCount(const ConversionSettings& s, const EmulationModes& modes);
// The colour mode as the image header numbers it: -1 RGB CFX, 0 RGB, 1 Grey CFX, else the
// emulated colour count.
int colorModeNumber(const ConversionSettings& s, const EmulationModes& modes);

// --- The lists of the main window: item texts, and the choice a typed text names ------------

// Position of the first item equal to `text` (case-sensitive), nothing when none is.
std::optional<size_t> findItem(const std::vector<std::string>& items, const std::string& text);

// One item of the colour-mode list: a mode, and for an emulated mode its scheme.
struct ColorModeItem {
    ColorMode mode = ColorMode::Rgb;
    uint8_t scheme = 0;
    bool operator==(const ColorModeItem&) const = default;
};

const std::vector<std::string>& colorModeItems();
const std::vector<std::string>& ditheringItems();
const std::vector<std::string>& spriteItems();
const std::vector<std::string>& layoutItems();
const std::vector<std::string>& outputFormatItems();

// The choice of a list's typed text; nothing when the text names no item.
std::optional<ColorModeItem> colorModeFromText(const std::string& text);
std::optional<Dithering> ditheringFromText(const std::string& text);
std::optional<SpriteCount> spritesFromText(const std::string& text);
std::optional<BufferLayout> layoutFromText(const std::string& text);
std::optional<OutputFormat> outputFormatFromText(const std::string& text);

// The choice of list position i (the colour-mode list: 0 to 12); nothing outside the list.
std::optional<ColorModeItem> colorModeItemAt(int index);

// The item text naming a choice.
const std::string& itemText(ColorModeItem item);
const std::string& itemText(Dithering d);
const std::string& itemText(SpriteCount n);
const std::string& itemText(BufferLayout l);
const std::string& itemText(OutputFormat f);

// What else changes when the colour mode is chosen: CFX modes preselect a palette.
enum class PaletteRequest {
    None,    // keep the palette
    Virtual, // "RGB CFX": ask for a palette, "virtual" preselected
    Real,    // "Grey CFX": ask for a palette, "real" preselected
};

// Chooses the colour mode of a colour-mode item; an emulated item also chooses its scheme.
PaletteRequest applyColorModeItem(ConversionSettings& s, ColorModeItem item);

} // namespace poku

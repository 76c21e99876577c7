// The lists' item texts and the choices they name; the CFX palettes of the palette window.
#include "pokuimg/core/settings.h"

#include "base/picture.h"

namespace poku {
namespace {

// The choice at a list position, or nothing when there is none.
template <class E>
std::optional<E> choiceAt(const std::vector<std::string>& items, std::optional<size_t> at) {
    // A match from findItem is cast straight to E, so each list passed here has to keep the order
    // of its enum: "3 Steps" stands at position 2 and becomes Dithering::ThreeSteps.
    if (!at || *at >= items.size()) return std::nullopt;
    return static_cast<E>(*at);
}

// Positions below this one are cast to ColorMode as they are, so Rgb, RgbCfx and GreyCfx have to
// keep the values 0 to 2.
constexpr int kColorModeFirstScheme = 3; // items 0 to 2: RGB, RGB CFX, Grey CFX

} // namespace

CfxPalette cfxPaletteOf(CfxPaletteChoice choice, const std::array<uint32_t, 4>& userColors) {
    switch (choice) {
    case CfxPaletteChoice::Real:
        return kRealCfxPalette;
    case CfxPaletteChoice::User: {
        CfxPalette pal{};
        // Palettes hold 0x00RRGGBB but user colours arrive as 0x00BBGGRR, so red and blue change
        // places: pure red 0x000000FF becomes 0x00FF0000.
        for (size_t i = 0; i < pal.size(); ++i)
            pal[i] = swapRedBlue(userColors[i]);
        return pal;
    }
    case CfxPaletteChoice::Virtual:
        break;
    }
    return kVirtualCfxPalette;
}

int colorCount(const ConversionSettings& s, const EmulationModes& modes) {
    switch (s.colorMode) {
    case ColorMode::Rgb:
        return 0;
    case ColorMode::RgbCfx:
    case ColorMode::GreyCfx:
        return 4;
    case ColorMode::Emulated:
        break;
    }
    // The scheme is checked before it is used as an index; one above kUserSequenceIndex counts 0
    // colours, just as RGB does.
    return s.scheme <= kUserSequenceIndex ? modes[s.scheme].colorCount : 0;
}

// The two CFX modes are answered here because colorCount gives 4 for both and could not tell them
// apart. RGB goes on to colorCount for its 0, an emulated mode for its scheme's count.
int colorModeNumber(const ConversionSettings& s, const EmulationModes& modes) {
    switch (s.colorMode) {
    case ColorMode::RgbCfx:
        return -1;
    case ColorMode::GreyCfx:
        return 1;
    case ColorMode::Rgb:
    case ColorMode::Emulated:
        break;
    }
    return colorCount(s, modes);
}

std::optional<size_t> findItem(const std::vector<std::string>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return i;
    return std::nullopt;
}

const std::vector<std::string>& colorModeItems() {
    // Built once, on the first call, and kept until the program ends, so references into it from
    // itemText stay valid. The labels follow the three fixed items, which puts scheme n at
    // position n + 3.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list = {"RGB", "RGB CFX", "Grey CFX"};
        for (const char* label : kEmulationLabels)
            list.emplace_back(label);
        return list;
    }();
    return items;
}

const std::vector<std::string>& ditheringItems() {
    static const std::vector<std::string> items = {"No dithering", "1 Step", "3 Steps", "7 Steps",
                                                   "15 Steps"};
    return items;
}

const std::vector<std::string>& spriteItems() {
    static const std::vector<std::string> items = {"Create 1/8", "Create 2/8", "Create 4/8",
                                                   "Create 8/8"};
    return items;
}

const std::vector<std::string>& layoutItems() {
    static const std::vector<std::string> items = {"Rows", "Columns"};
    return items;
}

const std::vector<std::string>& outputFormatItems() {
    static const std::vector<std::string> items = {"OKU Image",  "Pascal Source", "C Source",
                                                   "ASM Source", "CAT/MLC",       "CAT/Picture"};
    return items;
}

std::optional<ColorModeItem> colorModeItemAt(int index) {
    if (index < 0 || index >= static_cast<int>(colorModeItems().size())) return std::nullopt;
    // Position 7 gives scheme 4, because the schemes start after the three fixed modes; position 2
    // gives GreyCfx with a scheme of 0 that has no meaning.
    if (index >= kColorModeFirstScheme)
        return ColorModeItem{ColorMode::Emulated,
                             static_cast<uint8_t>(index - kColorModeFirstScheme)};
    return ColorModeItem{static_cast<ColorMode>(index), 0};
}

std::optional<ColorModeItem> colorModeFromText(const std::string& text) {
    const auto at = findItem(colorModeItems(), text);
    return at ? colorModeItemAt(static_cast<int>(*at)) : std::nullopt;
}

std::optional<Dithering> ditheringFromText(const std::string& text) {
    return choiceAt<Dithering>(ditheringItems(), findItem(ditheringItems(), text));
}

std::optional<SpriteCount> spritesFromText(const std::string& text) {
    return choiceAt<SpriteCount>(spriteItems(), findItem(spriteItems(), text));
}

std::optional<BufferLayout> layoutFromText(const std::string& text) {
    return choiceAt<BufferLayout>(layoutItems(), findItem(layoutItems(), text));
}

std::optional<OutputFormat> outputFormatFromText(const std::string& text) {
    return choiceAt<OutputFormat>(outputFormatItems(), findItem(outputFormatItems(), text));
}

// The inverse of colorModeItemAt: the scheme counts for an emulated item alone, so scheme 4 leads
// back to position 7. A scheme beyond the labels makes at() throw std::out_of_range instead of
// reading past the list.
const std::string& itemText(ColorModeItem item) {
    const size_t at = item.mode == ColorMode::Emulated
                          ? static_cast<size_t>(kColorModeFirstScheme) + item.scheme
                          : static_cast<size_t>(item.mode);
    return colorModeItems().at(at);
}

const std::string& itemText(Dithering d) {
    return ditheringItems().at(static_cast<size_t>(d));
}

const std::string& itemText(SpriteCount n) {
    return spriteItems().at(static_cast<size_t>(n));
}

const std::string& itemText(BufferLayout l) {
    return layoutItems().at(static_cast<size_t>(l));
}

const std::string& itemText(OutputFormat f) {
    return outputFormatItems().at(static_cast<size_t>(f));
}

PaletteRequest applyColorModeItem(ConversionSettings& s, ColorModeItem item) {
    s.colorMode = item.mode;
    switch (item.mode) {
    case ColorMode::Emulated:
        // Written for an emulated item alone: the fixed items carry scheme 0, and storing that
        // would lose the scheme chosen last.
        s.scheme = item.scheme;
        return PaletteRequest::None;
    case ColorMode::RgbCfx:
        // cfxPalette is left untouched here; the caller has to act on the returned request.
        return PaletteRequest::Virtual;
    case ColorMode::GreyCfx:
        return PaletteRequest::Real;
    case ColorMode::Rgb:
        break;
    }
    return PaletteRequest::None;
}

} // namespace poku

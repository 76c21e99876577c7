#include "pokuimg/core/settings.h"

#include <cstdint>

namespace poku {

int32_t saturatedProduct(int32_t a, int32_t b) {
    const int64_t p = static_cast<int64_t>(a) * b;
    return p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

int itemindex(const std::vector<std::string>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>& colorModeItems() {
    static const std::vector<std::string> items = {
        "RGB",           "RGB CFX",       "Grey CFX",     "BW 1/1",       "Grey 1/2",
        "4 Colors 3/2 ", "5 Colors 2/3",  "7 Colors 3/3", "8 Colors 7/3", "9 Colors 4/4",
        "11 Colors 5/4", "13 Colors 6/4", "User sequence"};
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

QuickInfo quickinfo(const ConversionSettings& s) {
    struct Row {
        const char* caption;
        int32_t value;
        const char* suffix;
        int32_t limit;
    };
    const Row rows[6] = {
        {"Linesize", s.linesize, "B", 65535},  {"Layer size", s.layersize, "B", 65535},
        {"Tile Size", s.tilesize, "B", 65535}, {"Tiles", s.tiles, "", 255},
        {"Sprites", s.sprites, "", 65535},     {"Image size", s.imagesize, "B", 65535},
    };
    QuickInfo info;
    for (int i = 0; i < 6; ++i) {
        info[i].caption = rows[i].caption;
        if (s.colormode == 0) {
            info[i].text = "-";
            info[i].red = false;
        } else {
            info[i].text = std::to_string(rows[i].value) + rows[i].suffix;
            info[i].red = rows[i].value > rows[i].limit;
        }
    }
    return info;
}

QuickInfo calcsize(ConversionSettings& s, const EmulationModes& modes, int sourceWidth,
                   int sourceHeight, int tilecols, int tilerows, const GeometryControls& controls) {
    s.width = sourceWidth / tilecols;
    s.height = sourceHeight / tilerows;
    const int sprite =
        controls.spriteIndex < 0 || controls.spriteIndex > 3 ? 0 : controls.spriteIndex;
    static constexpr int kMargin[4] = {0, 4, 6, 7};
    s.width += kMargin[sprite];
    s.spritemode = static_cast<uint8_t>(sprite);
    s.sprites = 1 << sprite;
    s.linesize = s.width / 8 + (s.width % 8 != 0 ? 1 : 0);
    s.layersize = saturatedProduct(s.linesize, s.height);
    if (s.colormode < 2)
        s.layers = 4;
    else
        s.layers = modes[s.seqindex].layercount + s.background;
    s.tilesize = saturatedProduct(s.layers, s.layersize);
    s.tiles = saturatedProduct(tilecols, tilerows);
    s.spritsize = saturatedProduct(s.tiles, s.tilesize);
    s.imagesize = saturatedProduct(s.spritsize, s.sprites);
    s.rowlayout = controls.layoutIndex == 1 ? 0 : 1;
    s.stabilize = controls.stabilize ? 1 : 0;
    return quickinfo(s);
}

ColorModeEffect ComboBox1Change(ConversionSettings& s, const EmulationModes& modes, int index) {
    if (index < 0 || index > 12) return ColorModeEffect::Nothing;
    if (index >= 3) {
        s.seqindex = static_cast<uint8_t>(index - 3);
        s.colormode = modes[s.seqindex].colorcount;
        return ColorModeEffect::Recompute;
    }
    if (index == 0) {
        s.colormode = 0;
        return ColorModeEffect::Recompute;
    }
    if (index == 1) {
        s.colormode = -1;
        return ColorModeEffect::PaletteVirtual;
    }
    s.colormode = 1;
    return ColorModeEffect::PaletteReal;
}

bool ComboBox2Change(ConversionSettings& s, int index) {
    if (index < 0 || index > 4) return false;
    s.ditherlevel = index;
    s.dithermask = (1 << index) - 1;
    return true;
}

} // namespace poku

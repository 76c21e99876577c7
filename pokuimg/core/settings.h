// The converter's one set of conversion settings, the geometry derived from them (`calcsize`),
// and the window-free logic of the colour-mode and dithering lists.
#pragma once

#include "pokuimg/core/emulation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace poku {

// `ConversionSettings`: every field starts at the value the converter starts with.
struct ConversionSettings {
    // Mode and colour
    int32_t colormode = 7; // 0 RGB, -1 RGB CFX, 1 Grey CFX, N >= 2 emulated colours
    uint8_t seqindex = 4;
    uint8_t background = 1;
    uint32_t bkcolor = 0x0009EC28; // TColor 0x00BBGGRR
    int32_t ditherlevel = 1;
    int32_t dithermask = 1;
    std::array<uint32_t, 4> cfxpal = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF}; // scan order

    // Filters
    int32_t brightness = 0;
    int32_t contrast = 0;
    int32_t contrastmid = 256;
    int32_t redoffset = 0;
    int32_t greenoffset = 0;
    int32_t blueoffset = 0;

    // Switches
    uint8_t gammagen = 0;
    uint8_t gammaview = 0;
    uint8_t mlcorder = 0;
    uint8_t buildimage = 0;
    std::vector<uint8_t> imagebuff; // DestinationImage of the last build

    // Geometry, written by calcsize only
    int32_t width = 0;
    int32_t height = 0;
    uint8_t spritemode = 0;
    int32_t sprites = 0;
    int32_t linesize = 0;
    int32_t layersize = 0;
    int32_t layers = 0;
    int32_t tilesize = 0;
    int32_t tiles = 0;
    int32_t spritsize = 0;
    int32_t imagesize = 0;
    uint8_t rowlayout = 0;
    uint8_t stabilize = 0;
};

// One row of the quick-info report: the value label's text and whether it shows red.
struct QuickInfoRow {
    std::string caption;
    std::string text;
    bool red = false;
};
using QuickInfo = std::array<QuickInfoRow, 6>;

// The three controls calcsize reads besides the settings.
struct GeometryControls {
    int spriteIndex = 0; // itemindex of the sprite option list, -1 counts as 0
    int layoutIndex = 0; // itemindex of the buffer-layout list, 1 = "Columns"
    bool stabilize = false;
};

// a x b for non-negative sizes, held at INT32_MAX where 32 bits cannot hold it; a geometry with
// such a size cannot be built (rendering and export refuse it).
int32_t saturatedProduct(int32_t a, int32_t b);

// Recompute the geometry for a picture of sourceWidth x sourceHeight cut into tilecols x tilerows
// tiles, and return the quick-info report. Tile counts must be at least 1.
QuickInfo calcsize(ConversionSettings& s, const EmulationModes& modes, int sourceWidth,
                   int sourceHeight, int tilecols, int tilerows, const GeometryControls& controls);

// The report for the current geometry (also what an "RGB" window shows: every value "-").
QuickInfo quickinfo(const ConversionSettings& s);

// Index of the first item equal to `text` (case-sensitive), -1 when none is.
int itemindex(const std::vector<std::string>& items, const std::string& text);

// Item texts of the main window's lists.
const std::vector<std::string>& colorModeItems();
const std::vector<std::string>& ditheringItems();
const std::vector<std::string>& spriteItems();
const std::vector<std::string>& layoutItems();
const std::vector<std::string>& outputFormatItems();

// What the window must do after the colour-mode list changed.
enum class ColorModeEffect {
    Nothing,        // no item matched: nothing happens
    Recompute,      // calcsize, then updatedst
    PaletteVirtual, // getcfxpal(0), then calcsize and updatedst
    PaletteReal,    // getcfxpal(1), then calcsize and updatedst
};

// `ComboBox1Change` without a window: applies the list index to the settings.
ColorModeEffect ComboBox1Change(ConversionSettings& s, const EmulationModes& modes, int index);

// `ComboBox2Change` without a window: returns true when the window must re-render.
bool ComboBox2Change(ConversionSettings& s, int index);

} // namespace poku

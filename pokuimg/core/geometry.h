// The geometry of DestinationImage: tile, line, layer, tile, sprite and image sizes for a picture
// cut into a tile grid with the user's choices, and the quick-info report of it. The one place
// that computes these sizes and refuses those that do not fit 32 bits.
#pragma once

#include "base/result.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace poku {

// A picture cut into cols x rows tiles.
struct TileCounts {
    int cols = 1;
    int rows = 1;
    bool operator==(const TileCounts&) const = default;
};

// The sizes, exact in 64 bits. `status` refuses a geometry whose sizes do not all fit 32 bits
// ("Image too large!"); such a geometry is still reported (the quick info and the export's
// warnings read it) but cannot be built.
struct Geometry {
    int sourceWidth = 0;
    int sourceHeight = 0;
    TileCounts grid;
    int64_t width = 0;  // tile width plus the sprite copies' margin
    int64_t height = 0; // tile height
    int spriteMode = 0; // 0 to 3
    int sprites = 0;    // 1 << spriteMode
    int64_t lineSize = 0;
    int64_t layerSize = 0;
    int layers = 0;
    int64_t tileSize = 0;
    int64_t tiles = 0;
    int64_t spriteSize = 0;
    int64_t imageSize = 0;
    bool rowLayout = false;
    Status status;

    bool buildable() const { return status.ok; }
    bool operator==(const Geometry& o) const;
};

// The layer count of the colour mode: 4 for RGB and CFX modes, else the scheme's layers plus
// the background layer.
int layerCount(const ConversionSettings& s, const EmulationModes& modes);

// The geometry of a sourceWidth x sourceHeight picture in `grid` tiles (at least 1 x 1) with the
// colour mode, background, sprite and layout choices of `s`. A sprite or layout list naming no
// item counts as its first item.
Geometry computeGeometry(const ConversionSettings& s, const EmulationModes& modes, int sourceWidth,
                         int sourceHeight, TileCounts grid);

// One row of the quick-info report: the value label's text and whether it shows red.
struct QuickInfoRow {
    std::string caption;
    std::string text;
    bool red = false;
};
using QuickInfo = std::array<QuickInfoRow, 6>;

// The report of a geometry: every value "-" in RGB mode; sizes past 32 bits show as 2147483647.
QuickInfo quickInfo(const Geometry& g, ColorMode mode);

} // namespace poku

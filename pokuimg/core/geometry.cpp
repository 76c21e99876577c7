// Geometry computation and its quick-info report.
#include "pokuimg/core/geometry.h"

#include "pokuimg/core/render.h"

#include <algorithm>
#include <limits>

namespace poku {

// Rendering recomputes this count and refuses a geometry whose layers differ, so both sides must
// use the same rule. A scheme past the user sequence is read as the user sequence, which keeps the
// index within the table.
int layerCount(const ConversionSettings& s, const EmulationModes& modes) {
    // Outside the emulation modes the fourth layer is already the background flag layer, so the
    // background choice adds nothing here.
    if (s.colorMode != ColorMode::Emulated) return 4;
    const int scheme = std::min<int>(s.scheme, kUserSequenceIndex);
    return modes[scheme].layerCount + (s.background ? 1 : 0);
}

Geometry computeGeometry(const ConversionSettings& s, const EmulationModes& modes, int sourceWidth,
                         int sourceHeight, TileCounts grid) {
    Geometry g;
    g.sourceWidth = sourceWidth;
    g.sourceHeight = sourceHeight;
    g.grid = grid;
    // Returning here keeps the divisions below from dividing by zero; the sizes stay 0.
    if (grid.cols < 1 || grid.rows < 1) {
        g.status = Status::failure(kInvalidTileGrid);
        return g;
    }
    // Each further sprite copy is shifted by 8 / copies columns: the tile grows by the margin.
    static constexpr int kMargin[4] = {0, 4, 6, 7};
    g.spriteMode = static_cast<int>(s.sprites.value_or(SpriteCount::One));
    g.sprites = 1 << g.spriteMode;
    // The margin is the shift of the last copy: four copies sit at 0, 2, 4 and 6 columns, so a
    // 16-pixel tile becomes 22 wide.
    g.width = sourceWidth / grid.cols + kMargin[g.spriteMode];
    g.height = sourceHeight / grid.rows;
    // Rounded up to whole bytes: a width of 22 takes 3.
    g.lineSize = g.width / 8 + (g.width % 8 != 0 ? 1 : 0);
    g.layerSize = g.lineSize * g.height;
    g.layers = layerCount(s, modes);
    g.tileSize = g.layers * g.layerSize;
    // Widened before multiplying, since the product of two ints could overflow.
    g.tiles = int64_t{grid.cols} * grid.rows;
    g.spriteSize = g.tiles * g.tileSize;
    g.imageSize = g.spriteSize * g.sprites;
    g.rowLayout = s.layout.value_or(BufferLayout::Rows) == BufferLayout::Rows;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // A size equal to the limit is refused too. The sizes stay filled in, so the report can still
    // show them.
    for (int64_t v : {g.width, g.height, g.lineSize, g.layerSize, g.tileSize, g.tiles, g.spriteSize,
                      g.imageSize})
        if (v >= kMax) g.status = Status::failure(kImageTooLarge);
    return g;
}

bool Geometry::operator==(const Geometry& o) const {
    return sourceWidth == o.sourceWidth && sourceHeight == o.sourceHeight && grid == o.grid &&
           width == o.width && height == o.height && spriteMode == o.spriteMode &&
           sprites == o.sprites && lineSize == o.lineSize && layerSize == o.layerSize &&
           layers == o.layers && tileSize == o.tileSize && tiles == o.tiles &&
           spriteSize == o.spriteSize && imageSize == o.imageSize && rowLayout == o.rowLayout &&
           status.ok == o.status.ok && status.message == o.status.message;
}

QuickInfo quickInfo(const Geometry& g, ColorMode mode) {
    struct Row {
        const char* caption;
        int64_t value;
        const char* suffix;
        int64_t limit;
    };
    const Row rows[6] = {
        {"Linesize", g.lineSize, "B", 65535},  {"Layer size", g.layerSize, "B", 65535},
        {"Tile Size", g.tileSize, "B", 65535}, {"Tiles", g.tiles, "", 255},
        {"Sprites", g.sprites, "", 65535},     {"Image size", g.imageSize, "B", 65535},
    };
    QuickInfo info;
    for (int i = 0; i < 6; ++i) {
        info[i].caption = rows[i].caption;
        if (mode == ColorMode::Rgb) {
            info[i].text = "-";
            info[i].red = false;
        } else {
            // The cap lies above every row's limit, so it never changes which rows turn red.
            const int64_t shown =
                std::min<int64_t>(rows[i].value, std::numeric_limits<int32_t>::max());
            info[i].text = std::to_string(shown) + rows[i].suffix;
            // A value equal to its limit is not red: 255 tiles pass, 256 do not.
            info[i].red = shown > rows[i].limit;
        }
    }
    return info;
}

} // namespace poku

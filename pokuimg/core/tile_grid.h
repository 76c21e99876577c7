// Geometry of a tile view: a picture cut into tiles, each framed by a red and a silver line and
// magnified by a whole-number zoom, centred in a paint box that may be larger than the grid.
// Shared by every window that shows tiles; no Qt.
#pragma once

#include <cstdint>
#include <optional>

namespace poku {

// The zoom factors a tile view accepts.
inline constexpr int kMinZoom = 1;
inline constexpr int kMaxZoom = 8;

// A picture of pictureWidth x pictureHeight cut into tilecols x tilerows tiles, magnified by zoom.
struct TileGrid {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int tilecols = 1;
    int tilerows = 1;
    int zoom = 1;
};

// pictureSize x zoom + 3 x tiles + 1: one extent of the laid-out grid in screen pixels, before it
// is kept to 16 bits (so callers can tell whether it fits).
int64_t gridExtent(int pictureSize, int zoom, int tiles);
// The same, kept to 16 bits as the view's `viewWidth` / `viewHeight` hold it.
uint16_t viewExtent(int pictureSize, int zoom, int tiles);
// True when both extents of the grid fit 16 bits.
bool gridFits(const TileGrid& g);

// A rectangle with exclusive right and bottom bounds.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Offset that centres the grid in the paint box: (box - view) div 2 when the unclipped grid is
// smaller than the box, else 0.
int centring(int64_t extent, int boxSize, int viewSize);

// Where tile (k, r) is drawn: `source` is its rectangle in the picture, `image` the magnified
// rectangle in the paint box; the red outline is image grown by 2, the silver one grown by 1.
struct CellGeometry {
    Rect source;
    Rect image;
    Rect red() const { return {image.left - 2, image.top - 2, image.right + 2, image.bottom + 2}; }
    Rect silver() const {
        return {image.left - 1, image.top - 1, image.right + 1, image.bottom + 1};
    }
};

// The geometry of one laid-out view: grid plus paint box size.
class TileLayout {
  public:
    TileLayout(const TileGrid& grid, int boxWidth, int boxHeight);

    uint16_t viewWidth() const { return viewwidth_; }
    uint16_t viewHeight() const { return viewheight_; }
    int offsetX() const { return offsetx_; }
    int offsetY() const { return offsety_; }
    int tileWidth() const { return tw_; }  // picture width div tilecols
    int tileHeight() const { return th_; } // picture height div tilerows
    int cellWidth() const { return tw_ * grid_.zoom + 3; }
    int cellHeight() const { return th_ * grid_.zoom + 3; }

    CellGeometry cell(int k, int r) const;

    // The tile columns first..last and rows first..last (inclusive) whose frames reach into the
    // box rectangle; empty (last < first) when none does.
    struct Range {
        int firstcol = 0, lastcol = -1, firstrow = 0, lastrow = -1;
    };
    Range cellsTouching(const Rect& area) const;

    // The tile under (x, y) in paint-box pixels, numbered row by row from 0, or -1. Without
    // countlines a point on a cell's red or silver lines belongs to no tile.
    int tileAt(int x, int y, bool countlines) const;

    // The picture pixel shown at (x, y), if (x, y) lies on a tile image.
    struct Point {
        int x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    std::optional<Point> pixelAt(int x, int y) const;

  private:
    TileGrid grid_;
    int boxwidth_, boxheight_;
    uint16_t viewwidth_, viewheight_;
    int offsetx_, offsety_;
    int tw_, th_;
};

} // namespace poku

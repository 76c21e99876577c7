// Tile view geometry: extents, centring, cell rectangles and the point-to-tile mapping.
#include "pokuimg/core/tile_grid.h"

#include <algorithm>

namespace poku {

namespace {

int floordiv(int a, int b) {
    int q = a / b;
    // C++ division cuts towards zero, so a negative inexact quotient is one too high: -7 / 3 gives
    // -2, corrected to -3.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

int64_t gridExtent(int pictureSize, int zoom, int tiles) {
    // Widened before multiplying, so large pictures cannot overflow int. 320 pixels at zoom 2 in
    // 10 tiles take 640 + 30 + 1 = 671.
    return static_cast<int64_t>(pictureSize) * zoom + 3 * static_cast<int64_t>(tiles) + 1;
}

uint16_t viewExtent(int pictureSize, int zoom, int tiles) {
    return static_cast<uint16_t>(gridExtent(pictureSize, zoom, tiles) & 0xFFFF);
}

bool gridFits(const TileGrid& g) {
    return gridExtent(g.pictureWidth, g.zoom, g.tilecols) <= 0xFFFF &&
           gridExtent(g.pictureHeight, g.zoom, g.tilerows) <= 0xFFFF;
}

int centring(int64_t extent, int boxSize, int viewSize) {
    // The test needs the full extent because viewSize may have wrapped: 65540 is kept as 4 and
    // would look smaller than the box. An extent of 671 in a box of 800 gives offset 64.
    if (extent < boxSize) return (boxSize - viewSize) / 2;
    return 0;
}

TileLayout::TileLayout(const TileGrid& grid, int boxWidth, int boxHeight)
    : grid_(grid), boxwidth_(boxWidth), boxheight_(boxHeight) {
    // Column and row counts are divisors below, as zoom is in pixelAt, so all three are raised to
    // 1 first.
    grid_.tilecols = std::max(grid_.tilecols, 1);
    grid_.tilerows = std::max(grid_.tilerows, 1);
    grid_.zoom = std::max(grid_.zoom, 1);
    viewwidth_ = viewExtent(grid_.pictureWidth, grid_.zoom, grid_.tilecols);
    viewheight_ = viewExtent(grid_.pictureHeight, grid_.zoom, grid_.tilerows);
    offsetx_ =
        centring(gridExtent(grid_.pictureWidth, grid_.zoom, grid_.tilecols), boxwidth_, viewwidth_);
    offsety_ = centring(gridExtent(grid_.pictureHeight, grid_.zoom, grid_.tilerows), boxheight_,
                        viewheight_);
    // Pixels left over belong to no tile: a width of 100 in 3 columns gives tiles of 33, and the
    // last pixel column is not drawn.
    tw_ = grid_.pictureWidth / grid_.tilecols;
    th_ = grid_.pictureHeight / grid_.tilerows;
}

CellGeometry TileLayout::cell(int k, int r) const {
    CellGeometry c;
    c.source = {tw_ * k, th_ * r, tw_ * k + tw_, th_ * r + th_};
    int left = k * cellWidth() + 2 + offsetx_;
    int top = r * cellHeight() + 2 + offsety_;
    c.image = {left, top, left + tw_ * grid_.zoom, top + th_ * grid_.zoom};
    return c;
}

// Neighbouring cells share a red line: with cells 35 wide and no offset, pixel 35 closes cell 0
// and opens cell 1. The first column and row therefore step one back.
TileLayout::Range TileLayout::cellsTouching(const Rect& area) const {
    Range range;
    if (area.right <= area.left || area.bottom <= area.top) return range;
    // Cell k's frame covers offset + k x cw to offset + (k + 1) x cw, both ends included.
    range.firstcol =
        std::clamp(floordiv(area.left - offsetx_, cellWidth()) - 1, 0, grid_.tilecols - 1);
    range.lastcol =
        std::clamp(floordiv(area.right - 1 - offsetx_, cellWidth()), 0, grid_.tilecols - 1);
    range.firstrow =
        std::clamp(floordiv(area.top - offsety_, cellHeight()) - 1, 0, grid_.tilerows - 1);
    range.lastrow =
        std::clamp(floordiv(area.bottom - 1 - offsety_, cellHeight()), 0, grid_.tilerows - 1);
    return range;
}

int TileLayout::tileAt(int x, int y, bool countlines) const {
    // The same centring as painting (the paint box is never smaller than the grid).
    x -= offsetx_;
    y -= offsety_;
    // Tested before dividing, since a small negative x would be cut to column 0.
    if (x < 0 || y < 0) return -1;
    int cw = (grid_.pictureWidth * grid_.zoom) / grid_.tilecols + 3;
    int ch = (grid_.pictureHeight * grid_.zoom) / grid_.tilerows + 3;
    // With cw = 35, x = 34, 35 and 36 give remainders 0, 1 and 2: silver, shared red, silver. The
    // image starts at remainder 3.
    if (!countlines && ((x + 1) % cw < 3 || (y + 1) % ch < 3)) return -1;
    int tx = x / cw;
    int ty = y / ch;
    if (tx >= grid_.tilecols || ty >= grid_.tilerows) return -1;
    return ty * grid_.tilecols + tx;
}

std::optional<TileLayout::Point> TileLayout::pixelAt(int x, int y) const {
    if (tw_ <= 0 || th_ <= 0) return std::nullopt;
    int t = tileAt(x, y, false);
    if (t < 0) return std::nullopt;
    int k = t % grid_.tilecols;
    int r = t / grid_.tilecols;
    CellGeometry c = cell(k, r);
    int ix = x - c.image.left;
    int iy = y - c.image.top;
    // tileAt divides after magnifying, so its cells can be wider than those of cell(): 100 pixels
    // in 3 columns at zoom 4 give 136 against 135. A hit can thus lie outside the image.
    if (ix < 0 || iy < 0 || ix >= c.image.width() || iy >= c.image.height()) return std::nullopt;
    return Point{c.source.left + ix / grid_.zoom, c.source.top + iy / grid_.zoom};
}

} // namespace poku

// Tile view geometry: extents, cell rectangles, centring and the point-to-tile mapping.
#include "pokuimg/core/tile_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace poku {
namespace {

// Checks the arithmetic that places zoomed tiles, framed by red and silver lines, in a view box
// and maps points back to tiles and picture pixels. A TileGrid holds picture width and height,
// columns, rows and zoom; TileLayout combines it with a box size to answer the queries. Rectangles
// exclude their right and bottom edges.
TEST(TileGrid, ExtentsAndSixteenBitRange) {
    // The extent is size * zoom + 3 * tiles + 1, with three line pixels per tile and one closing
    // line: 100 pixels in 2 tiles at zoom 2 take 200 + 6 + 1 = 207.
    EXPECT_EQ(viewExtent(100, 1, 1), 104);
    EXPECT_EQ(viewExtent(40, 1, 1), 44);
    EXPECT_EQ(viewExtent(100, 2, 2), 207);
    EXPECT_TRUE(gridFits({65531, 1, 1, 1, 1}));
    // 65532 + 4 = 65536 wraps to 0 in viewExtent, so whether a grid fits cannot be judged from the
    // returned extent.
    EXPECT_FALSE(gridFits({65532, 1, 1, 1, 1}));
    EXPECT_FALSE(gridFits({10000, 10, 1, 1, 8}));
    EXPECT_EQ(viewExtent(65532, 1, 1), 0); // kept to 16 bits
}

TEST(TileGrid, CellRectanglesOfTwoZoomedTiles) {
    //  x: 0 red, 1 silver, 2..101 tile 0, 102 silver, 103 red, 104 silver, 105..204 tile 1,
    //     205 silver, 206 red
    TileLayout lay({100, 40, 2, 1, 2}, 207, 84);
    EXPECT_EQ(lay.viewWidth(), 207);
    EXPECT_EQ(lay.viewHeight(), 84);
    EXPECT_EQ(lay.cell(0, 0).image, (Rect{2, 2, 102, 82}));
    EXPECT_EQ(lay.cell(1, 0).image, (Rect{105, 2, 205, 82}));
    EXPECT_EQ(lay.cell(1, 0).source, (Rect{50, 0, 100, 40}));
    EXPECT_EQ(lay.cell(1, 0).red(), (Rect{103, 0, 207, 84}));
    EXPECT_EQ(lay.cell(1, 0).silver(), (Rect{104, 1, 206, 83}));
}

struct TileCase {
    TileGrid grid;
    int boxw, boxh;
    int x, y;
    // When set, a tile also owns its lines up to the next tile's red line: in the two-tile grid, x
    // = 102 is tile 0 and 103 is tile 1. The closing line at 206 still gives -1.
    bool countlines;
    int tile;
};

TEST(TileGrid, Tilexy) {
    const TileGrid one{100, 40, 1, 1, 1};
    const TileGrid two{100, 40, 2, 1, 2};
    const std::vector<TileCase> cases = {
        {one, 104, 44, 0, 20, false, -1},
        {one, 104, 44, 1, 20, false, -1},
        {one, 104, 44, 2, 20, false, 0},
        {one, 104, 44, 101, 20, false, 0},
        {one, 104, 44, 102, 20, false, -1},
        {one, 104, 44, 0, 20, true, 0},
        {one, 104, 44, 102, 20, true, 0},
        {one, 104, 44, 103, 20, true, -1},
        {one, 104, 44, 50, 1, false, -1},
        {one, 104, 44, 50, 42, false, -1},
        {two, 207, 84, 101, 40, false, 0},
        {two, 207, 84, 102, 40, false, -1},
        {two, 207, 84, 103, 40, false, -1},
        {two, 207, 84, 104, 40, false, -1},
        {two, 207, 84, 105, 40, false, 1},
        {two, 207, 84, 204, 40, false, 1},
        {two, 207, 84, 103, 40, true, 1},
        {two, 207, 84, 206, 40, true, -1},
        // A box wider than the grid centres it: offset (204 - 104) div 2 = 50.
        {one, 204, 44, 49, 20, true, -1},
        {one, 204, 44, 51, 20, false, -1},
        {one, 204, 44, 52, 20, false, 0},
        {one, 204, 44, 151, 20, false, 0},
        {one, 204, 44, 152, 20, false, -1},
        {one, 104, 44, -1, 20, true, -1},
        // Row-by-row numbering.
        {{40, 40, 2, 2, 1}, 47, 47, 30, 30, false, 3},
        {{40, 40, 2, 2, 1}, 47, 47, 30, 5, false, 1},
    };
    // The row with x = -1 guards the left edge: -1 / 103 truncates to 0 in C++, which would name
    // tile 0.
    for (const auto& c : cases) {
        TileLayout lay(c.grid, c.boxw, c.boxh);
        EXPECT_EQ(lay.tileAt(c.x, c.y, c.countlines), c.tile)
            << "x " << c.x << " y " << c.y << " countlines " << c.countlines << " box " << c.boxw;
    }
}

TEST(TileGrid, CentringOnlyWhenTheGridIsSmaller) {
    TileLayout wide({100, 40, 1, 1, 1}, 205, 100);
    EXPECT_EQ(wide.offsetX(), 50); // (205 - 104) div 2
    EXPECT_EQ(wide.offsetY(), 28);
    EXPECT_EQ(wide.cell(0, 0).image.left, 52);
    TileLayout exact({100, 40, 1, 1, 1}, 104, 44);
    EXPECT_EQ(exact.offsetX(), 0);
    EXPECT_EQ(exact.offsetY(), 0);
}

TEST(TileGrid, PixelUnderThePointer) {
    TileLayout lay({100, 40, 2, 1, 2}, 207, 84);
    using P = TileLayout::Point;
    EXPECT_EQ(lay.pixelAt(2, 2), (P{0, 0}));
    EXPECT_EQ(lay.pixelAt(3, 3), (P{0, 0}));
    EXPECT_EQ(lay.pixelAt(105, 4), (P{50, 1}));
    // Within tile 1, (204 - 105) / 2 = 49, plus the tile's start at 50 gives 99; down, (81 - 2) /
    // 2 = 39.
    EXPECT_EQ(lay.pixelAt(204, 81), (P{99, 39}));
    EXPECT_FALSE(lay.pixelAt(103, 40));
    EXPECT_FALSE(lay.pixelAt(1, 40));
}

TEST(TileGrid, CellsTouchingAnArea) {
    TileLayout lay({100, 100, 10, 10, 1}, 131, 131); // cells 13 wide
    auto all = lay.cellsTouching({0, 0, 131, 131});
    EXPECT_EQ(all.firstcol, 0);
    EXPECT_EQ(all.lastcol, 9);
    auto part = lay.cellsTouching({40, 60, 50, 61});
    // The range may include a neighbouring cell on either side, but it must not miss the cell that
    // the area touches.
    EXPECT_LE(part.firstcol, 3); // cell 3 spans 39..52
    EXPECT_GE(part.lastcol, 3);
    EXPECT_LE(part.firstrow, 4); // cell 4 spans 52..65
    EXPECT_GE(part.lastrow, 4);
    EXPECT_LE(part.lastcol - part.firstcol, 2);
}

} // namespace
} // namespace poku

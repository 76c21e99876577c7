// The drawing tools' geometry, the two-click state machine and the pointer-to-cell mapping.
#include "glyphsmith/model/bitmap_maker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace glyphsmith {
namespace {

using Cells = std::set<std::pair<int, int>>;

// Collects cells that are exactly Black; Dark Grey and Light Grey cells are left out. Tests that
// compare with this set therefore have to draw in the start colour. Being a set, it shows which
// cells ended up Black, not the order or number of times they were painted.
Cells blackCells(const Bitmap& bitmap) {
    Cells cells;
    for (int y = 0; y < bitmap.size(); ++y)
        for (int x = 0; x < bitmap.size(); ++x)
            if (bitmap.at(x, y) == Grey::Black) cells.insert({x, y});
    return cells;
}

// Leaves the colour at the maker's start value, Black, which blackCells depends on. selectTool
// runs last, and a tool change puts the maker back to waiting for a first point.
BitmapMaker makerWith(int tool, int size = 8) {
    BitmapMaker maker;
    maker.newBitmap(size);
    maker.selectTool(tool);
    return maker;
}

// The first click's cell, then the second's. The order matters for circles, where the first click
// is the centre and the second sets the radius.
struct TwoClicks {
    int x0, y0, x1, y1;
};

TEST(ToolsTest, StartState) {
    const BitmapMaker maker;
    EXPECT_EQ(maker.BitmapSize, 8);
    EXPECT_EQ(maker.CurrentTool, PixelTool);
    EXPECT_EQ(maker.CurrentColour, Grey::Black);
    EXPECT_TRUE(maker.WaitingFirstPoint);
    EXPECT_EQ(maker.bitmap(), Bitmap(8));
}

// The colour is read at click time, so the cell painted before selectColour(2) stays Black. The
// flag is still true after both clicks: the pixel tool doesn't enter the two-click cycle.
TEST(ToolsTest, PixelToolPaintsWithTheColourOfEachClick) {
    BitmapMaker maker = makerWith(PixelTool);
    maker.clickCell(2, 3);
    maker.selectColour(2);
    maker.clickCell(7, 7);
    EXPECT_EQ(maker.bitmap().at(2, 3), Grey::Black);
    EXPECT_EQ(maker.bitmap().at(7, 7), Grey::LightGrey);
    EXPECT_TRUE(maker.WaitingFirstPoint);
}

TEST(ToolsTest, LineSetsBothEndsAndAConnectedPath) {
    // Covers both directions, a diagonal, steep and shallow slopes, and a line that starts and
    // ends in the same cell.
    const TwoClicks cases[] = {{1, 1, 6, 1}, {6, 1, 1, 1}, {0, 0, 7, 7}, {2, 0, 4, 7},
                               {7, 6, 0, 3}, {5, 5, 5, 5}, {0, 7, 15, 2}};
    for (const auto& c : cases) {
        BitmapMaker maker = makerWith(LineTool, 16);
        maker.clickCell(c.x0, c.y0);
        EXPECT_FALSE(maker.WaitingFirstPoint);
        maker.clickCell(c.x1, c.y1);
        EXPECT_TRUE(maker.WaitingFirstPoint);
        const Cells cells = blackCells(maker.bitmap());
        EXPECT_TRUE(cells.count({c.x0, c.y0}));
        EXPECT_TRUE(cells.count({c.x1, c.y1}));
        // A one-pixel line has one pixel per step along its longer axis.
        const size_t steps =
            static_cast<size_t>(std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
        // For 2,0 to 4,7 the longer axis takes 7 steps, so 8 cells are expected. A thicker line
        // would give more and a gap fewer.
        EXPECT_EQ(cells.size(), steps + 1) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        // t is taken from the longer axis, so the check on that axis holds by construction and the
        // other one does the work. For 2,0 to 4,7 at y = 3, t is 3/7 and the ideal x is 2.86, so x
        // = 3 passes and x = 2 fails. The zero-step case is split off to avoid dividing by zero.
        for (const auto& [x, y] : cells) {
            // Every pixel lies within half a pixel of the ideal segment's row or column.
            const double t = steps == 0 ? 0.0
                             : std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0)
                                 ? double(x - c.x0) / (c.x1 - c.x0)
                                 : double(y - c.y0) / (c.y1 - c.y0);
            EXPECT_LE(std::abs(c.x0 + t * (c.x1 - c.x0) - x), 0.5 + 1e-9);
            EXPECT_LE(std::abs(c.y0 + t * (c.y1 - c.y0) - y), 0.5 + 1e-9);
        }
    }
}

TEST(ToolsTest, RectangleDrawsTheClosedOutlineOnly) {
    // Opposite corners in either order, then a single cell and a single row. In the last two the
    // outline has no inside, so the whole box is expected: 8 cells for the row.
    const TwoClicks cases[] = {
        {1, 1, 5, 4}, {5, 4, 1, 1}, {6, 0, 2, 7}, {3, 3, 3, 3}, {0, 2, 7, 2}};
    for (const auto& c : cases) {
        BitmapMaker maker = makerWith(RectangleTool);
        maker.clickCell(c.x0, c.y0);
        EXPECT_EQ(blackCells(maker.bitmap()), (Cells{{c.x0, c.y0}})); // first corner at once
        maker.clickCell(c.x1, c.y1);
        Cells expected;
        const int left = std::min(c.x0, c.x1), right = std::max(c.x0, c.x1);
        const int top = std::min(c.y0, c.y1), bottom = std::max(c.y0, c.y1);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (x == left || x == right || y == top || y == bottom) expected.insert({x, y});
        EXPECT_EQ(blackCells(maker.bitmap()), expected)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

// The results match halving the distance, rounding ties to the even integer and doubling. Distance
// 3 gives 1.5, then 2, so radius 4; distance 5 gives 2.5, then 2, so again 4; distance 1 gives
// 0.5, then 0. The corner case 0,0 to 15,15 is 21.2 long, halves to 10.6 and becomes 22.
TEST(ToolsTest, CircleRadiusIsTheDistanceRoundedToEven) {
    const struct {
        TwoClicks clicks;
        int radius;
    } cases[] = {
        {{4, 4, 5, 4}, 0}, {{4, 4, 7, 4}, 4}, {{4, 4, 4, 9}, 4},    {{0, 0, 7, 0}, 8},
        {{8, 8, 8, 8}, 0}, {{3, 3, 0, 0}, 4}, {{5, 5, 8, 9}, 4},    {{1, 1, 11, 1}, 10},
        {{0, 0, 2, 0}, 2}, {{9, 9, 0, 9}, 8}, {{0, 0, 15, 15}, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(circleRadius(c.clicks.x0, c.clicks.y0, c.clicks.x1, c.clicks.y1), c.radius)
            << c.clicks.x0 << "," << c.clicks.y0 << " " << c.clicks.x1 << "," << c.clicks.y1;
}

TEST(ToolsTest, CircleOutlineAroundTheFirstCell) {
    BitmapMaker maker = makerWith(CircleTool, 16);
    maker.clickCell(7, 7);
    EXPECT_EQ(blackCells(maker.bitmap()), Cells{}); // the first click paints nothing
    maker.clickCell(10, 7);                         // distance 3: radius 4
    const Cells cells = blackCells(maker.bitmap());
    // The extreme points lie at 7 + 4 and 7 - 4 on both axes.
    for (const auto& p : {std::pair{11, 7}, {3, 7}, {7, 11}, {7, 3}})
        EXPECT_TRUE(cells.count(p));
    for (const auto& [x, y] : cells) {
        const double r = std::hypot(x - 7, y - 7);
        // Cells sit on whole coordinates, so their distance from the centre can't be 4 everywhere;
        // the tolerance allows for that while still rejecting a filled disc.
        EXPECT_NEAR(r, 4.0, 0.75) << x << "," << y;
    }
    EXPECT_FALSE(cells.count({7, 7}));
    EXPECT_TRUE(maker.WaitingFirstPoint);
}

TEST(ToolsTest, CirclesAreClippedToTheBitmap) {
    // The same circles on an 8 x 8 and a 16 x 16 bitmap: the small one holds exactly the part
    // of the large one that lies inside it, nothing wraps around.
    const TwoClicks cases[] = {{7, 0, 7, 3}, {0, 0, 7, 7}, {6, 6, 0, 1}, {3, 7, 3, 0}};
    // For 7,0 to 7,3 the radius is 4, so the circle reaches x = 11: inside the large bitmap but
    // beyond the small one. It also reaches y = -4, which is outside both.
    for (const auto& c : cases) {
        BitmapMaker small = makerWith(CircleTool, 8), large = makerWith(CircleTool, 16);
        for (BitmapMaker* maker : {&small, &large}) {
            maker->clickCell(c.x0, c.y0);
            maker->clickCell(c.x1, c.y1);
        }
        Cells inside;
        for (const auto& [x, y] : blackCells(large.bitmap()))
            if (x < 8 && y < 8) inside.insert({x, y});
        // Without this, two empty sets would compare equal and the clipping check would pass with
        // nothing drawn.
        EXPECT_FALSE(inside.empty());
        EXPECT_EQ(blackCells(small.bitmap()), inside) << c.x0 << "," << c.y0;
    }
}

TEST(ToolsTest, CellsOutsideTheBitmapAreNoClick) {
    BitmapMaker maker = makerWith(LineTool);
    maker.clickCell(8, 0);
    maker.clickCell(-1, 3);
    EXPECT_TRUE(maker.WaitingFirstPoint);
    // The flag alone isn't enough here: two counted clicks would bring it back to true. The blank
    // bitmap rules out a line drawn between them.
    EXPECT_EQ(maker.bitmap(), Bitmap(8));
}

// A cell click flips the flag, a tool change sets it, and a new bitmap or colour leaves it as it
// was. The click rows describe the two-click tools; the pixel tool keeps waiting after its clicks.
TEST(StateMachineTest, TableOfTransitions) {
    const struct {
        bool waiting;
        ClickEvent event;
        bool next;
    } cases[] = {
        {true, ClickEvent::ClickCell, false},   {false, ClickEvent::ClickCell, true},
        {true, ClickEvent::ToolChange, true},   {false, ClickEvent::ToolChange, true},
        {true, ClickEvent::NewBitmap, true},    {false, ClickEvent::NewBitmap, false},
        {true, ClickEvent::ColourChange, true}, {false, ClickEvent::ColourChange, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextWaitingFirstPoint(c.waiting, c.event), c.next)
            << c.waiting << " " << static_cast<int>(c.event);
}

TEST(StateMachineTest, ToolChangeStartsANewShape) {
    BitmapMaker maker = makerWith(LineTool);
    maker.clickCell(0, 0);
    maker.selectTool(RectangleTool);
    EXPECT_TRUE(maker.WaitingFirstPoint);
    maker.clickCell(5, 5); // first corner of a new rectangle, not the end of the line
    // The line's first click had already painted 0,0, and changing the tool doesn't erase it.
    EXPECT_EQ(blackCells(maker.bitmap()), (Cells{{0, 0}, {5, 5}}));
    EXPECT_FALSE(maker.WaitingFirstPoint);
}

TEST(StateMachineTest, NewAndColourChangeCompleteThePendingShape) {
    BitmapMaker maker = makerWith(LineTool);
    maker.clickCell(0, 2);
    maker.newBitmap(16);
    maker.selectColour(1);
    EXPECT_FALSE(maker.WaitingFirstPoint);
    // newBitmap wiped the cell painted by the first click, so the second click has to paint x = 0
    // again along with the rest of the row.
    maker.clickCell(3, 2);
    EXPECT_TRUE(maker.WaitingFirstPoint);
    // The stored first point survives "New"; the line is drawn with the colour of the second click.
    for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(maker.bitmap().at(x, 2), Grey::DarkGrey) << x;
}

// The circle's first click paints nothing, so 4,4 is absent from the result, and each later click
// paints just its own cell.
TEST(StateMachineTest, PixelToolIgnoresAPendingPoint) {
    BitmapMaker maker = makerWith(CircleTool);
    maker.clickCell(4, 4);
    maker.selectTool(PixelTool);
    maker.clickCell(1, 1);
    maker.clickCell(2, 2);
    EXPECT_EQ(blackCells(maker.bitmap()), (Cells{{1, 1}, {2, 2}}));
}

TEST(StateMachineTest, InvalidChoicesAreIgnored) {
    BitmapMaker maker = makerWith(LineTool);
    maker.clickCell(1, 1);
    maker.selectTool(5);
    maker.selectTool(0);
    maker.selectColour(4);
    maker.newBitmap(12);
    EXPECT_EQ(maker.CurrentTool, LineTool);
    EXPECT_EQ(maker.CurrentColour, Grey::Black);
    EXPECT_EQ(maker.BitmapSize, 8);
    // A rejected tool number must also leave the half-drawn line pending, unlike a valid tool
    // change, which would set the flag again.
    EXPECT_FALSE(maker.WaitingFirstPoint);
    EXPECT_EQ(toolName(5), "");
}

TEST(ToolsTest, NewGivesABlankBitmapOfTheChosenSize) {
    BitmapMaker maker;
    maker.clickCell(3, 3);
    maker.newBitmap(16);
    EXPECT_EQ(maker.BitmapSize, 16);
    EXPECT_EQ(maker.bitmap(), Bitmap(16));
    // A replacement has to match the current size, now 16, so the 8 x 8 bitmap is turned down.
    EXPECT_FALSE(maker.replaceBitmap(Bitmap(8)));
    EXPECT_TRUE(maker.replaceBitmap(Bitmap(16)));
}

TEST(ToolsTest, ToolNames) {
    EXPECT_EQ(toolName(PixelTool), "Pixel Tool");
    EXPECT_EQ(toolName(LineTool), "Line Tool");
    EXPECT_EQ(toolName(RectangleTool), "Rectangle Tool");
    EXPECT_EQ(toolName(CircleTool), "Circle Tool");
}

TEST(WorkAreaTest, PointerToCell) {
    // Cells are 16 pixels wide at size 8 and 8 at size 16, so 15 is still cell 0 and 16 is cell 1.
    // The -1 case needs rounding down: plain integer division would give 0 and turn a pointer left
    // of the area into a click on the first column.
    const struct {
        int size, px, py;
        Cell cell;
    } cases[] = {
        {8, 15, 15, {0, 0}}, {8, 16, 16, {1, 1}},   {8, 0, 127, {0, 7}},  {8, 127, 31, {7, 1}},
        {16, 7, 8, {0, 1}},  {16, 127, 0, {15, 0}}, {16, 64, 63, {8, 7}}, {8, -1, 0, {-1, 0}},
    };
    for (const auto& c : cases) {
        BitmapMaker maker;
        maker.newBitmap(c.size);
        EXPECT_EQ(maker.cellAt(c.px, c.py), c.cell) << c.size << ": " << c.px << "," << c.py;
    }
}

TEST(WorkAreaTest, GridAndOffset) {
    // At size 8 the lines fall at 16k - 2, one pixel before the last of each cell; at size 16 they
    // fall at 8k - 1, on the last pixel itself.
    EXPECT_EQ(gridLines(8), (std::vector<int>{14, 30, 46, 62, 78, 94, 110, 126}));
    const auto lines16 = gridLines(16);
    // Stops the test on a wrong count, since front, back and the index below need those elements
    // to exist.
    ASSERT_EQ(lines16.size(), 16u);
    EXPECT_EQ(lines16.front(), 7);
    EXPECT_EQ(lines16[1], 15);
    EXPECT_EQ(lines16.back(), 127);
    EXPECT_EQ(lines16, (std::vector<int>{7, 15, 23, 31, 39, 47, 55, 63, 71, 79, 87, 95, 103, 111,
                                         119, 127}));
    EXPECT_EQ(workAreaOffset(8), -2);
    EXPECT_EQ(workAreaOffset(16), 0);
    // Both sizes fill the same 128 pixels: 8 cells of 16 or 16 cells of 8.
    EXPECT_EQ(cellSize(8), 16);
    EXPECT_EQ(cellSize(16), 8);
}

} // namespace
} // namespace glyphsmith

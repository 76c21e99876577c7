// Tool actions, the two-click state machine and the work-area geometry of the bitmap maker.
#include "glyphsmith/model/bitmap_maker.h"

#include "glyphsmith/model/raster.h"

#include <cmath>

namespace glyphsmith {

namespace {

// Next `WaitingFirstPoint`, indexed by the current value and the event.
constexpr bool kTransitions[2][4] = {
    //  ClickCell  ToolChange  NewBitmap  ColourChange
    {true, true, false, false}, // waiting for the second point
    {false, true, true, true},  // waiting for the first point
};

// Division in C++ truncates toward zero, so a negative inexact quotient is lowered by one. With
// cells of 16, pointer position -3 gives cell -1, which is then ignored as outside; plain division
// would give cell 0.
int floorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

// Only a tool change drops a pending first point; a new colour or a new bitmap between the two
// clicks leaves it pending.
bool nextWaitingFirstPoint(bool waitingFirstPoint, ClickEvent event) {
    return kTransitions[waitingFirstPoint ? 1 : 0][static_cast<int>(event)];
}

std::string toolName(int tool) {
    switch (tool) {
    case PixelTool:
        return "Pixel Tool";
    case LineTool:
        return "Line Tool";
    case RectangleTool:
        return "Rectangle Tool";
    case CircleTool:
        return "Circle Tool";
    default:
        return {};
    }
}

// The result is always even: cells 3 apart in one row give 1.5, rounded to 2, radius 4; cells 5
// apart give 2.5, rounded to 2, also radius 4.
int circleRadius(int firstX, int firstY, int x, int y) {
    const double hx = (firstX - x) / 2.0, hy = (firstY - y) / 2.0;
    // nearbyint rounds halves to even in the default rounding mode.
    return 2 * static_cast<int>(std::nearbyint(std::sqrt(hx * hx + hy * hy)));
}

int cellSize(int bitmapSize) {
    return kWorkAreaSize / bitmapSize;
}

int workAreaOffset(int bitmapSize) {
    return bitmapSize == 16 ? 0 : -2;
}

// For size 8 the lines run 14, 30, up to 126; for size 16 they run 7, 15, up to 127.
std::vector<int> gridLines(int bitmapSize) {
    std::vector<int> lines;
    for (int i = 112 / bitmapSize; i <= kWorkAreaSize; i += kWorkAreaSize / bitmapSize)
        lines.push_back(i);
    return lines;
}

BitmapMaker::BitmapMaker() : bitmap_(8) {}

bool BitmapMaker::replaceBitmap(const Bitmap& bitmap) {
    // Refusing other sizes keeps `BitmapSize`, which sets the cell size for pointer positions, in
    // step with the bitmap that clicks are checked against.
    if (bitmap.size() != BitmapSize) return false;
    bitmap_ = bitmap;
    return true;
}

void BitmapMaker::newBitmap(int n) {
    if (n != 8 && n != 16) return;
    bitmap_ = Bitmap(n);
    BitmapSize = static_cast<int16_t>(n);
    WaitingFirstPoint = nextWaitingFirstPoint(WaitingFirstPoint, ClickEvent::NewBitmap);
}

void BitmapMaker::selectColour(int index) {
    const auto grey = greyFromIndex(index);
    if (!grey) return;
    CurrentColour = *grey;
    WaitingFirstPoint = nextWaitingFirstPoint(WaitingFirstPoint, ClickEvent::ColourChange);
}

void BitmapMaker::selectTool(int tool) {
    if (toolName(tool).empty()) return;
    CurrentTool = static_cast<int16_t>(tool);
    WaitingFirstPoint = nextWaitingFirstPoint(WaitingFirstPoint, ClickEvent::ToolChange);
}

Cell BitmapMaker::cellAt(int pointerX, int pointerY) const {
    const int c = cellSize(BitmapSize);
    return {floorDiv(pointerX, c), floorDiv(pointerY, c)};
}

void BitmapMaker::pointerDown(int pointerX, int pointerY) {
    const Cell cell = cellAt(pointerX, pointerY);
    clickCell(cell.x, cell.y);
}

void BitmapMaker::clickCell(int x, int y) {
    // The work area only yields cells of the bitmap; anything else is not a click on it.
    if (!bitmap_.contains(x, y)) return;
    const Grey colour = CurrentColour;
    // The pixel tool finishes in one click and returns before the transition below, so it leaves
    // the two-click state untouched.
    if (CurrentTool == PixelTool) {
        bitmap_.set(x, y, colour);
        return;
    }
    if (WaitingFirstPoint) {
        FirstX = static_cast<int16_t>(x);
        FirstY = static_cast<int16_t>(y);
        // A line or rectangle shows its first corner at once; for a circle the centre is only
        // remembered.
        if (CurrentTool != CircleTool) bitmap_.set(x, y, colour);
    } else {
        switch (CurrentTool) {
        case LineTool:
            bitmap_.set(x, y, colour);
            // The colour is the one current at the second click, so a colour picked between the
            // clicks applies to the whole line.
            drawLine(bitmap_, FirstX, FirstY, x, y, colour);
            break;
        case RectangleTool:
            // The two clicks are opposite corners: two horizontal edges at y and FirstY, then two
            // vertical ones at x and FirstX.
            drawLine(bitmap_, x, y, FirstX, y, colour);
            drawLine(bitmap_, x, FirstY, FirstX, FirstY, colour);
            drawLine(bitmap_, x, y, x, FirstY, colour);
            drawLine(bitmap_, FirstX, y, FirstX, FirstY, colour);
            break;
        case CircleTool:
            drawCircle(bitmap_, FirstX, FirstY, circleRadius(FirstX, FirstY, x, y), colour);
            break;
        default:
            break;
        }
    }
    WaitingFirstPoint = nextWaitingFirstPoint(WaitingFirstPoint, ClickEvent::ClickCell);
}

} // namespace glyphsmith

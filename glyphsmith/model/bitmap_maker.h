// `BitmapMaker`: the bitmap maker's program state (bitmap, size, tool, colour, pending first
// point) and the tool actions, without any window. The window forwards its events here.
#pragma once

#include "glyphsmith/model/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphsmith {

// Values of `CurrentTool`.
enum Tool : int16_t { PixelTool = 1, LineTool = 2, RectangleTool = 3, CircleTool = 4 };

// The events that move the two-click state machine.
enum class ClickEvent { ClickCell, ToolChange, NewBitmap, ColourChange };

// Next value of `WaitingFirstPoint` for a two-click tool, from the table of transitions.
bool nextWaitingFirstPoint(bool waitingFirstPoint, ClickEvent event);

// The label text of a tool ("Pixel Tool", ...); empty for a value that is no tool.
std::string toolName(int tool);

// Radius of the circle drawn from the centre cell to the second cell: the distance halved,
// rounded to the nearest integer (halves to even), doubled.
int circleRadius(int firstX, int firstY, int x, int y);

// Work-area geometry for a bitmap of `bitmapSize` (8 or 16) on the 128 x 128 work area.
inline constexpr int kWorkAreaSize = 128;
int cellSize(int bitmapSize);
// Where the enlarged bitmap's top-left corner sits on the work area: -2 for 8 x 8, 0 for 16 x 16.
int workAreaOffset(int bitmapSize);
// Positions of the vertical and horizontal grid lines.
std::vector<int> gridLines(int bitmapSize);

struct Cell {
    int x = 0, y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class BitmapMaker {
  public:
    BitmapMaker();

    const Bitmap& bitmap() const { return bitmap_; }
    // Replaces the pixels, for a loaded picture; a bitmap of another size is refused.
    bool replaceBitmap(const Bitmap& bitmap);

    // "8x8 Bitmap" / "16x16 Bitmap": a blank bitmap of n x n; other sizes are ignored.
    void newBitmap(int n);
    // Swatch i (0..3); other indices are ignored.
    void selectColour(int index);
    // "Tools" menu; values outside 1..4 are ignored.
    void selectTool(int tool);

    // The cell under work-area pixel (X, Y), floor(X / c), floor(Y / c).
    Cell cellAt(int pointerX, int pointerY) const;
    // The current tool's action for cell (x, y); cells outside the bitmap are ignored.
    void clickCell(int x, int y);
    // Pointer-down at work-area pixel (X, Y).
    void pointerDown(int pointerX, int pointerY);

    int16_t BitmapSize = 8;
    int16_t CurrentTool = PixelTool;
    Grey CurrentColour = Grey::Black;
    bool WaitingFirstPoint = true;
    int16_t FirstX = 0, FirstY = 0;

  private:
    Bitmap bitmap_;
};

} // namespace glyphsmith

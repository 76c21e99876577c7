// Bresenham lines and midpoint circles in integer arithmetic.
#include "glyphsmith/model/raster.h"

#include <cstdlib>

namespace glyphsmith {

// Both functions walk an outline with additions to an integer error term and leave clipping to
// Bitmap::set, so parts off the bitmap still cost their steps.
void drawLine(Bitmap& bitmap, int x0, int y0, int x1, int y1, Grey grey) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        bitmap.set(x0, y0, grey);
        if (x0 == x1 && y0 == y1) break;
        const int twice = 2 * error;
        // Both tests use the same doubled error, so one pass may step diagonally: (0, 0) to (3, 1)
        // sets (0, 0), (1, 0), (2, 1), (3, 1).
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void drawCircle(Bitmap& bitmap, int cx, int cy, int radius, Grey grey) {
    if (radius < 0) return;
    int x = radius, y = 0;
    int error = 1 - radius;
    while (x >= y) {
        const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                  {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points)
            bitmap.set(cx + p[0], cy + p[1], grey);
        ++y;
        // A negative error keeps x, otherwise x moves inward; radius 2 visits (2, 0) and (2, 1),
        // mirrored eightfold.
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

} // namespace glyphsmith

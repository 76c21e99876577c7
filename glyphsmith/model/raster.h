// One-pixel lines and circle outlines drawn onto a `Bitmap`, clipped to its edge.
#pragma once

#include "glyphsmith/model/bitmap.h"

namespace glyphsmith {

// A straight line from (x0, y0) to (x1, y1); both end pixels are set.
void drawLine(Bitmap& bitmap, int x0, int y0, int x1, int y1, Grey grey);

// The outline of a circle around (cx, cy); radius 0 sets the centre pixel alone, a negative
// radius draws nothing.
void drawCircle(Bitmap& bitmap, int cx, int cy, int radius, Grey grey);

} // namespace glyphsmith

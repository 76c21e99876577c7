// What a tile view paints of a picture: its colours, and a checkerboard where the picture's
// pixels are transparent, so that they stand out from any colour they store.
#pragma once

#include "base/picture.h"

#include <QImage>

namespace poku::ui {

// The two greys of the checkerboard (scan order) and the side of its squares in picture pixels.
inline constexpr uint32_t kCheckerLight = 0xFFFFFF, kCheckerDark = 0xC0C0C0;
inline constexpr int kCheckerSquare = 4;

// The checkerboard's colour at picture pixel (x, y).
inline uint32_t checkerColour(int x, int y) {
    return ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? kCheckerLight : kCheckerDark;
}

// What is shown of `count` pixels of `picture` from (x, y) rightwards, as opaque QRgb words
// into `out`: their colours, the checkerboard where they are transparent. The pixels must lie
// inside the picture.
void shownRow(const Picture& picture, int x, int y, int count, QRgb* out);

} // namespace poku::ui

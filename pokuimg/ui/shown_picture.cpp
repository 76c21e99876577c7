// The colours a tile view paints, a row at a time, straight from the picture.
#include "pokuimg/ui/shown_picture.h"

namespace poku::ui {

void shownRow(const Picture& picture, int x, int y, int count, QRgb* out) {
    const uint32_t* src = picture.row(y) + x;
    for (int i = 0; i < count; ++i)
        out[i] = src[i] | 0xFF000000u;
    if (!picture.hasTransparency()) return;
    const uint8_t* mask = picture.transparent.data() +
                          static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x;
    for (int i = 0; i < count; ++i)
        if (mask[i] != 0) out[i] = checkerColour(x + i, y) | 0xFF000000u;
}

} // namespace poku::ui

// Mapping of a loaded picture onto the bitmap: unscaled at the top-left corner, every pixel
// turned into the nearest grey, pixels the picture does not cover White.
#pragma once

#include "glyphsmith/model/bitmap.h"

#include <cstdint>
#include <vector>

namespace glyphsmith {

// A picture as read from a file: 0x00RRGGBB words, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A `size` x `size` bitmap from the picture's top-left corner. A picture whose pixel count does
// not match its width and height counts as empty.
Bitmap mapPicture(const RgbPicture& picture, int size);

} // namespace glyphsmith

// The bytes of a 24-bit Windows BMP file of a bitmap (BITMAPINFOHEADER, BI_RGB, bottom-up rows
// padded to four bytes), holding the greys' colour values.
#pragma once

#include "glyphsmith/model/bitmap.h"

#include <cstdint>
#include <vector>

namespace glyphsmith {

std::vector<uint8_t> encodeBmp(const Bitmap& bitmap);

} // namespace glyphsmith

// The MLC "#BITM" record text of a bitmap, as "FORGE!" shows it: a header line and three bit
// planes in upper-case hexadecimal, CR LF between the lines and none after the last.
#pragma once

#include "glyphsmith/model/bitmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphsmith {

// The three planes, each one bit per pixel, rows from the top cut into bytes of 8 pixels with
// the leftmost pixel in the most significant bit.
std::array<std::vector<uint8_t>, 3> bitPlanes(const Bitmap& bitmap);

std::string forgeRecord(const Bitmap& bitmap);

} // namespace glyphsmith

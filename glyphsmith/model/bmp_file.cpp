// Composition of a 24-bit BMP file in memory.
#include "glyphsmith/model/bmp_file.h"

#include "base/bmp_header.h"

namespace glyphsmith {

namespace {

// Builds the whole file in one buffer, headers first and then the pixel rows, with each grey
// turned into its colour value.
constexpr uint32_t kPixelsPerMetre = 2835; // 72 dpi

} // namespace

std::vector<uint8_t> encodeBmp(const Bitmap& bitmap) {
    const uint32_t n = static_cast<uint32_t>(bitmap.size());
    const auto headers = poku::bmpHeaders(n, n, 24, kPixelsPerMetre);
    const uint32_t rowBytes = static_cast<uint32_t>(poku::bmpRowBytes(n, 24));

    std::vector<uint8_t> out;
    out.reserve(headers.size() + size_t{rowBytes} * n);
    out.insert(out.end(), headers.begin(), headers.end());
    // Rows are stored bottom-up, so the last bitmap row is written first.
    for (int y = static_cast<int>(n) - 1; y >= 0; --y) {
        for (int x = 0; x < static_cast<int>(n); ++x) {
            const Rgb c = greyColour(bitmap.at(x, y));
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        // Sizes 8 and 16 give 24 and 48 bytes and need no padding; size 5 gives 15 and gets one
        // zero byte.
        for (uint32_t pad = n * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace glyphsmith

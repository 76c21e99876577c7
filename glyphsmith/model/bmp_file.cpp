// Composition of a 24-bit BMP file in memory.
#include "glyphsmith/model/bmp_file.h"

namespace glyphsmith {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> encodeBmp(const Bitmap& bitmap) {
    constexpr uint32_t kHeaderBytes = 14 + 40;
    const uint32_t n = static_cast<uint32_t>(bitmap.size());
    const uint32_t rowBytes = (n * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * n;

    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + dataBytes); // file size
    put32(out, 0);                        // reserved
    put32(out, kHeaderBytes);             // offset of the pixel data
    put32(out, 40);                       // BITMAPINFOHEADER
    put32(out, n);                        // width
    put32(out, n);                        // height, positive: bottom-up
    put16(out, 1);                        // planes
    put16(out, 24);                       // bits per pixel
    put32(out, 0);                        // BI_RGB
    put32(out, dataBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, 0); // palette colours
    put32(out, 0); // important colours
    for (int y = static_cast<int>(n) - 1; y >= 0; --y) {
        for (int x = 0; x < static_cast<int>(n); ++x) {
            const Rgb c = greyColour(bitmap.at(x, y));
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t pad = n * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace glyphsmith

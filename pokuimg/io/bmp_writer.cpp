// The 32-bit bitmap writer: 54 header bytes, then the pixels as B, G, R, 0, bottom row first.
#include "pokuimg/io/bmp_writer.h"

#include "pokuimg/io/picture_memory.h"

#include <algorithm>
#include <cstdint>

namespace poku::io {
namespace {

constexpr uint32_t kHeaderBytes = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 3780; // 96 dpi

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::optional<Bytes> encodeBmp32(const Picture& picture) {
    if (picture.empty()) return std::nullopt;
    const uint64_t pixelBytes =
        static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height) * 4;
    if (picture.pixels.size() * 4 != pixelBytes || pixelBytes > UINT32_MAX - kHeaderBytes ||
        picture.height > INT32_MAX)
        return std::nullopt;
    Bytes file;
    reserveBytes(file, kHeaderBytes + pixelBytes);
    file.resize(kHeaderBytes);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    put32(h + 2, static_cast<uint32_t>(kHeaderBytes + pixelBytes));
    put32(h + 10, kHeaderBytes);
    put32(h + 14, 40);
    put32(h + 18, static_cast<uint32_t>(picture.width));
    put32(h + 22, static_cast<uint32_t>(picture.height)); // positive: bottom-up
    put16(h + 26, 1);
    put16(h + 28, 32);
    put32(h + 30, 0); // BI_RGB
    put32(h + 34, static_cast<uint32_t>(pixelBytes));
    put32(h + 38, kPixelsPerMetre);
    put32(h + 42, kPixelsPerMetre);
    // Rows are appended through a small buffer, so the file's memory is written only once.
    constexpr int kChunk = 4096;
    uint8_t chunk[kChunk * 4];
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint32_t* row = picture.row(y);
        for (int x0 = 0; x0 < picture.width; x0 += kChunk) {
            const int n = std::min(kChunk, picture.width - x0);
            for (int x = 0; x < n; ++x)
                put32(chunk + 4 * x, row[x0 + x] & 0x00FFFFFFu);
            file.insert(file.end(), chunk, chunk + 4 * n);
        }
    }
    return file;
}

} // namespace poku::io

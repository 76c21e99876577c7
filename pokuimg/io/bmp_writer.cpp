// The 32-bit bitmap writer: 54 header bytes, then the pixels as B, G, R, 0, bottom row first,
// produced through a buffer of bounded size so that no copy of the whole file is needed.
#include "pokuimg/io/bmp_writer.h"

#include "base/byte_order.h"
#include "pokuimg/io/picture_memory.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace poku::io {
namespace {

constexpr uint32_t kHeaderBytes = kBmpFileAndInfoHeaderBytes;
constexpr uint32_t kPixelsPerMetre = 3780; // 96 dpi
// Pixels per piece handed to the sink (1 MiB): large enough to keep write calls few, small
// enough to stay in cache between being composed and being written.
constexpr size_t kPiecePixels = size_t{1} << 18;

uint64_t pixelBytes(int width, int height) {
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
}

uint64_t pixelBytes(const Picture& picture) {
    return pixelBytes(picture.width, picture.height);
}

std::array<uint8_t, kBmpFileAndInfoHeaderBytes> header(int width, int height) {
    return bmpHeaders(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 32,
                      kPixelsPerMetre);
}

// n pixels as B, G, R, 0.
void putPixels(uint8_t* out, const uint32_t* px, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        auto* words = reinterpret_cast<uint32_t*>(out); // the buffer is word-aligned
        for (size_t x = 0; x < n; ++x)
            words[x] = px[x] & 0x00FFFFFFu;
    } else {
        for (size_t x = 0; x < n; ++x)
            writeLe32(out + 4 * x, px[x] & 0x00FFFFFFu);
    }
}

} // namespace

bool bmp32Encodable(const Picture& picture) {
    if (picture.empty()) return false;
    const uint64_t bytes = pixelBytes(picture);
    return picture.pixels.size() * 4 == bytes && bytes <= UINT32_MAX - kHeaderBytes &&
           picture.height <= INT32_MAX;
}

bool bmp32Encodable(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return pixelBytes(width, height) <= UINT32_MAX - kHeaderBytes;
}

std::array<uint8_t, kBmpFileAndInfoHeaderBytes> bmp32Header(int width, int height) {
    return header(width, height);
}

void toBmp32Pixels(uint32_t* pixels, size_t count) {
    putPixels(reinterpret_cast<uint8_t*>(pixels), pixels, count);
}

bool writeBmp32(const Picture& picture, const SaveSink& sink) {
    if (!bmp32Encodable(picture)) return false;
    const auto head = header(picture.width, picture.height);
    if (!sink(head.data(), head.size())) return false;
    // Whole rows per piece where they fit, else pieces of part of a row.
    const size_t width = static_cast<size_t>(picture.width);
    const size_t total = static_cast<size_t>(pixelBytes(picture) / 4);
    const size_t capacity =
        std::min(width <= kPiecePixels ? kPiecePixels / width * width : kPiecePixels, total);
    std::vector<uint32_t> buffer(capacity);
    auto* out = reinterpret_cast<uint8_t*>(buffer.data());
    size_t used = 0; // pixels in the buffer
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint32_t* row = picture.row(y);
        for (size_t x0 = 0; x0 < width;) {
            const size_t n = std::min(capacity - used, width - x0);
            putPixels(out + 4 * used, row + x0, n);
            used += n;
            x0 += n;
            if (used == capacity) {
                if (!sink(out, 4 * used)) return false;
                used = 0;
            }
        }
    }
    return used == 0 || sink(out, 4 * used);
}

std::optional<Bytes> encodeBmp32(const Picture& picture) {
    if (!bmp32Encodable(picture)) return std::nullopt;
    Bytes file;
    reserveBytes(file, kHeaderBytes + pixelBytes(picture));
    writeBmp32(picture, [&](const uint8_t* data, size_t size) {
        file.insert(file.end(), data, data + size);
        return true;
    });
    return file;
}

} // namespace poku::io

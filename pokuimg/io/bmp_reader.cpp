// Bitmap header checks and the direct decoder for uncompressed 24- and 32-bit bitmaps.
#include "pokuimg/io/bmp_reader.h"

#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_memory.h"

#include <vector>

namespace poku::io {
namespace {

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

int64_t rowStride(int64_t width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// True when the run-length code stream from `pos` sets every pixel of the picture inside the
// file. Qt leaves pixels that a stream skips (by a delta, an early end of line or of bitmap, or
// by ending short) as whatever memory held, so such streams are refused.
bool rleStreamCovers(const uint8_t* data, size_t size, size_t pos, int64_t width, int64_t height,
                     bool rle4) {
    int64_t x = 0, y = 0;
    while (y < height) {
        if (pos + 2 > size) return false;
        const uint8_t count = data[pos], code = data[pos + 1];
        pos += 2;
        if (count != 0) { // an encoded run
            x += count;
        } else if (code == 0) { // end of line
            if (x < width) return false;
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return y == height - 1 && x >= width;
        } else if (code == 2) { // delta: skips pixels
            return false;
        } else { // an absolute run of `code` pixels, padded to a 16-bit boundary
            size_t bytes = rle4 ? (code + 1u) / 2u : code;
            bytes += bytes & 1u;
            if (bytes > size - pos) return false;
            pos += bytes;
            x += code;
        }
        if (x >= width && y == height - 1) return true;
    }
    return true;
}

// The checks of inspectBmp; without `wholeFile` only the headers are read (data holds at least
// the first min(size, kBmpHeadBytes) bytes of the file), and run-length streams are not followed.
BmpInspection inspect(const uint8_t* data, size_t size, bool wholeFile) {
    BmpInspection out;
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return out;
    out.verdict = BmpVerdict::Refused;
    BmpHeader& h = out.header;
    if (size < kFileHeaderSize + 4) return out;
    h.pixelOffset = u32(data + 10);
    h.infoSize = u32(data + 14);
    if (h.infoSize != 12 && (h.infoSize < 16 || h.infoSize > 124)) return out;
    if (size - kFileHeaderSize < h.infoSize) return out;
    const uint8_t* info = data + kFileHeaderSize;
    int64_t rawHeight = 0;
    if (h.infoSize == 12) {
        h.width = u16(info + 4);
        rawHeight = u16(info + 6);
        h.bitCount = u16(info + 10);
    } else {
        h.width = static_cast<int32_t>(u32(info + 4));
        rawHeight = static_cast<int32_t>(u32(info + 8));
        h.bitCount = u16(info + 14);
        h.compression = h.infoSize >= 20 ? u32(info + 16) : kRgb;
    }
    h.topDown = rawHeight < 0;
    h.height = h.topDown ? -rawHeight : rawHeight;
    if (!pictureSizeAllowed(h.width, h.height)) return out;
    if (h.pixelOffset < kFileHeaderSize + h.infoSize || h.pixelOffset > size) return out;

    const bool bitfields = h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (bitfields && h.infoSize != 64) {
        // The masks follow a 40-byte header and are the first fields after it in longer ones.
        const size_t maskEnd = kFileHeaderSize + 40 + 12;
        if (size < maskEnd) return out;
        for (int i = 0; i < 3; ++i)
            h.masks[i] = u32(data + kFileHeaderSize + 40 + 4 * i);
    }

    if (h.compression == kRgb || bitfields) {
        const int bits = h.bitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return out;
        const int64_t needed = rowStride(h.width, bits) * h.height;
        if (needed > static_cast<int64_t>(size - h.pixelOffset)) return out;
        const bool standardMasks =
            h.masks[0] == 0xFF0000 && h.masks[1] == 0x00FF00 && h.masks[2] == 0x0000FF;
        if ((bits == 24 && h.compression == kRgb) ||
            (bits == 32 && (h.compression == kRgb || (bitfields && standardMasks)))) {
            out.verdict = BmpVerdict::Direct;
            return out;
        }
    } else if (h.compression == kRle8 || h.compression == kRle4) {
        if (h.topDown) return out;
        if (!wholeFile) {
            out.verdict = BmpVerdict::Qt;
            return out;
        }
        if (!rleStreamCovers(data, size, h.pixelOffset, h.width, h.height, h.compression == kRle4))
            return out;
    }
    out.verdict = BmpVerdict::Qt;
    return out;
}

} // namespace

BmpInspection inspectBmp(const uint8_t* data, size_t size) {
    return inspect(data, size, true);
}

BmpInspection inspectBmpHead(const uint8_t* head, size_t size) {
    return inspect(head, size, false);
}

size_t bmpRowBytes(const BmpHeader& header) {
    return static_cast<size_t>(rowStride(header.width, header.bitCount));
}

void decodeBmpRow(const BmpHeader& h, const uint8_t* src, uint32_t* dst) {
    const int width = static_cast<int>(h.width);
    if (h.bitCount == 24) {
        // Four bytes are loaded per pixel; the last pixel of the row is read byte by byte, as
        // its fourth byte may lie past the row (and the file).
        int x = 0;
        for (; x + 1 < width; ++x, src += 3)
            dst[x] = u32(src) & 0x00FFFFFFu;
        dst[x] = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                 (static_cast<uint32_t>(src[2]) << 16);
    } else {
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = u32(src) & 0x00FFFFFFu;
    }
}

Picture decodeBmpDirect(const BmpHeader& h, const uint8_t* data) {
    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height);
    // Rows are decoded through a small buffer onto the end of the picture, so that the
    // picture's memory is written only once.
    Picture picture;
    reservePixels(picture, width, height);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    const size_t stride = bmpRowBytes(h);
    const uint8_t* pixels = data + h.pixelOffset;
    for (int y = 0; y < height; ++y) {
        decodeBmpRow(h, pixels + stride * static_cast<size_t>(h.topDown ? y : height - 1 - y),
                     row.data());
        picture.pixels.insert(picture.pixels.end(), row.begin(), row.end());
    }
    return picture;
}

} // namespace poku::io

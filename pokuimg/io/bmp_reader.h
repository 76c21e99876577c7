// Windows bitmap headers: reading and checking them against the file, and a direct decoder for
// the common uncompressed 24- and 32-bit layouts, whole or row by row. Other bitmaps are decoded
// by Qt after the check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/picture.h"

namespace poku::io {

// The fields of a bitmap's file and info headers that decoding needs.
struct BmpHeader {
    uint32_t pixelOffset = 0; // bfOffBits
    uint32_t infoSize = 0;    // 12 (core), 40, 52, 56, 64, 108 or 124
    int64_t width = 0;
    int64_t height = 0; // always positive; topDown says the row order
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 BI_RGB, 1 RLE8, 2 RLE4, 3 BI_BITFIELDS, 6 BI_ALPHABITFIELDS, ...
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue for the bit-field layouts
};

enum class BmpVerdict {
    NotBmp,  // no "BM" signature: some other picture type
    Refused, // a bitmap that must not be loaded: bad header, too large, or cut short
    Direct,  // uncompressed 24 or 32 bits with standard masks: decodeBmpDirect reads it
    Qt,      // a valid-looking bitmap of another layout: Qt decodes it
};

struct BmpInspection {
    BmpVerdict verdict = BmpVerdict::NotBmp;
    BmpHeader header;
};

// Reads the headers of `size` bytes of file content and checks them: the picture size against
// the loader's limits and, for uncompressed bitmaps, that every declared pixel row lies inside
// the file. Nothing is allocated.
BmpInspection inspectBmp(const uint8_t* data, size_t size);

// The same check from the headers alone: `head` holds the first min(size, kBmpHeadBytes) bytes
// of a file of `size` bytes. Direct and NotBmp verdicts are those inspectBmp gives for the whole
// file; a run-length stream is not followed, so Qt and Refused may still need the whole file.
inline constexpr size_t kBmpHeadBytes = 256;
BmpInspection inspectBmpHead(const uint8_t* head, size_t size);

// Decodes a bitmap that inspectBmp judged Direct (from the same bytes).
Picture decodeBmpDirect(const BmpHeader& header, const uint8_t* data);

// The length of one stored pixel row of a Direct bitmap, padding included.
size_t bmpRowBytes(const BmpHeader& header);

// Decodes one stored pixel row of a Direct bitmap into header.width scan-order words.
void decodeBmpRow(const BmpHeader& header, const uint8_t* row, uint32_t* out);

} // namespace poku::io

// Windows bitmap headers: reading and checking them against the file, and a direct decoder for
// the common uncompressed 24- and 32-bit layouts. Other bitmaps are decoded by Qt after the check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pokuimg/core/picture.h"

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

// Decodes a bitmap that inspectBmp judged Direct (from the same bytes).
Picture decodeBmpDirect(const BmpHeader& header, const uint8_t* data);

} // namespace poku::io

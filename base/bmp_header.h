// Windows bitmap headers for both programs: reading the file and info header fields, where the
// pixel rows start, and writing the headers of the uncompressed bitmaps the programs save.
#pragma once

#include "base/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace poku {

// BITMAPFILEHEADER.
inline constexpr size_t kBmpFileHeaderBytes = 14;
// BITMAPFILEHEADER and BITMAPINFOHEADER: the headers of every bitmap the programs write.
inline constexpr size_t kBmpFileAndInfoHeaderBytes = 54;
// The info header sizes readBmpHeader knows: 12 (OS/2 core), 16 and above (every later one).
inline constexpr uint32_t kBmpCoreHeaderBytes = 12;
inline constexpr uint32_t kBmpInfoHeaderBytes = 40;

inline constexpr uint32_t kBmpRgb = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitfields = 3,
                          kBmpAlphaBitfields = 6;
// The same codes 3 and 4 in an OS/2 2.x header: 1-D Huffman and 24-bit run-length coding.
inline constexpr uint32_t kBmpOs2Huffman = 3, kBmpOs2Rle24 = 4;

// The fields of a bitmap's headers that the readers judge it by.
struct BmpHeader {
    uint32_t pixelOffset = 0; // bfOffBits
    uint32_t infoSize = 0;    // 12 (core), 16 or more
    int64_t width = 0;
    int64_t height = 0; // always positive; topDown says the row order
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = kBmpRgb; // BI_RGB when the header has no such field
    uint32_t colours = 0;           // biClrUsed, 0 when the header has no such field
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue of a bit-field layout, when read
    bool masksRead = false;

    bool core() const { return infoSize == kBmpCoreHeaderBytes; }
    // An OS/2 2.x info header: 16 to 64 bytes, but for the sizes of the Windows headers (40, 52
    // and 56). It states no colour masks, and its compression codes past RLE4 mean other codings.
    bool os2() const {
        return infoSize >= 16 && infoSize <= 64 && infoSize != kBmpInfoHeaderBytes &&
               infoSize != 52 && infoSize != 56;
    }
    // Whether the layout states colour masks right after a 40-byte info header (or as the first
    // fields past it in a longer one).
    bool statesMasks() const {
        return (compression == kBmpBitfields || compression == kBmpAlphaBitfields) && !os2();
    }
};

// True when `head` starts with the "BM" signature.
bool hasBmpSignature(std::span<const uint8_t> head);

// The info header's size field, or nothing when `head` ends before it.
std::optional<uint32_t> bmpInfoSize(std::span<const uint8_t> head);

// The header fields from the first bytes of a file. Failures: InvalidFormat for a file without
// the signature or with an info header size no bitmap has (not 12 and below 16), Truncated when
// `head` ends before a field that is read (the first 14 + min(info size, 40) bytes, and the colour
// masks only when they are there: masksRead says whether they were).
Result<BmpHeader> readBmpHeader(std::span<const uint8_t> head);

// What a pixel offset that points into the headers means. The converter refuses an offset inside
// the file and info headers; the bitmap maker, as its picture reader does, starts the rows after
// the headers, the colour masks of a 40-byte header and the colour table, when the stated offset
// lies before that end.
enum class OffsetInsideHeaders { Refuse, StartAfterHeaders };

// Where the pixel rows start. Nothing when the offset is refused, or (StartAfterHeaders) when the
// colour table states more than 256 entries.
std::optional<uint64_t> bmpRowsStart(const BmpHeader& header, OffsetInsideHeaders rule);

// The length of one stored pixel row, padding to four bytes included.
inline uint64_t bmpRowBytes(int64_t width, int bitCount) {
    return static_cast<uint64_t>(width * bitCount + 31) / 32 * 4;
}

// The 54 header bytes of an uncompressed (BI_RGB) bottom-up width x height bitmap of `bitCount`
// bits per pixel, without a colour table; the pixel rows follow at once. The caller makes sure
// that the file's size fits 32 bits.
std::array<uint8_t, kBmpFileAndInfoHeaderBytes>
bmpHeaders(uint32_t width, uint32_t height, uint16_t bitCount, uint32_t pixelsPerMetre);

} // namespace poku

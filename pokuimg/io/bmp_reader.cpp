// Bitmap header checks and the direct decoder for uncompressed 24- and 32-bit bitmaps.
#include "pokuimg/io/bmp_reader.h"

#include "base/bmp_runs.h"
#include "base/byte_order.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_memory.h"

#include <algorithm>
#include <span>
#include <vector>

namespace poku::io {
namespace {

// Whether a reader decodes rows of this compression: an OS/2 2.x header's other codes (1-D
// Huffman, 24-bit run-length) and the embedded JPEG and PNG streams are read by neither.
bool compressionKnown(const BmpHeader& h) {
    switch (h.compression) {
    case kBmpRgb:
    case kBmpRle8:
    case kBmpRle4:
        return true;
    case kBmpBitfields:
    case kBmpAlphaBitfields:
        return !h.os2();
    default:
        return false;
    }
}

// Where Qt's reader starts the pixel rows: at the stated offset, but never before the end of what
// it reads first, the colour masks that follow a 40-byte header and the colour table (of the
// stated number of entries, or a full one). Rows it finds cut short there are left as whatever
// memory held, so they are checked from this point.
uint64_t qtRowsStart(const BmpHeader& h) {
    uint64_t headersEnd = kBmpFileHeaderBytes + uint64_t{h.infoSize};
    if (h.compression == kBmpBitfields && h.infoSize < 108 &&
        (h.bitCount == 16 || h.bitCount == 32))
        headersEnd += 12;
    if (h.bitCount <= 8) {
        const uint64_t entries = h.colours != 0 ? h.colours : uint64_t{1} << h.bitCount;
        headersEnd += entries * (h.core() ? 3 : 4);
    }
    return std::max<uint64_t>(h.pixelOffset, headersEnd);
}

// The checks of inspectBmp; without `wholeFile` only the headers are read (data holds at least
// the first min(size, kBmpInspectedHeadBytes) bytes of the file), and run-length streams are not
// followed.
Result<BmpInspection> inspect(const uint8_t* data, size_t size, bool wholeFile) {
    const std::span<const uint8_t> head(data,
                                        wholeFile ? size : std::min(size, kBmpInspectedHeadBytes));
    if (!hasBmpSignature(head)) return Result<BmpInspection>::of({});
    const auto refused = [] { return Result<BmpInspection>::failure(ErrorCode::InvalidFormat); };
    const Result<BmpHeader> read = readBmpHeader(head);
    if (!read) return refused();
    BmpInspection out;
    BmpHeader& h = out.header;
    h = *read;
    // The info header is there in full, and is one of the known ones (at most the 124 bytes of
    // BITMAPV5HEADER).
    if (h.infoSize > 124 || size - kBmpFileHeaderBytes < h.infoSize) return refused();
    if (!pictureSizeAllowed(h.width, h.height)) return refused();
    const std::optional<uint64_t> rowsStart = bmpRowsStart(h, OffsetInsideHeaders::Refuse);
    if (!rowsStart || *rowsStart > size) return refused();
    if (h.statesMasks() && !h.masksRead) return refused();
    if (!compressionKnown(h)) return refused();

    const bool bitfields = h.compression == kBmpBitfields || h.compression == kBmpAlphaBitfields;
    if (h.compression == kBmpRgb || bitfields) {
        const int bits = h.bitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return refused();
        const uint64_t needed = poku::bmpRowBytes(h.width, bits) * static_cast<uint64_t>(h.height);
        if (needed > size - h.pixelOffset) return refused();
        const bool standardMasks =
            h.masks[0] == 0xFF0000 && h.masks[1] == 0x00FF00 && h.masks[2] == 0x0000FF;
        // A header of 56 bytes or more holds an alpha mask after the colour masks; Qt's reader
        // keeps such a bitmap's alpha, so that its transparent pixels are known.
        const bool alphaMask = bitfields && bits == 32 && h.infoSize >= 56 &&
                               size >= kBmpFileHeaderBytes + 56 &&
                               readLe32(data + kBmpFileHeaderBytes + 52) != 0;
        if ((bits == 24 && h.compression == kBmpRgb) ||
            (bits == 32 &&
             (h.compression == kBmpRgb || (bitfields && standardMasks && !alphaMask))))
            out.decoder = PictureDecoder::Direct;
        const uint64_t qtStart = qtRowsStart(h);
        if (out.decoder == PictureDecoder::Qt && (qtStart > size || needed > size - qtStart))
            return refused();
    } else { // run-length coded
        if (h.topDown) return refused();
        const uint64_t qtStart = qtRowsStart(h);
        if (qtStart > size) return refused();
        // The stream must set every pixel as it is written (the rule this loader has always
        // had) and as Qt reads it, which differs where Qt cuts a run short.
        const std::span<const uint8_t> stream =
            std::span(data, size).subspan(static_cast<size_t>(qtStart));
        const bool rle4 = h.compression == kBmpRle4;
        if (wholeFile &&
            (!bmpRunsCover(stream, h.width, h.height, rle4, BmpRunReading::AsWritten) ||
             !bmpRunsCover(stream, h.width, h.height, rle4, BmpRunReading::AsQtReadsIt)))
            return refused();
    }
    return Result<BmpInspection>::of(out);
}

} // namespace

Result<BmpInspection> inspectBmp(const uint8_t* data, size_t size) {
    return inspect(data, size, true);
}

Result<BmpInspection> inspectBmpHead(const uint8_t* head, size_t size) {
    return inspect(head, size, false);
}

size_t bmpRowBytes(const BmpHeader& header) {
    return static_cast<size_t>(poku::bmpRowBytes(header.width, header.bitCount));
}

void decodeBmpRow(const BmpHeader& h, const uint8_t* src, uint32_t* dst) {
    const int width = static_cast<int>(h.width);
    if (h.bitCount == 24) {
        // Four bytes are loaded per pixel; the last pixel of the row is read byte by byte, as
        // its fourth byte may lie past the row (and the file).
        int x = 0;
        for (; x + 1 < width; ++x, src += 3)
            dst[x] = readLe32(src) & 0x00FFFFFFu;
        dst[x] = static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
                 (static_cast<uint32_t>(src[2]) << 16);
    } else {
        for (int x = 0; x < width; ++x, src += 4)
            dst[x] = readLe32(src) & 0x00FFFFFFu;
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

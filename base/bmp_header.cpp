// Reading and writing the file and info headers of Windows bitmaps.
#include "base/bmp_header.h"

#include "base/byte_order.h"

#include <algorithm>

namespace poku {

// Turns the first bytes of a bitmap into a BmpHeader, works out from that where the pixel rows
// begin, and in the other direction builds the headers of a new bitmap. readBmpHeader goes through
// the signature and size checks first, and the BmpHeader it returns is what bmpRowsStart judges.
// Lengths are compared with the bytes at hand before fields are read, so a short file ends in a
// failure value. No state is kept between calls.
bool hasBmpSignature(std::span<const uint8_t> head) {
    return head.size() >= 2 && head[0] == 'B' && head[1] == 'M';
}

std::optional<uint32_t> bmpInfoSize(std::span<const uint8_t> head) {
    if (head.size() < kBmpFileHeaderBytes + 4) return std::nullopt;
    return readLe32(head.data() + kBmpFileHeaderBytes);
}

Result<BmpHeader> readBmpHeader(std::span<const uint8_t> head) {
    if (!hasBmpSignature(head)) return Result<BmpHeader>::failure(ErrorCode::InvalidFormat);
    const std::optional<uint32_t> infoSize = bmpInfoSize(head);
    if (!infoSize) return Result<BmpHeader>::failure(ErrorCode::Truncated);
    BmpHeader h;
    h.pixelOffset = readLe32(head.data() + 10);
    h.infoSize = *infoSize;
    // At least 16 bytes are needed because the bit count is read from bytes 14 and 15 of the info
    // header.
    if (!h.core() && h.infoSize < 16) return Result<BmpHeader>::failure(ErrorCode::InvalidFormat);
    // No field past the first 40 bytes is read here, so a 124-byte info header asks for 14 + 40 =
    // 54 bytes and a core one for 14 + 12 = 26.
    const size_t fieldsEnd = kBmpFileHeaderBytes + std::min(h.infoSize, kBmpInfoHeaderBytes);
    if (head.size() < fieldsEnd) return Result<BmpHeader>::failure(ErrorCode::Truncated);

    const uint8_t* info = head.data() + kBmpFileHeaderBytes;
    int64_t rawHeight = 0;
    if (h.core()) {
        h.width = readLe16(info + 4);
        rawHeight = readLe16(info + 6);
        h.bitCount = readLe16(info + 10);
    } else {
        h.width = static_cast<int32_t>(readLe32(info + 4));
        rawHeight = static_cast<int32_t>(readLe32(info + 8)); // negative: rows stored top-down
        h.bitCount = readLe16(info + 14);
        if (h.infoSize >= 20) h.compression = readLe32(info + 16);
        if (h.infoSize >= 36) h.colours = readLe32(info + 32);
    }
    h.topDown = rawHeight < 0;
    // The height is held in 64 bits, so even -2147483648 can be negated without overflow.
    h.height = h.topDown ? -rawHeight : rawHeight;

    const size_t masksAt = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
    // Masks cut off by the end of `head` are no failure; masksRead then stays false and the masks
    // stay 0.
    if (h.statesMasks() && head.size() >= masksAt + 12) {
        for (int i = 0; i < 3; ++i)
            h.masks[i] = readLe32(head.data() + masksAt + 4 * i);
        h.masksRead = true;
    }
    return Result<BmpHeader>::of(h);
}

std::optional<uint64_t> bmpRowsStart(const BmpHeader& h, OffsetInsideHeaders rule) {
    if (rule == OffsetInsideHeaders::Refuse) {
        if (h.pixelOffset < kBmpFileHeaderBytes + h.infoSize) return std::nullopt;
        return h.pixelOffset;
    }
    // Only pictures of up to 8 bits have a colour table, of the stated number of entries or else
    // a full one.
    uint64_t headersEnd = kBmpFileHeaderBytes + uint64_t{h.infoSize};
    if (h.infoSize == kBmpInfoHeaderBytes && h.compression == kBmpBitfields) headersEnd += 12;
    if (h.bitCount <= 8) {
        // An 8-bit picture with a 40-byte header and no stated count has 256 entries of 4 bytes,
        // so its rows start no earlier than 54 + 1024 = 1078.
        const uint64_t entries = h.colours != 0 ? h.colours : uint64_t{1} << h.bitCount;
        if (entries > 256) return std::nullopt;
        headersEnd += entries * (h.core() ? 3 : 4);
    }
    return std::max<uint64_t>(h.pixelOffset, headersEnd);
}

std::array<uint8_t, kBmpFileAndInfoHeaderBytes>
bmpHeaders(uint32_t width, uint32_t height, uint16_t bitCount, uint32_t pixelsPerMetre) {
    // For 3 x 2 pixels of 24 bits a row takes 12 bytes, 9 of them used, which makes 24 pixel bytes
    // and a file size of 78.
    const uint64_t pixelBytes = bmpRowBytes(width, bitCount) * height;
    std::array<uint8_t, kBmpFileAndInfoHeaderBytes> h{};
    uint8_t* p = h.data();
    p[0] = 'B';
    p[1] = 'M';
    writeLe32(p + 2, static_cast<uint32_t>(kBmpFileAndInfoHeaderBytes + pixelBytes)); // file size
    writeLe32(p + 10, kBmpFileAndInfoHeaderBytes); // offset of the pixel rows
    writeLe32(p + 14, kBmpInfoHeaderBytes);
    writeLe32(p + 18, width);
    writeLe32(p + 22, height); // positive: bottom-up
    writeLe16(p + 26, 1);      // planes
    writeLe16(p + 28, bitCount);
    writeLe32(p + 30, kBmpRgb);
    writeLe32(p + 34, static_cast<uint32_t>(pixelBytes));
    writeLe32(p + 38, pixelsPerMetre);
    writeLe32(p + 42, pixelsPerMetre);
    // No colour table: used and important colours stay 0.
    return h;
}

} // namespace poku

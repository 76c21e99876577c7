// Where the pixel rows of a BMP file start and how many bytes they take, from its headers.
#include "glyphsmith/model/bmp_check.h"

#include <algorithm>

namespace glyphsmith {

namespace {

constexpr uint64_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kRgb = 0, kBitfields = 3;

uint32_t le16(std::span<const uint8_t> b, size_t at) {
    return b[at] | (uint32_t(b[at + 1]) << 8);
}

uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

} // namespace

bool bmpCutShort(std::span<const uint8_t> head, uint64_t fileSize) {
    if (head.size() > fileSize) head = head.first(static_cast<size_t>(fileSize));
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M') return false;
    // A field past the bytes at hand: the file ends before it, unless the caller gave too few.
    const bool wholeFile = head.size() == fileSize;
    const auto lacks = [&](size_t end) { return end > head.size(); };

    if (lacks(18)) return wholeFile;
    const uint64_t pixelOffset = le32(head, 10);
    const uint32_t infoBytes = le32(head, 14);
    const bool core = infoBytes == kCoreHeaderBytes;
    if (!core && infoBytes < kInfoHeaderBytes) return false;
    if (lacks(core ? 26 : 54)) return wholeFile;

    int64_t width, height;
    uint32_t bits, compression = kRgb, colours = 0;
    if (core) {
        width = le16(head, 18);
        height = le16(head, 20);
        bits = le16(head, 24);
    } else {
        width = static_cast<int32_t>(le32(head, 18));
        height = static_cast<int32_t>(le32(head, 22)); // negative: rows stored top-down
        bits = le16(head, 28);
        compression = le32(head, 30);
        colours = le32(head, 46);
    }
    if (width <= 0 || height == 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression != kRgb && !(compression == kBitfields && (bits == 16 || bits == 32)))
        return false;

    // The colour masks follow a plain info header; only pictures of up to 8 bits have a colour
    // table, of the stated number of entries or else a full one.
    uint64_t headersEnd = kFileHeaderBytes + infoBytes;
    if (infoBytes == kInfoHeaderBytes && compression == kBitfields) headersEnd += 12;
    if (bits <= 8) {
        const uint64_t entries = colours != 0 ? colours : uint64_t(1) << bits;
        if (entries > 256) return false;
        headersEnd += entries * (core ? 3 : 4);
    }
    // The rows start at the stated offset, or right after the headers when it points into them.
    const uint64_t rowsStart = std::max(pixelOffset, headersEnd);
    if (rowsStart > fileSize) return true;

    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    return rows > (fileSize - rowsStart) / rowBytes;
}

} // namespace glyphsmith

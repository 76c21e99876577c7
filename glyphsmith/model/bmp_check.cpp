// Where the pixel rows of a BMP file start and how many bytes they take, from its headers.
#include "glyphsmith/model/bmp_check.h"

namespace glyphsmith {

bool bmpCutShort(std::span<const uint8_t> head, uint64_t fileSize) {
    if (head.size() > fileSize) head = head.first(static_cast<size_t>(fileSize));
    if (!poku::hasBmpSignature(head)) return false;
    // A field past the bytes at hand: the file ends before it, unless the caller gave too few.
    const bool wholeFile = head.size() == fileSize;
    const std::optional<uint32_t> infoSize = poku::bmpInfoSize(head);
    if (!infoSize) return wholeFile;
    // Only the core header and the info header or longer ones are judged here.
    if (*infoSize != poku::kBmpCoreHeaderBytes && *infoSize < poku::kBmpInfoHeaderBytes)
        return false;
    const poku::Result<poku::BmpHeader> read = poku::readBmpHeader(head);
    if (!read) return wholeFile; // with a known info size only the bytes can be missing
    const poku::BmpHeader& h = *read;

    const int bits = h.bitCount;
    if (h.width <= 0 || h.height == 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (h.compression != poku::kBmpRgb &&
        !(h.compression == poku::kBmpBitfields && (bits == 16 || bits == 32)))
        return false;

    const std::optional<uint64_t> rowsStart =
        poku::bmpRowsStart(h, poku::OffsetInsideHeaders::StartAfterHeaders);
    if (!rowsStart) return false;
    if (*rowsStart > fileSize) return true;
    return h.height >
           static_cast<int64_t>((fileSize - *rowsStart) / poku::bmpRowBytes(h.width, bits));
}

} // namespace glyphsmith

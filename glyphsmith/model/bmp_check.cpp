// Where the pixel rows of a BMP file start and how many bytes they take, from its headers.
#include "glyphsmith/model/bmp_check.h"

namespace glyphsmith {

BmpJudgement judgeBmp(std::span<const uint8_t> head, uint64_t fileSize) {
    using Verdict = BmpJudgement::Verdict;
    const BmpJudgement read{.verdict = Verdict::Read}, refuse{.verdict = Verdict::Refuse};
    if (head.size() > fileSize) head = head.first(static_cast<size_t>(fileSize));
    if (!poku::hasBmpSignature(head)) return read;
    // A field past the bytes at hand: the file ends before it, unless the caller gave too few.
    const bool wholeFile = head.size() == fileSize;
    const std::optional<uint32_t> infoSize = poku::bmpInfoSize(head);
    if (!infoSize) return wholeFile ? refuse : read;
    // Only the core header and the info header or longer ones are judged here.
    if (*infoSize != poku::kBmpCoreHeaderBytes && *infoSize < poku::kBmpInfoHeaderBytes)
        return read;
    const poku::Result<poku::BmpHeader> header = poku::readBmpHeader(head);
    // With a known info size only the bytes can be missing.
    if (!header) return wholeFile ? refuse : read;
    const poku::BmpHeader& h = *header;

    const int bits = h.bitCount;
    if (h.width <= 0 || h.height == 0) return read;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return read;
    // The reader takes these codes of an OS/2 header for bit fields: it reads three masks after
    // the header and the rows past them, so the pixels are either misread or, 12 bytes before the
    // end of the file, never set.
    if (h.os2() && (h.compression == poku::kBmpOs2Huffman || h.compression == poku::kBmpOs2Rle24))
        return refuse;

    const std::optional<uint64_t> rowsStart =
        poku::bmpRowsStart(h, poku::OffsetInsideHeaders::StartAfterHeaders);
    if (!rowsStart) return read;
    if ((h.compression == poku::kBmpRle8 && bits == 8) ||
        (h.compression == poku::kBmpRle4 && bits == 4))
        return {.verdict = Verdict::FollowRuns,
                .runsStart = *rowsStart,
                .width = h.width,
                .height = h.height,
                .rle4 = h.compression == poku::kBmpRle4};
    if (h.compression != poku::kBmpRgb &&
        !(h.compression == poku::kBmpBitfields && (bits == 16 || bits == 32)))
        return read;

    if (*rowsStart > fileSize) return refuse;
    const bool cutShort =
        h.height > static_cast<int64_t>((fileSize - *rowsStart) / poku::bmpRowBytes(h.width, bits));
    return cutShort ? refuse : read;
}

} // namespace glyphsmith

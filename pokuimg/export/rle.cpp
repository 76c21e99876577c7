// The run-length encoder, the RLE block and the bounded decoder.
#include "pokuimg/export/rle.h"

#include "base/byte_order.h"

#include <algorithm>
#include <cstring>

namespace poku {
namespace {

// Whether some run may start at q with r bytes left: three equal bytes, two equal 16-bit groups
// or two equal 32-bit groups. When it says no, the byte at q is a literal.
inline bool runpossible(const uint8_t* q, size_t r) {
    // Eight bytes are enough for all three tests, whose results are combined without
    // short-circuiting.
    if (r >= 8) {
        const bool b = (q[0] == q[1]) & (q[1] == q[2]);
        const bool w = readLe16(q) == readLe16(q + 2);
        const bool d = readLe32(q) == readLe32(q + 4);
        return b | w | d;
    }
    // A pair of 32-bit groups cannot fit in under 8 bytes, so only the other two tests remain,
    // each guarded by its own length.
    return (r >= 3 && q[0] == q[1] && q[1] == q[2]) || (r >= 4 && readLe16(q) == readLe16(q + 2));
}

// One encoder for both passes, so that measuring and writing cannot disagree.
template <bool Write> size_t encode(const uint8_t* src, size_t length, uint8_t* out) {
    size_t p = 0; // current position
    size_t s = 0; // start of the pending literals
    size_t o = 0; // stream length so far
    const auto flush = [&] {
        // At most 64, because the main loop flushes at that count; count - 1 then fits the control
        // byte's low six bits.
        const size_t count = p - s;
        if (count == 0) return;
        if constexpr (Write) {
            out[o] = static_cast<uint8_t>(kRleLiteral + count - 1);
            std::memcpy(out + o + 1, src + s, count);
        }
        o += count + 1;
        s = p;
    };
    const auto run = [&](uint8_t control, size_t patternsize, size_t covered) {
        // Pending literals precede the run in the source, so they must go out first.
        flush();
        if constexpr (Write) {
            out[o] = control;
            std::memcpy(out + o + 1, src + p, patternsize);
        }
        o += 1 + patternsize;
        p += covered;
        s = p;
    };

    while (p < length) {
        const size_t r = length - p;
        const uint8_t* q = src + p;
        if (!runpossible(q, r)) {
            ++p;
            if (p - s == 64) flush();
            continue;
        }

        // 66 is the longest byte run the control byte can hold, as 66 - 3 = 63.
        const size_t bmax = std::min<size_t>(66, r);
        size_t b = 1;
        while (b < bmax && q[b] == q[0])
            ++b;
        // A run that reaches 66 is held back, since wider groups may cover more: 100 equal bytes
        // become one word run of 50, and 200 become one dword run of 50.
        if (b >= 3 && b <= 65) {
            run(static_cast<uint8_t>(kRleByteRun + b - 3), 1, b);
            continue;
        }

        const size_t wmax = std::min<size_t>(65, r / 2);
        size_t w = wmax > 0 ? 1 : 0;
        const uint16_t word = r >= 2 ? readLe16(q) : 0;
        while (w < wmax && readLe16(q + 2 * w) == word)
            ++w;
        // Likewise, 65 words (130 bytes) hit the cap, so the dword scan, which reaches 260 bytes,
        // gets its chance.
        if (w >= 2 && w <= 64) {
            run(static_cast<uint8_t>(kRleWordRun + w - 2), 2, 2 * w);
            continue;
        }

        const size_t dmax = std::min<size_t>(65, r / 4);
        size_t d = dmax > 0 ? 1 : 0;
        const uint32_t dword = r >= 4 ? readLe32(q) : 0;
        while (d < dmax && readLe32(q + 4 * d) == dword)
            ++d;
        if (d >= 2) {
            run(static_cast<uint8_t>(kRleDwordRun + d - 2), 4, 4 * d);
        } else if (w == 65) {
            run(static_cast<uint8_t>(kRleWordRun + w - 2), 2, 2 * w);
        } else if (b == 66) {
            run(static_cast<uint8_t>(kRleByteRun + b - 3), 1, b);
        } else {
            ++p;
            if (p - s == 64) flush();
        }
    }
    // Writes the literals left over when the input ends without a run.
    flush();
    return o;
}

} // namespace

size_t encodeRleStream(const uint8_t* src, size_t length, uint8_t* out) {
    if (length == 0) return 0;
    // A null out only measures; otherwise out must have room for the measured length.
    return out ? encode<true>(src, length, out) : encode<false>(src, length, nullptr);
}

std::optional<std::vector<uint8_t>> compressRle(const uint8_t* data, size_t length) {
    // The first pass gives the stream length; with its two-byte length word the block must be
    // shorter than the input. Ten equal bytes give 2 + 2 = 4 and are kept, while four equal bytes
    // also give 4 and are rejected.
    const size_t n = encodeRleStream(data, length, nullptr);
    // The length word has 16 bits; a longer stream could not be told apart from a shorter one.
    if (n + 2 >= length || n > 0xFFFF) return std::nullopt;
    std::vector<uint8_t> block(n + 2);
    writeLe16(block.data(), static_cast<uint32_t>(n));
    encodeRleStream(data, length, block.data() + 2);
    return block;
}

std::optional<std::vector<uint8_t>> compressRle(const std::vector<uint8_t>& data) {
    return compressRle(data.data(), data.size());
}

RleDecoded decodeRleStream(const uint8_t* stream, size_t streamLength, uint8_t* out, size_t limit) {
    RleDecoded result;
    size_t i = 0;
    // Refers to result.length, so an error return still reports how many bytes were decoded before
    // it.
    size_t& o = result.length;
    while (i < streamLength) {
        const uint8_t control = stream[i++];
        // The low six bits hold the count, the top two the kind of element.
        const size_t c = control & 0x3F;
        size_t patternsize = 0;
        size_t repeats = 0;
        switch (control & 0xC0) {
        case kRleLiteral:
            patternsize = c + 1, repeats = 1;
            break;
        case kRleByteRun:
            patternsize = 1, repeats = c + 3;
            break;
        case kRleWordRun:
            patternsize = 2, repeats = c + 2;
            break;
        default:
            patternsize = 4, repeats = c + 2;
            break;
        }
        // Since i never passes streamLength, this subtraction cannot wrap; a pattern cut off by
        // the stream's end is never read.
        if (streamLength - i < patternsize) {
            result.error = RleError::Truncated;
            return result;
        }
        // Checked before any copying, so an element that does not fit is left out whole and o
        // never exceeds limit.
        if (limit - o < patternsize * repeats) {
            result.error = RleError::TooLong;
            return result;
        }
        const uint8_t* pattern = stream + i;
        i += patternsize;
        if (patternsize == 1) {
            std::memset(out + o, pattern[0], repeats);
            o += repeats;
        } else {
            for (size_t k = 0; k < repeats; ++k, o += patternsize)
                std::memcpy(out + o, pattern, patternsize);
        }
    }
    return result;
}

RleExpanded expandRle(const uint8_t* block, size_t blockLength, size_t limit) {
    RleExpanded result;
    // The stored length must match exactly, so trailing bytes are an error too; the size test
    // comes first to keep the two-byte read in bounds.
    if (blockLength < 2 || readLe16(block) != blockLength - 2) {
        result.error = RleError::BadLength;
        return result;
    }
    // No element expands more than 52-fold (a 5-byte dword run gives 260 bytes).
    result.data.resize(std::min(limit, (blockLength - 2) * 52));
    const RleDecoded d =
        decodeRleStream(block + 2, blockLength - 2, result.data.data(), result.data.size());
    result.error = d.error;
    // Trims the buffer to what was decoded, which after an error is the part before the failing
    // element.
    result.data.resize(d.length);
    return result;
}

} // namespace poku

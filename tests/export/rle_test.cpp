// The run-length code: known streams, the choice between overlapping runs checked against a
// plain reference encoder, round trips through the decoder, RLE blocks and malformed streams.
#include "pokuimg/export/rle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace poku {
namespace {

using Bytes = std::vector<uint8_t>;

// Zero repetitions give an empty block.
Bytes repeat(const Bytes& pattern, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

// Neighbouring bytes differ, also where the value wraps from 255 to 0, so the result holds no
// byte, word or dword run and must be encoded as literals alone.
Bytes iota(size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(i);
    return out;
}

// Encodes in two passes: with a null output the encoder only measures, then it fills a buffer of
// exactly that size. Both passes must return the same length.
Bytes encoded(const Bytes& src) {
    const size_t n = encodeRleStream(src.data(), src.size(), nullptr);
    Bytes out(n);
    EXPECT_EQ(encodeRleStream(src.data(), src.size(), out.data()), n) << "passes disagree";
    return out;
}

// The encoding rules written out one by one, with no shortcuts: measure all three runs at every
// position, then take the first rule that applies.
Bytes referenceencode(const Bytes& src) {
    Bytes out;
    // p is the current position, s the start of the literals not yet written, and r the number of
    // bytes left; p + r stays equal to the input size.
    size_t p = 0, s = 0, r = src.size();
    // Writes the pending literals from s up to p behind a control byte of their count minus one,
    // so 5 literals give 0x04. With none pending it writes nothing. It does not split, so the main
    // loop must never let more than 64 collect.
    const auto flush = [&] {
        if (p > s) {
            out.push_back(static_cast<uint8_t>(p - s - 1));
            out.insert(out.end(), src.begin() + s, src.begin() + p);
        }
        s = p;
    };
    // Counts how many times the group of the given size at p occurs in a row, itself included, up
    // to the given cap. Dividing r by the size keeps each comparison inside the input: with 7
    // bytes left there is room for one dword only. Fewer bytes than one group give 0.
    const auto groups = [&](size_t size, size_t most) {
        size_t n = 0;
        while (n < most && n < r / size &&
               std::equal(src.begin() + p, src.begin() + p + size, src.begin() + p + n * size))
            ++n;
        return n;
    };
    while (r > 0) {
        // The caps are the longest runs that fit each control range: 66 bytes give 0x7F, 65 words
        // 0xBF and 65 dwords 0xFF. A count at its cap therefore means "this many or more".
        const size_t b = groups(1, 66), w = groups(2, 65), d = groups(4, 65);
        uint8_t control;
        size_t size, covered;
        // A byte run at its cap is passed over here, because wider groups may cover more. For 66
        // bytes of 07, b is 66 and w is 33, so the word rule applies and gives 0x9F 07 07.
        if (b >= 3 && b <= 65) {
            control = 0x40 + b - 3, size = 1, covered = b;
        } else if (w >= 2 && w <= 64) {
            // 129 zeros give w = 64, so control 0xBE covers 128 of them and the last zero becomes
            // a literal.
            control = 0x80 + w - 2, size = 2, covered = 2 * w;
        } else if (d >= 2) {
            // 130 zeros bring w to its cap of 65, so the dword rule is reached: d = 32 gives 0xDE
            // for 128 bytes, and two literal zeros remain.
            control = 0xC0 + d - 2, size = 4, covered = 4 * d;
        } else if (w == 65) {
            control = 0x80 + w - 2, size = 2, covered = 2 * w;
        } else if (b == 66) {
            control = 0x40 + b - 3, size = 1, covered = b;
        } else {
            // No run starts here, so the byte joins the literals. They are written at 64, since
            // that control byte, 0x3F, is the last one below the byte runs at 0x40.
            ++p, --r;
            if (p - s == 64) flush();
            continue;
        }
        // Pending literals come before the run in the input, so they must be written before its
        // control byte.
        flush();
        out.push_back(control);
        out.insert(out.end(), src.begin() + p, src.begin() + p + size);
        // Moving s along with p keeps the bytes covered by the run from being written again as
        // literals.
        p += covered, r -= covered, s = p;
    }
    // Literals at the end of the input have no run after them to trigger a flush.
    flush();
    return out;
}

// The limit is the size of the output buffer. The result is cut to the length that the decoder
// reports, so a stream that expands to too little shows up in the caller's comparison.
Bytes decoded(const Bytes& stream, size_t limit) {
    Bytes out(limit);
    const RleDecoded d = decodeRleStream(stream.data(), stream.size(), out.data(), out.size());
    EXPECT_EQ(d.error, RleError::None);
    out.resize(d.length);
    return out;
}

// Encode, compare with the reference, and expand again.
void checkroundtrip(const Bytes& src, const std::string& what) {
    const Bytes stream = encoded(src);
    ASSERT_EQ(stream, referenceencode(src)) << what;
    // The bound has to hold for any input, including noise, where the control bytes make the
    // stream longer than the source.
    ASSERT_LE(stream.size(), maxRleStreamLength(src.size())) << what;
    ASSERT_EQ(decoded(stream, src.size()), src) << what;
}

// Each stream is checked in both directions, so the table fixes the format itself and not just the
// agreement between encoder and decoder.
TEST(Rle, KnownStreams) {
    struct Case {
        std::string what;
        Bytes src, stream;
    };
    // Parentheses and braces differ here: Bytes(10, 0) is ten zeros, while braces list the bytes.
    // As an example of splitting, 300 zeros give a full dword run of 260 bytes (0xFF) and then a
    // byte run of 40, whose control is 0x40 + 37 = 0x65.
    const std::vector<Case> cases = {
        {"10 zeros", Bytes(10, 0), {0x47, 0x00}},
        {"01 02 x 4", repeat({1, 2}, 4), {0x82, 1, 2}},
        {"01 02 03 04 x 3", repeat({1, 2, 3, 4}, 3), {0xC1, 1, 2, 3, 4}},
        {"66 x 07", Bytes(66, 7), {0x9F, 7, 7}},
        {"67 x 07", Bytes(67, 7), {0x9F, 7, 7, 0x00, 7}},
        {"300 zeros", Bytes(300, 0), {0xFF, 0, 0, 0, 0, 0x65, 0}},
        {"259 zeros", Bytes(259, 0), {0xFE, 0, 0, 0, 0, 0x40, 0}},
        {"129 zeros", Bytes(129, 0), {0xBE, 0, 0, 0x00, 0}},
        {"130 zeros", Bytes(130, 0), {0xDE, 0, 0, 0, 0, 0x01, 0, 0}},
        {"01 02 03 04 05", {1, 2, 3, 4, 5}, {0x04, 1, 2, 3, 4, 5}},
        {"09 09 09", {9, 9, 9}, {0x40, 9}},
        {"two equal bytes", {5, 5, 7}, {0x02, 5, 5, 7}},
        {"literal then run", {1, 2, 0, 0, 0}, {0x01, 1, 2, 0x40, 0}},
        {"word run of 3", repeat({1, 2}, 3), {0x81, 1, 2}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(c.src), c.stream) << c.what;
        EXPECT_EQ(decoded(c.stream, c.src.size()), c.src) << c.what;
    }

    // The 200 bytes without runs need three full literal elements of 64 bytes, control 0x3F, and
    // one of the remaining 8, control 0x07.
    Bytes ramp;
    for (int i = 0; i < 3; ++i) {
        ramp.push_back(0x3F);
        for (int k = 0; k < 64; ++k)
            ramp.push_back(static_cast<uint8_t>(64 * i + k));
    }
    ramp.push_back(0x07);
    for (int k = 192; k < 200; ++k)
        ramp.push_back(static_cast<uint8_t>(k));
    EXPECT_EQ(encoded(iota(200)), ramp);
}

// A block is a little-endian length word followed by the stream, and it must be strictly shorter
// than the source. Five bytes of 09 become 4 bytes and are compressed; four of them also become 4
// bytes, so the result is nullopt.
TEST(Rle, CompressesOnlyWhenTheBlockIsSmaller) {
    struct Case {
        std::string what;
        Bytes src;
        std::optional<Bytes> block;
    };
    const std::vector<Case> cases = {
        {"10 zeros", Bytes(10, 0), Bytes{0x02, 0x00, 0x47, 0x00}},
        {"01 02 x 4", repeat({1, 2}, 4), Bytes{0x03, 0x00, 0x82, 1, 2}},
        {"01 02 03 04 x 3", repeat({1, 2, 3, 4}, 3), Bytes{0x05, 0x00, 0xC1, 1, 2, 3, 4}},
        {"5 x 09", Bytes(5, 9), Bytes{0x02, 0x00, 0x42, 9}},
        {"01 02 03 04 05", {1, 2, 3, 4, 5}, std::nullopt},
        {"09 09 09", {9, 9, 9}, std::nullopt},
        {"4 x 09: block exactly as long", Bytes(4, 9), std::nullopt},
        {"0 .. 199", iota(200), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compressRle(c.src), c.block) << c.what;
}

TEST(Rle, TheLengthWordLimitsTheStream) {
    // Literals without any run (64 bytes give 65 stream bytes), then 100 dword runs of 65 zeros
    // groups (5 stream bytes each). 64034 literals make a stream of 65535 bytes, one more 65536.
    const auto make = [](size_t literals) {
        Bytes src(literals);
        for (size_t i = 0; i < literals; ++i)
            src[i] = static_cast<uint8_t>(1 + i % 251);
        src.resize(literals + 100 * 260, 0);
        return src;
    };
    const Bytes fits = make(64034);
    // 64034 literals need 1001 control bytes, which makes 65035, and the 100 zero runs add 500: in
    // total 65535, the largest value the length word can hold.
    ASSERT_EQ(encodeRleStream(fits.data(), fits.size(), nullptr), 65535u);
    const auto block = compressRle(fits);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ((*block)[0], 0xFF);
    EXPECT_EQ((*block)[1], 0xFF);
    const RleExpanded back = expandRle(block->data(), block->size(), fits.size());
    EXPECT_EQ(back.error, RleError::None);
    EXPECT_EQ(back.data, fits);

    // The extra literal still fits into the last literal element, so the stream grows by just one
    // byte. The block is refused although it would be much smaller than its 90035 source bytes.
    const Bytes toolong = make(64035);
    ASSERT_EQ(encodeRleStream(toolong.data(), toolong.size(), nullptr), 65536u);
    EXPECT_FALSE(compressRle(toolong).has_value());
}

TEST(Rle, EveryShortBlockOverSmallAlphabetsMatchesTheReference) {
    // All blocks up to 12 bytes over {0, 1} and up to 8 bytes over {0, 1, 2}: every way short
    // runs can overlap and follow each other.
    for (const auto& [symbols, longest] : {std::pair{2u, 12u}, std::pair{3u, 8u}}) {
        for (unsigned length = 0; length <= longest; ++length) {
            // The number of blocks is symbols to the power of length, at most 4096 for two symbols
            // and 6561 for three. Length 0 gives one, the empty block.
            size_t combos = 1;
            for (unsigned i = 0; i < length; ++i)
                combos *= symbols;
            for (size_t k = 0; k < combos; ++k) {
                Bytes src(length);
                // The digits of k in base symbols, lowest first, become the bytes: k = 5 with two
                // symbols and length 3 gives 1, 0, 1.
                size_t v = k;
                for (auto& b : src)
                    b = static_cast<uint8_t>(v % symbols), v /= symbols;
                checkroundtrip(src,
                               "alphabet " + std::to_string(symbols) + " #" + std::to_string(k));
            }
        }
    }
}

// Blocks built from random pieces: literals, and byte, word and dword runs of any length around
// the limits, sometimes with a stray byte that breaks the run.
Bytes pieces(std::mt19937& rng, size_t target, unsigned alphabet) {
    Bytes out;
    // Lengths up to 300 go past the longest run of each kind, so the encoder also has to split
    // runs.
    std::uniform_int_distribution<int> kind(0, 4), len(1, 300),
        sym(0, static_cast<int>(alphabet) - 1);
    while (out.size() < target) {
        const int n = len(rng);
        switch (kind(rng)) {
        case 0:
            for (int i = 0; i < n; ++i)
                out.push_back(static_cast<uint8_t>(sym(rng)));
            break;
        case 1:
            out.insert(out.end(), static_cast<size_t>(n), static_cast<uint8_t>(sym(rng)));
            break;
        case 2: {
            // The two symbols may turn out equal, which makes this a byte run. The brace list
            // draws them from left to right, so a given seed keeps its order of draws.
            const Bytes w = {static_cast<uint8_t>(sym(rng)), static_cast<uint8_t>(sym(rng))};
            const Bytes r = repeat(w, static_cast<size_t>(n));
            out.insert(out.end(), r.begin(), r.end());
            break;
        }
        case 3: {
            const Bytes d = {static_cast<uint8_t>(sym(rng)), static_cast<uint8_t>(sym(rng)),
                             static_cast<uint8_t>(sym(rng)), static_cast<uint8_t>(sym(rng))};
            const Bytes r = repeat(d, static_cast<size_t>(n));
            out.insert(out.end(), r.begin(), r.end());
            break;
        }
        default:
            out.push_back(static_cast<uint8_t>(sym(rng)));
            break;
        }
    }
    // The last piece may overshoot the target, so a run can also be cut in the middle of a group.
    out.resize(target);
    return out;
}

TEST(Rle, RandomAndStructuredBlocksMatchTheReferenceAndRoundTrip) {
    // The fixed seed lets a failure be repeated with the same standard library.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 60; ++round) {
        const size_t size = std::uniform_int_distribution<size_t>(0, 5000)(rng);
        Bytes noise(size);
        for (auto& b : noise)
            b = static_cast<uint8_t>(rng());
        checkroundtrip(noise, "noise " + std::to_string(round));
        // Small alphabets produce many accidental and overlapping runs, while 256 symbols leave
        // mostly literals between the planned ones.
        for (unsigned alphabet : {2u, 4u, 256u})
            checkroundtrip(pieces(rng, size, alphabet),
                           "pieces " + std::to_string(round) + "/" + std::to_string(alphabet));
    }
    // These lengths lie around the points where the choice changes: 66 bytes, 65 words (130
    // bytes), 65 dwords (260 bytes) and two full dword runs (520 bytes).
    for (size_t n : {1u,   2u,   3u,   4u,   7u,   8u,   65u,  66u,  67u,  128u,
                     129u, 130u, 131u, 259u, 260u, 261u, 519u, 520u, 521u, 4096u})
        checkroundtrip(Bytes(n, 0xAA), "run of " + std::to_string(n));
}

// The expected length counts the output of the complete elements before the error. In "word run
// cut short" the ten zeros are done when the word run turns out to lack a byte, so it is 10.
TEST(Rle, MalformedStreamsAreReportedWithoutWritingPastTheLimit) {
    struct Case {
        std::string what;
        Bytes stream;
        size_t limit;
        RleError error;
        size_t length;
    };
    // An element that does not fit is refused whole: ten zeros with room for nine give length 0,
    // not 9. A stream that fills the limit exactly is no error.
    const std::vector<Case> cases = {
        {"byte run without its byte", {0x41}, 100, RleError::Truncated, 0},
        {"literal cut short", {0x02, 1, 2}, 100, RleError::Truncated, 0},
        {"word run cut short", {0x47, 0, 0x83, 1}, 100, RleError::Truncated, 10},
        {"dword run cut short", {0xC0, 1, 2, 3}, 100, RleError::Truncated, 0},
        {"run past the limit", {0x47, 0}, 9, RleError::TooLong, 0},
        {"second element past the limit", {0x00, 5, 0x47, 0}, 5, RleError::TooLong, 1},
        {"no room at all", {0x00, 5}, 0, RleError::TooLong, 0},
        {"exactly the limit", {0xFF, 1, 2, 3, 4}, 260, RleError::None, 260},
        {"empty", {}, 0, RleError::None, 0},
    };
    for (const Case& c : cases) {
        Bytes out(c.limit); // exactly the limit, so that the sanitizer sees any overrun
        const RleDecoded d = decodeRleStream(c.stream.data(), c.stream.size(), out.data(), c.limit);
        EXPECT_EQ(d.error, c.error) << c.what;
        EXPECT_EQ(d.length, c.length) << c.what;
    }
}

// The first two blocks are too short to hold a length word. The other two have a 2-byte stream but
// claim 3 and 1, so the word must match exactly and trailing bytes are refused as well.
TEST(Rle, BlocksWhoseLengthWordDisagreesAreRefused) {
    for (const Bytes& block : {Bytes{}, Bytes{1}, Bytes{3, 0, 0x47, 0}, Bytes{1, 0, 0x47, 0}})
        EXPECT_EQ(expandRle(block.data(), block.size(), 1000).error, RleError::BadLength);
    const Bytes good = {2, 0, 0x47, 0};
    EXPECT_EQ(expandRle(good.data(), good.size(), 1000).data, Bytes(10, 0));
    // With a correct length word the decoder's own limit still applies, and its error is passed
    // on.
    EXPECT_EQ(expandRle(good.data(), good.size(), 9).error, RleError::TooLong);
}

} // namespace
} // namespace poku

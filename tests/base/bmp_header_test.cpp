// The shared BMP header reader and writer, and the one rule the two programs differ in: a pixel
// offset that points into the headers is refused by the converter and moved past the headers,
// masks and colour table by the bitmap maker.
#include "base/bmp_header.h"
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <optional>

namespace poku {
namespace {

// Builds BMP headers byte by byte from a few stated fields and checks what readBmpHeader and
// bmpRowsStart make of them. Head holds the fields, with defaults that describe a plain 24-bit
// picture, so a test names only what it changes. headBytes turns them into bytes, readBmpHeader
// parses those, and bmpRowsStart then applies one of the two offset rules to the parsed header.
// The last test goes the other way and reads back what bmpHeaders writes.
struct Head {
    uint32_t offset = 54;
    uint32_t infoSize = 40;
    int32_t width = 8, height = 8;
    uint16_t bits = 24;
    uint32_t compression = kBmpRgb;
    uint32_t colours = 0;
    bool masks = false; // three masks after the 40 info header bytes
};

// Writes the 14-byte file header and then the info header. infoSize is only stated: apart from the
// core header, 40 info bytes are written whatever it says, so the result has 54 bytes, or 66 with
// masks, even when 108 is stated.
Bytes headBytes(const Head& h) {
    Bytes out = {'B', 'M'};
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, h.offset);
    appendLe32(out, h.infoSize);
    // The core header has 16-bit sizes and ends after the bit count: 14 + 12 = 26 bytes.
    if (h.infoSize == kBmpCoreHeaderBytes) {
        appendLe16(out, static_cast<uint32_t>(h.width));
        appendLe16(out, static_cast<uint32_t>(h.height));
        appendLe16(out, 1);
        appendLe16(out, h.bits);
        return out;
    }
    appendLe32(out, static_cast<uint32_t>(h.width));
    appendLe32(out, static_cast<uint32_t>(h.height));
    appendLe16(out, 1);
    appendLe16(out, h.bits);
    appendLe32(out, h.compression);
    appendLe32(out, 0);
    appendLe32(out, 2835);
    appendLe32(out, 2835);
    appendLe32(out, h.colours);
    appendLe32(out, 0);
    if (h.masks)
        for (uint32_t mask : {0xFF0000u, 0x00FF00u, 0x0000FFu})
            appendLe32(out, mask);
    return out;
}

// The headers end at 14 + infoSize: 54, 122 for 108, 26 for 12. Refuse compares the offset with
// that end alone, so 54 passes even where masks or a colour table follow. StartAfterHeaders also
// counts those: 8 bits with no stated colours means 256 entries, giving 54 + 1024 = 1078, and two
// stated colours give 54 + 8 = 62. Masks after a 40-byte header add 12 bytes, while those of a V4
// header lie inside it and add none. Core colours take 3 bytes each.
TEST(BmpHeader, RowsStartByEachProgramsRule) {
    constexpr uint64_t kRefused = UINT64_MAX;
    const struct {
        const char* what;
        Head head;
        uint64_t converter;   // OffsetInsideHeaders::Refuse
        uint64_t bitmapMaker; // OffsetInsideHeaders::StartAfterHeaders
    } cases[] = {
        {"stated after the headers", {.offset = 100}, 100, 100},
        {"right after the headers", {}, 54, 54},
        {"inside the info header", {.offset = 20}, kRefused, 54},
        {"zero", {.offset = 0}, kRefused, 54},
        {"inside the colour table", {.offset = 54, .bits = 8}, 54, 54 + 256 * 4},
        {"two stated colours", {.offset = 54, .bits = 8, .colours = 2}, 54, 62},
        {"too many stated colours", {.offset = 2000, .bits = 8, .colours = 257}, 2000, kRefused},
        {"on the masks of a 40-byte header",
         {.offset = 54, .bits = 32, .compression = kBmpBitfields, .masks = true},
         54,
         66},
        {"masks inside a V4 header",
         {.offset = 122, .infoSize = 108, .bits = 32, .compression = kBmpBitfields},
         122,
         122},
        {"inside a V4 header",
         {.offset = 100, .infoSize = 108, .bits = 32, .compression = kBmpBitfields},
         kRefused,
         122},
        {"core header, 3-byte colours", {.offset = 26, .infoSize = 12, .bits = 8}, 26, 26 + 768},
        {"core header, inside", {.offset = 20, .infoSize = 12}, kRefused, 26},
    };
    for (const auto& c : cases) {
        const Bytes bytes = headBytes(c.head);
        const Result<BmpHeader> h = readBmpHeader(bytes);
        // The header itself must parse in each case, so that a refusal in the table comes from
        // bmpRowsStart and not from the reader.
        ASSERT_TRUE(h) << c.what;
        const auto start = [&](OffsetInsideHeaders rule) {
            // A missing start becomes kRefused, so refusals and offsets can be compared in the
            // same way.
            return bmpRowsStart(*h, rule).value_or(kRefused);
        };
        EXPECT_EQ(start(OffsetInsideHeaders::Refuse), c.converter) << c.what;
        EXPECT_EQ(start(OffsetInsideHeaders::StartAfterHeaders), c.bitmapMaker) << c.what;
    }
}

TEST(BmpHeader, ReadsOnlyTheBytesAtHand) {
    const Bytes full = headBytes({.bits = 32, .compression = kBmpBitfields, .masks = true});
    // The spans look into full, which has 54 + 12 = 66 bytes.
    const auto first = [&](size_t n) { return std::span<const uint8_t>(full).first(n); };
    // One byte cannot show the signature, so this is a wrong format and not a truncated file. With
    // the signature present, 17 bytes stop one short of the end of the info size field (14 + 4),
    // and 53 one short of the whole header.
    EXPECT_EQ(readBmpHeader(first(1)).code, ErrorCode::InvalidFormat);
    EXPECT_EQ(readBmpHeader(Bytes{'P', 'K', 3, 4}).code, ErrorCode::InvalidFormat);
    EXPECT_EQ(readBmpHeader(first(17)).code, ErrorCode::Truncated);
    EXPECT_EQ(readBmpHeader(first(53)).code, ErrorCode::Truncated);
    // The masks are read when they are there, and only said to be missing otherwise.
    const Result<BmpHeader> noMasks = readBmpHeader(first(54));
    ASSERT_TRUE(noMasks);
    EXPECT_TRUE(noMasks->statesMasks());
    EXPECT_FALSE(noMasks->masksRead);
    const Result<BmpHeader> withMasks = readBmpHeader(full);
    ASSERT_TRUE(withMasks);
    EXPECT_TRUE(withMasks->masksRead);
    EXPECT_EQ(withMasks->masks[0], 0xFF0000u);
    EXPECT_EQ(withMasks->masks[2], 0x0000FFu);

    // Info sizes: 12 and 16 or more are read (each program keeps its own range), others not.
    for (uint32_t size : {0u, 8u, 15u})
        EXPECT_EQ(readBmpHeader(headBytes({.infoSize = size})).code, ErrorCode::InvalidFormat)
            << size;
    // Sixteen bytes hold the size, width, height, planes and bit count (4 + 4 + 4 + 2 + 2) and
    // nothing more.
    const Result<BmpHeader> short16 = readBmpHeader(Bytes(headBytes({.infoSize = 16})));
    ASSERT_TRUE(short16);
    EXPECT_EQ(short16->compression, kBmpRgb); // no such field in a 16-byte header
    const Result<BmpHeader> core = readBmpHeader(headBytes({.infoSize = 12, .height = 5}));
    ASSERT_TRUE(core);
    EXPECT_TRUE(core->core());
    EXPECT_EQ(core->height, 5);
    // A negative height marks rows stored from the top down. The reader splits it into a flag and
    // a positive height, so -7 becomes topDown and 7.
    const Result<BmpHeader> topDown = readBmpHeader(headBytes({.height = -7}));
    ASSERT_TRUE(topDown);
    EXPECT_TRUE(topDown->topDown);
    EXPECT_EQ(topDown->height, 7);
}

TEST(BmpHeader, WrittenHeadersReadBack) {
    const auto bytes = bmpHeaders(5, 3, 24, 2835);
    // The file size field: 54 + 48 = 102. The field at 34 holds the size of the rows alone, 48.
    EXPECT_EQ(readLe32(bytes.data() + 2), 54u + 16 * 3); // rows of 15 bytes padded to 16
    EXPECT_EQ(readLe32(bytes.data() + 34), 16u * 3);
    EXPECT_EQ(readLe32(bytes.data() + 38), 2835u);
    const Result<BmpHeader> h = readBmpHeader(bytes);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->pixelOffset, 54u);
    EXPECT_EQ(h->infoSize, 40u);
    EXPECT_EQ(h->width, 5);
    EXPECT_EQ(h->height, 3);
    EXPECT_FALSE(h->topDown);
    EXPECT_EQ(h->bitCount, 24);
    EXPECT_EQ(h->compression, kBmpRgb);
    // The offset lies exactly at the end of the headers, the smallest value the stricter rule
    // accepts.
    EXPECT_EQ(bmpRowsStart(*h, OffsetInsideHeaders::Refuse), 54u);
}

} // namespace
} // namespace poku

// Judging BMP files from their headers and length: those that end before their pixel rows do and
// OS/2 codings the reader misreads are refused, run-length coded ones have their stream followed.
#include "base/byte_order.h"
#include "glyphsmith/model/bmp_check.h"
#include "glyphsmith/model/bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace glyphsmith {
namespace {

// The fields of a BMP file's headers that decide where its rows start and how long they are.
struct Head {
    // 54 is the 14-byte file header plus the 40-byte info header, so by default the rows follow
    // the headers at once. A case names just the fields in which it differs from this 8 x 8
    // picture of 24 bits.
    uint32_t offset = 54;
    uint32_t infoBytes = 40;
    int32_t width = 8, height = 8;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // 0 stands for a full colour table: at 8 bits that is 256 entries of 4 bytes, at 4 bits 16
    // entries.
    uint32_t colours = 0;
};

// Writes headers alone, 26 bytes with a core header and 54 otherwise. The larger V4, V5 and OS/2
// headers are announced in infoBytes but end after their first 40 bytes, and no colour table or
// row follows; the length given beside the head stands for the rest.
std::vector<uint8_t> headBytes(const Head& h) {
    std::vector<uint8_t> out;
    const auto put16 = [&](uint32_t v) { poku::appendLe16(out, v); };
    const auto put32 = [&](uint32_t v) { poku::appendLe32(out, v); };
    out = {'B', 'M'};
    put32(0); // the stated file size, never used
    put32(0);
    put32(h.offset);
    put32(h.infoBytes);
    // The core header keeps width and height in 16 bits and ends after the bit count, so 65535 is
    // the largest side and neither compression nor a colour count can be stated.
    if (h.infoBytes == 12) {
        put16(static_cast<uint32_t>(h.width));
        put16(static_cast<uint32_t>(h.height));
        put16(1);
        put16(h.bits);
        return out;
    }
    put32(static_cast<uint32_t>(h.width));
    // The cast keeps the sign bits: a height of -8 is stored as 0xFFFFFFF8, which marks a top-down
    // picture.
    put32(static_cast<uint32_t>(h.height));
    put16(1);
    put16(h.bits);
    put32(h.compression);
    put32(0xFFFFFFFF); // the stated image size, never used
    put32(2835);
    put32(2835);
    put32(h.colours);
    put32(0);
    return out;
}

using Verdict = BmpJudgement::Verdict;

// As the loader calls it: the first bytes of a file of `fileSize` bytes.
BmpJudgement judged(std::vector<uint8_t> head, uint64_t fileSize) {
    // A file shorter than its headers yields a shorter head, never one longer than the file. A
    // longer file is not padded, so the judge has to reckon with a head much smaller than
    // fileSize.
    head.resize(std::min<size_t>(head.size(), static_cast<size_t>(fileSize)));
    return judgeBmp(head, fileSize);
}
bool cutShort(std::vector<uint8_t> head, uint64_t fileSize) {
    // Read and FollowRuns both count as not cut short, so a false result alone doesn't tell which
    // of the two was given.
    return judged(std::move(head), fileSize).verdict == Verdict::Refuse;
}

TEST(BmpCheckTest, RowsMustAllBeInTheFile) {
    // Each header with the length of its whole file: headers, colour table, then the rows.
    const struct {
        const char* what;
        Head head;
        // Start of the rows plus height times row length. A row is padded to 4 bytes: 9 pixels of
        // 1 bit need 2 bytes and take 4, so eight such rows after offset 62 end at 94.
        uint64_t whole;
    } cases[] = {
        {"24 bits", {}, 54 + 8 * 24},
        {"offset past the headers", {.offset = 100}, 100 + 8 * 24},
        {"offset 0: rows after the headers", {.offset = 0}, 54 + 8 * 24},
        {"offset inside the headers", {.offset = 20}, 54 + 8 * 24},
        {"top-down", {.height = -8}, 54 + 8 * 24},
        {"16 bits", {.bits = 16}, 54 + 8 * 16},
        {"8 bits, full colour table", {.offset = 0, .bits = 8}, 54 + 256 * 4 + 8 * 8},
        {"offset inside the colour table", {.offset = 54, .bits = 8}, 54 + 256 * 4 + 8 * 8},
        {"8 bits, two colours", {.offset = 62, .bits = 8, .colours = 2}, 62 + 8 * 8},
        {"4 bits", {.offset = 0, .bits = 4}, 54 + 16 * 4 + 8 * 4},
        {"1 bit, rows padded to 4 bytes",
         {.offset = 62, .width = 9, .bits = 1, .colours = 2},
         62 + 8 * 4},
        {"bit fields after the header",
         {.offset = 0, .bits = 32, .compression = 3},
         54 + 12 + 8 * 32},
        {"bit fields inside a V4 header",
         {.offset = 122, .infoBytes = 108, .bits = 32, .compression = 3},
         122 + 8 * 32},
        {"V5 header", {.offset = 138, .infoBytes = 124}, 138 + 8 * 24},
        {"core header, 24 bits", {.offset = 26, .infoBytes = 12}, 26 + 8 * 24},
        {"core header, 3-byte colours",
         {.offset = 0, .infoBytes = 12, .bits = 8},
         26 + 256 * 3 + 8 * 8},
    };
    for (const auto& c : cases) {
        const auto head = headBytes(c.head);
        EXPECT_FALSE(cutShort(head, c.whole)) << c.what;
        EXPECT_FALSE(cutShort(head, c.whole + 100)) << c.what << ": bytes after the rows";
        // Together with the check at the exact length this pins the limit to one byte: 246 bytes
        // pass for the plain 24-bit case and 245 are refused.
        EXPECT_TRUE(cutShort(head, c.whole - 1)) << c.what << ": one byte short";
        // With a core header 40 bytes reach past the 26 bytes of headers, but still end before the
        // rows do, at 218 or later.
        EXPECT_TRUE(cutShort(head, 40)) << c.what << ": ends inside the headers";
    }
}

TEST(BmpCheckTest, EveryPrefixOfASavedFileIsCutShort) {
    for (int size : {8, 16}) {
        const auto file = encodeBmp(Bitmap(size));
        EXPECT_EQ(judgeBmp(file, file.size()).verdict, Verdict::Read) << size;
        for (size_t length = 0; length < file.size(); ++length) {
            // The head stops at kBmpCheckedHeadBytes while the full prefix length is passed beside
            // it, so for longer prefixes the verdict must come from the length, not from the bytes
            // at hand.
            const std::span<const uint8_t> head(file.data(),
                                                std::min(length, kBmpCheckedHeadBytes));
            // With 0 or 1 byte there is no complete "BM" to recognise, so such a prefix isn't
            // taken for a BMP file and goes to the reader.
            EXPECT_EQ(judgeBmp(head, length).verdict, length >= 2 ? Verdict::Refuse : Verdict::Read)
                << size << ": " << length;
        }
    }
}

TEST(BmpCheckTest, HugeStatedSizesDoNotOverflow) {
    // Each case breaks narrow arithmetic in its own way: the first needs about 1.8e19 bytes of
    // rows, INT32_MIN has no positive 32-bit counterpart, and an offset of UINT32_MAX plus 192
    // bytes of rows would wrap to 191 in 32 bits.
    const Head cases[] = {
        {.width = INT32_MAX, .height = INT32_MAX, .bits = 32},
        {.width = 1, .height = INT32_MIN, .bits = 1, .colours = 2},
        {.offset = UINT32_MAX},
        {.infoBytes = UINT32_MAX},
        {.offset = 0, .infoBytes = 12, .width = 65535, .height = 65535},
    };
    for (const auto& head : cases)
        EXPECT_TRUE(cutShort(headBytes(head), 1 << 20)) << head.width << "x" << head.height;
}

TEST(BmpCheckTest, OtherFilesAreLeftToTheReader) {
    const struct {
        const char* what;
        Head head;
    } cases[] = {
        {"RLE 8 at 4 bits", {.bits = 4, .compression = 1}},
        {"RLE 4 at 8 bits", {.bits = 8, .compression = 2}},
        {"bit fields at 24 bits", {.compression = 3}},
        {"PNG inside", {.bits = 0, .compression = 5}},
        {"2 bits", {.bits = 2}},
        {"no width", {.width = 0}},
        {"negative width", {.width = -8}},
        {"no height", {.height = 0}},
        {"too many colours", {.bits = 8, .colours = 257}},
        {"unknown header size", {.infoBytes = 16}},
    };
    // 60 bytes hold the headers but not the rows of, say, the 2-bit case, which alone would take
    // 32 bytes. Read therefore shows that the field values were turned down before any length was
    // compared.
    for (const auto& c : cases)
        EXPECT_EQ(judged(headBytes(c.head), 60).verdict, Verdict::Read) << c.what;

    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_FALSE(cutShort(png, png.size()));
    EXPECT_FALSE(cutShort({'B'}, 1));
    // Too few bytes of a longer file to judge it.
    const auto head = headBytes({});
    // 246 is the whole length of this picture, 54 + 192, so the file may well be complete; had the
    // file itself ended after 30 bytes, the verdict would be Refuse.
    EXPECT_EQ(judgeBmp(std::span(head).first(30), 246).verdict, Verdict::Read);
}

// The three lengths are the headers alone (14 + 64), room for masks and 32-bit rows, and far more
// than needed, so the refusal can't depend on length. Code 3 means bit fields in a Windows header,
// hence the header size has to be looked at before the code.
TEST(BmpCheckTest, Os2HuffmanAndRle24AreRefusedAtEveryLength) {
    // The 64-byte OS/2 header: codes 3 and 4 are its 1-D Huffman and 24-bit run-length codings.
    for (uint32_t compression : {3u, 4u})
        for (uint16_t bits : {1, 4, 8, 16, 24, 32})
            for (uint64_t length : {78u, 78u + 12u + 8u * 32u, 4096u})
                EXPECT_TRUE(cutShort(
                    headBytes(
                        {.offset = 78, .infoBytes = 64, .bits = bits, .compression = compression}),
                    length))
                    << compression << " at " << bits << " bits, " << length << " bytes";
    // The Windows headers' bit fields with a whole file stay with the reader.
    EXPECT_FALSE(
        cutShort(headBytes({.offset = 0, .bits = 32, .compression = 3}), 54 + 12 + 8 * 32));
}

TEST(BmpCheckTest, RunLengthStreamsStartWhereTheReaderStartsThem) {
    const struct {
        const char* what;
        Head head;
        // Start of the run-length stream: a later stated offset wins, otherwise it follows the
        // colour table. Two colours give 54 + 2 * 4 = 62, and three after a V5 header give 14 +
        // 124 + 3 * 4 = 150.
        uint64_t runsStart;
    } cases[] = {
        {"RLE 8 after a full colour table", {.offset = 0, .bits = 8, .compression = 1}, 54 + 1024},
        {"RLE 8 at its offset", {.offset = 2000, .bits = 8, .compression = 1}, 2000},
        {"RLE 4, two colours", {.offset = 54, .bits = 4, .compression = 2, .colours = 2}, 62},
        {"RLE 8 in a V5 header",
         {.offset = 0, .infoBytes = 124, .bits = 8, .compression = 1, .colours = 3},
         138 + 12},
        {"top-down RLE 8", {.offset = 0, .height = -8, .bits = 8, .compression = 1}, 54 + 1024},
    };
    for (const auto& c : cases) {
        // Every runsStart in the table lies beyond these 60 bytes, and the verdict is still
        // FollowRuns: whether the stream is complete is left to whoever follows it.
        const BmpJudgement j = judged(headBytes(c.head), 60);
        EXPECT_EQ(j.verdict, Verdict::FollowRuns) << c.what;
        EXPECT_EQ(j.runsStart, c.runsStart) << c.what;
        EXPECT_EQ(j.width, 8) << c.what;
        // Holds for the top-down case too: its stated height of -8 is reported as 8 rows.
        EXPECT_EQ(j.height, 8) << c.what;
        EXPECT_EQ(j.rle4, c.head.compression == 2) << c.what;
    }
}

} // namespace
} // namespace glyphsmith

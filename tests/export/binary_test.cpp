// The binary image writer: new files, appends that rewrite the directory, bare data blocks, and
// the files it refuses to append to.
#include "pokuimg/export/writers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace poku {
namespace {

// Fills n bytes with seed, seed+7, seed+14 and so on, modulo 256; pattern(3, 2) is 2, 9, 16.
// Because 7 is odd, 256 neighbouring bytes are all different, so a block that lands a few bytes
// off its place no longer compares equal. Different seeds keep the blocks of several images apart
// in one file.
Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// Builds a job whose header describes a 100 x 40 tile of four layers, whatever the length of the
// data: 13 bytes a line, 13 * 40 = 520 a layer, 4 * 520 = 2080 a tile. Only dataSize and imageSize
// follow the data, so a test may pass a few bytes and still get a complete record. `old` is the
// content the file holds before the write.
ExportJob job(Bytes data, Bytes old = {}, bool header = true) {
    ExportJob j;
    j.writeHeader = header;
    j.file.content = std::move(old);
    // The size has to be read before the next line moves `data` away, since the moved-from vector
    // no longer has its length.
    j.dataSize = static_cast<int32_t>(data.size());
    j.dataBlock = std::move(data);
    j.header.imageMode = 0x32;
    j.header.flags = 0x10;
    j.header.width = 100;
    j.header.height = 40;
    j.header.tiles = 1;
    j.header.lineSize = 13;
    j.header.layerSize = 520;
    j.header.tileSize = 2080;
    j.header.spriteSize = 2080;
    j.header.imageSize = static_cast<uint16_t>(j.dataSize);
    // 26 is the 8 bytes of magic and count plus one 18-byte record, the place of the data in a
    // file with a single image.
    j.header.dataOffset = 26;
    return j;
}

// Reads the 16-bit record count, low byte first, that follows the six magic bytes. The file must
// hold at least 8 bytes; nothing is checked here.
uint16_t count(const Bytes& f) {
    return static_cast<uint16_t>(f[6] | (f[7] << 8));
}
// Record i starts 18 * i bytes behind the 8-byte head. The caller has to keep i below the count,
// because an index past the directory would decode image data as a record.
ImageHeader record(const Bytes& f, size_t i) {
    return readImageHeader(f.data() + 8 + 18 * i);
}

TEST(WriteBinary, NewFileHoldsMagicOneRecordAndTheData) {
    ExportJob j = job(pattern(2080, 1));
    ASSERT_TRUE(writeBinaryImage(j).ok);
    const Bytes& f = j.file.content;
    // 8 + 18 + 2080 = 2106. This is an ASSERT because the checks below index into the file.
    ASSERT_EQ(f.size(), 2106u);
    EXPECT_EQ(std::memcmp(f.data(), "OKUM20", 6), 0);
    EXPECT_EQ(count(f), 1);
    ImageHeader expected = j.header;
    EXPECT_EQ(record(f, 0), expected);
    // The comparison above takes its offset from the job's own header, so this line pins the
    // stored value to a fixed number as well.
    EXPECT_EQ(record(f, 0).dataOffset, 26u);
    EXPECT_EQ(Bytes(f.begin() + 26, f.end()), pattern(2080, 1));
}

TEST(WriteBinary, AppendMovesEveryOldBlockAndItsRecordBy18) {
    ExportJob first = job(pattern(2080, 1));
    ASSERT_TRUE(writeBinaryImage(first).ok);
    ExportJob second = job(pattern(100, 9), first.file.content);
    // A tile count other than the first image's 1 tells the two records apart, as job() fills most
    // other fields alike.
    second.header.tiles = 7;
    ASSERT_TRUE(writeBinaryImage(second).ok);
    const Bytes& f = second.file.content;
    // 2106 bytes of the first file, 18 for the second record and 100 of new data.
    ASSERT_EQ(f.size(), 2224u);
    EXPECT_EQ(count(f), 2);
    // The new record is inserted between the directory and the data, so the first block moves from
    // 26 to 44, and the second starts behind it at 44 + 2080 = 2124.
    EXPECT_EQ(record(f, 0).dataOffset, 44u);
    EXPECT_EQ(record(f, 0).tiles, 1);
    EXPECT_EQ(record(f, 1).dataOffset, 2124u);
    EXPECT_EQ(record(f, 1).tiles, 7);
    EXPECT_EQ(Bytes(f.begin() + 44, f.begin() + 44 + 2080), pattern(2080, 1));
    EXPECT_EQ(Bytes(f.begin() + 2124, f.end()), pattern(100, 9));

    // A third image: every record still points at its own block.
    ExportJob third = job(pattern(5, 3), f);
    ASSERT_TRUE(writeBinaryImage(third).ok);
    const Bytes& g = third.file.content;
    EXPECT_EQ(count(g), 3);
    const Bytes blocks[] = {pattern(2080, 1), pattern(100, 9), pattern(5, 3)};
    // `end` walks over the data area: the blocks must start at 62, 2142 and 2242 and finish at
    // 2247. Checking each offset against the running sum shows that they lie in order without gaps
    // or overlap.
    size_t end = 8 + 18 * 3;
    for (size_t i = 0; i < 3; ++i) {
        const ImageHeader r = record(g, i);
        // The offset is used to build iterators in the next check, so a wrong one has to stop the
        // test here.
        ASSERT_EQ(r.dataOffset, end);
        EXPECT_EQ(Bytes(g.begin() + r.dataOffset, g.begin() + r.dataOffset + blocks[i].size()),
                  blocks[i]);
        end += blocks[i].size();
    }
    EXPECT_EQ(end, g.size());
}

TEST(WriteBinary, AppendChangesOnlyTheOldRecordsOffsetsWhichWrapAsUnsigned) {
    // Two records of arbitrary bytes; the second's offset is near the top of 32 bits.
    Bytes old = {'O', 'K', 'U', 'M', '2', '0', 2, 0};
    for (uint8_t b = 0; b < 18; ++b)
        old.push_back(static_cast<uint8_t>(0x40 + b));
    for (uint8_t b = 0; b < 14; ++b)
        old.push_back(static_cast<uint8_t>(0x80 + b));
    // The last four bytes of a record are its offset, low byte first: 0xFFFFFFF0. The first
    // record's offset comes from its filler bytes 4E 4F 50 51, that is 0x51504F4E. Both lie far
    // outside the file, so the append must add 18 without following them.
    old.insert(old.end(), {0xF0, 0xFF, 0xFF, 0xFF});
    const Bytes area = pattern(30, 4);
    old.insert(old.end(), area.begin(), area.end());
    ExportJob j = job(pattern(6, 8), old);
    ASSERT_TRUE(writeBinaryImage(j).ok);
    const Bytes& f = j.file.content;
    ASSERT_EQ(f.size(), old.size() + 18 + 6);
    EXPECT_EQ(count(f), 3);
    // Bytes 8 to 22 of a one-record file are the 14 record bytes in front of the offset. They must
    // survive unchanged even though their values describe no real image.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Bytes(f.begin() + 8 + 18 * i, f.begin() + 22 + 18 * i),
                  Bytes(old.begin() + 8 + 18 * i, old.begin() + 22 + 18 * i));
    EXPECT_EQ(record(f, 0).dataOffset, record(old, 0).dataOffset + 18);
    EXPECT_EQ(record(f, 1).dataOffset, 2u); // 0xFFFFFFF0 + 18
    // The new record's offset comes from the file's real length, not from the old offsets: 8 + 54
    // + 30 = 92.
    EXPECT_EQ(record(f, 2).dataOffset, 8u + 3 * 18 + 30);
    EXPECT_EQ(Bytes(f.begin() + 62, f.begin() + 92), area);
    EXPECT_EQ(Bytes(f.begin() + 92, f.end()), pattern(6, 8));
}

// A count of 0 does not mean an empty file. The 40 loose bytes move from 8 to 26 to make room for
// the record, and the new block starts at 26 + 40 = 66.
TEST(WriteBinary, CountZeroWithDataKeepsTheDataBehindTheNewRecord) {
    Bytes old = {'O', 'K', 'U', 'M', '2', '0', 0, 0};
    const Bytes loose = pattern(40, 5);
    old.insert(old.end(), loose.begin(), loose.end());
    ExportJob j = job(pattern(3, 2), old);
    ASSERT_TRUE(writeBinaryImage(j).ok);
    const Bytes& f = j.file.content;
    EXPECT_EQ(count(f), 1);
    EXPECT_EQ(record(f, 0).dataOffset, 66u);
    EXPECT_EQ(Bytes(f.begin() + 26, f.begin() + 66), loose);
    EXPECT_EQ(Bytes(f.begin() + 66, f.end()), pattern(3, 2));
}

TEST(WriteBinary, WithoutHeaderOnlyTheDataFollowsWhatTheFileHolds) {
    ExportJob fresh = job(pattern(10, 4), {}, false);
    ASSERT_TRUE(writeBinaryImage(fresh).ok);
    EXPECT_EQ(fresh.file.content, pattern(10, 4));

    ExportJob image = job(pattern(20, 1));
    ASSERT_TRUE(writeBinaryImage(image).ok);
    const Bytes before = image.file.content;
    ExportJob bare = job(pattern(10, 4), before, false);
    ASSERT_TRUE(writeBinaryImage(bare).ok);
    Bytes expected = before;
    const Bytes tail = pattern(10, 4);
    expected.insert(expected.end(), tail.begin(), tail.end());
    // The old bytes, count and offsets included, stay as they were; the tail is plain data that no
    // record points to.
    EXPECT_EQ(bare.file.content, expected);
}

TEST(WriteBinary, RefusesFilesThatAreNoImageFileAndChangesNothing) {
    Bytes twoRecordsClaimed = {'O', 'K', 'U', 'M', '2', '0', 2, 0};
    // Two records need 8 + 36 = 44 bytes and this file has 43, so it misses the smallest complete
    // directory by one byte.
    twoRecordsClaimed.resize(8 + 18 + 17, 0xAA); // one record and a part of the second
    // The count claims 65535 records, 1179638 bytes with the head, in a file of 11 bytes. The
    // length has to be checked before any record is read.
    Bytes hugeCount = {'O', 'K', 'U', 'M', '2', '0', 0xFF, 0xFF, 1, 2, 3};
    const Bytes cases[] = {
        Bytes{'h', 'e', 'l', 'l', 'o', ' ', 't', 'e', 'x', 't', '\r', '\n'},
        Bytes{'O', 'K', 'U', 'M', '2'},
        Bytes{'O', 'K', 'U', 'M', '2', '0', 1},
        Bytes{'o', 'k', 'u', 'm', '2', '0', 0, 0},
        twoRecordsClaimed,
        hugeCount,
    };
    for (const Bytes& old : cases) {
        ExportJob j = job(pattern(4, 1), old);
        const Status st = writeBinaryImage(j);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message,
                  "You try to append an ivalid OKU Image file. Uncheck \"Write Header\"!");
        // The refusal must come before the first change to the content, as the job holds the old
        // file's bytes in place.
        EXPECT_EQ(j.file.content, old);
    }
}

TEST(WriteBinary, AFullDirectoryCannotGrow) {
    Bytes old = {'O', 'K', 'U', 'M', '2', '0', 0xFF, 0xFF};
    // Exactly the head and 65535 zeroed records, with no data behind them. The directory is
    // complete, so the file passes as an image file and fails for another reason: a count of 65536
    // does not fit 16 bits and would wrap to 0. That is why the message differs from the one for
    // invalid files.
    old.resize(8 + 18 * 0xFFFF, 0);
    ExportJob j = job(pattern(4, 1), old);
    const Status st = writeBinaryImage(j);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Unable to write file!");
    EXPECT_EQ(j.file.content.size(), old.size());
}

TEST(Timg, BytesAreLittleEndianFieldsBackToBack) {
    // Six single bytes, four 16-bit values and one 32-bit value make 18 bytes with no padding.
    // 0xABCD and 0x01020304 consist of different bytes, so a swapped order shows: CD AB and 04 03
    // 02 01.
    ImageHeader r{0xF3, 0x89, 128, 64, 1, 16, 0x0400, 0x1000, 0x1000, 0xABCD, 0x01020304};
    Bytes b;
    appendImageHeader(b, r);
    EXPECT_EQ(b, (Bytes{0xF3, 0x89, 128, 64, 1, 16, 0x00, 0x04, 0x00, 0x10, 0x00, 0x10, 0xCD, 0xAB,
                        0x04, 0x03, 0x02, 0x01}));
    // Reading back must undo the writing field by field, which the append relies on when it
    // rewrites offsets.
    EXPECT_EQ(readImageHeader(b.data()), r);
}

} // namespace
} // namespace poku

// Pictures that take several pieces on their way through the loader and the bitmap writer, and
// the streamed atomic save those pieces go through.
#include "io_support.h"

#include "base/atomic_file.h"
#include "base/result.h"
#include "pokuimg/io/bmp_writer.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace poku::test {
namespace {

// Drives the loader, the bitmap writer and the atomic save with pictures too large for one piece,
// and makes the steps fail on purpose. Pictures come from a seeded generator, so each run sees the
// same pixels, and the expected bitmap is composed separately from the writer. The save tests
// install a global fault hook and must clear it again before the next save. After a failed save
// they look at both the old content and the folder listing.
Picture randomPicture(int w, int h, uint32_t seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (uint32_t& px : p.pixels)
        px = rng() & 0xFFFFFF;
    return p;
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PictureLoadPieces, LargeBitmapsGiveTheExactPixels) {
    struct Case {
        const char* name;
        BmpLayout layout;
    };
    // Rows of 24 bits with padding, top-down and bottom-up, over several pieces of 1 MiB with a
    // short last one; the widest picture takes a few rows per piece.
    const std::vector<Case> cases = {
        {"bmp24_bottom_up_padded", {.width = 1001, .height = 1500}},
        {"bmp24_top_down_padded", {.width = 1001, .height = -1500}},
        {"bmp32_bottom_up", {.width = 700, .height = 1203, .bitCount = 32}},
        {"bmp32_top_down", {.width = 700, .height = -1203, .bitCount = 32}},
        {"bmp24_widest", {.width = static_cast<int32_t>(io::kMaxPictureSide), .height = 13}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout's sign only tells the row order; the picture itself needs the plain number of
        // rows.
        const int h = c.layout.height < 0 ? -c.layout.height : c.layout.height;
        const Picture p = randomPicture(c.layout.width, h, static_cast<uint32_t>(h));
        Bytes file = composeBmp(c.layout, p);
        file.insert(file.end(), {1, 2, 3}); // bytes after the pixels are not looked at
        writeBytes(dir.file(c.name), file);
        Result<Picture> loaded = io::loadPictureFile(dir.file(c.name));
        ASSERT_TRUE(loaded) << loaded.message;
        EXPECT_TRUE(*loaded == p);
        // Takes off the three extra bytes and one more. At width 1001 a 24-bit row is 3003 bytes
        // padded to 3004, so there the lost byte is mere padding, and the file is still refused.
        file.resize(file.size() - 4); // one byte of the last stored row missing
        writeBytes(dir.file(c.name), file);
        EXPECT_EQ(io::loadPictureFile(dir.file(c.name)).message, io::kLoadFileMessage);
    }
}

// The file the writer must produce, byte by byte.
Bytes expectedBmp(const Picture& p) {
    Bytes b = {'B', 'M'};
    // Appends the low n bytes of v, lowest first, as bitmap headers store them.
    const auto put = [&](uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Widened before multiplying, so the byte count is formed in 64 bits.
    const uint64_t pixels = uint64_t{4} * p.pixels.size();
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow directly, so
    // it is also the pixel offset below.
    put(54 + pixels, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint64_t>(p.width), 4);
    put(static_cast<uint64_t>(p.height), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(pixels, 4);
    put(3780, 4);
    put(3780, 4);
    // Eight zero bytes fill two header fields at once, the colours used and the important colours.
    put(0, 8);
    // A positive height means the bottom row comes first. Pixels of four bytes leave every row a
    // multiple of four, so no padding is needed.
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x)
            put(p.at(x, y) & 0xFFFFFF, 4);
    return b;
}

TEST(BmpWriterPieces, PiecesMakeUpTheWholeFile) {
    // One piece, whole rows per piece with a short last piece, and rows longer than a piece.
    for (const auto& [w, h] : {std::pair{3, 2}, {1000, 700}, {300000, 3}}) {
        SCOPED_TRACE(w);
        Picture p = randomPicture(w, h, static_cast<uint32_t>(w));
        p.pixels[0] |= 0xAB000000u; // the unused byte is always stored as 0
        const Bytes expected = expectedBmp(p);
        Bytes streamed;
        size_t pieces = 0, largest = 0;
        // The data is copied at once, so the test does not depend on the writer's buffer after the
        // call returns.
        ASSERT_TRUE(io::writeBmp32(p, [&](const uint8_t* data, size_t size) {
            streamed.insert(streamed.end(), data, data + size);
            ++pieces;
            largest = std::max(largest, size);
            return true;
        }));
        EXPECT_TRUE(streamed == expected);
        // A row of 300000 pixels takes 1,200,000 bytes, more than the 1,048,576 allowed here, so
        // it must be split.
        EXPECT_LE(largest, size_t{1} << 20);
        // The 3 x 2 file has 78 bytes and may take two pieces at most; the other two exceed one
        // full piece plus the header and must take more.
        EXPECT_EQ(pieces > 2, expected.size() > (size_t{1} << 20) + 54);
        const std::optional<Bytes> whole = io::encodeBmp32(p);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(*whole == expected);
    }
}

TEST(BmpWriterPieces, ARefusedPieceStopsTheWriter) {
    const Picture p = randomPicture(1000, 700, 1);
    for (int refused : {1, 2, 3}) {
        int calls = 0;
        // With refused = 2 the first call returns true and the second false. The count checked
        // next shows that the writer asks no further once it is turned down.
        EXPECT_FALSE(io::writeBmp32(p, [&](const uint8_t*, size_t) { return ++calls < refused; }));
        EXPECT_EQ(calls, refused);
    }
    int calls = 0;
    // An empty picture fails before anything is handed over, so the count stays 0.
    EXPECT_FALSE(io::writeBmp32(Picture(), [&](const uint8_t*, size_t) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
}

// The order of directory entries is unspecified, so compare the result directly only when one name
// is expected.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(StreamedSave, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    const Bytes old = {'o', 'l', 'd'};
    ASSERT_TRUE(saveFileAtomic(path, old));
    // Passes on the sink's own answer, so a fault while writing becomes the producer's failure
    // too.
    const auto piece = [](const SaveSink& sink) {
        const uint8_t bytes[] = {'n', 'e', 'w'};
        return sink(bytes, 3);
    };
    struct Failure {
        const char* name;
        SaveProducer produce;
        SaveStage faultAt; // Open..Rename: a fault there; any other value: none
    };
    // A value that matches none of the stages used below, so the hook lets everything through and
    // the failure has to come from the producer.
    const auto none = static_cast<SaveStage>(-1);
    const std::vector<Failure> failures = {
        {"producer fails after a piece", [&](const SaveSink& sink) { return piece(sink) && false; },
         none},
        {"producer fails before any piece", [](const SaveSink&) { return false; }, none},
        {"no producer", SaveProducer(), none},
        {"open fault", piece, SaveStage::Open},
        {"write fault", piece, SaveStage::Write},
        {"sync fault", piece, SaveStage::Sync},
        {"rename fault", piece, SaveStage::Rename},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // The hook holds a reference to f, so it must be cleared before this pass ends.
        setSaveFaultHook([&](SaveStage stage) { return stage == f.faultAt; });
        EXPECT_EQ(saveFileAtomicStreamed(path, f.produce).message, kUnableToWrite);
        setSaveFaultHook({});
        EXPECT_TRUE(readAll(path) == old);
        // A temporary file left in the folder would show up as a second name.
        EXPECT_EQ(namesIn(dir.file("")), std::vector<std::string>{"out.bin"});
    }
}

TEST(StreamedSave, LargeBitmapIsWrittenWholeAndReadsBack) {
    TempDir dir;
    const std::string path = dir.file("big.bmp");
    ASSERT_TRUE(saveFileAtomic(path, std::string("old")));
    // 2048 * 2100 * 4 is 17,203,200 bytes of pixels.
    const Picture p = randomPicture(2048, 2100, 3); // about 16 MiB: several write-back steps
    ASSERT_TRUE(io::savePictureFile(path, p));
    EXPECT_TRUE(readAll(path) == expectedBmp(p));
    Result<Picture> back = io::loadPictureFile(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == p);
    EXPECT_EQ(namesIn(dir.file("")), std::vector<std::string>{"big.bmp"});
}

} // namespace
} // namespace poku::test

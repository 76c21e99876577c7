// DirectBmpFile: the rows of a bitmap the loader decodes straight from the file, read a few at a
// time in any order and row direction, must be the loader's rows; other files are left to the
// loader, and a file cut short after opening fails the read instead of giving stale pixels.
#include "io_support.h"

#include "pokuimg/io/picture_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace poku::test {
namespace {

Picture randomPicture(int w, int h, uint32_t seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (uint32_t& px : p.pixels)
        px = rng() & 0xFFFFFF;
    return p;
}

TEST(DirectBmpFile, RowsInAnyOrderAndDirectionAreTheLoadersRows) {
    const std::vector<BmpLayout> layouts = {
        {.width = 37, .height = 29},                 // 24 bits, padded rows, bottom-up
        {.width = 37, .height = -29},                // top-down
        {.width = 20, .height = 31, .bitCount = 32}, // 32 bits
        {.width = 20, .height = -31, .bitCount = 32, .compression = 3, .masks = true},
    };
    TempDir dir;
    for (const BmpLayout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.bitCount) + " bits, height " +
                     std::to_string(layout.height));
        const int h = layout.height < 0 ? -layout.height : layout.height;
        const Picture p = randomPicture(layout.width, h, static_cast<uint32_t>(layout.height));
        writeBytes(dir.file("p.bmp"), composeBmp(layout, p));
        const io::DirectBmpFile file(dir.file("p.bmp"));
        ASSERT_TRUE(file.ok());
        EXPECT_EQ(file.width(), layout.width);
        EXPECT_EQ(file.height(), h);
        const size_t w = static_cast<size_t>(layout.width);
        std::vector<uint8_t> buffer;
        // Bands of 1 to 9 rows from the bottom, stored bottom-up, then from the top, stored
        // top-down: each row must be the picture's.
        for (const bool bottomUp : {true, false}) {
            std::vector<uint32_t> rows(w * h, 0xDEADBEEF);
            std::mt19937 rng(7);
            for (int done = 0; done < h;) {
                const int n = std::min(h - done, 1 + static_cast<int>(rng() % 9));
                const int first = bottomUp ? h - done - n : done;
                uint32_t* at = rows.data() + (bottomUp ? (h - 1 - first) : first) * w;
                ASSERT_TRUE(file.readRows(
                    first, n, at, bottomUp ? -static_cast<ptrdiff_t>(w) : static_cast<ptrdiff_t>(w),
                    buffer));
                done += n;
            }
            for (int y = 0; y < h; ++y)
                EXPECT_EQ(
                    std::memcmp(rows.data() + (bottomUp ? h - 1 - y : y) * w, p.row(y), 4 * w), 0)
                    << "row " << y;
        }
        std::vector<uint32_t> row(w);
        EXPECT_FALSE(file.readRows(h - 1, 2, row.data(), 0, buffer)); // past the last row
        EXPECT_FALSE(file.readRows(-1, 1, row.data(), 0, buffer));
    }
}

TEST(DirectBmpFile, OtherFilesAreLeftToTheLoaderAndACutFileFailsTheRead) {
    TempDir dir;
    const Picture p = randomPicture(64, 40, 3);
    writeBytes(dir.file("16.bmp"), composeBmp({.width = 64, .height = 40, .bitCount = 16}, p));
    writeBytes(dir.file("short.bmp"),
               bmpHeaderOnly({.width = 64, .height = 40})); // declares rows it does not hold
    writeBytes(dir.file("text.bmp"), Bytes{'h', 'e', 'l', 'l', 'o'});
    for (const char* name : {"16.bmp", "short.bmp", "text.bmp", "missing.bmp"})
        EXPECT_FALSE(io::DirectBmpFile(dir.file(name)).ok()) << name;
    EXPECT_FALSE(io::DirectBmpFile(dir.file("")).ok());

    // Cut short after the header was checked: the rows that are gone cannot be read.
    const Bytes whole = composeBmp({.width = 64, .height = 40}, p);
    writeBytes(dir.file("cut.bmp"), whole);
    const io::DirectBmpFile file(dir.file("cut.bmp"));
    ASSERT_TRUE(file.ok());
    std::filesystem::resize_file(dir.file("cut.bmp"), whole.size() / 2);
    std::vector<uint32_t> rows(64 * 40);
    std::vector<uint8_t> buffer;
    EXPECT_TRUE(file.readRows(30, 10, rows.data(), 64, buffer)); // stored first, still there
    EXPECT_FALSE(file.readRows(0, 10, rows.data(), 64, buffer));
}

} // namespace
} // namespace poku::test

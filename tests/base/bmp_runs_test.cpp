// The run-length stream walk: which code streams set every pixel of a picture, read from memory
// and from a source that hands out its bytes one call at a time.
#include "base/bmp_runs.h"
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>

namespace poku {
namespace {

// Hands out the bytes of a stream and counts how far it was read.
class CountingSource : public BmpCodeSource {
  public:
    explicit CountingSource(const Bytes& bytes) : bytes_(bytes) {}
    bool read(uint8_t* out, size_t count) override {
        if (count > bytes_.size() - pos_) return false;
        std::memcpy(out, bytes_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    bool skip(size_t count) override {
        if (count > bytes_.size() - pos_) return false;
        pos_ += count;
        return true;
    }
    size_t position() const { return pos_; }

  private:
    const Bytes& bytes_;
    size_t pos_ = 0;
};

TEST(BmpRuns, StreamsThatSetEveryPixel) {
    // Pictures of 3 x 2 pixels: Qt's rows are 4 bytes, so a run in the second row may write 7.
    const struct {
        const char* what;
        bool rle4;
        Bytes stream;
        bool asQt, asWritten; // whether it covers the picture read either way
    } cases[] = {
        {"runs, end of line, end of bitmap", false, {3, 7, 0, 0, 3, 7, 0, 1}, true, true},
        {"no end of bitmap after the last row", false, {3, 7, 0, 0, 3, 7}, true, true},
        {"a run past the row's end", false, {9, 7, 0, 0, 9, 7}, true, true},
        {"absolute runs, padded", false, {0, 3, 1, 2, 3, 0, 0, 0, 0, 3, 1, 2, 3, 0}, true, true},
        {"absolute run of 4-bit pixels", true, {0, 3, 0x12, 0x30, 0, 0, 3, 0x11}, true, true},
        {"bytes after the last pixel are not read", false, {3, 7, 0, 0, 3, 7, 0, 2}, true, true},
        {"end of line before the row is full", false, {2, 7, 0, 0, 3, 7, 0, 0}, false, false},
        {"end of bitmap in the first row", false, {3, 7, 0, 1}, false, false},
        {"end of bitmap before the last row is full",
         false,
         {3, 7, 0, 0, 2, 7, 0, 1},
         false,
         false},
        {"a delta", false, {3, 7, 0, 2, 0, 1, 3, 7}, false, false},
        {"ends inside a code", false, {3, 7, 0, 0, 3}, false, false},
        {"ends inside an absolute run", false, {3, 7, 0, 0, 0, 3, 1, 2}, false, false},
        {"empty", false, {}, false, false},
        // Five pixels in the first row: Qt reads three and their padding, then an end of bitmap
        // (or of line) from the run's last bytes.
        {"cut run read on as an end of bitmap",
         false,
         {0, 5, 1, 2, 3, 0, 0, 1, 0, 0, 3, 7, 0, 1},
         false,
         true},
        {"cut run read on as an end of line",
         false,
         {0, 5, 1, 2, 3, 0, 0, 0, 3, 7, 0, 1},
         true,
         false},
        {"cut 4-bit run", true, {0, 7, 0x12, 0x30, 0, 1, 0, 0, 3, 0x11}, false, true},
        // In the second row a run goes on over the padding into the first row.
        {"absolute run over the padding",
         false,
         {3, 7, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0},
         true,
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bmpRunsCover(c.stream, 3, 2, c.rle4), c.asQt) << c.what;
        EXPECT_EQ(bmpRunsCover(c.stream, 3, 2, c.rle4, BmpRunReading::AsWritten), c.asWritten)
            << c.what;
        CountingSource source(c.stream);
        EXPECT_EQ(bmpRunsCover(source, 3, 2, c.rle4), c.asQt) << c.what;
    }
}

TEST(BmpRuns, ReadsOnlyUntilTheLastPixelIsSet) {
    const Bytes stream = {3, 7, 0, 0, 3, 7, 0, 1, 0, 2, 9, 9};
    CountingSource source(stream);
    EXPECT_TRUE(bmpRunsCover(source, 3, 2, false));
    EXPECT_EQ(source.position(), 6u);
}

} // namespace
} // namespace poku

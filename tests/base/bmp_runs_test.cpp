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
    // Pictures of 3 x 2 pixels.
    const struct {
        const char* what;
        bool rle4;
        Bytes stream;
        bool covers;
    } cases[] = {
        {"runs, end of line, end of bitmap", false, {3, 7, 0, 0, 3, 7, 0, 1}, true},
        {"no end of bitmap after the last row", false, {3, 7, 0, 0, 3, 7}, true},
        {"a run past the row's end is cut there", false, {9, 7, 0, 0, 9, 7}, true},
        {"absolute runs, padded", false, {0, 3, 1, 2, 3, 0, 0, 0, 0, 3, 1, 2, 3, 0}, true},
        {"absolute run of 4-bit pixels", true, {0, 3, 0x12, 0x30, 0, 0, 3, 0x11}, true},
        {"bytes after the last pixel are not read", false, {3, 7, 0, 0, 3, 7, 0, 2, 5, 5}, true},
        {"end of line before the row is full", false, {2, 7, 0, 0, 3, 7, 0, 0}, false},
        {"end of bitmap in the first row", false, {3, 7, 0, 1}, false},
        {"end of bitmap before the last row is full", false, {3, 7, 0, 0, 2, 7, 0, 1}, false},
        {"a delta", false, {3, 7, 0, 2, 0, 1, 3, 7}, false},
        {"ends inside a code", false, {3, 7, 0, 0, 3}, false},
        {"ends inside an absolute run", false, {3, 7, 0, 0, 0, 3, 1, 2}, false},
        {"absolute run past the row's end", false, {0, 4, 1, 2, 0, 1, 0, 0, 3, 7, 0, 1}, false},
        {"4-bit absolute run past the row's end", true, {0, 5, 0x12, 0x30, 0, 0, 3, 0x11}, false},
        {"empty", false, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bmpRunsCover(c.stream, 3, 2, c.rle4), c.covers) << c.what;
        CountingSource source(c.stream);
        EXPECT_EQ(bmpRunsCover(source, 3, 2, c.rle4), c.covers) << c.what;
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

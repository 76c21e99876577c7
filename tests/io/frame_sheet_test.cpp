// Animated GIFs loaded as a sheet of frames: the composed pixels, the delays, still pictures and
// broken files.
#include "pokuimg/io/frame_sheet.h"
#include "pokuimg/io/picture_file.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

using test::GifFrame;

// Frames refer to these colours by index: 1 is red, 2 green and 3 blue.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// A frame at the origin filled with one palette index. The width and height must be those given to
// composeGif if the frame is to cover the whole picture. The delay is in hundredths of a second,
// as GIF stores it; disposal 0 leaves the treatment of the finished frame unspecified, 1 keeps it
// and 2 clears its area.
GifFrame whole(int w, int h, uint8_t index, int delay, int disposal = 0) {
    return {0, 0, w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), index), delay, disposal};
}

TEST(FrameSheet, FramesSideBySideWithTheirDelays) {
    const test::TempDir dir("poku-frames");
    test::writeFileBytes(dir.file("two.gif"),
                         test::composeGif(4, 3, kPalette, {whole(4, 3, 1, 10), whole(4, 3, 2, 0)}));
    EXPECT_EQ(io::animationFrameCount(dir.file("two.gif")), 2);
    const Result<io::FrameSheet> sheet = io::loadFrameSheet(dir.file("two.gif"));
    ASSERT_TRUE(sheet) << sheet.message;
    EXPECT_EQ(sheet->frames, 2);
    // Two frames of width 4 make a sheet 8 wide, and pixel x of frame f lies in column 4 * f + x.
    // So (3, 2) is the last pixel of the first frame and (4, 0) the first pixel of the second.
    EXPECT_EQ(sheet->sheet.width, 8);
    EXPECT_EQ(sheet->sheet.height, 3);
    EXPECT_EQ(sheet->sheet.at(0, 0), 0xFF0000u);
    EXPECT_EQ(sheet->sheet.at(3, 2), 0xFF0000u);
    EXPECT_EQ(sheet->sheet.at(4, 0), 0x00FF00u);
    // The delays come back as stored: a zero is not replaced by a default.
    EXPECT_EQ(sheet->delays, (std::vector<int>{10, 0}));
}

TEST(FrameSheet, LaterFramesAreComposedOverEarlierOnes) {
    // The second frame paints only the middle pixel of a 3 x 3 picture; with "keep" disposal of
    // the first frame the rest stays red.
    const test::TempDir dir("poku-frames");
    // Position (1, 1), size 1 x 1, a single blue pixel, delay 20, disposal 0.
    GifFrame middle{1, 1, 1, 1, {3}, 20, 0};
    test::writeFileBytes(dir.file("keep.gif"),
                         test::composeGif(3, 3, kPalette, {whole(3, 3, 1, 20, 1), middle}));
    const Result<io::FrameSheet> sheet = io::loadFrameSheet(dir.file("keep.gif"));
    ASSERT_TRUE(sheet) << sheet.message;
    // The second frame starts at column 3, so its middle pixel is at (4, 1), and the corners
    // checked next can only have come from the first frame.
    EXPECT_EQ(sheet->sheet.at(3 + 1, 1), 0x0000FFu);
    EXPECT_EQ(sheet->sheet.at(3 + 0, 0), 0xFF0000u);
    EXPECT_EQ(sheet->sheet.at(3 + 2, 2), 0xFF0000u);
}

TEST(FrameSheet, TransparentPixelsOfEachFrameStayTransparent) {
    // Frame 1 draws index 0 as transparent in its left column; frame 2 is opaque.
    const test::TempDir dir("poku-frames");
    GifFrame clear = whole(2, 2, 1, 10);
    clear.indices = {0, 1, 0, 1};
    clear.transparent = 0;
    // Clears the first frame's area before the second is drawn.
    clear.disposal = 2;
    test::writeFileBytes(dir.file("clear.gif"),
                         test::composeGif(2, 2, kPalette, {clear, whole(2, 2, 2, 10)}));
    const Result<io::FrameSheet> sheet = io::loadFrameSheet(dir.file("clear.gif"));
    ASSERT_TRUE(sheet) << sheet.message;
    ASSERT_TRUE(sheet->sheet.hasTransparency());
    // The flags run row by row across the whole sheet, which is 4 wide. Each row reads 1, 0 for
    // the first frame and 0, 0 for the second, so only columns 0 of the first frame are set.
    EXPECT_EQ(sheet->sheet.transparent, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(sheet->sheet.at(1, 0), 0xFF0000u);
}

TEST(FrameSheet, StillPicturesAndBrokenFiles) {
    const test::TempDir dir("poku-frames");
    // A format without animation still counts as one frame, as does the GIF with a single frame
    // below.
    ASSERT_TRUE(io::savePictureFile(dir.file("still.png"), Picture(2, 2, 0xFF0000)));
    EXPECT_EQ(io::animationFrameCount(dir.file("still.png")), 1);
    test::writeFileBytes(dir.file("one.gif"),
                         test::composeGif(2, 2, kPalette, {whole(2, 2, 1, 5)}));
    EXPECT_EQ(io::animationFrameCount(dir.file("one.gif")), 1);

    std::vector<uint8_t> cut =
        test::composeGif(4, 4, kPalette, {whole(4, 4, 1, 5), whole(4, 4, 2, 5)});
    cut.resize(cut.size() - 20); // the second frame's data is cut short
    test::writeFileBytes(dir.file("cut.gif"), cut);
    // The load fails as a whole: the first frame is not handed back as a shorter sheet.
    EXPECT_FALSE(io::loadFrameSheet(dir.file("cut.gif")));
    EXPECT_EQ(io::loadFrameSheet(dir.file("missing.gif")).message,
              "File not found or invalid format!");
}

} // namespace
} // namespace poku

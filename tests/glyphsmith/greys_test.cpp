// The four greys' colour values and the mapping of picture colours onto them.
#include "glyphsmith/model/greys.h"
#include "glyphsmith/model/picture_map.h"

#include <gtest/gtest.h>

namespace glyphsmith {
namespace {

// Takes the three functions through the same four pairs: greyColour gives the pixel colour,
// greyWithColour accepts exactly that colour, and greyForColour, which maps any colour, has to
// agree with both.
TEST(GreysTest, ColourValuesAreExactAndMapToThemselves) {
    const struct {
        Grey grey;
        Rgb colour;
    } cases[] = {{Grey::Black, {0, 0, 0}},
                 {Grey::DarkGrey, {68, 68, 68}},
                 {Grey::LightGrey, {204, 204, 204}},
                 {Grey::White, {248, 248, 248}}};
    for (const auto& c : cases) {
        EXPECT_EQ(greyColour(c.grey), c.colour);
        EXPECT_EQ(greyWithColour(c.colour), c.grey);
        EXPECT_EQ(greyForColour(c.colour), c.grey);
    }
    // The swatch colour of Dark Grey and pure white are no pixel colours.
    EXPECT_FALSE(greyWithColour({68, 68, 4}));
    // The exact lookup knows White as 248 and yields nothing for 255, although greyForColour maps
    // 255 to White.
    EXPECT_FALSE(greyWithColour({255, 255, 255}));
}

// d is the mean of the three channels, rounded to the nearest: 409 / 3 gives 136 and 410 / 3 gives
// 137. The cases fix the limits at 0 for Black, 1 to 136 for Dark Grey, 137 to 242 for Light Grey
// and 243 upwards for White; hue plays no part.
TEST(GreysTest, MappingLimitsOnTheChannelSum) {
    const struct {
        Rgb colour;
        Grey expected;
    } cases[] = {
        {{0, 0, 0}, Grey::Black},           {{1, 0, 0}, Grey::Black},      // sum 1, d 0
        {{1, 1, 0}, Grey::DarkGrey},        {{200, 0, 0}, Grey::DarkGrey}, // d 1, d 67
        {{136, 136, 137}, Grey::DarkGrey},                                 // sum 409, d 136
        {{136, 137, 137}, Grey::LightGrey},                                // sum 410, d 137
        {{255, 255, 0}, Grey::LightGrey},                                  // d 170
        {{242, 242, 243}, Grey::LightGrey},                                // sum 727, d 242
        {{242, 243, 243}, Grey::White},                                    // sum 728, d 243
        {{250, 250, 230}, Grey::White},     {{255, 255, 255}, Grey::White},
    };
    // The channels are printed as int, since a byte-sized value would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(greyForColour(c.colour), c.expected)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

// An index is checked on both sides of 0 to 3, and an empty result, not a clamped grey, reports
// one outside.
TEST(GreysTest, IndicesOutsideTheFourAreNoGrey) {
    EXPECT_EQ(greyFromIndex(0), Grey::Black);
    EXPECT_EQ(greyFromIndex(3), Grey::White);
    EXPECT_FALSE(greyFromIndex(-1));
    EXPECT_FALSE(greyFromIndex(4));
}

// The colours passed in have three equal channels, so no test here depends on the channel order of
// the packed value.
poku::Picture solidPicture(int width, int height, uint32_t colour) {
    return poku::Picture(width, height, colour);
}

TEST(PictureMapTest, LargerPictureUsesOnlyItsTopLeftCorner) {
    poku::Picture picture = solidPicture(64, 64, 0x000000);
    // Pixels lie row by row, so (x, y) is at y * 64 + x. Stepping by the bitmap's 8 instead of the
    // picture's 64 would miss this pixel and read a black one for (7, 7).
    picture.pixels[7 * 64 + 7] = 0xCCCCCC; // last pixel of the corner
    picture.pixels[8] = 0xF8F8F8;          // first pixel past the corner, top row
    const Bitmap bitmap = mapPicture(picture, 8);
    ASSERT_EQ(bitmap.size(), 8);
    EXPECT_EQ(bitmap.at(7, 7), Grey::LightGrey);
    EXPECT_EQ(bitmap.at(0, 0), Grey::Black);
    EXPECT_EQ(bitmap.at(7, 0), Grey::Black);
}

TEST(PictureMapTest, UncoveredPixelsAreWhite) {
    // The picture covers x 0 to 2 and y 0 to 1; the checks take its last pixel and the neighbours
    // just outside to the right and below.
    const Bitmap bitmap = mapPicture(solidPicture(3, 2, 0x444444), 16);
    ASSERT_EQ(bitmap.size(), 16);
    EXPECT_EQ(bitmap.at(2, 1), Grey::DarkGrey);
    EXPECT_EQ(bitmap.at(3, 1), Grey::White);
    EXPECT_EQ(bitmap.at(2, 2), Grey::White);
}

TEST(PictureMapTest, InconsistentPictureGivesABlankBitmap) {
    poku::Picture picture = solidPicture(4, 4, 0);
    // 15 pixels remain for a stated 4 x 4. Indexing by width and height would run past the end, so
    // the counts must be compared before any pixel is read.
    picture.pixels.pop_back();
    EXPECT_EQ(mapPicture(picture, 8), Bitmap(8));
    poku::Picture negative;
    // One negative side is enough for a blank result, which still has the size that was asked for.
    negative.width = -3;
    negative.height = 5;
    EXPECT_EQ(mapPicture(negative, 8), Bitmap(8));
}

} // namespace
} // namespace glyphsmith

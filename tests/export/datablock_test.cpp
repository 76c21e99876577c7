// Header values and the data block of an export build.
#include "pokuimg/export/driver.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

// Bundles what the header function needs, so a test states its settings once and then varies only
// the link flags, RLE and block size. `g` is a result computed from `s` and `modes`: after
// changing either, it has to be computed again, or header() would mix new settings with old sizes.
struct Build {
    ConversionSettings s;
    EmulationModes modes;
    Geometry g;
    ImageHeader header(bool font, bool anim, bool rle, int32_t size) const {
        return exportHeader(s, modes, g, font, anim, rle, size);
    }
};

// Fills in the settings first and computes the geometry last, since it depends on them. The
// emulation modes keep their defaults.
Build geometry(ColorMode mode, int scheme, bool background, int w, int h, int cols = 1,
               int rows = 1, SpriteCount sprites = SpriteCount::One,
               BufferLayout layout = BufferLayout::Rows) {
    Build b;
    b.s.colorMode = mode;
    b.s.scheme = static_cast<uint8_t>(scheme);
    b.s.background = background;
    b.s.sprites = sprites;
    b.s.layout = layout;
    b.g = computeGeometry(b.s, b.modes, w, h, {cols, rows});
    return b;
}

constexpr ColorMode kEmulated = ColorMode::Emulated;

TEST(ExportHeader, ImgmodeOfTheWorkedModes) {
    struct Case {
        const char* mode;
        ColorMode colorMode;
        int scheme;
        bool background;
        uint8_t imageMode;
    };
    // The background turns RGB CFX from 0xF3 into 0xF2 but leaves BW 1/1 at 0x08, so the mode byte
    // alone does not tell whether there is a background.
    const Case cases[] = {
        {"7 Colors 3/3, BK", kEmulated, 4, true, 0x32},
        {"BW 1/1, BK", kEmulated, 0, true, 0x08},
        {"RGB CFX", ColorMode::RgbCfx, 4, false, 0xF3},
        {"RGB CFX, BK", ColorMode::RgbCfx, 4, true, 0xF2},
        {"Grey CFX", ColorMode::GreyCfx, 4, false, 0x03},
        {"BW 1/1", kEmulated, 0, false, 0x08},
        {"13 Colors 6/4", kEmulated, 8, false, 0x63},
        {"Grey 1/2, BK", kEmulated, 1, true, 0x11},
    };
    for (const auto& c : cases) {
        const Build b = geometry(c.colorMode, c.scheme, c.background, 8, 8);
        EXPECT_EQ(b.header(false, false, false, 0).imageMode, c.imageMode) << c.mode;
    }
}

TEST(ExportHeader, FieldsAndFlags) {
    // 100 x 40, "Create 8/8", "Columns": width 107, lineSize 14, layerSize 560, tileSize 2240.
    const Build s =
        geometry(kEmulated, 4, true, 100, 40, 1, 1, SpriteCount::Eight, BufferLayout::Columns);
    // The sizes follow from the width of 107: 14 bytes a line, 14 * 40 = 560 a layer, four layers
    // 2240. 17920 is eight times that. The flag parts add up to 0x1B.
    const ImageHeader h = s.header(false, false, false, 17920);
    EXPECT_EQ(h,
              (ImageHeader{0x32, 0x03 | 0x08 | 0x10, 107, 40, 1, 14, 560, 2240, 2240, 17920, 26}));

    struct Case {
        bool font, anim, rle;
        uint8_t extra;
    };
    // Each option owns one bit on top of 0x1B. All three together give 0xFB, so they neither
    // disturb each other nor the lower bits.
    const Case cases[] = {{true, false, false, 0x20},
                          {false, true, false, 0x40},
                          {false, false, true, 0x80},
                          {true, true, true, 0xE0}};
    for (const auto& c : cases)
        EXPECT_EQ(s.header(c.font, c.anim, c.rle, 1).flags, 0x1B | c.extra);

    // Values wider than their fields keep their low bits.
    const Build wide = geometry(kEmulated, 0, false, 300, 8, 1, 1);
    // A width of 300 is stored as 44 and a block of 70000 bytes as 4464. A reader of the header
    // can't see that anything was cut.
    const ImageHeader w = wide.header(false, false, false, 70000);
    EXPECT_EQ(w.width, 300 & 0xFF);
    EXPECT_EQ(w.imageSize, 70000 & 0xFFFF);
    EXPECT_EQ(w.flags, 0x00);
}

TEST(ExportDataBlock, FontAndAnimationBlocksFollowTheImage) {
    ConverterState state;
    const Bytes image = {9, 8, 7};
    state.font = {3, 0x41, {3, 0, 5}};
    state.anim = {6, {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}};
    struct Case {
        // The counts are passed apart from the stored data. A 0 leaves a block out even though the
        // state holds one, which is how an unlinked font or animation stays out of the file.
        int32_t font;
        uint16_t anim;
        Bytes block;
    };
    // The font block is a one-byte count, the 0x41 and the data; the animation block is a 16-bit
    // count, low byte first, and its data. With both, the font comes first. Image plus both blocks
    // is 3 + 5 + 8 = 16 bytes.
    const Case cases[] = {
        {0, 0, {9, 8, 7}},
        {3, 0, {9, 8, 7, 0x03, 0x41, 0x03, 0x00, 0x05}},
        {0, 6, {9, 8, 7, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {3,
         6,
         {9, 8, 7, 0x03, 0x41, 0x03, 0x00, 0x05, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportDataBlock(image, state.font, state.anim, c.font, c.anim), c.block);

    // Counts larger than the bytes held read the missing bytes as 0.
    state.anim = {4, {1}};
    // The count of 4 is written as it is and the one byte held is padded with three zeros, so the
    // block's length always agrees with its count.
    EXPECT_EQ(exportDataBlock(image, state.font, state.anim, 0, 4),
              (Bytes{9, 8, 7, 4, 0, 1, 0, 0, 0}));
}

} // namespace
} // namespace poku

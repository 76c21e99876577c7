// Header values and the data block of an export build.
#include "pokuimg/export/driver.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

ConversionSettings geometry(int colormode, int seqindex, bool background, int w, int h,
                            int cols = 1, int rows = 1, GeometryControls controls = {}) {
    ConversionSettings s;
    s.colormode = colormode;
    s.seqindex = static_cast<uint8_t>(seqindex);
    s.background = background ? 1 : 0;
    calcsize(s, EmulationModes(), w, h, cols, rows, controls);
    return s;
}

TEST(ExportHeader, ImgmodeOfTheWorkedModes) {
    struct Case {
        const char* mode;
        int colormode, seqindex;
        bool background;
        uint8_t imgmode;
    };
    const Case cases[] = {
        {"7 Colors 3/3, BK", 7, 4, true, 0x32}, {"BW 1/1, BK", 2, 0, true, 0x08},
        {"RGB CFX", -1, 4, false, 0xF3},        {"RGB CFX, BK", -1, 4, true, 0xF2},
        {"Grey CFX", 1, 4, false, 0x03},        {"BW 1/1", 2, 0, false, 0x08},
        {"13 Colors 6/4", 13, 8, false, 0x63},  {"Grey 1/2, BK", 3, 1, true, 0x11},
    };
    for (const auto& c : cases) {
        const ConversionSettings s = geometry(c.colormode, c.seqindex, c.background, 8, 8);
        EXPECT_EQ(exportheader(s, false, false, false, 0).imgmode, c.imgmode) << c.mode;
    }
}

TEST(ExportHeader, FieldsAndFlags) {
    // 100 x 40, "Create 8/8", "Columns": width 107, linesize 14, layersize 560, tilesize 2240.
    GeometryControls controls;
    controls.spriteIndex = 3;
    controls.layoutIndex = 1;
    const ConversionSettings s = geometry(7, 4, true, 100, 40, 1, 1, controls);
    const timg h = exportheader(s, false, false, false, 17920);
    EXPECT_EQ(h, (timg{0x32, 0x03 | 0x08 | 0x10, 107, 40, 1, 14, 560, 2240, 2240, 17920, 26}));

    struct Case {
        bool font, anim, rle;
        uint8_t extra;
    };
    const Case cases[] = {{true, false, false, 0x20},
                          {false, true, false, 0x40},
                          {false, false, true, 0x80},
                          {true, true, true, 0xE0}};
    for (const auto& c : cases)
        EXPECT_EQ(exportheader(s, c.font, c.anim, c.rle, 1).flags, 0x1B | c.extra);

    // Values wider than their fields keep their low bits.
    const ConversionSettings wide = geometry(2, 0, false, 300, 8, 1, 1);
    const timg w = exportheader(wide, false, false, false, 70000);
    EXPECT_EQ(w.width, 300 & 0xFF);
    EXPECT_EQ(w.imagesize, 70000 & 0xFFFF);
    EXPECT_EQ(w.flags, 0x00);
}

TEST(ExportDataBlock, FontAndAnimationBlocksFollowTheImage) {
    ConverterState state;
    state.settings.imagebuff = {9, 8, 7};
    state.font = {3, 0x41, {3, 0, 5}};
    state.anim = {6, {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}};
    struct Case {
        int32_t font;
        uint16_t anim;
        Bytes block;
    };
    const Case cases[] = {
        {0, 0, {9, 8, 7}},
        {3, 0, {9, 8, 7, 0x03, 0x41, 0x03, 0x00, 0x05}},
        {0, 6, {9, 8, 7, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {3,
         6,
         {9, 8, 7, 0x03, 0x41, 0x03, 0x00, 0x05, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportdatablock(state.settings, state, c.font, c.anim), c.block);

    // Counts larger than the bytes held read the missing bytes as 0.
    state.anim = {4, {1}};
    EXPECT_EQ(exportdatablock(state.settings, state, 0, 4), (Bytes{9, 8, 7, 4, 0, 1, 0, 0, 0}));
}

} // namespace
} // namespace poku

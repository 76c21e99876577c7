// Geometry (calcsize), the quick-info report and the colour-mode and dithering list logic.
#include "pokuimg/core/settings.h"

#include <gtest/gtest.h>

#include <utility>

namespace poku {
namespace {

struct Geometry {
    int width, height, linesize, layersize, layers, tilesize, tiles, spritsize, sprites, imagesize;
    bool operator==(const Geometry&) const = default;
};

Geometry geometryOf(const ConversionSettings& s) {
    return {s.width,    s.height, s.linesize,  s.layersize, s.layers,
            s.tilesize, s.tiles,  s.spritsize, s.sprites,   s.imagesize};
}

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
    return os << g.width << ',' << g.height << ',' << g.linesize << ',' << g.layersize << ','
              << g.layers << ',' << g.tilesize << ',' << g.tiles << ',' << g.spritsize << ','
              << g.sprites << ',' << g.imagesize;
}

TEST(Calcsize, Geometry) {
    EmulationModes modes;
    struct Case {
        int w, h, cols, rows, sprite, colorIndex;
        bool bk;
        Geometry expected;
    } cases[] = {
        // 100 x 40, one tile, "7 Colors 3/3" with "Create BK"
        {100, 40, 1, 1, 0, 7, true, {100, 40, 13, 520, 4, 2080, 1, 2080, 1, 2080}},
        {100, 40, 1, 1, 3, 7, true, {107, 40, 14, 560, 4, 2240, 1, 2240, 8, 17920}},
        // 16 x 16 tile with "Create 2/8": 20 pixels need 3 bytes
        {16, 16, 1, 1, 1, 7, true, {20, 16, 3, 48, 4, 192, 1, 192, 2, 384}},
        // 16 x 1 in 2 x 1 tiles, "Grey 1/2" with "Create BK" and "Create 2/8"
        {16, 1, 2, 1, 1, 4, true, {12, 1, 2, 2, 3, 6, 2, 12, 2, 24}},
        // "Create BK" off: the mode's own layer count; CFX and RGB modes: always 4
        {8, 8, 1, 1, 0, 7, false, {8, 8, 1, 8, 3, 24, 1, 24, 1, 24}},
        {8, 8, 1, 1, 0, 0, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 1, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 2, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 0, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 1, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 2, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        // every scheme's own layer count, plus one with "Create BK"
        {8, 8, 1, 1, 0, 3, true, {8, 8, 1, 8, 2, 16, 1, 16, 1, 16}},
        {8, 8, 1, 1, 0, 5, false, {8, 8, 1, 8, 2, 16, 1, 16, 1, 16}},
        {8, 8, 1, 1, 0, 11, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, 0, 11, true, {8, 8, 1, 8, 5, 40, 1, 40, 1, 40}},
        // "Create 4/8" adds 6 columns; a 3 x 2 grid gives 6 tiles
        {30, 8, 3, 2, 2, 4, false, {16, 4, 2, 8, 2, 16, 6, 96, 4, 384}},
        // sprite index -1 counts as 0
        {8, 8, 1, 1, -1, 3, false, {8, 8, 1, 8, 1, 8, 1, 8, 1, 8}},
    };
    for (const auto& c : cases) {
        ConversionSettings s;
        s.background = c.bk;
        ComboBox1Change(s, modes, c.colorIndex);
        calcsize(s, modes, c.w, c.h, c.cols, c.rows, {c.sprite, 0, false});
        EXPECT_EQ(geometryOf(s), c.expected) << c.w << 'x' << c.h << " sprite " << c.sprite;
        EXPECT_EQ(s.sprites, 1 << s.spritemode);
        EXPECT_GE(s.linesize * 8, s.width);
    }
}

TEST(Calcsize, LayoutAndStabilisationComeFromTheControls) {
    EmulationModes modes;
    ConversionSettings s;
    calcsize(s, modes, 8, 8, 1, 1, {0, 1, true});
    EXPECT_EQ(s.rowlayout, 0);
    EXPECT_EQ(s.stabilize, 1);
    calcsize(s, modes, 8, 8, 1, 1, {0, -1, false}); // unmatched text counts as "Rows"
    EXPECT_EQ(s.rowlayout, 1);
    EXPECT_EQ(s.stabilize, 0);
}

TEST(Calcsize, SizesBeyondThirtyTwoBitsSaturate) {
    EmulationModes modes;
    ConversionSettings s;
    ComboBox1Change(s, modes, 11); // 13 colours, 4 layers + BK
    calcsize(s, modes, 65532, 65532, 1, 1, {3, 0, false});
    EXPECT_EQ(s.imagesize, INT32_MAX);
}

TEST(QuickInfo, ValuesSuffixesAndRedLimits) {
    EmulationModes modes;
    ConversionSettings s;
    QuickInfo info = calcsize(s, modes, 16, 256, 1, 256, {0, 0, false});
    EXPECT_EQ(info[0].caption, "Linesize");
    EXPECT_EQ(info[0].text, "2B");
    EXPECT_EQ(info[3].caption, "Tiles");
    EXPECT_EQ(info[3].text, "256");
    EXPECT_TRUE(info[3].red);
    EXPECT_FALSE(info[5].red);
    info = calcsize(s, modes, 16, 255, 1, 255, {0, 0, false});
    EXPECT_EQ(info[3].text, "255");
    EXPECT_FALSE(info[3].red);
    info = calcsize(s, modes, 4096, 64, 1, 1, {0, 0, false}); // 512 x 64 x 4 = 131072
    EXPECT_EQ(info[5].text, "131072B");
    EXPECT_TRUE(info[5].red);

    ComboBox1Change(s, modes, 0); // "RGB": every value "-" in black
    for (const auto& row : calcsize(s, modes, 16, 256, 1, 256, {0, 0, false})) {
        EXPECT_EQ(row.text, "-");
        EXPECT_FALSE(row.red);
    }
}

TEST(QuickInfo, EveryRowCaptionAndText) {
    EmulationModes modes;
    ConversionSettings s; // "7 Colors 3/3" with "Create BK"
    const QuickInfo info = calcsize(s, modes, 100, 40, 1, 1, {3, 0, false});
    const std::pair<const char*, const char*> expected[6] = {
        {"Linesize", "14B"}, {"Layer size", "560B"}, {"Tile Size", "2240B"},
        {"Tiles", "1"},      {"Sprites", "8"},       {"Image size", "17920B"},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(info[i].caption, expected[i].first);
        EXPECT_EQ(info[i].text, expected[i].second) << expected[i].first;
        EXPECT_FALSE(info[i].red) << expected[i].first;
    }
    // Above 65535 bytes the byte sizes turn red; exactly 65535 stays black.
    ComboBox1Change(s, modes, 5); // "4 Colors 3/2 ": two layers + BK
    const QuickInfo atLimit = calcsize(s, modes, 8, 21845, 1, 1, {0, 0, false}); // 3 x 21845 B
    EXPECT_EQ(atLimit[2].text, "65535B");
    EXPECT_FALSE(atLimit[2].red);
    const QuickInfo past = calcsize(s, modes, 8, 21846, 1, 1, {0, 0, false});
    EXPECT_EQ(past[2].text, "65538B");
    EXPECT_TRUE(past[2].red);
    EXPECT_TRUE(past[5].red);
    EXPECT_FALSE(past[1].red);
}

TEST(ColourModeList, ItemsSelectModeAndScheme) {
    EmulationModes modes;
    const auto& items = colorModeItems();
    ASSERT_EQ(items.size(), 13u);
    struct Case {
        const char* text;
        int colormode, seqindex;
        ColorModeEffect effect;
    } cases[] = {
        {"RGB", 0, 4, ColorModeEffect::Recompute},
        {"RGB CFX", -1, 4, ColorModeEffect::PaletteVirtual},
        {"Grey CFX", 1, 4, ColorModeEffect::PaletteReal},
        {"BW 1/1", 2, 0, ColorModeEffect::Recompute},
        {"Grey 1/2", 3, 1, ColorModeEffect::Recompute},
        {"4 Colors 3/2 ", 4, 2, ColorModeEffect::Recompute},
        {"5 Colors 2/3", 5, 3, ColorModeEffect::Recompute},
        {"7 Colors 3/3", 7, 4, ColorModeEffect::Recompute},
        {"8 Colors 7/3", 8, 5, ColorModeEffect::Recompute},
        {"9 Colors 4/4", 9, 6, ColorModeEffect::Recompute},
        {"11 Colors 5/4", 11, 7, ColorModeEffect::Recompute},
        {"13 Colors 6/4", 13, 8, ColorModeEffect::Recompute},
        {"User sequence", 7, 9, ColorModeEffect::Recompute},
    };
    for (const auto& c : cases) {
        ConversionSettings s;
        EXPECT_EQ(ComboBox1Change(s, modes, itemindex(items, c.text)), c.effect) << c.text;
        EXPECT_EQ(s.colormode, c.colormode) << c.text;
        EXPECT_EQ(s.seqindex, c.seqindex) << c.text;
    }
}

TEST(ColourModeList, UnmatchedTextChangesNothing) {
    EmulationModes modes;
    ConversionSettings s;
    ComboBox1Change(s, modes, itemindex(colorModeItems(), "BW 1/1"));
    for (const char* text : {"4 Colors 3/2", "bw 1/1", "", "RGB "}) {
        EXPECT_EQ(itemindex(colorModeItems(), text), -1) << text;
        EXPECT_EQ(ComboBox1Change(s, modes, -1), ColorModeEffect::Nothing);
        EXPECT_EQ(s.colormode, 2);
        EXPECT_EQ(s.seqindex, 0);
    }
    EXPECT_EQ(itemindex({}, "RGB"), -1);
}

TEST(ColourModeList, UserSequenceTakesItsOwnColourCount) {
    EmulationModes modes;
    modes.usersequence = EmulationModes::builtin(8);
    ConversionSettings s;
    ComboBox1Change(s, modes, 12);
    EXPECT_EQ(s.colormode, 13);
    EXPECT_EQ(s.seqindex, 9);
}

TEST(DitheringList, LevelAndMask) {
    const int masks[] = {0, 1, 3, 7, 15};
    for (int i = 0; i < 5; ++i) {
        ConversionSettings s;
        EXPECT_TRUE(ComboBox2Change(s, itemindex(ditheringItems(), ditheringItems()[i])));
        EXPECT_EQ(s.ditherlevel, i);
        EXPECT_EQ(s.dithermask, masks[i]);
    }
    ConversionSettings s;
    EXPECT_FALSE(ComboBox2Change(s, itemindex(ditheringItems(), "2 Steps")));
    EXPECT_EQ(s.ditherlevel, 1);
    EXPECT_EQ(s.dithermask, 1);
}

TEST(ConversionSettings, StartValues) {
    ConversionSettings s;
    EXPECT_EQ(s.colormode, 7);
    EXPECT_EQ(s.seqindex, 4);
    EXPECT_EQ(s.background, 1);
    EXPECT_EQ(s.bkcolor, 0x0009EC28u);
    EXPECT_EQ(s.ditherlevel, 1);
    EXPECT_EQ(s.dithermask, 1);
    EXPECT_EQ(s.brightness, 0);
    EXPECT_EQ(s.contrast, 0);
    EXPECT_EQ(s.contrastmid, 256);
    EXPECT_EQ(s.redoffset, 0);
    EXPECT_EQ(s.greenoffset, 0);
    EXPECT_EQ(s.blueoffset, 0);
    EXPECT_EQ(s.gammagen, 0);
    EXPECT_EQ(s.gammaview, 0);
    EXPECT_EQ(s.mlcorder, 0);
    EXPECT_EQ(s.buildimage, 0);
    EXPECT_EQ(s.cfxpal, (std::array<uint32_t, 4>{0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF}));
    EXPECT_TRUE(s.imagebuff.empty());
    for (int32_t g : {s.width, s.height, s.sprites, s.linesize, s.layersize, s.layers, s.tilesize,
                      s.tiles, s.spritsize, s.imagesize})
        EXPECT_EQ(g, 0);
    EXPECT_EQ(s.spritemode, 0);
}

} // namespace
} // namespace poku

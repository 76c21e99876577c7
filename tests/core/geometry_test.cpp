// Geometry computation, its refusal of sizes past 32 bits, and the quick-info report.
#include "pokuimg/core/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace poku {
namespace {

struct Sizes {
    int64_t width, height, linesize, layersize, layers, tilesize, tiles, spritsize, sprites,
        imagesize;
    bool operator==(const Sizes&) const = default;
};

Sizes sizesOf(const Geometry& g) {
    return {g.width,    g.height, g.lineSize,   g.layerSize, g.layers,
            g.tileSize, g.tiles,  g.spriteSize, g.sprites,   g.imageSize};
}

std::ostream& operator<<(std::ostream& os, const Sizes& g) {
    return os << g.width << ',' << g.height << ',' << g.linesize << ',' << g.layersize << ','
              << g.layers << ',' << g.tilesize << ',' << g.tiles << ',' << g.spritsize << ','
              << g.sprites << ',' << g.imagesize;
}

// Settings with colour-mode list item `colorIndex` chosen.
ConversionSettings withColorItem(int colorIndex) {
    ConversionSettings s;
    applyColorModeItem(s, *colorModeItemAt(colorIndex));
    return s;
}

TEST(ComputeGeometry, Sizes) {
    EmulationModes modes;
    struct Case {
        int w, h, cols, rows;
        std::optional<SpriteCount> sprites;
        int colorIndex;
        bool bk;
        Sizes expected;
    } cases[] = {
        // 100 x 40, one tile, "7 Colors 3/3" with "Create BK"
        {100, 40, 1, 1, SpriteCount::One, 7, true, {100, 40, 13, 520, 4, 2080, 1, 2080, 1, 2080}},
        {100,
         40,
         1,
         1,
         SpriteCount::Eight,
         7,
         true,
         {107, 40, 14, 560, 4, 2240, 1, 2240, 8, 17920}},
        // 16 x 16 tile with "Create 2/8": 20 pixels need 3 bytes
        {16, 16, 1, 1, SpriteCount::Two, 7, true, {20, 16, 3, 48, 4, 192, 1, 192, 2, 384}},
        // 16 x 1 in 2 x 1 tiles, "Grey 1/2" with "Create BK" and "Create 2/8"
        {16, 1, 2, 1, SpriteCount::Two, 4, true, {12, 1, 2, 2, 3, 6, 2, 12, 2, 24}},
        // "Create BK" off: the mode's own layer count; CFX and RGB modes: always 4
        {8, 8, 1, 1, SpriteCount::One, 7, false, {8, 8, 1, 8, 3, 24, 1, 24, 1, 24}},
        {8, 8, 1, 1, SpriteCount::One, 0, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 1, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 2, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 0, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 1, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 2, true, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        // every scheme's own layer count, plus one with "Create BK"
        {8, 8, 1, 1, SpriteCount::One, 3, true, {8, 8, 1, 8, 2, 16, 1, 16, 1, 16}},
        {8, 8, 1, 1, SpriteCount::One, 5, false, {8, 8, 1, 8, 2, 16, 1, 16, 1, 16}},
        {8, 8, 1, 1, SpriteCount::One, 11, false, {8, 8, 1, 8, 4, 32, 1, 32, 1, 32}},
        {8, 8, 1, 1, SpriteCount::One, 11, true, {8, 8, 1, 8, 5, 40, 1, 40, 1, 40}},
        // "Create 4/8" adds 6 columns; a 3 x 2 grid gives 6 tiles
        {30, 8, 3, 2, SpriteCount::Four, 4, false, {16, 4, 2, 8, 2, 16, 6, 96, 4, 384}},
        // a sprite list naming no item counts as "Create 1/8"
        {8, 8, 1, 1, std::nullopt, 3, false, {8, 8, 1, 8, 1, 8, 1, 8, 1, 8}},
    };
    for (const auto& c : cases) {
        ConversionSettings s = withColorItem(c.colorIndex);
        s.background = c.bk;
        s.sprites = c.sprites;
        const Geometry g = computeGeometry(s, modes, c.w, c.h, {c.cols, c.rows});
        EXPECT_EQ(sizesOf(g), c.expected) << c.w << 'x' << c.h;
        EXPECT_EQ(g.sprites, 1 << g.spriteMode);
        EXPECT_GE(g.lineSize * 8, g.width);
        EXPECT_TRUE(g.buildable());
    }
}

TEST(ComputeGeometry, LayoutComesFromTheList) {
    EmulationModes modes;
    ConversionSettings s;
    s.layout = BufferLayout::Columns;
    EXPECT_FALSE(computeGeometry(s, modes, 8, 8, {1, 1}).rowLayout);
    s.layout = std::nullopt; // typed text naming no item counts as "Rows"
    EXPECT_TRUE(computeGeometry(s, modes, 8, 8, {1, 1}).rowLayout);
}

TEST(ComputeGeometry, SizesBeyondThirtyTwoBitsAreRefusedButReported) {
    EmulationModes modes;
    ConversionSettings s = withColorItem(11); // 13 colours, 4 layers + BK
    s.sprites = SpriteCount::Eight;
    const Geometry g = computeGeometry(s, modes, 65532, 65532, {1, 1});
    EXPECT_FALSE(g.buildable());
    EXPECT_EQ(g.status.message, "Image too large!");
    EXPECT_GT(g.imageSize, int64_t{INT32_MAX}); // exact, not held
    const QuickInfo info = quickInfo(g, s.colorMode);
    EXPECT_EQ(info[5].text, "2147483647B");
    EXPECT_TRUE(info[5].red);
    EXPECT_EQ(info[0].text, "8193B");
}

TEST(QuickInfo, ValuesSuffixesAndRedLimits) {
    EmulationModes modes;
    ConversionSettings s;
    const auto info = [&](int w, int h, int cols, int rows) {
        return quickInfo(computeGeometry(s, modes, w, h, {cols, rows}), s.colorMode);
    };
    QuickInfo shown = info(16, 256, 1, 256);
    EXPECT_EQ(shown[0].caption, "Linesize");
    EXPECT_EQ(shown[0].text, "2B");
    EXPECT_EQ(shown[3].caption, "Tiles");
    EXPECT_EQ(shown[3].text, "256");
    EXPECT_TRUE(shown[3].red);
    EXPECT_FALSE(shown[5].red);
    shown = info(16, 255, 1, 255);
    EXPECT_EQ(shown[3].text, "255");
    EXPECT_FALSE(shown[3].red);
    shown = info(4096, 64, 1, 1); // 512 x 64 x 4 = 131072
    EXPECT_EQ(shown[5].text, "131072B");
    EXPECT_TRUE(shown[5].red);

    s = withColorItem(0); // "RGB": every value "-" in black
    for (const auto& row : info(16, 256, 1, 256)) {
        EXPECT_EQ(row.text, "-");
        EXPECT_FALSE(row.red);
    }
}

TEST(QuickInfo, EveryRowCaptionAndText) {
    EmulationModes modes;
    ConversionSettings s; // "7 Colors 3/3" with "Create BK"
    s.sprites = SpriteCount::Eight;
    const QuickInfo info = quickInfo(computeGeometry(s, modes, 100, 40, {1, 1}), s.colorMode);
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
    s = withColorItem(5); // "4 Colors 3/2 ": two layers + BK
    const QuickInfo atLimit =
        quickInfo(computeGeometry(s, modes, 8, 21845, {1, 1}), s.colorMode); // 3 x 21845 B
    EXPECT_EQ(atLimit[2].text, "65535B");
    EXPECT_FALSE(atLimit[2].red);
    const QuickInfo past = quickInfo(computeGeometry(s, modes, 8, 21846, {1, 1}), s.colorMode);
    EXPECT_EQ(past[2].text, "65538B");
    EXPECT_TRUE(past[2].red);
    EXPECT_TRUE(past[5].red);
    EXPECT_FALSE(past[1].red);
}

} // namespace
} // namespace poku

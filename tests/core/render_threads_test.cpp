// Rendering on several threads, and in place: the preview and DestinationImage must be the same
// bytes as one render on one thread into a separate preview, over a table of settings and grids.
#include "pokuimg/core/render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace poku {
namespace {

// Smooth ramps in the top half, random colours below, and a band of exact background colour,
// so that every kind of pixel (background, each level, each mix) turns up in every band.
Picture testPicture(int w, int h, uint32_t bkScan) {
    Picture p(w, h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (y % 11 == 3)
                c = bkScan;
            else if (y < h / 2)
                c = static_cast<uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8 | (x + y) % 256);
            else
                c = rng() & 0xFFFFFF;
            p.at(x, y) = c;
        }
    return p;
}

struct Case {
    std::string name;
    int colorIndex, ditherIndex, sprite, layout;
    bool stabilize, bk, mlc, build;
    int w, h, cols, rows; // rows of tiles that do not divide the picture leave an edge untouched
};

const std::vector<Case> kCases = {
    {"RGB", 0, 0, 0, 0, false, true, false, false, 203, 157, 1, 1},
    {"RgbCfxBuilt", 1, 4, 0, 0, false, true, false, true, 200, 160, 5, 4},
    {"RgbCfxMixes", 1, 2, 1, 0, false, false, true, true, 203, 157, 3, 7},
    {"GreyCfx", 2, 3, 0, 1, false, true, false, true, 128, 96, 4, 3},
    {"BwPreviewOnly", 3, 0, 0, 0, false, false, false, false, 97, 301, 1, 1},
    {"SevenColours", 7, 1, 0, 0, false, true, false, true, 256, 256, 1, 1},
    {"SevenColoursMlcColumns", 7, 2, 2, 1, false, true, true, true, 203, 157, 4, 6},
    {"ThirteenStabilisedSprites", 11, 4, 3, 0, true, true, false, true, 256, 192, 16, 12},
    {"NineColoursTilesOfOneRow", 9, 3, 1, 0, true, false, false, true, 120, 300, 3, 300},
};

struct Output {
    Status status;
    Picture preview;
    std::vector<uint8_t> image;
};

Output renderCase(const Case& c, int threads, bool inPlace) {
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s;
    s.background = c.bk;
    applyColorModeItem(s, *colorModeItemAt(c.colorIndex));
    s.dithering = static_cast<Dithering>(c.ditherIndex);
    s.sprites = static_cast<SpriteCount>(c.sprite);
    s.layout = static_cast<BufferLayout>(c.layout);
    s.stabilize = c.stabilize;
    const TileCounts grid{c.cols, c.rows};
    const Geometry g = computeGeometry(s, modes, c.w, c.h, grid);
    Picture source = testPicture(c.w, c.h, swapRedBlue(s.bkColor & 0xFFFFFF));
    Output out;
    const ImageOutput image{g, c.mlc, out.image};
    const ImageOutput* build = c.build ? &image : nullptr;
    if (inPlace) {
        out.status = render(s, modes, gamma, source, grid, source, build, threads);
        out.preview = std::move(source);
    } else {
        out.preview = Picture(c.w, c.h, 0xFFFFFF);
        out.status = render(s, modes, gamma, source, grid, out.preview, build, threads);
    }
    return out;
}

TEST(RenderThreads, EveryThreadCountGivesTheSameBytes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Output one = renderCase(c, 1, false);
        ASSERT_TRUE(one.status) << one.status.message;
        ASSERT_EQ(one.image.empty(), !c.build);
        for (int threads : {2, 3, 8, 1000}) {
            SCOPED_TRACE(threads);
            const Output many = renderCase(c, threads, false);
            ASSERT_TRUE(many.status) << many.status.message;
            EXPECT_TRUE(many.preview == one.preview);
            EXPECT_TRUE(many.image == one.image);
        }
    }
}

TEST(RenderThreads, InPlaceEqualsASeparatePreviewWhenTheGridCoversThePicture) {
    for (const Case& c : kCases) {
        if (c.w % c.cols != 0 || c.h % c.rows != 0) continue; // the edge would keep the source
        SCOPED_TRACE(c.name);
        const Output separate = renderCase(c, 1, false);
        ASSERT_TRUE(separate.status) << separate.status.message;
        for (int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const Output inPlace = renderCase(c, threads, true);
            ASSERT_TRUE(inPlace.status) << inPlace.status.message;
            EXPECT_TRUE(inPlace.preview == separate.preview);
            EXPECT_TRUE(inPlace.image == separate.image);
        }
    }
}

TEST(RenderThreads, ThreadCountsBelowOneRenderOnOneThread) {
    const Case& c = kCases[5];
    const Output one = renderCase(c, 1, false);
    for (int threads : {0, -3}) {
        const Output other = renderCase(c, threads, false);
        ASSERT_TRUE(other.status);
        EXPECT_TRUE(other.preview == one.preview);
        EXPECT_TRUE(other.image == one.image);
    }
}

} // namespace
} // namespace poku

// Rendering: the constant tables, the level arithmetic, hand-checked pictures and bytes, refusals,
// and a byte-for-byte comparison with a slow per-pixel renderer over a table of settings.
#include "pokuimg/core/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace poku {
namespace {

// ---------------------------------------------------------------------------------------------
// A slow renderer written pixel by pixel, bit by bit: each pixel's level is computed in extended
// precision on its own, every bit goes through its full offset, and a bit whose shifted column
// leaves its line is not written.

struct Reference {
    // Stays empty when no image is built, so the comparison looks at it only for cases with build
    // set.
    Picture preview;
    std::vector<uint8_t> image;
};

int refRound(long double v) { // the default rounding mode: nearest, halves to even
    return static_cast<int>(std::nearbyintl(v));
}

int refClamp(int v) {
    return std::max(0, std::min(255, v));
}

// The reference reads the settings and geometry in a flat form: one number per field, the colour
// mode as -1 (RGB CFX), 0 (RGB), 1 (Grey CFX) or the emulated colour count.
struct Flat {
    // modeNumber picks the arithmetic: below 2 the level count is that of four colours and the
    // masks come from the CFX table; from 2 on it is the emulated colour count, and the scheme
    // supplies the masks.
    int modeNumber, scheme, background;
    uint32_t bkColor;
    int ditherLevel, ditherMask;
    CfxPalette cfxPalette;
    int brightness, contrast, contrastMid, redOffset, greenOffset, blueOffset;
    bool gammaGenerate, gammaView, mlcOrder, buildImage, rowLayout, stabilize;
    int lineSize, layerSize, layers, tileSize, tiles, spriteSize, sprites, imageSize;
};

// Takes the geometry as already computed for these settings; the slow renderer derives no sizes of
// its own and checks nothing, so the two renderers are compared on pixels and bits, not on the
// size arithmetic.
Flat flatten(const ConversionSettings& s, const EmulationModes& modes, const Geometry& g,
             bool build, bool mlc) {
    const int modeNumber = s.colorMode == ColorMode::Rgb       ? 0
                           : s.colorMode == ColorMode::RgbCfx  ? -1
                           : s.colorMode == ColorMode::GreyCfx ? 1
                                                               : colorCount(s, modes);
    const Filters& f = s.filters;
    return {modeNumber,
            s.scheme,
            s.background ? 1 : 0,
            s.bkColor,
            ditherLevel(s.dithering),
            ditherMask(s.dithering),
            s.cfxPalette,
            f.brightness,
            f.contrast,
            f.contrastMid,
            f.red,
            f.green,
            f.blue,
            s.gammaGenerate,
            s.gammaView,
            mlc,
            build,
            g.rowLayout,
            s.stabilize,
            static_cast<int>(g.lineSize),
            static_cast<int>(g.layerSize),
            g.layers,
            static_cast<int>(g.tileSize),
            static_cast<int>(g.tiles),
            static_cast<int>(g.spriteSize),
            g.sprites,
            static_cast<int>(g.imageSize)};
}

// Takes the preview by value and returns the changed copy, so the caller's picture keeps its start
// contents for the renderer under test. It divides by cols and rows and therefore needs both to be
// positive.
Reference referenceRender(const Flat& s, const EmulationModes& modes, const GammaTable& gamma,
                          const Picture& source, Picture preview, int cols, int rows) {
    Reference out;
    if (s.buildImage) {
        out.image.assign(static_cast<size_t>(s.imageSize), 0);
        // The last layer of each tile in each copy starts as ones, all other layers as zeros. With
        // layerSize 2 and tileSize 6, tile 0 fills bytes 4 and 5. Counting the tiles of all copies
        // in one run relies on a copy being exactly tiles * tileSize bytes long.
        for (int j = 0; j < s.tiles * s.sprites; ++j)
            for (int q = 0; q < s.layerSize; ++q)
                out.image[static_cast<size_t>((j + 1) * s.tileSize - s.layerSize + q)] = 0xFF;
    }
    // The contrast factor is 255 to the power contrast / 255: 0 gives 1, 255 gives 255 and -255
    // gives 1/255. It is narrowed to double on purpose of matching results bit by bit, so changing
    // the precision here can change rounded channels.
    const double k = static_cast<double>(std::exp(s.contrast * std::log(255.0L) / 255.0L));
    const double mid = s.contrastMid / 2.0;
    // Subtracting the offset from the midpoint adds it to the channel before the contrast is
    // applied, so an offset is scaled by the contrast factor as well.
    const double base[3] = {mid - s.redOffset, mid - s.greenOffset, mid - s.blueOffset};
    // The number of luminance levels: each gap between neighbouring colours is split into
    // ditherMask + 1 steps, plus one for the last colour. Seven colours with mask 1 give 6 * 2 + 1
    // = 13; the CFX branch is the same formula for four colours.
    const int m =
        s.modeNumber >= 2 ? (s.modeNumber - 1) * (s.ditherMask + 1) + 1 : 3 * s.ditherMask + 4;
    // The width of one level on a scale of 0 to 255. Dividing by 256 / m instead of 255 / m keeps
    // white below m: 255 / (256 / m) is m * 255 / 256, so the highest level is m - 1.
    const double q = static_cast<double>(256.0L / m);
    const double g = static_cast<double>(255.0L / (m - 1));
    // How many rows of the mix table the colour search may use; a higher dithering level admits
    // more mixtures, up to the whole table of 34.
    const int mixcount = s.ditherLevel == 0 ? 4 : s.ditherLevel == 1 ? 10 : 34;
    const int tw = source.width / cols, th = source.height / rows;
    // Each further copy is shifted by 8 / sprites columns: 4 for two copies, 1 for eight. The test
    // for 0 avoids a division by zero.
    const int step = s.sprites ? 8 / s.sprites : 8;

    // Writes one pixel into every copy and layer of its tile; a is the colour index, x and y count
    // from the tile's corner.
    const auto putpixel = [&](int a, bool bg, int x, int y, int tx, int ty) {
        int b = s.mlcOrder ? y : th - 1 - y;
        // In MLC order the column is mirrored within its group of eight (0 becomes 7, 8 becomes
        // 15); otherwise it is mirrored across the whole tile, so in a tile 10 wide x 0 becomes
        // column 9. Bit c % 8 then has the lowest bit as the group's first storage column.
        int c = s.mlcOrder ? (x - x % 8) + 7 - x % 8 : tw - 1 - x;
        int mask;
        if (s.modeNumber < 2) {
            mask = kCfxLayerMask[a];
        } else {
            // The alternative mask applies only with stabilisation on, on squares where b + c is
            // odd, and where the entry is not 255, which marks an index without an alternative.
            // The choice is made once, before the column is shifted, so all copies of a pixel use
            // the same mask.
            const EmulationDescriptor& e = modes[s.scheme];
            mask = e.altMask[a];
            if (!s.stabilize || mask == 255 || (b + c) % 2 == 0) mask = e.colorMask[a];
        }
        for (int d = 0; d < s.sprites; ++d) {
            // A shifted copy can pass the end of its line. Without this test the bit would land in
            // the next row, or in another byte column in the columns layout.
            if (c < s.lineSize * 8) {
                // Storage position within one layer: either row after row of lineSize bytes, or
                // byte column after byte column, each th bytes high.
                const int e = s.rowLayout ? b * s.lineSize + c / 8 : b + (c / 8) * th;
                const int t = ty * cols + tx;
                const long base0 = long{d} * s.spriteSize + long{t} * s.tileSize + e;
                for (int i = 0; i < s.layers; ++i) {
                    int bit = (mask >> i) & 1;
                    // With a background layer in an emulated mode, the last layer carries the
                    // background flag instead of a mask bit, and a background pixel clears all
                    // colour layers. In the CFX modes the mask bits are written as they are, so a
                    // drawn pixel clears the fourth layer because no CFX mask has bit 3.
                    if (s.background && s.modeNumber >= 2) {
                        if (i == s.layers - 1)
                            bit = bg ? 1 : 0;
                        else if (bg)
                            bit = 0;
                    }
                    // at() throws on an offset outside the image, so a wrong size in the geometry
                    // stops the test instead of writing past the vector.
                    uint8_t& byte =
                        out.image.at(static_cast<size_t>(base0 + long{i} * s.layerSize));
                    // Clearing is as necessary as setting, because the last layer starts as ones
                    // and a drawn pixel has to turn its bit off there.
                    if (bit)
                        byte = static_cast<uint8_t>(byte | (1 << (c % 8)));
                    else
                        byte = static_cast<uint8_t>(byte & ~(1 << (c % 8)));
                }
            }
            // The shift is applied even when this copy was skipped, since each copy's column
            // depends on its number alone.
            c += step;
        }
    };

    // Only whole tiles are visited, so columns from cols * tw and rows from rows * th keep the
    // colour they had in the preview. x and y restart in each tile, and with them the dither
    // pattern.
    for (int ty = 0; ty < rows; ++ty)
        for (int y = 0; y < th; ++y)
            for (int tx = 0; tx < cols; ++tx)
                for (int x = 0; x < tw; ++x) {
                    const uint32_t word = source.at(tx * tw + x, ty * th + y);
                    int ch[3] = {static_cast<int>(word >> 16) & 255,
                                 static_cast<int>(word >> 8) & 255, static_cast<int>(word) & 255};
                    int R, G, B;
                    // bkColor has red in its low byte while picture words have it in the third, so
                    // the channels are put together in reverse order: 0x28EC09 becomes 0x09EC28.
                    // The comparison uses the unfiltered channels and ignores the word's high
                    // byte.
                    const bool bg =
                        s.background &&
                        static_cast<uint32_t>(ch[0] + 256 * ch[1] + 65536 * ch[2]) == s.bkColor;
                    if (bg) {
                        // The index 0 has no influence here, because a background pixel overrides
                        // every layer bit. In a CFX mode nothing is written, so the bits keep
                        // their start values.
                        if (s.buildImage && s.modeNumber >= 2) putpixel(0, true, x, y, tx, ty);
                        R = ch[0], G = ch[1], B = ch[2];
                    } else {
                        for (int i = 0; i < 3; ++i) {
                            const long double t = (static_cast<long double>(ch[i]) - base[i]) * k +
                                                  static_cast<long double>(mid);
                            // Two clamps, one after contrast and offset and one after brightness.
                            // Red 200 with offset 100 becomes 300, then 255, and brightness -40
                            // takes it to 215; with a single clamp at the end it would stay at
                            // 255.
                            ch[i] = refClamp(refClamp(refRound(t)) + s.brightness);
                            if (s.gammaGenerate) ch[i] = gamma.calcToPc[ch[i]];
                        }
                        R = ch[0], G = ch[1], B = ch[2];
                        // The RGB mode skips reduction and image writing altogether; its preview
                        // shows the filtered channels.
                        if (s.modeNumber != 0) {
                            // The weights add up to 255, so grey v has Y = 255 * v and white has
                            // 65025, the largest value.
                            const int Y = 64 * R + 159 * G + 32 * B;
                            // Mathematically the level is Y * m / 65280, but the detour through a
                            // rounded double can leave exact multiples just below the whole
                            // number. Simplifying this to integer division would change those
                            // pixels: grey 64 with 4 levels is level 0 here, not 1.
                            const double d = static_cast<double>(Y * (1.0L / 65025.0L));
                            const long double t = (255 * static_cast<long double>(d)) / q;
                            int level = static_cast<int>(t);
                            // Scales the part of the level between two colours to one of the 16
                            // patterns. With dithering level 1 and mask 1 the remainder 1 is
                            // shifted by 3 and selects pattern 8, which raises half of the pixels.
                            const int idx = ((level & s.ditherMask) << (4 - s.ditherLevel)) & 255;
                            level &= ~s.ditherMask;
                            // A set pattern bit lifts the pixel to the next colour. The top level
                            // m - 1 is a multiple of ditherMask + 1, so its remainder is 0,
                            // pattern 0 raises nothing and the index cannot pass the last colour.
                            if ((kDitherPatterns[idx] >> (4 * (y % 4) + x % 4)) & 1)
                                level += s.ditherMask + 1;
                            int a = level >> s.ditherLevel;
                            if (s.modeNumber >= 2) {
                                // Spreads the levels evenly over 0 to 255 after dithering. With 7
                                // levels one step is 42.5, so level 1 shows 42 and level 3 shows
                                // 128, halves going to the even number.
                                R = G = B = refRound(level * static_cast<long double>(g));
                            } else {
                                if (s.modeNumber == -1) {
                                    const uint32_t color =
                                        static_cast<uint32_t>(R << 16 | G << 8 | B);
                                    // 65536 is above the largest possible distance of 65025, so
                                    // the first row is accepted whatever the colour. The strict
                                    // comparison below keeps the lower row when two are equally
                                    // near.
                                    int best = 65536, row = 0;
                                    for (int r = 0; r < mixcount; ++r) {
                                        const int dist =
                                            colorDistance(cfxMixTable()[r].color, color);
                                        if (dist < best) best = dist, row = r;
                                    }
                                    // The index found by luminance is replaced by the entry of the
                                    // chosen mixture for this pixel's place in a 2 x 2 block,
                                    // counted from the tile's corner.
                                    a = cfxMixTable()[row].pattern[(x % 2) + 2 * (y % 2)];
                                }
                                // Palette entries have red in the high colour byte, as picture
                                // words do, so there is no swap as with bkColor.
                                R = (s.cfxPalette[a] >> 16) & 255, G = (s.cfxPalette[a] >> 8) & 255,
                                B = s.cfxPalette[a] & 255;
                            }
                            if (s.buildImage) putpixel(a, false, x, y, tx, ty);
                        }
                    }
                    // Applied last and to background pixels too. It changes the preview alone,
                    // since the image bits were written before it.
                    if (s.gammaView)
                        R = gamma.pcToCalc[R], G = gamma.pcToCalc[G], B = gamma.pcToCalc[B];
                    preview.at(tx * tw + x, ty * th + y) =
                        static_cast<uint32_t>(R * 65536 + G * 256 + B);
                }
    out.preview = std::move(preview);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Fixtures

// Grey in scan order.
uint32_t grey(int v) {
    // Meant for 0 to 255; the multiplication copies the value into all three channels.
    return static_cast<uint32_t>(v) * 0x010101u;
}

constexpr uint32_t kBkScan = 0x28EC09; // the start bkColor 0x0009EC28 in scan order

// Random colours with a share of greys, exact level boundaries, the background colour, and
// garbage in the ignored high byte.
Picture randomPicture(int w, int h, uint32_t seed) {
    // The standard fixes the output of mt19937, and reducing it with % avoids the library
    // distributions, whose results may differ between implementations. A seed thus gives the same
    // picture everywhere.
    std::mt19937 rng(seed);
    Picture p(w, h);
    for (auto& px : p.pixels) {
        const uint32_t r = rng();
        switch (r % 8) {
        case 0:
            px = kBkScan;
            break;
        case 1:
            px = grey(static_cast<int>(rng() % 256));
            break;
        case 2:
            // Grey 64 has Y 16320, and 16320 * 4 is exactly 65280, so with 4 levels it sits right
            // on a boundary where rounding decides the level.
            px = grey(static_cast<int>(rng() % 5) * 64);
            break; // Y * m on multiples of 65280
        default:
            px = rng() & 0xFFFFFF;
            break;
        }
        // r % 16 == 3 implies r % 8 == 3, so the garbage is put on plain random colours only. Both
        // renderers have to ignore it.
        if (r % 16 == 3) px |= 0xAB000000;
    }
    return p;
}

// A gamma table whose two directions are different bijections, so that a swapped or missing
// table shows.
GammaTable scrambledGamma() {
    GammaTable g;
    for (int v = 0; v < 256; ++v) {
        // 7 is odd, so multiplying by it modulo 256 reaches every value once; 16 becomes 115.
        g.calcToPc[v] = static_cast<uint16_t>((v * 7 + 3) & 255);
        g.pcToCalc[v] = static_cast<uint16_t>(255 - v);
    }
    return g;
}

// An eight-layer user scheme (nine layers with "Create BK").
EmulationDescriptor eightLayerScheme() {
    EmulationDescriptor e;
    e.steps = 1;
    e.layerCount = 8;
    e.colorCount = 9;
    e.mode = 0;
    for (int i = 0; i < 8; ++i)
        e.layerTable[i] = {1, static_cast<uint16_t>(i * 0x400)};
    for (int c = 0; c < 9; ++c) {
        // Index c switches on the lowest 8 - c layers, from all eight at index 0 to none at index
        // 8.
        e.colorMask[c] = static_cast<uint8_t>((1u << (8 - c)) - 1);
        // For indices 1 to 7 the alternative uses equally many layers, moved to the top: index 3
        // has 0x1F and the alternative 0xF8. Indices 0 and 8 get 255, meaning no alternative, as
        // all or no layers cannot be rearranged.
        e.altMask[c] = c > 0 && c < 8 ? static_cast<uint8_t>(e.colorMask[c] << c) : 255;
    }
    return e;
}

// The first four numbers are list positions, not amounts: sprite 1 asks for two copies and
// ditherIndex 0 for no dithering. The table of hand-picked cases fills these fields by position,
// so their order matters.
struct Options {
    int colorIndex = 7, ditherIndex = 1, sprite = 0, layout = 0;
    bool stabilize = false, bk = true, mlc = false, build = true;
};

// Settings with colour-mode list item `colorIndex` chosen.
ConversionSettings withColorItem(int colorIndex) {
    ConversionSettings s;
    // The list entry is dereferenced without a check, so the index has to exist; the tests stay
    // within 0 to 12.
    applyColorModeItem(s, *colorModeItemAt(colorIndex));
    return s;
}

// The settings of the options and their geometry for a w x h picture in cols x rows tiles.
struct Setup {
    ConversionSettings s;
    Geometry g;
};

// The geometry is computed last because it depends on the choices above it, such as the background
// layer. A caller that changes one of those afterwards has to compute it again, or render refuses
// it; filters and gamma may still be set later.
Setup settingsFor(const EmulationModes& modes, const Options& o, int w, int h, int cols, int rows) {
    Setup u;
    u.s = withColorItem(o.colorIndex);
    u.s.background = o.bk;
    u.s.dithering = static_cast<Dithering>(o.ditherIndex);
    u.s.sprites = static_cast<SpriteCount>(o.sprite);
    u.s.layout = static_cast<BufferLayout>(o.layout);
    u.s.stabilize = o.stabilize;
    u.g = computeGeometry(u.s, modes, w, h, {cols, rows});
    return u;
}

// Render a picture with the given options; the preview starts white.
struct Rendered {
    Status status;
    Picture preview;
    std::vector<uint8_t> image;
};

// Does not check the status itself, so a test that cares asserts it. The white start makes pixels
// that render leaves alone recognisable. The output refers to r.image, so r has to outlive it.
Rendered renderWith(const Options& o, const Picture& source, int cols = 1, int rows = 1) {
    EmulationModes modes;
    GammaTable gamma;
    const Setup u = settingsFor(modes, o, source.width, source.height, cols, rows);
    Picture preview(source.width, source.height, 0xFFFFFF);
    Rendered r;
    const ImageOutput image{u.g, o.mlc, r.image};
    r.status = render(u.s, modes, gamma, source, {cols, rows}, preview, o.build ? &image : nullptr);
    r.preview = std::move(preview);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Tables

TEST(RenderTables, DitherPatterns) {
    const std::array<uint16_t, 16> expected = {0x0000, 0x8000, 0x8020, 0x80A0, 0xA0A0, 0xA4A0,
                                               0xA4A1, 0xA4A5, 0xA5A5, 0xADA5, 0xADA7, 0xADAF,
                                               0xAFAF, 0xEFAF, 0xEFBF, 0xEFFF};
    EXPECT_EQ(kDitherPatterns, expected);
    // Pattern k has exactly k of its 16 bits set, so a remainder of k sixteenths raises that share
    // of the pixels.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(std::popcount(kDitherPatterns[k]), k);
}

TEST(RenderTables, CfxLayerMasks) {
    // Bit i of a mask stands for layer i, so index 0 is drawn in layer 1, index 1 in layer 2,
    // index 2 in layer 0 and index 3 in none.
    EXPECT_EQ(kCfxLayerMask, (std::array<uint8_t, 4>{2, 4, 1, 0}));
}

TEST(RenderTables, CfxMixTable) {
    // Each row holds a mixed colour and the 2 x 2 pattern of palette indices that produces it. Row
    // 4 has two pixels of red 0xFF and two of green 0x7F, which average to 0x7F and 0x3F after
    // truncation. Row order matters: searches use the first 4, 10 or 34 rows and ties go to the
    // lower one.
    const std::array<CfxMix, 34> expected = {{
        {0xFF0000, {2, 2, 2, 2}}, {0x007F00, {1, 1, 1, 1}}, {0x0000FF, {0, 0, 0, 0}},
        {0xFFFFFF, {3, 3, 3, 3}}, {0x7F3F00, {2, 1, 1, 2}}, {0x7F007F, {2, 0, 0, 2}},
        {0xFF7F7F, {2, 3, 3, 2}}, {0x003F7F, {1, 0, 0, 1}}, {0x7FBF7F, {1, 3, 3, 1}},
        {0x7F7FFF, {0, 3, 3, 0}}, {0xBF1F00, {2, 1, 2, 2}}, {0xBF003F, {2, 0, 2, 2}},
        {0xFF3F3F, {2, 3, 2, 2}}, {0x7F1F3F, {2, 0, 1, 2}}, {0xBF5F3F, {2, 3, 1, 2}},
        {0xBF3F7F, {2, 3, 0, 2}}, {0x3F5F00, {1, 2, 1, 1}}, {0x005F3F, {1, 0, 1, 1}},
        {0x3F9F3F, {1, 3, 1, 1}}, {0x3F3F3F, {1, 0, 2, 1}}, {0x7F7F3F, {1, 3, 2, 1}},
        {0x3F7F7F, {1, 3, 0, 1}}, {0x3F00BF, {0, 2, 0, 0}}, {0x001FBF, {0, 1, 0, 0}},
        {0x3F3FFF, {0, 3, 0, 0}}, {0x3F1F7F, {0, 1, 2, 0}}, {0x7F3FBF, {0, 3, 2, 0}},
        {0x3F5FBF, {0, 3, 1, 0}}, {0xFFBFBF, {3, 2, 3, 3}}, {0xBFDFBF, {3, 1, 3, 3}},
        {0xBFBFFF, {3, 0, 3, 3}}, {0xBF9F7F, {3, 1, 2, 3}}, {0xBF7FBF, {3, 0, 2, 3}},
        {0x7F9FBF, {3, 0, 1, 3}},
    }};
    EXPECT_EQ(cfxMixTable(), expected);
    EXPECT_EQ(cfxMixCount(0), 4);
    EXPECT_EQ(cfxMixCount(1), 10);
    EXPECT_EQ(cfxMixCount(2), 34);
    EXPECT_EQ(cfxMixCount(4), 34);
}

// The distance is the sum of the absolute channel differences, weighted 75 for red, 122 for green
// and 58 for blue. The weights total 255, so black to white gives 255 * 255 = 65025.
TEST(RenderTables, ColorDistance) {
    struct Case {
        uint32_t a, b;
        int distance;
    } cases[] = {
        {0xFF8000, 0xFF0000, 122 * 128}, // orange to pure red: 15616
        {0xFF8000, 0xFF7F7F, 122 * 1 + 58 * 127}, {0x000000, 0xFFFFFF, 65025},
        {0x0000FF, 0x000000, 58 * 255},           {0x00FF00, 0x000000, 122 * 255},
        {0xFF0000, 0x000000, 75 * 255},           {0x123456, 0x123456, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorDistance(c.a, c.b), c.distance) << std::hex << c.a << ' ' << c.b;
        // The same pair in reverse order, since the distance must not depend on which colour is
        // the table entry.
        EXPECT_EQ(colorDistance(c.b, c.a), c.distance);
    }
    EXPECT_EQ(colorDistance(0xFF8000, 0xFF7F7F), 7488);
}

// ---------------------------------------------------------------------------------------------
// Levels

TEST(RenderLevels, LevelCounts) {
    EXPECT_EQ(renderLevels(7, 0), 7);
    EXPECT_EQ(renderLevels(7, 1), 13);
    EXPECT_EQ(renderLevels(2, 15), 17);
    EXPECT_EQ(renderLevels(1, 0), 4);    // "Grey CFX"
    EXPECT_EQ(renderLevels(-1, 15), 49); // "RGB CFX"
}

TEST(RenderLevels, GreySixtyFourWithFourLevelsIsLevelZero) {
    // 64 * 255 * 4 is exactly 65280, one full level, yet the expected result is 0: the rounded
    // quotient falls just short of 1. Grey 65 is clearly past the boundary.
    EXPECT_EQ(luminanceLevel(64 * 255, 4), 0);
    EXPECT_EQ(luminanceLevel(65 * 255, 4), 1);
}

TEST(RenderLevels, EqualsTheIntegerQuotientAwayFromExactMultiples) {
    // Counts beyond those a mode can produce, such as 193 and 1009, are included because the
    // function takes any m.
    for (int m : {2, 3, 4, 7, 13, 17, 49, 64, 193, 1009}) {
        int lowered = 0, exact = 0;
        for (int Y = 0; Y <= 65025; ++Y) {
            const int level = luminanceLevel(Y, m);
            const long long n = static_cast<long long>(Y) * m;
            if (n % 65280 != 0) {
                ASSERT_EQ(level, n / 65280) << "Y " << Y << " m " << m;
            } else {
                // At an exact multiple either the whole quotient or one less is accepted, because
                // rounding decides it. Everywhere else the integer quotient is the only right
                // answer.
                ASSERT_TRUE(level == n / 65280 || level == n / 65280 - 1)
                    << "Y " << Y << " m " << m;
                // Only positive multiples are counted, as Y 0 has no lower level to fall to.
                exact += n > 0;
                lowered += level != n / 65280;
            }
            ASSERT_LE(level, m - 1);
        }
        // At least one boundary must come out low with 4 levels, so replacing the function with
        // plain integer division fails here.
        if (m == 4) {
            EXPECT_GT(lowered, 0);
        }
        EXPECT_LE(lowered, exact);
    }
    EXPECT_EQ(luminanceLevel(65025, 7), 6);
}

TEST(RenderLevels, StartsOfEveryLevelCountAsEachValueIsLevelled) {
    // Every level count an emulated mode (2 to 64 colours) or a CFX mode can have.
    std::vector<int> counts;
    for (int mask : {0, 1, 3, 7, 15}) {
        counts.push_back(renderLevels(0, mask));
        for (int colors = 2; colors <= kMaxColors; ++colors)
            counts.push_back(renderLevels(colors, mask));
    }
    std::sort(counts.begin(), counts.end());
    // Different settings share a level count, for example 5 colours with mask 0, 3 with mask 1 and
    // 2 with mask 3 all give 5. unique removes neighbours only, hence the sort.
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    for (int m : counts) {
        const std::vector<int> starts = luminanceLevelStarts(m);
        ASSERT_EQ(starts.size(), static_cast<size_t>(m) + 1);
        ASSERT_EQ(starts[0], 0);
        // The entry after the last level is one more than the largest Y. It ends the walk below,
        // so level + 1 never runs past the vector.
        ASSERT_EQ(starts[static_cast<size_t>(m)], 65026);
        int level = 0;
        for (int Y = 0; Y <= 65025; ++Y) {
            // Entry L is the first Y of level L, so walking Y upwards needs no search: the level
            // advances once the next start is reached.
            while (starts[static_cast<size_t>(level) + 1] <= Y)
                ++level;
            ASSERT_EQ(level, luminanceLevel(Y, m)) << "Y " << Y << " m " << m;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Preview

TEST(RenderPreview, SevenColoursGreysWithoutDithering) {
    Picture src(8, 1);
    // From 37 on, all but the last grey are the first of their level: 37 * 7 = 259 just passes
    // 256, while 36 * 7 = 252 does not. 220 and 255 both fall in the top level.
    const int greys[8] = {0, 37, 74, 110, 147, 183, 220, 255};
    for (int x = 0; x < 8; ++x)
        src.at(x, 0) = grey(greys[x]);
    Options o;
    o.ditherIndex = 0;
    o.build = false;
    const Rendered r = renderWith(o, src);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    const int expected[8] = {0, 42, 85, 128, 170, 212, 255, 255};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(r.preview.at(x, 0), grey(expected[x])) << x;
}

TEST(RenderPreview, GreyCfxIndices) {
    Picture src(2, 1);
    src.at(0, 0) = grey(64);
    src.at(1, 0) = grey(65);
    Options o;
    o.colorIndex = 2;
    o.ditherIndex = 0;
    o.build = false;
    const Rendered r = renderWith(o, src);
    const ConversionSettings start;
    // The CFX modes show palette colours, not greys. With 4 levels grey 64 is still index 0
    // because of the rounding at the boundary, and grey 65 is index 1.
    EXPECT_EQ(r.preview.at(0, 0), start.cfxPalette[0]);
    EXPECT_EQ(r.preview.at(1, 0), start.cfxPalette[1]);
}

// "BW 1/1" with "1 Step": mid grey becomes a checkerboard that restarts at every tile's corner.
TEST(RenderPreview, DitherAnchoredAtEachTile) {
    Picture src(12, 8, grey(128));
    Options o;
    o.colorIndex = 3;
    o.ditherIndex = 1;
    o.build = false;
    const Rendered r = renderWith(o, src, 2, 2); // tiles of 6 x 4
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const int tx = x % 6, ty = y % 4;
            // Two colours with mask 1 give 3 levels, and grey 128 is 128 * 3 / 256 = 1.5, so level
            // 1. Its remainder 1 selects pattern 8, 0xA5A5: a raised pixel goes to level 2, white,
            // the others to level 0, black.
            const bool up = (0xA5A5 >> (4 * (ty % 4) + tx % 4)) & 1;
            EXPECT_EQ(r.preview.at(x, y), up ? grey(255) : grey(0)) << x << ',' << y;
        }
}

TEST(RenderPreview, RgbCfxOrangeAndMidGrey) {
    const ConversionSettings start;
    struct Case {
        int ditherIndex;
        uint32_t color;
        // With four rows orange is nearest to pure red at 15616. With ten, 0xFF7F7F is nearer at
        // 7488 and gives the pattern 2, 3, 3, 2.
        std::array<uint8_t, 4> indices; // at (0,0), (1,0), (0,1), (1,1)
    } cases[] = {
        {0, 0xFF8000, {2, 2, 2, 2}},  {1, 0xFF8000, {2, 3, 3, 2}},  {4, 0xFF8000, {2, 3, 3, 2}},
        {0, grey(128), {1, 1, 1, 1}}, {1, grey(128), {0, 3, 3, 0}}, {2, grey(128), {1, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        Picture src(4, 4, c.color);
        Options o;
        o.colorIndex = 1;
        o.ditherIndex = c.ditherIndex;
        o.bk = false;
        o.build = false;
        const Rendered r = renderWith(o, src);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(r.preview.at(x, y), start.cfxPalette[c.indices[(x % 2) + 2 * (y % 2)]])
                    << std::hex << c.color << std::dec << " dither " << c.ditherIndex << " at " << x
                    << ',' << y;
    }
}

TEST(RenderPreview, RgbCfxTiesGoToTheLowerRow) {
    const ConversionSettings start;
    struct Case {
        int ditherIndex;
        uint32_t color;
        int row, tiedRow; // equally near; the lower row wins
    } cases[] = {
        {0, 0x001424, 1, 2},  {1, 0x00BCFC, 8, 9},   {1, 0x3B1121, 4, 5},
        {2, 0x002F9F, 7, 23}, {4, 0x1D6F9F, 21, 27}, {3, 0x3B2F5F, 19, 25},
    };
    for (const auto& c : cases) {
        const auto& table = cfxMixTable();
        // Confirms first that the two rows really tie, so a mistyped colour cannot make the case
        // pass for another reason. For 0x001424 both sides are 15142: 122 * 107 + 58 * 36 and 122
        // * 20 + 58 * 219.
        ASSERT_EQ(colorDistance(table[c.row].color, c.color),
                  colorDistance(table[c.tiedRow].color, c.color));
        Picture src(2, 2, c.color);
        Options o;
        o.colorIndex = 1;
        o.ditherIndex = c.ditherIndex;
        o.build = false;
        const Rendered r = renderWith(o, src);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(r.preview.at(x, y), start.cfxPalette[table[c.row].pattern[x + 2 * y]])
                    << std::hex << c.color << " at " << x << ',' << y;
    }
}

// The filters seen through "RGB", which shows the filtered channels unreduced.
TEST(RenderPreview, Filters) {
    struct Case {
        const char* name;
        int brightness, contrast, contrastMid, red, green, blue;
        // Worked cases: contrast 255 multiplies the distance from 128 by 255, so 0x81 goes to 255
        // and 0x7F to 0 while 0x80 stays. In the case with brightness 30, green 50 - 200 is
        // clamped to 0 before 30 is added, giving 0x1E; without that clamp it would end at 0.
        uint32_t in, out;
    } cases[] = {
        {"start values", 0, 0, 256, 0, 0, 0, 0x01807F, 0x01807F},
        {"contrast 255", 0, 255, 256, 0, 0, 0, 0x80817F, 0x80FF00},
        {"contrast -255", 0, -255, 256, 0, 0, 0, 0xFF0080, 0x807F80},
        {"red offset clamps", 0, 0, 256, 100, 0, 0, 0xC81010, 0xFF1010},
        {"brightness after the clamp", 30, 0, 256, 100, -200, 0, 0xC83210, 0xFF1E2E},
        {"negative brightness", -40, 0, 256, 0, 0, 0, 0x101080, 0x000058},
        {"green and blue offsets", 0, 0, 256, 0, 20, -20, 0x404040, 0x40542C},
        {"contrast around mid 64", 0, 128, 128, 0, 0, 0, 0x404141, 0x405050},
    };
    for (const auto& c : cases) {
        EmulationModes modes;
        GammaTable gamma;
        ConversionSettings s = withColorItem(0);
        s.background = false;
        s.filters = {c.brightness, c.contrast, c.contrastMid, c.red, c.green, c.blue};
        Picture src(1, 1, c.in), preview(1, 1);
        ASSERT_TRUE(render(s, modes, gamma, src, {1, 1}, preview).ok);
        EXPECT_EQ(preview.at(0, 0), c.out) << c.name << std::hex << " got " << preview.at(0, 0);
    }
}

TEST(RenderPreview, BackgroundPixelKeepsItsColour) {
    for (bool bk : {true, false}) {
        EmulationModes modes;
        GammaTable gamma;
        ConversionSettings s = withColorItem(0);
        s.background = bk;
        s.filters.brightness = 50;
        Picture src(2, 1), preview(2, 1);
        src.at(0, 0) = kBkScan;
        // One step of blue away from the background colour, so it must be filtered even when the
        // neighbouring pixel is spared. Brightness 50 takes 0x28 to 0x5A, 0xEC past the top to
        // 0xFF and 0x0A to 0x3C.
        src.at(1, 0) = 0x28EC0A;
        ASSERT_TRUE(render(s, modes, gamma, src, {1, 1}, preview).ok);
        EXPECT_EQ(preview.at(0, 0), bk ? kBkScan : 0x5AFF3B) << bk;
        EXPECT_EQ(preview.at(1, 0), 0x5AFF3Cu) << bk;
    }
}

TEST(RenderPreview, GammaBothDirections) {
    EmulationModes modes;
    GammaTable gamma = scrambledGamma();
    struct Case {
        bool gen, view;
        uint32_t out;
    } cases[] = {
        {false, false, 0x102030},
        {true, false, 0x73E353}, // calcToPc: 16 -> 115, 32 -> 227, 48 -> 83
        {false, true, 0xEFDFCF}, // pcToCalc: 255 - v
        {true, true, 0x8C1CAC},
    };
    for (const auto& c : cases) {
        ConversionSettings s = withColorItem(0);
        s.gammaGenerate = c.gen;
        s.gammaView = c.view;
        Picture src(1, 1, 0x102030), preview(1, 1);
        ASSERT_TRUE(render(s, modes, gamma, src, {1, 1}, preview).ok);
        EXPECT_EQ(preview.at(0, 0), c.out)
            << c.gen << c.view << std::hex << " got " << preview.at(0, 0);
    }
}

TEST(RenderPreview, PixelsOutsideWholeTilesKeepTheirColour) {
    Picture src(7, 5, grey(0));
    Options o;
    o.build = false;
    const Rendered r = renderWith(o, src, 2, 2); // 3 x 2 tiles: column 6 and row 4 left out
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(r.preview.at(x, y), x == 6 || y == 4 ? 0xFFFFFFu : 0u) << x << ',' << y;
}

// ---------------------------------------------------------------------------------------------
// DestinationImage bytes

TEST(RenderImage, BwTileBytesInBothOrders) {
    Picture src(8, 2, grey(255));
    src.at(0, 0) = grey(0);
    for (bool mlc : {false, true}) {
        Options o;
        o.colorIndex = 3;
        o.ditherIndex = 0;
        o.bk = false;
        o.mlc = mlc;
        const Rendered r = renderWith(o, src);
        ASSERT_TRUE(r.status.ok) << r.status.message;
        // A black pixel sets its bit and a white one clears it. Pixel (0, 0) is storage column 7
        // in both orders, so bit 7; normal order counts rows from the bottom and puts it in byte
        // 1, MLC order in byte 0.
        EXPECT_EQ(r.image,
                  mlc ? std::vector<uint8_t>({0x80, 0x00}) : std::vector<uint8_t>({0x00, 0x80}));
    }
}

TEST(RenderImage, TenPixelWideTileBitPositions) {
    struct Case {
        int x, byte, bit;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 7}, {5, 0, 4}, {9, 0, 0}};
    // In normal order the column is 9 - x, so x 0 is column 9, byte 1 bit 1, and x 2 is column 7,
    // byte 0 bit 7.
    for (const auto& c : cases) {
        Picture src(10, 1, grey(255));
        src.at(c.x, 0) = grey(0);
        Options o;
        o.colorIndex = 3;
        o.ditherIndex = 0;
        o.bk = false;
        const Rendered r = renderWith(o, src);
        ASSERT_EQ(r.image.size(), 2u);
        std::vector<uint8_t> expected = {0x00, 0xFC}; // bits 2 to 7 of byte 1 are padding
        expected[c.byte] = static_cast<uint8_t>(expected[c.byte] | (1 << c.bit));
        EXPECT_EQ(r.image, expected) << "x " << c.x;
    }
}

TEST(RenderImage, TwoSpriteCopiesOfAnEightPixelTile) {
    Picture src(8, 1, grey(255));
    Options o;
    o.colorIndex = 3;
    o.ditherIndex = 0;
    o.bk = false;
    // Selects two copies, the second shifted by 4 columns. Eight pixels then reach column 11, so
    // each line takes two bytes and the image four.
    o.sprite = 1;
    const Rendered r = renderWith(o, src);
    // copy 0: columns 0 to 7; copy 1: columns 4 to 11; the rest starts at 1
    EXPECT_EQ(r.image, (std::vector<uint8_t>{0x00, 0xFF, 0x0F, 0xF0}));
}

TEST(RenderImage, LayoutOffsets) {
    // 16 x 1 in 2 x 1 tiles, "Grey 1/2" with "Create BK" and "Create 2/8"; tile 1 is background
    Picture src(16, 1, grey(0));
    for (int x = 8; x < 16; ++x)
        src.at(x, 0) = kBkScan;
    Options o;
    o.colorIndex = 4;
    o.ditherIndex = 0;
    o.sprite = 1;
    EmulationModes modes;
    // 2 bytes per layer, 3 layers, 2 tiles and 2 copies. The shifted copy needs 12 columns, hence
    // two bytes for an 8-pixel tile.
    EXPECT_EQ(settingsFor(modes, o, 16, 1, 2, 1).g.imageSize, 24);
    const Rendered r = renderWith(o, src, 2, 1);
    ASSERT_EQ(r.image.size(), 24u);
    // byte of layer i of tile t in copy d at storage position e: d * 12 + t * 6 + i * 2 + e
    const std::vector<uint8_t> expected = {
        0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, // copy 0, tile 0: black in both colour layers
        0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, // copy 0, tile 1: background
        0xF0, 0x0F, 0xF0, 0x0F, 0x0F, 0xF0, // copy 1, tile 0
        0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, // copy 1, tile 1: bytes 22 and 23 are its background
    };
    EXPECT_EQ(r.image, expected);
}

TEST(RenderImage, RowsAndColumnsLayouts) {
    // One 16 x 2 tile, one layer, normal order. Pixel (8, 0) is b 1, c 7; pixel (7, 1) is b 0, c 8.
    Picture src(16, 2, grey(255));
    // The two black pixels differ in both row and byte column, so exchanging the two layouts moves
    // their bits to other bytes.
    src.at(8, 0) = grey(0);
    src.at(7, 1) = grey(0);
    struct Case {
        int layout;
        std::vector<uint8_t> image;
    } cases[] = {
        {0, {0x00, 0x01, 0x80, 0x00}}, // "Rows": e = b * 2 + c div 8
        {1, {0x00, 0x80, 0x01, 0x00}}, // "Columns": e = b + (c div 8) * 2
    };
    for (const auto& c : cases) {
        Options o;
        o.colorIndex = 3;
        o.ditherIndex = 0;
        o.bk = false;
        o.layout = c.layout;
        EXPECT_EQ(renderWith(o, src).image, c.image) << "layout " << c.layout;
    }
}

TEST(RenderImage, CfxBackgroundPixelsAreNotWritten) {
    Picture src(8, 1, grey(255));
    src.at(7, 0) = kBkScan; // storage column 0
    Options o;
    o.colorIndex = 2;
    o.ditherIndex = 0;
    const Rendered r = renderWith(o, src);
    // white is index 3 (no layer); the background pixel reads index 3 too and 1 in layer 3
    EXPECT_EQ(r.image, (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x01}));
}

TEST(RenderImage, StabilisationUsesTheAlternativeMaskOnOddSquares) {
    // "7 Colors 3/3", colour index 3 (level 3 of 7): primary mask 2, alternative 5
    Picture src(8, 2, grey(110));
    Options o;
    o.ditherIndex = 0;
    o.bk = false;
    o.stabilize = true;
    const Rendered r = renderWith(o, src);
    ASSERT_EQ(r.image.size(), 6u);
    // b + c odd at (b 0, c odd) and (b 1, c even)
    EXPECT_EQ(r.image, (std::vector<uint8_t>{0xAA, 0x55, 0x55, 0xAA, 0xAA, 0x55}));
}

TEST(RenderImage, RgbModeWritesNothing) {
    Picture src(8, 2, grey(0));
    Options o;
    o.colorIndex = 0;
    // four layers of two bytes; only the last starts filled
    EXPECT_EQ(renderWith(o, src).image,
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
}

// ---------------------------------------------------------------------------------------------
// Refusals

TEST(RenderRefusals, ChangeNothing) {
    // Each case breaks one precondition of an otherwise valid call, then checks the message and
    // that neither preview nor buffer was touched. render therefore has to finish all its checks
    // before it writes or resizes anything.
    GammaTable gamma;
    struct Case {
        const char* name;
        int pw, ph, cols, rows; // preview size, tile grid (source is 16 x 8)
        void (*tweak)(ConversionSettings&, Geometry&, EmulationModes&);
        const char* message;
    } cases[] = {
        {"preview size", 16, 7, 1, 1, nullptr, kInvalidPictures},
        {"no tile columns", 16, 8, 0, 1, nullptr, kInvalidTileGrid},
        {"tiles without pixels", 16, 8, 17, 1, nullptr, kInvalidTileGrid},
        {"negative rows", 16, 8, 1, -1, nullptr, kInvalidTileGrid},
        {"refused geometry", 16, 8, 1, 1,
         [](ConversionSettings&, Geometry& g, EmulationModes&) {
             g.status = Status::failure(kImageTooLarge);
         },
         kImageTooLarge},
        {"stale geometry", 16, 8, 1, 1,
         [](ConversionSettings&, Geometry& g, EmulationModes&) { g.layers = 3; }, kInvalidGeometry},
        {"background changed since", 16, 8, 1, 1,
         [](ConversionSettings& s, Geometry&, EmulationModes&) { s.background = false; },
         kInvalidGeometry},
        {"three sprites", 16, 8, 1, 1,
         [](ConversionSettings&, Geometry& g, EmulationModes&) { g.sprites = 3; },
         kInvalidGeometry},
        {"line too short", 16, 8, 1, 1,
         [](ConversionSettings&, Geometry& g, EmulationModes&) {
             // These sizes agree with each other: 1 byte * 8 rows, times 4 layers, is 32. Only the
             // line is wrong, since 16 pixels need 2 bytes, so a check of the products alone would
             // miss it.
             g.lineSize = 1;
             g.layerSize = 8, g.tileSize = 32, g.spriteSize = 32, g.imageSize = 32;
         },
         kInvalidGeometry},
        {"dither level", 16, 8, 1, 1,
         [](ConversionSettings& s, Geometry&, EmulationModes&) {
             // One past the highest dithering level, which is 4.
             s.dithering = static_cast<Dithering>(5);
         },
         kInvalidSettings},
        {"user scheme of too many colours", 16, 8, 1, 1,
         [](ConversionSettings& s, Geometry&, EmulationModes& modes) {
             // The scheme has to point to the user sequence, otherwise its colour count would not
             // be looked at.
             s.scheme = kUserSequenceIndex;
             modes.userSequence.colorCount = kMaxColors + 1;
         },
         kInvalidSettings},
        {"colour mode", 16, 8, 1, 1,
         [](ConversionSettings& s, Geometry&, EmulationModes&) {
             s.colorMode = static_cast<ColorMode>(7);
         },
         kInvalidSettings},
        {"scheme index", 16, 8, 1, 1,
         [](ConversionSettings& s, Geometry&, EmulationModes&) { s.scheme = 10; },
         kInvalidSettings},
    };
    const Picture src = randomPicture(16, 8, 5);
    for (const auto& c : cases) {
        EmulationModes modes;
        ConversionSettings s;
        Geometry g = computeGeometry(s, modes, 16, 8, {1, 1});
        // Recognisable contents of a size that fits no case, so clearing, resizing or filling the
        // buffer before a refusal would show.
        std::vector<uint8_t> bytes = {1, 2, 3};
        // Runs after the geometry was computed, so a changed setting leaves the geometry out of
        // date. Cases that are wrong by size or grid alone have no tweak.
        if (c.tweak) c.tweak(s, g, modes);
        Picture preview(c.pw, c.ph, 0x123456);
        const Picture before = preview;
        const ImageOutput image{g, false, bytes};
        const Status st = render(s, modes, gamma, src, {c.cols, c.rows}, preview, &image);
        EXPECT_FALSE(st.ok) << c.name;
        EXPECT_EQ(st.message, c.message) << c.name;
        EXPECT_EQ(preview, before) << c.name;
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.name;
    }
}

TEST(RenderRefusals, GeometryTooLargeForThirtyTwoBits) {
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s;
    s.sprites = SpriteCount::Eight;
    // A line of 65535 * 8 pixels takes at least 65535 bytes, so one layer already comes to about
    // 4.29 thousand million bytes, just under the 32-bit limit; several layers in eight copies
    // exceed it. Nothing of that size is allocated here.
    const Geometry g = computeGeometry(s, modes, 65535 * 8, 65535, {1, 1});
    Picture src(8, 8), preview(8, 8, 7);
    std::vector<uint8_t> bytes;
    const ImageOutput image{g, false, bytes};
    const Status st = render(s, modes, gamma, src, {1, 1}, preview, &image);
    // The geometry does not fit the 8 x 8 picture either, but its own failure has to be reported
    // first.
    EXPECT_EQ(st.message, kImageTooLarge);
    EXPECT_EQ(preview, Picture(8, 8, 7));
    EXPECT_TRUE(bytes.empty());
}

// Without an image output the geometry is not needed, so a caller that wants just the preview may
// skip computing it.
TEST(RenderRefusals, PreviewOnlyNeedsNoGeometry) {
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s; // geometry never computed
    Picture src(4, 4, grey(255)), preview(4, 4, 0);
    EXPECT_TRUE(render(s, modes, gamma, src, {1, 1}, preview).ok);
    EXPECT_EQ(preview, Picture(4, 4, grey(255)));
}

TEST(RenderImage, TheCallersBufferIsReusedWhole) {
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s = withColorItem(3); // "BW 1/1" with "Create BK": two layers
    const Geometry g = computeGeometry(s, modes, 8, 1, {1, 1});
    // Larger than needed and filled with a foreign value: render has to shrink it to two bytes and
    // set both, leaving nothing of the old contents.
    std::vector<uint8_t> bytes(100, 0x5A);
    Picture src(8, 1, grey(255)), preview(8, 1);
    const ImageOutput image{g, false, bytes};
    ASSERT_TRUE(render(s, modes, gamma, src, {1, 1}, preview, &image).ok);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x00})); // white, no background pixel
}

// ---------------------------------------------------------------------------------------------
// Against the slow renderer

struct Comparison {
    Options o;
    int w, h, cols, rows;
    // The defaults are the neutral filters: factor 1 around the midpoint 128, with no offsets.
    // Cases that stop after the grid use them.
    int brightness = 0, contrast = 0, contrastMid = 256, red = 0, green = 0, blue = 0;
    bool gammaGenerate = false, gammaView = false, eightLayers = false;
};

std::string describe(const Comparison& c) {
    std::ostringstream os;
    os << "colors " << c.o.colorIndex << " dither " << c.o.ditherIndex << " sprite " << c.o.sprite
       << " layout " << c.o.layout << " stab " << c.o.stabilize << " bk " << c.o.bk << " mlc "
       << c.o.mlc << " build " << c.o.build << " pic " << c.w << 'x' << c.h << " grid " << c.cols
       << 'x' << c.rows << " filters " << c.brightness << ',' << c.contrast << ',' << c.contrastMid
       << ',' << c.red << ',' << c.green << ',' << c.blue << " gamma " << c.gammaGenerate
       << c.gammaView << " eight " << c.eightLayers;
    return os.str();
}

void compareWithReference(const Comparison& c, uint32_t seed) {
    EmulationModes modes;
    // Has to happen before the geometry is computed, because the scheme determines the number of
    // layers.
    if (c.eightLayers) modes.userSequence = eightLayerScheme();
    const GammaTable gamma = scrambledGamma();
    Setup u = settingsFor(modes, c.o, c.w, c.h, c.cols, c.rows);
    ConversionSettings& s = u.s;
    // Has to come before flatten, which copies the values; set later, they would reach only one of
    // the two renderers.
    s.filters = {c.brightness, c.contrast, c.contrastMid, c.red, c.green, c.blue};
    s.gammaGenerate = c.gammaGenerate, s.gammaView = c.gammaView;
    const Picture src = randomPicture(c.w, c.h, seed);
    Picture preview(c.w, c.h, 0xFFFFFF);
    // Runs first on a copy of the white preview, so both renderers start from the same contents
    // and pixels outside whole tiles are compared as well.
    const Reference ref = referenceRender(flatten(s, modes, u.g, c.o.build, c.o.mlc), modes, gamma,
                                          src, preview, c.cols, c.rows);
    std::vector<uint8_t> bytes;
    const ImageOutput image{u.g, c.o.mlc, bytes};
    const Status st =
        render(s, modes, gamma, src, {c.cols, c.rows}, preview, c.o.build ? &image : nullptr);
    // A failed assertion leaves just this function, so the loops in the tests go on with their
    // next case.
    ASSERT_TRUE(st.ok) << st.message << ' ' << describe(c);
    // Comparing the sizes first keeps the loop below within both vectors.
    ASSERT_EQ(preview.pixels.size(), ref.preview.pixels.size());
    for (size_t i = 0; i < preview.pixels.size(); ++i)
        ASSERT_EQ(preview.pixels[i], ref.preview.pixels[i])
            << "preview pixel " << i % c.w << ',' << i / c.w << ' ' << describe(c);
    if (c.o.build) {
        ASSERT_EQ(bytes.size(), ref.image.size()) << describe(c);
        for (size_t i = 0; i < ref.image.size(); ++i)
            ASSERT_EQ(bytes[i], ref.image[i]) << "image byte " << i << ' ' << describe(c);
    }
}

TEST(RenderReference, HandPickedSettings) {
    // The inner braces are colour item, dithering, sprite, layout, stabilise, background, MLC and
    // build; then come width, height, columns and rows, followed by filters and gamma where they
    // differ from the defaults. Many sizes are no multiple of 8 or of the grid, to reach padding
    // bits and left-over pixels.
    const Comparison cases[] = {
        {{7, 1, 0, 0, false, true, false, true}, 21, 13, 2, 2},
        {{7, 1, 3, 0, true, true, false, true}, 34, 18, 2, 3},
        {{11, 4, 3, 0, true, true, false, true}, 32, 32, 2, 2},
        {{11, 4, 3, 1, true, true, true, true}, 30, 16, 3, 2},
        {{3, 0, 2, 1, false, false, true, true}, 19, 7, 1, 1},
        {{5, 2, 1, 0, true, false, true, true}, 40, 12, 4, 2},
        {{12, 3, 3, 0, true, true, true, true},
         18,
         10,
         2,
         2,
         0,
         0,
         256,
         0,
         0,
         0,
         false,
         false,
         true},
        {{12, 2, 1, 1, true, false, false, true},
         23,
         9,
         1,
         1,
         0,
         0,
         256,
         0,
         0,
         0,
         false,
         false,
         true},
        {{1, 4, 3, 0, false, true, false, true}, 26, 10, 2, 2},
        {{1, 1, 2, 1, false, false, true, true}, 17, 9, 1, 1},
        {{2, 0, 0, 0, false, true, true, true}, 16, 8, 2, 1},
        {{2, 3, 1, 1, false, false, false, true}, 13, 5, 1, 1},
        {{0, 1, 0, 0, false, true, false, true}, 9, 9, 1, 1, 20, 60, 300, 10, -30, 5, true, true},
        {{10, 2, 0, 0, false, true, false, false},
         64,
         48,
         3,
         2,
         -20,
         -100,
         100,
         0,
         0,
         0,
         true,
         true},
        {{8, 3, 0, 1, true, true, false, true}, 70, 6, 1, 1, 10, 200, 256, 0, 50, 0, true, false},
        {{9, 1, 2, 0, true, true, true, true},
         24,
         24,
         3,
         3,
         0,
         -255,
         512,
         -255,
         255,
         0,
         false,
         true},
        // "CAT/MLC" order where shifted copies pass the end of their line
        {{3, 0, 3, 0, false, false, true, true}, 9, 4, 1, 1},
        {{7, 1, 1, 1, true, true, true, true}, 24, 6, 2, 1},
        {{1, 2, 3, 0, false, true, true, true}, 18, 4, 2, 1},
    };
    uint32_t seed = 1;
    // Each case gets its own seed by position, so inserting one in the middle changes the pictures
    // of all that follow.
    for (const auto& c : cases)
        compareWithReference(c, seed++);
}

// Every colour mode with every dithering level, the other options varied across the table.
TEST(RenderReference, EveryModeAndDitherLevel) {
    // Width, height, columns and rows. Some divide evenly and others leave pixels over: 21 x 13 in
    // 2 x 2 makes tiles of 10 x 6 with one column and one row unused.
    const int sizes[][4] = {{21, 13, 2, 2}, {16, 8, 1, 1},  {35, 11, 5, 1}, {9, 20, 1, 4},
                            {50, 7, 2, 1},  {12, 12, 3, 3}, {66, 5, 1, 1}};
    const int filters[][6] = {{0, 0, 256, 0, 0, 0},      {25, 40, 256, 0, 0, 0},
                              {0, -80, 300, 30, 0, -60}, {-30, 255, 256, 0, 0, 0},
                              {0, 120, 64, 0, 90, 0},    {60, -255, 512, -100, 0, 200}};
    uint32_t n = 0;
    for (int colorIndex = 0; colorIndex <= 12; ++colorIndex)
        for (int ditherIndex = 0; ditherIndex <= 4; ++ditherIndex) {
            Comparison c;
            c.o.colorIndex = colorIndex;
            c.o.ditherIndex = ditherIndex;
            // The options are derived from the running number n with different periods, so they
            // vary against the mode and dithering loops without testing every combination. n runs
            // from 0 to 64.
            c.o.sprite = static_cast<int>(n % 4);
            c.o.layout = static_cast<int>((n / 2) % 2);
            c.o.stabilize = (n / 3) % 2;
            c.o.bk = (n / 5) % 2 == 0;
            c.o.mlc = (n / 7) % 2;
            // Five of the 65 cases, n = 10, 21, 32, 43 and 54, render the preview alone.
            c.o.build = n % 11 != 10;
            const int* sz = sizes[n % 7];
            c.w = sz[0], c.h = sz[1], c.cols = sz[2], c.rows = sz[3];
            const int* f = filters[n % 6];
            c.brightness = f[0], c.contrast = f[1], c.contrastMid = f[2];
            c.red = f[3], c.green = f[4], c.blue = f[5];
            c.gammaGenerate = n % 3 == 1;
            c.gammaView = n % 4 == 2;
            // Item 12 uses the eight-layer scheme at dithering levels 0, 2 and 4, and at 1 and 3
            // the user sequence that EmulationModes starts with.
            c.eightLayers = colorIndex == 12 && ditherIndex % 2 == 0;
            compareWithReference(c, 100 + n);
            ++n;
        }
}

} // namespace
} // namespace poku

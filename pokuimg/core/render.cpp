// Destination rendering. Everything that depends only on the settings is turned into tables
// once per render (filtered channels, luminance parts, the level of every luminance value, preview
// colours and layer masks of every colour index); the pixel loop then only looks up, adds, tests a
// dither bit and stores. DestinationImage is written one tile line at a time: the layer masks of
// the line's pixels are gathered into bytes and stored, shifted, into every sprite copy.
#include "pokuimg/core/render.h"

#include "base/large_pages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace poku {

const std::array<uint16_t, 16> kDitherPatterns = {0x0000, 0x8000, 0x8020, 0x80A0, 0xA0A0, 0xA4A0,
                                                  0xA4A1, 0xA4A5, 0xA5A5, 0xADA5, 0xADA7, 0xADAF,
                                                  0xAFAF, 0xEFAF, 0xEFBF, 0xEFFF};

const std::array<uint8_t, 4> kCfxLayerMask = {2, 4, 1, 0};

namespace {

// Patterns of the mix table rows: every multiset of four CFX colours but the one of four
// different colours, in table order.
constexpr std::array<std::array<uint8_t, 4>, 34> kMixPatterns = {{
    {2, 2, 2, 2}, {1, 1, 1, 1}, {0, 0, 0, 0}, {3, 3, 3, 3}, {2, 1, 1, 2}, {2, 0, 0, 2},
    {2, 3, 3, 2}, {1, 0, 0, 1}, {1, 3, 3, 1}, {0, 3, 3, 0}, {2, 1, 2, 2}, {2, 0, 2, 2},
    {2, 3, 2, 2}, {2, 0, 1, 2}, {2, 3, 1, 2}, {2, 3, 0, 2}, {1, 2, 1, 1}, {1, 0, 1, 1},
    {1, 3, 1, 1}, {1, 0, 2, 1}, {1, 3, 2, 1}, {1, 3, 0, 1}, {0, 2, 0, 0}, {0, 1, 0, 0},
    {0, 3, 0, 0}, {0, 1, 2, 0}, {0, 3, 2, 0}, {0, 3, 1, 0}, {3, 2, 3, 3}, {3, 1, 3, 3},
    {3, 0, 3, 3}, {3, 1, 2, 3}, {3, 0, 2, 3}, {3, 0, 1, 3},
}};

std::array<CfxMix, 34> makeMixTable() {
    std::array<CfxMix, 34> table{};
    for (size_t r = 0; r < table.size(); ++r) {
        uint32_t color = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            uint32_t sum = 0;
            for (uint8_t index : kMixPatterns[r])
                sum += (kVirtualCfxPalette[index] >> shift) & 0xFF;
            color |= (sum / 4) << shift;
        }
        table[r] = {color, kMixPatterns[r]};
    }
    return table;
}

// Nearest integer of an extended value, an exact half to the even neighbour.
long double roundHalfEven(long double v) {
    const long double low = std::floor(v);
    const long double frac = v - low;
    if (frac > 0.5L) return low + 1;
    if (frac < 0.5L) return low;
    return std::fmod(low, 2.0L) == 0 ? low : low + 1;
}

int clampByte(long double v) {
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

int clampByte(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// A gamma table entry used as a channel value; entries are 0 to 255 once derived.
int gammaEntry(const std::array<uint16_t, 256>& table, int v) {
    return std::min<int>(table[static_cast<size_t>(v)], 255);
}

uint64_t loadLE64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

// Bit 0 of each of the eight bytes of w, byte j giving bit j of the result.
uint8_t gatherBits(uint64_t w) {
    return static_cast<uint8_t>(((w & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56);
}

// Word j of a line of 64-bit words shifted towards higher columns by 0 to 7 bits.
uint64_t shiftedWord(const uint64_t* line, int j, int shift) {
    if (shift == 0) return line[j];
    return line[j] << shift | (j > 0 ? line[j - 1] >> (64 - shift) : 0);
}

enum class Kind { Rgb, Level, Mix };

constexpr int kMixLanes = 40; // 34 rows padded to whole vector lanes

} // namespace

// What the pixel loops look up that depends on the settings, modes and gamma table alone.
struct RenderTables {
    Kind kind = Kind::Rgb;
    bool bgOn = false;
    uint32_t bkScan = 0; // the background colour in scan order, or a value no masked pixel can have
    uint32_t bkPreview = 0;

    // "RGB": preview word parts per source channel value (filters, gamma, view gamma).
    std::array<uint32_t, 256> outR{}, outG{}, outB{};

    // Levels: luminance parts per source channel value, and per luminance value the colour index
    // of the level's lower step (low byte) and the dither pattern index (high byte).
    std::array<uint32_t, 256> lumR{}, lumG{}, lumB{};
    std::vector<uint16_t> levels;
    // Whether the pixel (x, y) of a tile steps up at each dither pattern index:
    // stepUp[y mod 4][x mod 4][index].
    std::array<std::array<std::array<uint8_t, 16>, 4>, 4> stepUp{};

    // "RGB CFX": distance parts per source channel value to every searched row, summed as 16-bit
    // words: the red part carries a bias of 32768 so that a sum read as a signed word keeps the
    // order of the distances; padding rows sum to 32767, above every real distance (at most
    // 65025, that is 32257 biased). Then the colour index of every row at each 2 x 2 position.
    std::vector<uint16_t> mixR, mixG, mixB;
    std::array<std::array<uint8_t, 4>, 34> mixIndex{};

    // Preview colour of every colour index.
    std::array<uint32_t, kMaxColors> preview{};
};

namespace {

// Everything one render needs besides the pictures.
struct Plan {
    std::shared_ptr<const RenderTables> tables;
    int tw = 0, th = 0, cols = 0, rows = 0;

    // Colour-layer masks (by parity of b + c) of every colour index.
    std::array<std::array<uint16_t, kMaxColors>, 2> masks{};
    uint16_t bgMask = 0; // layer mask of a background pixel: the flag layer alone

    // DestinationImage
    uint8_t* image = nullptr;
    bool build = false;
    bool mlc = false;
    bool rowsLayout = true;
    int sprites = 1, step = 8, lineSize = 0, layers = 0, colourLayers = 0;
    bool flagLayer = false; // the last layer holds 1 at background pixels, 0 elsewhere
    size_t layerSize = 0, tileSize = 0, spriteSize = 0;
    int lineWords = 0;           // 64-bit words of one line
    std::vector<uint64_t> uncov; // per copy, per line word: bits no pixel covers
};

uint32_t viewColor(const GammaTable& gamma, bool gammaview, uint32_t scan) {
    int r = (scan >> 16) & 0xFF, g = (scan >> 8) & 0xFF, b = scan & 0xFF;
    if (gammaview) {
        r = gammaEntry(gamma.pcToCalc, r);
        g = gammaEntry(gamma.pcToCalc, g);
        b = gammaEntry(gamma.pcToCalc, b);
    }
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// The six filters and the optional generating gamma of one channel value.
struct ChannelFilter {
    double k, mid, base;
    int brightness;
    const GammaTable* gamma; // null unless converting through the curve

    int operator()(int c) const {
        const long double t =
            (static_cast<long double>(c) - base) * k + static_cast<long double>(mid);
        int v = clampByte(roundHalfEven(t));
        v = clampByte(v + brightness);
        return gamma ? gammaEntry(gamma->calcToPc, v) : v;
    }
};

bool emulated(const ConversionSettings& s) {
    return s.colorMode == ColorMode::Emulated;
}

Status checkSettings(const ConversionSettings& s, const EmulationModes& modes) {
    if (ditherLevel(s.dithering) < 0 || ditherLevel(s.dithering) > 4)
        return Status::failure(kInvalidSettings);
    if (s.colorMode > ColorMode::Emulated) return Status::failure(kInvalidSettings);
    if (emulated(s)) {
        if (s.scheme > kUserSequenceIndex) return Status::failure(kInvalidSettings);
        const EmulationDescriptor& e = modes[s.scheme];
        if (e.colorCount < 2 || e.colorCount > kMaxColors || e.layerCount < 1 ||
            e.layerCount > kMaxLayers)
            return Status::failure(kInvalidSettings);
    }
    return Status::success();
}

// The geometry must be one computeGeometry accepted for this grid and these settings.
Status checkGeometry(const Geometry& g, const ConversionSettings& s, const EmulationModes& modes,
                     int tw, int th, TileCounts grid) {
    if (!g.buildable()) return g.status;
    if (g.sprites != 1 && g.sprites != 2 && g.sprites != 4 && g.sprites != 8)
        return Status::failure(kInvalidGeometry);
    const int64_t step = 8 / g.sprites;
    if (g.height != th || g.layers != layerCount(s, modes) || g.lineSize < 1 ||
        g.lineSize * 8 < int64_t{tw} + 8 - step || g.layerSize != g.lineSize * th ||
        g.tileSize != int64_t{g.layers} * g.layerSize ||
        g.tiles != int64_t{grid.cols} * grid.rows || g.spriteSize != g.tiles * g.tileSize ||
        g.imageSize != g.spriteSize * g.sprites)
        return Status::failure(kInvalidGeometry);
    return Status::success();
}

void planFilters(RenderTables& p, const ConversionSettings& s, const GammaTable& gamma,
                 bool gammaview, std::array<int, 256>& fr, std::array<int, 256>& fg,
                 std::array<int, 256>& fb) {
    const Filters& f = s.filters;
    const double k = static_cast<double>(
        std::exp(static_cast<long double>(f.contrast) * std::log(255.0L) / 255.0L));
    const double mid = f.contrastMid / 2.0;
    const GammaTable* gen = s.gammaGenerate ? &gamma : nullptr;
    const ChannelFilter red{k, mid, mid - f.red, f.brightness, gen};
    const ChannelFilter green{k, mid, mid - f.green, f.brightness, gen};
    const ChannelFilter blue{k, mid, mid - f.blue, f.brightness, gen};
    for (int c = 0; c < 256; ++c) {
        fr[c] = red(c);
        fg[c] = green(c);
        fb[c] = blue(c);
        const uint32_t view =
            viewColor(gamma, gammaview, static_cast<uint32_t>(fr[c] << 16 | fg[c] << 8 | fb[c]));
        p.outR[c] = view & 0xFF0000;
        p.outG[c] = view & 0x00FF00;
        p.outB[c] = view & 0x0000FF;
    }
}

// The preview colour of every colour index of the settings' mode: the level's grey in an emulation
// mode (the same for every dithering level: the level is the index shifted by the level count),
// the palette colour in a CFX mode.
std::array<uint32_t, kMaxColors> previewColorsOf(const ConversionSettings& s,
                                                 const EmulationModes& modes,
                                                 const GammaTable& gamma, bool gammaview) {
    std::array<uint32_t, kMaxColors> colours{};
    if (emulated(s)) {
        const int dl = ditherLevel(s.dithering);
        const int colors = modes[s.scheme].colorCount;
        const int m = renderLevels(colors, ditherMask(s.dithering));
        const double g = static_cast<double>(255.0L / (m - 1));
        for (int a = 0; a < colors && a < kMaxColors; ++a) {
            const int grey = clampByte(
                roundHalfEven(static_cast<long double>(a << dl) * static_cast<long double>(g)));
            colours[a] = viewColor(gamma, gammaview, static_cast<uint32_t>(grey * 0x010101));
        }
    } else {
        for (int a = 0; a < 4; ++a)
            colours[a] = viewColor(gamma, gammaview, s.cfxPalette[a] & 0xFFFFFF);
    }
    return colours;
}

void planLevels(RenderTables& p, const ConversionSettings& s, const EmulationModes& modes,
                const GammaTable& gamma, bool gammaview, const std::array<int, 256>& fr,
                const std::array<int, 256>& fg, const std::array<int, 256>& fb) {
    const int dl = ditherLevel(s.dithering);
    const int dithermask = ditherMask(s.dithering);
    const int colours = emulated(s) ? modes[s.scheme].colorCount : 4;
    const int m = renderLevels(emulated(s) ? colours : 0, dithermask);
    for (int c = 0; c < 256; ++c) {
        p.lumR[c] = static_cast<uint32_t>(64 * fr[c]);
        p.lumG[c] = static_cast<uint32_t>(159 * fg[c]);
        p.lumB[c] = static_cast<uint32_t>(32 * fb[c]);
    }
    p.levels.resize(65026);
    const std::vector<int> starts = luminanceLevelStarts(m);
    for (int level = 0; level < m; ++level) {
        const int pattern = ((level & dithermask) << (4 - dl)) & 255;
        std::fill(p.levels.begin() + starts[static_cast<size_t>(level)],
                  p.levels.begin() + starts[static_cast<size_t>(level) + 1],
                  static_cast<uint16_t>((level >> dl) | pattern << 8));
    }
    for (int yy = 0; yy < 4; ++yy)
        for (int xx = 0; xx < 4; ++xx)
            for (int i = 0; i < 16; ++i)
                p.stepUp[yy][xx][i] =
                    static_cast<uint8_t>((kDitherPatterns[i] >> (4 * yy + xx)) & 1);
    p.preview = previewColorsOf(s, modes, gamma, gammaview);
}

// The colour-layer masks of every colour index, for `p.colourLayers` colour layers.
void planMasks(Plan& p, const ConversionSettings& s, const EmulationModes& modes) {
    if (emulated(s)) {
        const EmulationDescriptor& e = modes[s.scheme];
        const int colours = e.colorCount;
        const auto keep = static_cast<uint16_t>((1u << p.colourLayers) - 1);
        for (int a = 0; a < colours; ++a) {
            const uint8_t primary = e.colorMask[a];
            const uint8_t alt = s.stabilize && e.altMask[a] != 255 ? e.altMask[a] : primary;
            p.masks[0][a] = static_cast<uint16_t>(primary & keep);
            p.masks[1][a] = static_cast<uint16_t>(alt & keep);
        }
    } else {
        for (int a = 0; a < 4; ++a)
            p.masks[0][a] = p.masks[1][a] = kCfxLayerMask[a];
    }
}

void planMix(RenderTables& p, const ConversionSettings& s, const EmulationModes& modes,
             const GammaTable& gamma, bool gammaview, const std::array<int, 256>& fr,
             const std::array<int, 256>& fg, const std::array<int, 256>& fb) {
    const int mixcount = cfxMixCount(ditherLevel(s.dithering));
    const auto& table = cfxMixTable();
    p.mixR.assign(256 * kMixLanes, 0);
    p.mixG.assign(256 * kMixLanes, 0);
    p.mixB.assign(256 * kMixLanes, 0);
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < kMixLanes; ++r) {
            const size_t at = static_cast<size_t>(c) * kMixLanes + r;
            if (r >= mixcount) {
                p.mixR[at] = 32767;
                continue;
            }
            const int cr = static_cast<int>(table[r].color >> 16) & 0xFF;
            const int cg = static_cast<int>(table[r].color >> 8) & 0xFF;
            const int cb = static_cast<int>(table[r].color) & 0xFF;
            p.mixR[at] = static_cast<uint16_t>(75 * std::abs(fr[c] - cr) + 32768);
            p.mixG[at] = static_cast<uint16_t>(122 * std::abs(fg[c] - cg));
            p.mixB[at] = static_cast<uint16_t>(58 * std::abs(fb[c] - cb));
        }
    }
    for (int r = 0; r < 34; ++r)
        p.mixIndex[r] = table[r].pattern;
    p.preview = previewColorsOf(s, modes, gamma, gammaview);
}

void planImage(Plan& p, const ImageOutput& image) {
    const Geometry& g = image.geometry;
    p.build = true;
    p.mlc = image.mlcOrder;
    p.rowsLayout = g.rowLayout;
    p.sprites = g.sprites;
    p.step = 8 / g.sprites;
    p.lineSize = static_cast<int>(g.lineSize);
    p.lineWords = (p.lineSize + 7) / 8;
    p.layers = g.layers;
    p.layerSize = static_cast<size_t>(g.layerSize);
    p.tileSize = static_cast<size_t>(g.tileSize);
    p.spriteSize = static_cast<size_t>(g.spriteSize);
    std::vector<uint64_t> covered(static_cast<size_t>(p.lineWords), 0);
    for (int x = 0; x < p.tw; ++x) {
        const int c = p.mlc ? (x ^ 7) : p.tw - 1 - x;
        covered[static_cast<size_t>(c >> 6)] |= uint64_t{1} << (c & 63);
    }
    // Copy d holds copy 0 shifted by d * step columns; bits pushed past the line are dropped.
    p.uncov.assign(static_cast<size_t>(p.sprites) * p.lineWords, 0);
    for (int d = 0; d < p.sprites; ++d)
        for (int j = 0; j < p.lineWords; ++j)
            p.uncov[static_cast<size_t>(d) * p.lineWords + j] =
                ~shiftedWord(covered.data(), j, d * p.step);
}

// Where one tile line goes while DestinationImage is built: the layer mask of each pixel (bit i
// for layer i, the background flag already in the flag layer's bit) by storage column of copy 0,
// lineSize * 8 entries; bit 8 of the mask, used only with nine layers, goes to `wide`.
struct LineOut {
    uint8_t* masks;
    uint8_t* wide;
};

// Storage column of copy 0 of tile pixel x.
template <bool Mlc> int storageColumn(int lastColumn, int x) {
    if constexpr (Mlc)
        return x ^ 7;
    else
        return lastColumn - x;
}

template <bool Build, bool Mlc>
[[gnu::noinline]] void levelLine(const Plan& p, const uint32_t* src, uint32_t* dst, int y,
                                 unsigned parity, LineOut out) {
    const RenderTables& t = *p.tables;
    const int tw = p.tw;
    const bool bgOn = t.bgOn, wide = p.layers > 8;
    const uint32_t bkScan = t.bkScan, bkPreview = t.bkPreview;
    const uint16_t bgMask = p.bgMask;
    const uint32_t* lumR = t.lumR.data();
    const uint32_t* lumG = t.lumG.data();
    const uint32_t* lumB = t.lumB.data();
    const uint16_t* levels = t.levels.data();
    const uint32_t* preview = t.preview.data();
    const auto& stepUp = t.stepUp[y & 3];
    const uint16_t* masks[2] = {p.masks[0].data(), p.masks[1].data()};
    // One pixel at x, with x mod 4 = J known at compile time.
    const auto pixel = [&]<int J>(int x) {
        const uint32_t px = src[x];
        uint16_t mask;
        if (bgOn && (px & 0xFFFFFF) == bkScan) {
            dst[x] = bkPreview;
            mask = bgMask;
        } else {
            const uint32_t Y = lumR[(px >> 16) & 0xFF] + lumG[(px >> 8) & 0xFF] + lumB[px & 0xFF];
            const unsigned v = levels[Y];
            const unsigned a = (v & 0xFF) + stepUp[J][v >> 8];
            dst[x] = preview[a];
            mask = masks[(parity + J) & 1][a];
        }
        if constexpr (Build) {
            const int c = storageColumn<Mlc>(tw - 1, x);
            out.masks[c] = static_cast<uint8_t>(mask);
            if (wide) out.wide[c] = static_cast<uint8_t>(mask >> 8);
        }
    };
    int x = 0;
    for (; x + 4 <= tw; x += 4) {
        pixel.template operator()<0>(x);
        pixel.template operator()<1>(x + 1);
        pixel.template operator()<2>(x + 2);
        pixel.template operator()<3>(x + 3);
    }
    if (x < tw) pixel.template operator()<0>(x++);
    if (x < tw) pixel.template operator()<1>(x++);
    if (x < tw) pixel.template operator()<2>(x++);
}

#if defined(__SSE2__)
// Lowest row of the smallest distance: the 40 lanes are summed as biased signed 16-bit values
// (the red part carries the bias), so that SSE2's signed minimum orders them correctly.
unsigned nearestMix(const RenderTables& p, uint32_t px) {
    const auto* dr = reinterpret_cast<const __m128i*>(&p.mixR[((px >> 16) & 0xFF) * kMixLanes]);
    const auto* dg = reinterpret_cast<const __m128i*>(&p.mixG[((px >> 8) & 0xFF) * kMixLanes]);
    const auto* db = reinterpret_cast<const __m128i*>(&p.mixB[(px & 0xFF) * kMixLanes]);
    __m128i sum[5];
    for (int i = 0; i < 5; ++i)
        sum[i] = _mm_add_epi16(_mm_add_epi16(_mm_loadu_si128(dr + i), _mm_loadu_si128(dg + i)),
                               _mm_loadu_si128(db + i));
    __m128i m = _mm_min_epi16(_mm_min_epi16(sum[0], sum[1]), _mm_min_epi16(sum[2], sum[3]));
    m = _mm_min_epi16(m, sum[4]);
    m = _mm_min_epi16(m, _mm_srli_si128(m, 8));
    m = _mm_min_epi16(m, _mm_srli_si128(m, 4));
    m = _mm_min_epi16(m, _mm_srli_si128(m, 2));
    m = _mm_shufflelo_epi16(m, 0);
    m = _mm_unpacklo_epi64(m, m);
    const auto eq = [&](int i) { return _mm_cmpeq_epi16(sum[i], m); };
    const uint64_t low = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(eq(0), eq(1))));
    const uint64_t mid = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(eq(2), eq(3))));
    const uint64_t high =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(eq(4), _mm_setzero_si128())));
    return static_cast<unsigned>(std::countr_zero(low | mid << 16 | high << 32));
}
#else
unsigned nearestMix(const RenderTables& p, uint32_t px) {
    const uint16_t* dr = &p.mixR[((px >> 16) & 0xFF) * kMixLanes];
    const uint16_t* dg = &p.mixG[((px >> 8) & 0xFF) * kMixLanes];
    const uint16_t* db = &p.mixB[(px & 0xFF) * kMixLanes];
    int16_t best = 32767;
    unsigned row = 0;
    for (int r = kMixLanes - 1; r >= 0; --r) {
        const auto sum = static_cast<int16_t>(static_cast<uint16_t>(dr[r] + dg[r] + db[r]));
        if (sum <= best) {
            best = sum;
            row = static_cast<unsigned>(r);
        }
    }
    return row;
}
#endif

template <bool Build, bool Mlc>
[[gnu::noinline]] void mixLine(const Plan& p, const uint32_t* src, uint32_t* dst, int y,
                               LineOut out) {
    const RenderTables& t = *p.tables;
    const int tw = p.tw;
    const int rowpos = 2 * (y & 1);
    const bool bgOn = t.bgOn;
    const uint32_t bkScan = t.bkScan, bkPreview = t.bkPreview;
    uint32_t lastKey = 0xFFFFFFFF;
    const uint8_t* lastRow = t.mixIndex[0].data();
    for (int x = 0; x < tw; ++x) {
        const uint32_t px = src[x] & 0xFFFFFF;
        uint8_t mask;
        if (bgOn && px == bkScan) {
            dst[x] = bkPreview;
            mask = static_cast<uint8_t>(p.bgMask);
        } else {
            if (px != lastKey) {
                lastKey = px;
                lastRow = t.mixIndex[nearestMix(t, px)].data();
            }
            const unsigned a = lastRow[rowpos + (x & 1)];
            dst[x] = t.preview[a];
            mask = kCfxLayerMask[a];
        }
        if constexpr (Build) out.masks[storageColumn<Mlc>(tw - 1, x)] = mask;
    }
}

[[gnu::noinline]] void rgbLine(const Plan& p, const uint32_t* src, uint32_t* dst) {
    const RenderTables& t = *p.tables;
    const int tw = p.tw;
    const bool bgOn = t.bgOn;
    const uint32_t bkScan = t.bkScan, bkPreview = t.bkPreview;
    for (int x = 0; x < tw; ++x) {
        const uint32_t px = src[x];
        if (bgOn && (px & 0xFFFFFF) == bkScan)
            dst[x] = bkPreview;
        else
            dst[x] = t.outR[(px >> 16) & 0xFF] | t.outG[(px >> 8) & 0xFF] | t.outB[px & 0xFF];
    }
}

// Store one tile line (tile t, tile row y) into every layer of every sprite copy: the masks are
// gathered into one bit line per layer, and copy d stores that line shifted by d * step bits.
void storeLine(const Plan& p, uint8_t* image, size_t t, int y, LineOut in, uint64_t* lines) {
    const int w = p.lineSize, words = p.lineWords;
    const int last = p.layers - 1;
    const int narrow = std::min(p.layers, 8);
    std::fill(lines, lines + static_cast<size_t>(p.layers) * words, 0);
    for (int k = 0; k < w; ++k) {
        const uint64_t m = loadLE64(in.masks + 8 * k);
        const int j = k >> 3, at = 8 * (k & 7);
        for (int i = 0; i < narrow; ++i)
            lines[i * words + j] |= uint64_t{gatherBits(m >> i)} << at;
        if (last == 8)
            lines[8 * words + j] |= uint64_t{gatherBits(loadLE64(in.wide + 8 * k))} << at;
    }
    const int b = p.mlc ? y : p.th - 1 - y;
    const size_t lineStart = p.rowsLayout ? static_cast<size_t>(b) * w : static_cast<size_t>(b);
    const size_t stride = p.rowsLayout ? 1 : static_cast<size_t>(p.th);
    uint8_t* tile = image + t * p.tileSize + lineStart;
    for (int d = 0; d < p.sprites; ++d) {
        const int shift = d * p.step;
        const uint64_t* uncov = &p.uncov[static_cast<size_t>(d) * words];
        uint8_t* copy = tile + d * p.spriteSize;
        for (int i = 0; i <= last; ++i) {
            uint8_t* out = copy + i * p.layerSize;
            for (int j = 0; j < words; ++j) {
                uint64_t v = shiftedWord(lines + i * words, j, shift);
                if (i == last) v |= uncov[j];
                const int n = std::min(8, w - 8 * j);
                uint8_t* at = out + static_cast<size_t>(8 * j) * stride;
                if (stride == 1 && n == 8) {
                    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
                    std::memcpy(at, &v, 8);
                } else {
                    for (int q = 0; q < n; ++q)
                        at[q * stride] = static_cast<uint8_t>(v >> (8 * q));
                }
            }
        }
    }
}

// The scratch lines one band of pixel rows needs while DestinationImage is built.
struct Scratch {
    std::vector<uint8_t> masks, wide;
    std::vector<uint64_t> lines;

    Scratch(const Plan& p, bool build)
        : masks(static_cast<size_t>(build ? p.lineSize : 0) * 8, 0),
          wide(static_cast<size_t>(build ? p.lineSize : 0) * 8, 0),
          lines(static_cast<size_t>(build ? p.layers * p.lineWords : 0)) {}
};

// Where a band's pixel rows are: picture row y of the source at src + (y - first) * stride, of
// the preview at dst + (y - first) * stride (the stride is negative for rows stored bottom-up).
struct RowSpan {
    const uint32_t* src;
    uint32_t* dst;
    ptrdiff_t stride;
    int first;

    const uint32_t* source(int y) const { return src + (y - first) * stride; }
    uint32_t* preview(int y) const { return dst + (y - first) * stride; }
};

// Pixel rows [first, last) of the tile grid. Each pixel row reads only its own source row and
// writes only its own preview row and, in DestinationImage, its own line of each of its tiles
// (in every layer of every copy, in either layout), so bands of rows may run side by side.
template <Kind K, bool Build, bool Mlc>
void renderBand(const Plan& p, const RowSpan& rows, uint8_t* image, Scratch& scratch, int first,
                int last) {
    const LineOut out{scratch.masks.data(), scratch.wide.data()};
    for (int sy = first; sy < last; ++sy) {
        const int ty = sy / p.th, y = sy % p.th;
        const uint32_t* srow = rows.source(sy);
        uint32_t* drow = rows.preview(sy);
        // Parity of b + c at x = 0; it flips with every step of x.
        const unsigned parity = Mlc ? static_cast<unsigned>(y + 7) & 1
                                    : static_cast<unsigned>(p.th - 1 - y + p.tw - 1) & 1;
        for (int tx = 0; tx < p.cols; ++tx) {
            const uint32_t* src = srow + static_cast<size_t>(tx) * p.tw;
            uint32_t* dst = drow + static_cast<size_t>(tx) * p.tw;
            if constexpr (K == Kind::Rgb) {
                rgbLine(p, src, dst);
            } else {
                if constexpr (K == Kind::Level)
                    levelLine<Build, Mlc>(p, src, dst, y, parity, out);
                else
                    mixLine<Build, Mlc>(p, src, dst, y, out);
                if constexpr (Build)
                    storeLine(p, image, static_cast<size_t>(ty) * p.cols + tx, y, out,
                              scratch.lines.data());
            }
        }
    }
}

using BandFunction = void (*)(const Plan&, const RowSpan&, uint8_t*, Scratch&, int, int);

template <Kind K> BandFunction bandFunction(const Plan& p) {
    if (!p.build) return renderBand<K, false, false>;
    return p.mlc ? renderBand<K, true, true> : renderBand<K, true, false>;
}

BandFunction bandFunction(const Plan& p) {
    switch (p.tables->kind) {
    case Kind::Rgb:
        return renderBand<Kind::Rgb, false, false>; // nothing to store
    case Kind::Level:
        return bandFunction<Kind::Level>(p);
    case Kind::Mix:
        break;
    }
    return bandFunction<Kind::Mix>(p);
}

// Fewest pixel rows worth a thread of their own.
constexpr int kMinRowsPerThread = 16;

void renderAll(const Plan& p, const RowSpan& rows, int threads) {
    const BandFunction run = bandFunction(p);
    const int total = p.rows * p.th;
    const int bands =
        std::clamp(std::min(threads, total / kMinRowsPerThread), 1, kMaxRenderThreads);
    // Everything a band needs is allocated before any thread starts.
    std::vector<Scratch> scratch;
    scratch.reserve(static_cast<size_t>(bands));
    for (int b = 0; b < bands; ++b)
        scratch.emplace_back(p, p.build);
    const auto band = [&](int b) {
        run(p, rows, p.image, scratch[static_cast<size_t>(b)],
            static_cast<int>(int64_t{total} * b / bands),
            static_cast<int>(int64_t{total} * (b + 1) / bands));
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(bands));
    int next = 1;
    for (; next < bands; ++next) {
        try {
            workers.emplace_back(band, next);
        } catch (const std::system_error&) {
            break; // no more threads: the calling thread renders the remaining bands
        }
    }
    band(0);
    for (int b = next; b < bands; ++b)
        band(b);
    for (std::thread& worker : workers)
        worker.join();
}

// The tables of settings that checkSettings accepted.
std::shared_ptr<const RenderTables>
buildTables(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma) {
    auto t = std::make_shared<RenderTables>();
    const bool gammaview = s.gammaView;
    t->kind = s.colorMode == ColorMode::Rgb      ? Kind::Rgb
              : s.colorMode == ColorMode::RgbCfx ? Kind::Mix
                                                 : Kind::Level;
    t->bgOn = s.background;
    t->bkScan = s.bkColor <= 0xFFFFFF ? swapRedBlue(s.bkColor) : 0xFFFFFFFF;
    t->bkPreview = viewColor(gamma, gammaview, t->bkScan & 0xFFFFFF);
    std::array<int, 256> fr{}, fg{}, fb{};
    planFilters(*t, s, gamma, gammaview, fr, fg, fb);
    if (t->kind == Kind::Level) planLevels(*t, s, modes, gamma, gammaview, fr, fg, fb);
    if (t->kind == Kind::Mix) planMix(*t, s, modes, gamma, gammaview, fr, fg, fb);
    return t;
}

// The checks and tables of one render for a width x height picture (the tables from `cache`
// when given); with `image`, its buffer is sized and its flag layers filled. A refusal leaves
// `p` unusable and the buffer as it was.
Status preparePlan(Plan& p, const ConversionSettings& s, const EmulationModes& modes,
                   const GammaTable& gamma, int width, int height, TileCounts grid,
                   const ImageOutput* image, RenderTableCache* cache) {
    if (width < 0 || height < 0) return Status::failure(kInvalidPictures);
    if (grid.cols < 1 || grid.rows < 1) return Status::failure(kInvalidTileGrid);
    p.cols = grid.cols;
    p.rows = grid.rows;
    p.tw = width / grid.cols;
    p.th = height / grid.rows;
    if (p.tw < 1 || p.th < 1) return Status::failure(kInvalidTileGrid);
    if (Status ok = checkSettings(s, modes); !ok) return ok;
    if (image) {
        if (Status ok = checkGeometry(image->geometry, s, modes, p.tw, p.th, grid); !ok) return ok;
    }

    if (image) {
        const Geometry& g = image->geometry;
        std::vector<uint8_t>& bytes = image->bytes;
        try {
            bytes.reserve(static_cast<size_t>(g.imageSize));
            adviseLargePages(bytes.data(), bytes.capacity());
            bytes.assign(static_cast<size_t>(g.imageSize), 0);
        } catch (const std::bad_alloc&) {
            return Status::failure(kImageTooLarge);
        }
        // The last layer of every tile in every copy starts filled with ones.
        const size_t count = static_cast<size_t>(g.tiles) * static_cast<size_t>(g.sprites);
        for (size_t j = 0; j < count; ++j)
            std::memset(bytes.data() + (j + 1) * static_cast<size_t>(g.tileSize) -
                            static_cast<size_t>(g.layerSize),
                        0xFF, static_cast<size_t>(g.layerSize));
        p.image = bytes.data();
    }

    p.tables = cache ? cache->tablesFor(s, modes, gamma) : buildTables(s, modes, gamma);
    if (image) {
        p.layers = image->geometry.layers;
        p.flagLayer = !emulated(s) || s.background;
        p.colourLayers = p.flagLayer ? p.layers - 1 : p.layers;
        p.bgMask = static_cast<uint16_t>(1u << (p.layers - 1));
        planImage(p, *image);
    } else {
        p.colourLayers = kMaxLayers; // masks are not used
    }
    planMasks(p, s, modes);
    return Status::success();
}

} // namespace

// The inputs a cached set of tables was built from, and the tables.
struct RenderTableCache::Entry {
    ConversionSettings settings;
    EmulationDescriptor mode; // the settings' scheme
    GammaTable gamma;
    std::shared_ptr<const RenderTables> tables;
};

RenderTableCache::RenderTableCache() = default;
RenderTableCache::~RenderTableCache() = default;

std::shared_ptr<const RenderTables> RenderTableCache::tablesFor(const ConversionSettings& s,
                                                                const EmulationModes& modes,
                                                                const GammaTable& gamma) {
    std::lock_guard lock(mutex_);
    if (last_ && last_->settings == s && last_->mode == modes[s.scheme] && last_->gamma == gamma)
        return last_->tables;
    // Built under the lock: the renders asking at the same time want the same tables.
    auto entry =
        std::make_unique<Entry>(Entry{s, modes[s.scheme], gamma, buildTables(s, modes, gamma)});
    last_ = std::move(entry);
    return last_->tables;
}

const std::array<CfxMix, 34>& cfxMixTable() {
    static const std::array<CfxMix, 34> table = makeMixTable();
    return table;
}

int cfxMixCount(int level) {
    return level <= 0 ? 4 : level == 1 ? 10 : 34;
}

int colorDistance(uint32_t a, uint32_t b) {
    const auto channel = [&](int shift) {
        return std::abs(static_cast<int>((a >> shift) & 0xFF) -
                        static_cast<int>((b >> shift) & 0xFF));
    };
    return 58 * channel(0) + 122 * channel(8) + 75 * channel(16);
}

std::array<uint32_t, kMaxColors>
previewColors(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma) {
    if (s.colorMode == ColorMode::Rgb || !checkSettings(s, modes)) return {};
    return previewColorsOf(s, modes, gamma, s.gammaView);
}

int renderLevels(int colors, int dithermask) {
    return colors >= 2 ? (colors - 1) * (dithermask + 1) + 1 : 3 * dithermask + 4;
}

int luminanceLevel(int Y, int m) {
    constexpr long double kInvFull = 1.0L / 65025.0L;
    const double q = static_cast<double>(256.0L / m);
    const double d = static_cast<double>(static_cast<long double>(Y) * kInvFull);
    const long double t = (255.0L * static_cast<long double>(d)) / static_cast<long double>(q);
    const int level = static_cast<int>(t);
    return std::clamp(level, 0, m - 1);
}

std::vector<int> luminanceLevelStarts(int m) {
    constexpr int kEnd = 65026; // one past the largest luminance value
    m = std::max(m, 1);
    std::vector<int> starts(static_cast<size_t>(m) + 1, kEnd);
    starts[0] = 0;
    // Whether luminance value Y (kEnd: past the end) has reached `level`.
    const auto reached = [m](int Y, int level) {
        return Y == kEnd || luminanceLevel(Y, m) >= level;
    };
    for (int level = 1; level < m; ++level) {
        const int from = starts[static_cast<size_t>(level) - 1];
        // The level's exact integer start is nearly always the place; it is only taken once the
        // value before it is seen below the level and the value at it not.
        const int guess =
            std::clamp(static_cast<int>((int64_t{level} * 65280 + m - 1) / m), from, kEnd);
        if ((guess == from || !reached(guess - 1, level)) && reached(guess, level)) {
            starts[static_cast<size_t>(level)] = guess;
            continue;
        }
        int low = from, high = kEnd; // the start is in [low, high]
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (reached(mid, level))
                high = mid;
            else
                low = mid + 1;
        }
        starts[static_cast<size_t>(level)] = low;
    }
    return starts;
}

Status render(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma,
              const Picture& source, TileCounts grid, Picture& preview, const ImageOutput* image,
              int threads) {
    const auto consistent = [](const Picture& pic) {
        return pic.width >= 0 && pic.height >= 0 &&
               pic.pixels.size() ==
                   static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height);
    };
    if (!consistent(source) || !consistent(preview) || source.width != preview.width ||
        source.height != preview.height)
        return Status::failure(kInvalidPictures);
    Plan p;
    if (Status ok =
            preparePlan(p, s, modes, gamma, source.width, source.height, grid, image, nullptr);
        !ok)
        return ok;
    renderAll(p, {source.pixels.data(), preview.pixels.data(), source.width, 0},
              std::max(threads, 1));
    return Status::success();
}

struct BandRender::Prepared {
    Plan plan;
};

BandRender::BandRender() = default;
BandRender::~BandRender() = default;
BandRender::BandRender(BandRender&&) noexcept = default;
BandRender& BandRender::operator=(BandRender&&) noexcept = default;

Status BandRender::prepare(const ConversionSettings& s, const EmulationModes& modes,
                           const GammaTable& gamma, int width, int height, TileCounts grid,
                           const ImageOutput* image, RenderTableCache* tables) {
    prepared_.reset();
    auto next = std::make_unique<Prepared>();
    if (Status ok = preparePlan(next->plan, s, modes, gamma, width, height, grid, image, tables);
        !ok)
        return ok;
    prepared_ = std::move(next);
    return Status::success();
}

int BandRender::gridRows() const {
    return prepared_ ? prepared_->plan.rows * prepared_->plan.th : 0;
}

int BandRender::gridColumns() const {
    return prepared_ ? prepared_->plan.cols * prepared_->plan.tw : 0;
}

std::vector<uint32_t> BandRender::previewColours() const {
    if (!prepared_ || prepared_->plan.tables->kind == Kind::Rgb) return {};
    const RenderTables& t = *prepared_->plan.tables;
    std::vector<uint32_t> colours(t.preview.begin(), t.preview.end());
    if (t.bgOn) colours.push_back(t.bkPreview);
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

void BandRender::renderRows(const uint32_t* source, uint32_t* preview, ptrdiff_t stride, int first,
                            int last) {
    if (!prepared_) return;
    const Plan& p = prepared_->plan;
    const int from = std::max(first, 0), to = std::min(last, p.rows * p.th);
    if (from >= to) return;
    Scratch scratch(p, p.build);
    const RowSpan rows{source, preview, stride, first};
    bandFunction(p)(p, rows, p.image, scratch, from, to);
}

} // namespace poku

// Destination rendering: the source picture through background test, filters, gamma, reduction
// to colour indices and dithering, into the preview and, when asked, DestinationImage.
#pragma once

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/geometry.h"
#include "pokuimg/core/settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace poku {

// The 4 x 4 ordered dither patterns p0 to p15 (pk has k bits set); bit 4 * (y mod 4) + (x mod 4)
// says whether the pixel (x, y) of a tile steps up.
extern const std::array<uint16_t, 16> kDitherPatterns;
// Layer mask of each CFX colour index (bit i set = the pixel is set in layer i).
extern const std::array<uint8_t, 4> kCfxLayerMask;

// One row of the CFX mix table: a scan-order colour and its 2 x 2 pattern of CFX indices.
struct CfxMix {
    uint32_t color;
    std::array<uint8_t, 4> pattern; // top left, top right, bottom left, bottom right
    bool operator==(const CfxMix&) const = default;
};
// The 34 mixes: pure colours (rows 0 to 3), half-and-half mixes (4 to 9), then the rest. Each
// colour is the channel-wise mean, rounded down, of its pattern's virtual palette colours.
const std::array<CfxMix, 34>& cfxMixTable();
// How many rows of the mix table "RGB CFX" searches at a dithering level: 4, 10 or 34.
int cfxMixCount(int level);

// 58 x |dB| + 122 x |dG| + 75 x |dR| of two scan-order colours (0 to 65025).
int colorDistance(uint32_t a, uint32_t b);

// The number of luminance levels m for `colors` emulated colours (below 2: a CFX mode's four
// indices) and a dither mask.
int renderLevels(int colors, int dithermask);
// The luminance level (0 to m - 1) of Y = 64 R + 159 G + 32 B, in extended floating point:
// d = Y x (1/65025) rounded to a double, then (255 x d) / q truncated, with q = 256 / m a double.
int luminanceLevel(int Y, int m);
// Where each level starts among the luminance values 0 to 65025: entry L (0 to m) is the smallest
// Y whose luminanceLevel(Y, m) is L or more, 65026 when none is (entry m is always 65026). The
// level never falls as Y grows (each step of it keeps the order), so levels are runs of values and
// only each run's edge needs to be looked at.
std::vector<int> luminanceLevelStarts(int m);

// The preview colour render gives each colour index of the settings' colour mode (the index's
// grey in an emulation mode, its CFX palette colour in a CFX mode), through the view gamma when
// the settings ask for it; all 0 for "RGB" or settings render refuses.
std::array<uint32_t, kMaxColors>
previewColors(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma);

// Refusal texts of render.
inline constexpr const char* kImageTooLarge = "Image too large!";
inline constexpr const char* kInvalidGeometry = "Invalid image geometry!";
inline constexpr const char* kInvalidPictures = "Invalid picture size!";
inline constexpr const char* kInvalidTileGrid = "Invalid tile grid!";
inline constexpr const char* kInvalidSettings = "Invalid conversion settings!";

// Most threads one render uses.
inline constexpr int kMaxRenderThreads = 64;

// DestinationImage built along with the preview: the geometry computed for the same picture,
// grid and settings, the bit order, and the caller's buffer (resized to geometry.imageSize).
struct ImageOutput {
    const Geometry& geometry;
    bool mlcOrder = false; // the MLC bit order of CAT/MLC
    std::vector<uint8_t>& bytes;
};

// Render `source` into `preview` (same size) with the tile grid; pixels right of or below the
// last whole tile keep their preview colour. With `image`, DestinationImage is built into its
// buffer. Inconsistent pictures, grids, settings or geometry are refused and change nothing.
// `source` and `preview` may be one picture: each pixel is read once, before its own preview
// colour is stored. With `threads` above 1, bands of pixel rows are rendered side by side on up
// to that many threads (at most kMaxRenderThreads); the result is the same as on one thread.
Status render(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma,
              const Picture& source, TileCounts grid, Picture& preview,
              const ImageOutput* image = nullptr, int threads = 1);

// The tables of a render that depend on the settings, the emulation modes and the gamma table
// alone (filtered channels, the level of every luminance value, CFX mix distances, preview
// colours): renders of many pictures with the same settings can share one set, read-only.
struct RenderTables;

// Hands out the tables of the settings asked for, and keeps the last set for the next request
// with equal settings, modes and gamma table; requests may come from several threads at once.
class RenderTableCache {
  public:
    RenderTableCache();
    ~RenderTableCache();
    RenderTableCache(const RenderTableCache&) = delete;
    RenderTableCache& operator=(const RenderTableCache&) = delete;

    // For settings that render accepts.
    std::shared_ptr<const RenderTables>
    tablesFor(const ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma);

  private:
    struct Entry;
    std::mutex mutex_;
    std::unique_ptr<Entry> last_;
};

// The same render for a caller that has the picture a band of pixel rows at a time: prepared once
// for a picture size and tile grid (the checks, tables and DestinationImage of render), then run
// on any bands of rows, in any order, side by side on several threads. Every band gives exactly
// the pixels and DestinationImage bytes render gives for those rows.
class BandRender {
  public:
    BandRender();
    ~BandRender();
    BandRender(BandRender&&) noexcept;
    BandRender& operator=(BandRender&&) noexcept;

    // What render checks for a width x height picture, with its refusals; with `image`, its
    // buffer is sized and started here and must stay alive while bands are rendered; with
    // `tables`, the tables come from there. After a refusal nothing is prepared.
    Status prepare(const ConversionSettings& s, const EmulationModes& modes,
                   const GammaTable& gamma, int width, int height, TileCounts grid,
                   const ImageOutput* image = nullptr, RenderTableCache* tables = nullptr);

    // Pixel rows and columns the tile grid covers (0 before prepare); the others are not rendered.
    int gridRows() const;
    int gridColumns() const;

    // Every colour a rendered pixel can take, ascending (the preview colours of the colour indices
    // and the background's), or nothing for "RGB" or before prepare.
    std::vector<uint32_t> previewColours() const;

    // Render pixel rows [first, last): picture row first + i of the source is at
    // source + i * stride, of the preview at preview + i * stride (a negative stride for rows
    // stored bottom-up); source and preview may be the same memory. Rows below the grid and
    // pixels right of it are left as they are. Calls for disjoint rows may run side by side.
    void renderRows(const uint32_t* source, uint32_t* preview, ptrdiff_t stride, int first,
                    int last);

  private:
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
};

} // namespace poku

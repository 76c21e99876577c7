// The conversion document: everything one conversion works on (the source picture, the user's
// choices, the geometry derived from them, the gamma table, the user sequence, the font and
// animation link data, the CFX palette) and the commands over it that the main window and the
// batch converter both call. No Qt, no dialogs: a command says what the caller must refresh.
#pragma once

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/core/geometry.h"
#include "pokuimg/core/render.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/core/state.h"
#include "pokuimg/export/driver.h"

#include <optional>
#include <string>
#include <vector>

namespace poku::app {

// What a command changed, and so what the caller shows again.
struct Effect {
    bool geometry = false; // the geometry was computed again: show the quick info
    bool preview = false;  // render the destination preview again
    bool grid = false;     // the tile grid changed: lay the tile views out again
    // A CFX mode was chosen: ask for the CFX palette with this row preselected, then call
    // setCfxPalette, before rendering the preview.
    PaletteRequest palette = PaletteRequest::None;

    bool any() const { return geometry || preview || grid || palette != PaletteRequest::None; }
    bool operator==(const Effect&) const = default;
};

// The refusals of the document's own commands.
inline constexpr const char* kNoSource = "No image loaded!";
inline constexpr const char* kTilesDoNotDivide = "The tiles do not divide the picture!";
inline constexpr const char* kFilterOutOfRange = "The filter value is outside its range!";
inline constexpr const char* kNoContinuum =
    "Cannot use this emulation sequence cause there is no continuous color spectrum!";

class ConversionDocument {
  public:
    ConversionDocument() = default;

    // --- What the document holds ------------------------------------------------------------
    bool hasSource() const { return sourceWidth_ > 0 && sourceHeight_ > 0; }
    // The source picture as loaded (its transparent pixels marked); empty for a source known by
    // its size only (setSourceSize).
    const Picture& source() const { return source_; }
    // The picture the conversion reads: the source, with each transparent pixel in the
    // background colour while transparent pixels count as background.
    const Picture& convertedSource() const { return converted_.empty() ? source_ : converted_; }
    bool transparentAsBackground() const { return transparentAsBackground_; }
    int sourceWidth() const { return sourceWidth_; }
    int sourceHeight() const { return sourceHeight_; }
    TileCounts tileGrid() const { return grid_; }
    const ConversionSettings& settings() const { return state_.settings; }
    // The geometry the quick info shows: computed on every change that needs it while a source
    // is loaded, and by each export's build.
    const Geometry& geometry() const { return state_.geometry; }
    const EmulationModes& modes() const { return state_.modes; }
    const GammaTable& gamma() const { return state_.gamma; }
    const FontLink& fontLink() const { return state_.font; }
    const AnimLink& animLink() const { return state_.anim; }
    // Everything above but the source, as the side windows and the export read it.
    const ConverterState& state() const { return state_; }

    // The quick-info report of the geometry.
    QuickInfo quickInfo() const;

    // --- The source -------------------------------------------------------------------------
    // A new source picture (loaded by the caller): the tile grid starts at 1 x 1 and the
    // geometry is computed. An empty picture is refused and changes nothing.
    Result<Effect> loadSource(Picture picture);
    // A source the caller reads itself, a band of rows at a time: only its size is known.
    Result<Effect> setSourceSize(int width, int height);
    // Hands the source picture over (for a caller that renders it in place and needs it no
    // more); the document keeps its size, so the geometry and rendering into bands still work.
    Picture releaseSource();

    // --- The user's choices -----------------------------------------------------------------
    // The colour-mode list: nothing when its text names no item.
    Effect setColorMode(std::optional<ColorModeItem> item);
    Effect setDithering(std::optional<Dithering> dithering);
    // The sprite list: a text naming no item is kept (the export counts it as "Create 1/8")
    // but computes nothing.
    Effect setSprites(std::optional<SpriteCount> sprites);
    Effect setLayout(std::optional<BufferLayout> layout);
    Effect setStabilize(bool on);
    Effect setBackground(bool on);
    // The transparent colour as a TColor (0x00BBGGRR); transparent pixels follow it.
    Effect setBackgroundColor(uint32_t tcolor);
    // Whether the source's transparent pixels convert as the background colour (the start) or
    // as the colour they store.
    Effect setTransparentAsBackground(bool on);
    // A value outside the filter's scroll-bar range is refused and changes nothing.
    Result<Effect> setFilter(Filter filter, int value);
    Effect setCfxPalette(const CfxPalette& palette);

    // The tile grid by tile counts or by tile size; refused unless it divides the source.
    Result<Effect> setTileGrid(TileCounts grid);
    Result<Effect> setTileSize(int width, int height);

    // --- Gamma, user sequence, link data ----------------------------------------------------
    // The gamma table and whether rendering converts through it and previews through it.
    Effect setGamma(const GammaTable& gamma, bool generate, bool view);
    // The user sequence. While "User sequence" is the colour mode its colours take effect at
    // once; otherwise when it is chosen next.
    Effect setUserSequence(const EmulationDescriptor& scheme);
    // The same from buffer-sequence lines in `mode` (0 BW, 1 Grey), refused with the sequence
    // processing's message, or when the sequence has no continuous colour spectrum.
    Result<Effect> setUserSequenceLines(const std::vector<std::string>& lines, int mode);
    void setFontLink(FontLink font);
    void setAnimLink(AnimLink anim);

    // --- Rendering and export ---------------------------------------------------------------
    // The destination preview of the source into `preview` (the source's size; a preview may
    // be the source's own memory only through renderInPlace).
    Status renderPreview(Picture& preview, int threads = 1) const;
    // The preview and DestinationImage with the geometry, into the caller's buffers.
    Status renderWithImage(Picture& preview, std::vector<uint8_t>& image, bool mlcOrder,
                           int threads = 1) const;
    // The same with the source picture itself as the preview (it is rendered in place).
    Status renderInPlace(std::vector<uint8_t>& image, bool mlcOrder, int threads = 1);
    // A band render of the source (known by its size) with DestinationImage into `image`.
    Status prepareBands(BandRender& bands, std::vector<uint8_t>& image, bool mlcOrder) const;

    // One export run with the export controls; `preview` (the source's size), when given, is
    // re-rendered by the export's build. The export's geometry becomes the document's. `store`,
    // when given, holds the output file instead of the disk.
    ExportResult exportImage(const ExportControls& controls, ExportPrompts& prompts,
                             Picture* preview = nullptr, ExportFileStore* store = nullptr);

  private:
    // Computes the geometry again when a source is loaded; what that refreshes.
    Effect recompute();
    // converted_ made again from the source, the choice and the background colour.
    void convertTransparent();

    Picture source_;
    Picture converted_; // empty unless transparent pixels of the source count as background
    bool transparentAsBackground_ = true;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    TileCounts grid_;
    ConverterState state_;
};

} // namespace poku::app

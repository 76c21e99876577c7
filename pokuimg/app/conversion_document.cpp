// The conversion document's commands: each changes the state and reports what the caller
// refreshes; the geometry is computed again wherever the main window always computed it.
#include "pokuimg/app/conversion_document.h"

#include "pokuimg/core/sequence.h"

#include <utility>

namespace poku::app {

// Holds the state of one conversion and applies changes to it. A setter stores its value first,
// then runs recompute() where the geometry depends on it, and reports through an Effect what the
// caller has to refresh. The pixels and the size of the source are kept apart, so hasSource() can
// be true while source_ is empty; the renders that read pixels therefore test source_ itself. They
// pass on the stored geometry instead of computing it, and an export can replace it.
QuickInfo ConversionDocument::quickInfo() const {
    return poku::quickInfo(state_.geometry, state_.settings.colorMode);
}

// Reads the settings, modes, size and grid as they are now, so a caller must store its change
// before the call. Without a source the old geometry stays and the Effect is empty. Just the
// geometry flag is set here; callers add preview or grid.
Effect ConversionDocument::recompute() {
    if (!hasSource()) return {};
    state_.geometry =
        computeGeometry(state_.settings, state_.modes, sourceWidth_, sourceHeight_, grid_);
    Effect e;
    e.geometry = true;
    return e;
}

void ConversionDocument::convertTransparent() {
    // The stored colour is 0x00BBGGRR, so red and blue are swapped for the pixels: 0x000000FF
    // becomes 0x00FF0000. An empty converted_ makes convertedSource() fall back to source_, which
    // saves a copy when nothing has to be replaced.
    if (transparentAsBackground_ && source_.hasTransparency())
        converted_ = withTransparentAsBackground(source_, swapRedBlue(state_.settings.bkColor));
    else
        converted_ = Picture();
}

Result<Effect> ConversionDocument::loadSource(Picture picture) {
    // The product is formed in size_t, so a large width and height do not overflow int before the
    // comparison.
    if (picture.empty() ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        return Result<Effect>::failure(kNoSource);
    const int w = picture.width, h = picture.height;
    // source_ is replaced before setSourceSize(), which drops a picture whose size differs from
    // the new one; in the other order it would drop the new pixels or keep stale ones. The size is
    // read beforehand because the move may empty the parameter.
    source_ = std::move(picture);
    Result<Effect> sized = setSourceSize(w, h);
    convertTransparent();
    return sized;
}

Result<Effect> ConversionDocument::setSourceSize(int width, int height) {
    if (width < 1 || height < 1) return Result<Effect>::failure(kNoSource);
    // Pixels of another size cannot belong to the new source. A call with the size of the held
    // picture keeps its pixels.
    if (source_.width != width || source_.height != height) {
        source_ = Picture();
        converted_ = Picture();
    }
    sourceWidth_ = width;
    sourceHeight_ = height;
    // The old tile counts might not divide the new size, so the grid is reset before the geometry
    // is computed from it.
    grid_ = {1, 1};
    Effect e = recompute();
    e.preview = true;
    e.grid = true;
    return Result<Effect>::of(e);
}

Picture ConversionDocument::releaseSource() {
    converted_ = Picture();
    // The size members stay, so hasSource() remains true and prepareBands() still works, while
    // renderPreview() now refuses.
    return std::exchange(source_, Picture());
}

Effect ConversionDocument::setColorMode(std::optional<ColorModeItem> item) {
    if (!item) return {};
    // Writes the chosen item into the settings, so it has to run before recompute(). The palette
    // request it returns is passed on to the caller.
    const PaletteRequest palette = applyColorModeItem(state_.settings, *item);
    Effect e = recompute();
    e.preview = hasSource();
    e.palette = palette;
    return e;
}

Effect ConversionDocument::setDithering(std::optional<Dithering> dithering) {
    if (!dithering) return {};
    state_.settings.dithering = *dithering;
    Effect e;
    e.preview = hasSource();
    return e;
}

// A missing item is stored too, but the geometry then stays that of the previous choice.
// setLayout() differs: it computes again even for a missing layout.
Effect ConversionDocument::setSprites(std::optional<SpriteCount> sprites) {
    state_.settings.sprites = sprites;
    return sprites ? recompute() : Effect{};
}

Effect ConversionDocument::setLayout(std::optional<BufferLayout> layout) {
    state_.settings.layout = layout;
    return recompute();
}

Effect ConversionDocument::setStabilize(bool on) {
    state_.settings.stabilize = on;
    return recompute();
}

Effect ConversionDocument::setBackground(bool on) {
    state_.settings.background = on;
    Effect e = recompute();
    e.preview = hasSource();
    return e;
}

Effect ConversionDocument::setBackgroundColor(uint32_t tcolor) {
    state_.settings.bkColor = tcolor;
    // Reads the colour from the settings, so it must follow the assignment above.
    convertTransparent();
    Effect e;
    e.preview = hasSource();
    return e;
}

Effect ConversionDocument::setTransparentAsBackground(bool on) {
    // An unchanged choice returns early and avoids building the converted copy again.
    if (transparentAsBackground_ == on) return {};
    transparentAsBackground_ = on;
    convertTransparent();
    Effect e;
    e.preview = hasSource() && source_.hasTransparency();
    return e;
}

Result<Effect> ConversionDocument::setFilter(Filter filter, int value) {
    const FilterRange& range = filterRange(filter);
    if (value < range.minimum || value > range.maximum)
        return Result<Effect>::failure(kFilterOutOfRange);
    // The range entry carries a pointer to the member it limits, so one assignment serves
    // whichever filter was passed. Both limits are inclusive.
    state_.settings.filters.*range.field = value;
    Effect e;
    e.preview = hasSource();
    return Result<Effect>::of(e);
}

Effect ConversionDocument::setCfxPalette(const CfxPalette& palette) {
    state_.settings.cfxPalette = palette;
    Effect e;
    e.preview = hasSource();
    return e;
}

Result<Effect> ConversionDocument::setTileGrid(TileCounts grid) {
    if (!hasSource()) return Result<Effect>::failure(kNoSource);
    // The tests for counts below 1 come first and keep the remainders from dividing by zero. For a
    // 320 x 200 source, 4 x 2 tiles pass, while 4 x 3 is refused because 200 % 3 is 2.
    if (grid.cols < 1 || grid.rows < 1 || sourceWidth_ % grid.cols != 0 ||
        sourceHeight_ % grid.rows != 0)
        return Result<Effect>::failure(kTilesDoNotDivide);
    grid_ = grid;
    Effect e = recompute();
    e.grid = true;
    return Result<Effect>::of(e);
}

Result<Effect> ConversionDocument::setTileSize(int width, int height) {
    if (!hasSource()) return Result<Effect>::failure(kNoSource);
    if (width < 1 || height < 1 || sourceWidth_ % width != 0 || sourceHeight_ % height != 0)
        return Result<Effect>::failure(kTilesDoNotDivide);
    // The divisions are exact after the check above: 16 x 8 tiles in a 320 x 200 source give a
    // grid of 20 x 25.
    return setTileGrid({sourceWidth_ / width, sourceHeight_ / height});
}

Effect ConversionDocument::setGamma(const GammaTable& gamma, bool generate, bool view) {
    state_.gamma = gamma;
    state_.settings.gammaGenerate = generate;
    state_.settings.gammaView = view;
    Effect e;
    e.preview = hasSource();
    return e;
}

Effect ConversionDocument::setUserSequence(const EmulationDescriptor& scheme) {
    state_.modes.userSequence = scheme;
    const ConversionSettings& s = state_.settings;
    // The sequence is already stored; another colour mode or scheme does not use it now, so
    // nothing needs refreshing.
    if (s.colorMode != ColorMode::Emulated || s.scheme != kUserSequenceIndex) return {};
    Effect e = recompute();
    e.preview = hasSource();
    return e;
}

Result<Effect> ConversionDocument::setUserSequenceLines(const std::vector<std::string>& lines,
                                                        int mode) {
    const SequenceRun run = processSequence(lines, mode);
    // Both refusals return before setUserSequence(), so the previous user sequence survives a bad
    // input.
    if (!run.ok()) return Result<Effect>::failure(run.status.message);
    if (!run.analysis.continuum) return Result<Effect>::failure(kNoContinuum);
    return Result<Effect>::of(setUserSequence(run.analysis.descriptor()));
}

void ConversionDocument::setFontLink(FontLink font) {
    state_.font = std::move(font);
}

void ConversionDocument::setAnimLink(AnimLink anim) {
    state_.anim = std::move(anim);
}

Status ConversionDocument::renderPreview(Picture& preview, int threads) const {
    // hasSource() would not do here, since it also holds for a source known by its size, which has
    // no pixels to read.
    if (source_.empty()) return Status::failure(kNoSource);
    return render(state_.settings, state_.modes, state_.gamma, convertedSource(), grid_, preview,
                  nullptr, threads);
}

Status ConversionDocument::renderWithImage(Picture& preview, std::vector<uint8_t>& image,
                                           bool mlcOrder, int threads) const {
    if (source_.empty()) return Status::failure(kNoSource);
    const ImageOutput build{state_.geometry, mlcOrder, image};
    return render(state_.settings, state_.modes, state_.gamma, convertedSource(), grid_, preview,
                  &build, threads);
}

// Unless a converted copy exists, source_ is both input and output. After a successful render it
// holds the preview, so a later render no longer starts from the loaded picture.
Status ConversionDocument::renderInPlace(std::vector<uint8_t>& image, bool mlcOrder, int threads) {
    if (source_.empty()) return Status::failure(kNoSource);
    const ImageOutput build{state_.geometry, mlcOrder, image};
    // With transparent pixels as background the converted copy is read and the source written.
    return render(state_.settings, state_.modes, state_.gamma, convertedSource(), grid_, source_,
                  &build, threads);
}

Status ConversionDocument::prepareBands(BandRender& bands, std::vector<uint8_t>& image,
                                        bool mlcOrder) const {
    // The size is enough here, because the bands are prepared from width and height and no picture
    // is passed.
    if (!hasSource()) return Status::failure(kNoSource);
    const ImageOutput build{state_.geometry, mlcOrder, image};
    return bands.prepare(state_.settings, state_.modes, state_.gamma, sourceWidth_, sourceHeight_,
                         grid_, &build);
}

ExportResult ConversionDocument::exportImage(const ExportControls& controls, ExportPrompts& prompts,
                                             Picture* preview, ExportFileStore* store) {
    // A static empty picture lets the conditional below yield a reference on both sides, so the
    // source is not copied for the export.
    static const Picture none;
    ExportResult result = poku::exportImage(state_, hasSource() ? convertedSource() : none, grid_,
                                            controls, prompts, preview, store);
    // Stored only when the run delivered a geometry; otherwise the document keeps its own.
    if (result.geometry) state_.geometry = *result.geometry;
    return result;
}

} // namespace poku::app

// Decoding a record. The colours come from the renderer's own preview colours; a layer mask maps
// to the colour index the emulation scheme gives it (main or alternative mask alike, any other
// mask by its weight), a CFX mask to its palette index.
#include "pokuimg/readback/decode.h"

#include "pokuimg/core/gamma.h"
#include "pokuimg/core/render.h"

#include <algorithm>

namespace poku::readback {
namespace {

// Entries of the colour list may end in blanks; they are stripped so that the name reads well
// inside a message.
std::string itemName(int item) {
    if (item < 0 || item >= static_cast<int>(colorModeItems().size())) return "no mode";
    std::string text = colorModeItems()[static_cast<size_t>(item)];
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool isCfx(int item) {
    return item == kItemRgbCfx || item == kItemGreyCfx;
}

std::string layerCount(int n) {
    return std::to_string(n) + (n == 1 ? " layer" : " layers");
}

// Colour index of every mask of the scheme's colour layers.
std::vector<uint8_t> emulationIndices(const EmulationDescriptor& e) {
    // Three passes fill the table and later ones overwrite earlier ones: the weight rule for every
    // mask, then the alternative masks, then the main masks. With 4 colours in two layers of value
    // 1 and 2, the weight rule gives mask 0 index 3 and mask 3 index 0.
    const int layers = e.layerCount;
    std::vector<uint8_t> index(size_t{1} << layers);
    for (size_t mask = 0; mask < index.size(); ++mask) {
        int weight = 0;
        for (int i = 0; i < layers; ++i)
            if (mask >> i & 1) weight += e.layerTable[static_cast<size_t>(i)].value;
        // The clamp covers layer values that add up to more than the scheme has indices: 3 colours
        // in layers of value 1 and 2 give mask 3 the index 2 - 3 = -1, which becomes 0.
        index[mask] =
            static_cast<uint8_t>(std::clamp(e.colorCount - 1 - weight, 0, e.colorCount - 1));
    }
    for (int a = e.colorCount - 1; a >= 0; --a) {
        // 255 marks an index without an alternative mask. It needs its own test, since a table of
        // 256 masks would take 255 as a valid position.
        if (e.altMask[a] != 255 && e.altMask[a] < index.size())
            index[e.altMask[a]] = static_cast<uint8_t>(a);
    }
    // This pass must stay last so that a main mask wins over another index's alternative mask.
    // Counting down lets the lowest index win where two share a mask.
    for (int a = e.colorCount - 1; a >= 0; --a)
        if (e.colorMask[a] < index.size()) index[e.colorMask[a]] = static_cast<uint8_t>(a);
    return index;
}

// Colour index of every mask of the three CFX colour planes: the index whose layer mask it is;
// a mask no index has takes the colour of its lowest plane.
std::vector<uint8_t> cfxIndices() {
    // Eight entries serve the three planes, so the masks in kCfxLayerMask must stay below 8; the
    // loop does not check them.
    std::vector<uint8_t> index(8, 0);
    for (uint8_t a = 0; a < kCfxLayerMask.size(); ++a)
        index[kCfxLayerMask[a]] = a;
    // mask & (0u - mask) keeps the lowest set bit: mask 6 reads entry 2. A mask of one plane reads
    // itself, so the order of the loop does not matter.
    for (unsigned mask = 1; mask < 8; ++mask)
        index[mask] = index[mask & (0u - mask)];
    return index;
}

} // namespace

// Exactly one item is the case that decodeItem settles without a choice; for none or several it
// fails when `chosen` is negative.
bool modeNeedsChoice(const StoredRecord& record) {
    return record.modeItems.size() != 1;
}

// Emulated modes leave the switch and get kItemBw plus the scheme number. modeFits and
// decodeRecord subtract kItemBw again to index `modes`, so both sides must keep the same order.
int itemOf(const ConversionSettings& s) {
    switch (s.colorMode) {
    case ColorMode::RgbCfx:
        return kItemRgbCfx;
    case ColorMode::GreyCfx:
        return kItemGreyCfx;
    case ColorMode::Rgb:
        return 0;
    case ColorMode::Emulated:
        break;
    }
    return kItemBw + s.scheme;
}

ConversionSettings settingsForItem(const ConversionSettings& current, int item) {
    ConversionSettings s = current;
    const std::optional<ColorModeItem> chosen = colorModeItemAt(item);
    // Returning early when the mode is already set keeps a CFX palette the caller picked; going on
    // would replace it with the preselected one.
    if (!chosen || itemOf(current) == item) return s;
    switch (applyColorModeItem(s, *chosen)) {
    case PaletteRequest::Virtual:
        s.cfxPalette = kVirtualCfxPalette;
        break;
    case PaletteRequest::Real:
        s.cfxPalette = kRealCfxPalette;
        break;
    case PaletteRequest::None:
        break;
    }
    return s;
}

// Binary records are held to the mode code and layers they store, text records only to their layer
// count and, for BW 1/1, the repeated first line.
Status modeFits(const StoredRecord& r, int item, const EmulationModes& modes) {
    const auto no = [&](const std::string& why) {
        return Status::failure(itemName(item) + " does not fit the record: " + why);
    };
    // This range test must come before `modes` is indexed with item - kItemBw below.
    if (item < kItemRgbCfx || item > kItemUser) return no("no record holds it");
    const LayerPlanes lp = layerPlanes(r, item);
    const bool cfxRecord =
        r.kind == StoredKind::OkuImage && !r.modeItems.empty() && isCfx(r.modeItems.front());
    if (isCfx(item)) {
        if (r.kind == StoredKind::OkuImage) {
            // The whole list is compared, so the record must name this item and no other.
            if (r.modeItems != std::vector<int>{item}) return no("it holds " + modeText(r));
        } else if (lp.layers != 4) {
            // Four layers are the three colour planes and the flag layer that decodeRecord expects
            // of a CFX picture.
            return no("it has " + layerCount(lp.layers) + ", the CFX modes 4");
        }
        return Status::success();
    }
    const EmulationDescriptor& e = modes[item - kItemBw];
    const std::string scheme = (item == kItemUser ? "the user sequence has " : "it has ") +
                               std::to_string(e.colorCount) + " colours in " +
                               layerCount(e.layerCount);
    if (r.kind == StoredKind::OkuImage) {
        // The planes of a binary record include the background layer, while a scheme's layerCount
        // does not, so it is taken off first.
        const int colourLayers = r.planes - (r.background.value_or(false) ? 1 : 0);
        // The mode code keeps only five bits of colour count - 1, so the scheme's count is cut the
        // same way: 36 colours give 35 & 31 = 3, the code that 4 colours give too.
        if (cfxRecord || colourLayers != e.layerCount || ((e.colorCount - 1) & 31) != r.modeCode)
            return no("the record holds " + modeText(r) + " in " + layerCount(colourLayers) + ", " +
                      scheme);
        return Status::success();
    }
    if (r.kind == StoredKind::CatMlc && item == kItemBw && !r.firstPlaneRepeated)
        return no("its bitmaps do not repeat their first data line as BW 1/1 bitmaps do");
    // One layer too many is accepted as a background layer; decodeRecord applies the same rule
    // when it sets flagLayer.
    if (lp.layers != e.layerCount && lp.layers != e.layerCount + 1)
        return no("the record has " + layerCount(lp.layers) + ", " + scheme +
                  " (and one more with a background layer)");
    return Status::success();
}

Result<int> decodeItem(const StoredRecord& r, int chosen, const EmulationModes& modes) {
    int item = chosen;
    if (item < 0) {
        if (r.modeItems.empty())
            return Result<int>::failure("the record names no colour mode it can be read in (" +
                                        modeText(r) + ")");
        if (r.modeItems.size() > 1) {
            std::string names = itemName(r.modeItems[0]);
            // The last name is joined with "from", the others with commas: "cannot tell A, B from
            // C".
            for (size_t i = 1; i < r.modeItems.size(); ++i)
                names += (i + 1 == r.modeItems.size() ? " from " : ", ") + itemName(r.modeItems[i]);
            return Result<int>::failure("the file cannot tell " + names);
        }
        item = r.modeItems.front();
    }
    // A mode the record names itself is checked too, because the user sequence in `modes` may have
    // another colour count or layer count than the record.
    const Status fits = modeFits(r, item, modes);
    if (!fits) return Result<int>::failure(fits.message);
    return Result<int>::of(item);
}

Result<Picture> decodeRecord(const StoredRecord& r, const Bytes& image, const ConversionSettings& s,
                             const EmulationModes& modes, const DecodeLayout& layout) {
    using Out = Result<Picture>;
    const int item = itemOf(s);
    const Status fits = modeFits(r, item, modes);
    if (!fits) return Out::failure(fits.message);
    // The pixel loop reads without bounds checks and relies on this test and the column test
    // below.
    if (image.size() < r.imageBytes) return Out::failure("the record's image is cut short");
    int cols = layout.cols, rows = layout.rows;
    // If either count is missing, both are replaced by a single row. A given grid must match the
    // tile count exactly, so no cell stays empty and no tile falls outside.
    if (cols <= 0 || rows <= 0) {
        cols = r.tiles;
        rows = 1;
    } else if (int64_t{cols} * rows != r.tiles) {
        return Out::failure("a grid of " + std::to_string(cols) + "x" + std::to_string(rows) +
                            " tiles does not hold the record's " + std::to_string(r.tiles));
    }
    if (layout.sprite < 0 || layout.sprite >= r.sprites)
        return Out::failure("sprite copy " + std::to_string(layout.sprite) +
                            ": the record holds copies 0 to " + std::to_string(r.sprites - 1));
    const int tw = r.tileWidth, th = r.tileHeight;
    const int64_t width = int64_t{cols} * tw, height = int64_t{rows} * th;
    // The sides are tested before the product, which keeps the product within 64 bits. One row of
    // 8191 tiles 8 pixels wide is 65528 wide and passes; 8192 tiles make 65536 and are refused.
    if (width > kMaxDecodedSide || height > kMaxDecodedSide || width * height > kMaxDecodedPixels)
        return Out::failure("the picture would be " + std::to_string(width) + " x " +
                            std::to_string(height) +
                            " pixels, larger than a source picture "
                            "may be");
    // Each copy lies a fraction of a byte further along: with 4 copies the step is 2 pixels, so
    // copy 3 starts at column 6.
    const int shift = layout.sprite * (8 / r.sprites);
    // In MLC order a column is mirrored within its byte, so a 12 pixel tile reaches column 15, not
    // 11.
    const int lastColumn = (r.mlcOrder ? ((tw - 1) | 7) : tw - 1) + shift;
    if (lastColumn >= r.linesize * 8)
        return Out::failure("tiles " + std::to_string(tw) + " pixels wide do not fit lines of " +
                            std::to_string(r.linesize) + " bytes");

    const LayerPlanes lp = layerPlanes(r, item);
    ConversionSettings view = s;
    view.gammaView = false;
    const std::array<uint32_t, kMaxColors> colours = previewColors(view, modes, GammaTable());
    const uint32_t bkScan = swapRedBlue(s.bkColor) & 0xFFFFFF;
    std::vector<uint8_t> indices;
    // These are the CFX values, three colour planes with a flag plane above them; the emulation
    // branch replaces both.
    int colourLayers = 3;
    bool flagLayer = true;
    if (isCfx(item)) {
        indices = cfxIndices();
    } else {
        const EmulationDescriptor& e = modes[item - kItemBw];
        indices = emulationIndices(e);
        colourLayers = e.layerCount;
        // A record that states whether it has a background is believed; otherwise a layer beyond
        // the scheme's own is taken as the flag.
        flagLayer = r.background ? *r.background : lp.layers == e.layerCount + 1;
    }
    // Cutting off the flag bit keeps the lookup inside `indices`, which has one entry per mask of
    // the colour layers.
    const unsigned colourBits = (1u << colourLayers) - 1;

    const size_t layersize = static_cast<size_t>(r.layersize);
    Picture out(static_cast<int>(width), static_cast<int>(height));
    for (int t = 0; t < r.tiles; ++t) {
        const int tx = t % cols, ty = t / cols;
        // The image is nested as sprite copy, tile, layer; lp.first skips the planes before the
        // first one to be read.
        const uint8_t* tile = image.data() + static_cast<size_t>(layout.sprite) * r.spriteBytes() +
                              static_cast<size_t>(t) * r.tileBytes() +
                              static_cast<size_t>(lp.first) * layersize;
        for (int y = 0; y < th; ++y) {
            uint32_t* row = out.row(ty * th + y) + static_cast<size_t>(tx) * tw;
            // Outside MLC order the lines are stored bottom line first.
            const int b = r.mlcOrder ? y : th - 1 - y;
            for (int x = 0; x < tw; ++x) {
                // c is the bit column, counted from bit 0 of byte 0. In MLC order x = 9 gives 14,
                // byte 1 bit 6; otherwise x = 0 of an 8 pixel tile gives 7, and with shift 2 gives
                // 9, byte 1 bit 1.
                const int c = (r.mlcOrder ? (x ^ 7) : tw - 1 - x) + shift;
                const size_t e = r.rows ? static_cast<size_t>(b) * r.linesize + c / 8
                                        : static_cast<size_t>(b) + static_cast<size_t>(c / 8) * th;
                unsigned mask = 0;
                for (int i = 0; i < lp.layers; ++i)
                    mask |= static_cast<unsigned>(tile[i * layersize + e] >> (c & 7) & 1) << i;
                // The flag bit wins over whatever the colour layers hold at this pixel.
                if (flagLayer && (mask >> colourLayers & 1))
                    row[x] = bkScan;
                else
                    row[x] = colours[indices[mask & colourBits]];
            }
        }
    }
    return Out::of(std::move(out));
}

} // namespace poku::readback

// The data block of an export (image bytes, font block, animation block) and its header values.
#include "pokuimg/export/driver.h"

#include "base/byte_order.h"

namespace poku {

ImageHeader exportHeader(const ConversionSettings& s, const EmulationModes& modes,
                         const Geometry& g, bool fontBlock, bool animBlock, bool compressed,
                         int32_t dataSize) {
    ImageHeader h;
    // The image mode: the colour layers minus one in the low bits, the colour mode's number
    // minus one above them.
    const int colors = colorModeNumber(s, modes);
    const int background = s.background ? 1 : 0;
    const auto low = static_cast<uint8_t>(static_cast<uint32_t>(g.layers - 1 - background));
    const auto high = static_cast<uint8_t>(static_cast<uint32_t>(colors - 1) << 3);
    h.imageMode = static_cast<uint8_t>(low | high);
    h.flags = static_cast<uint8_t>(g.spriteMode);
    if (!g.rowLayout) h.flags |= kFlagColumns;
    if (s.background) h.flags |= kFlagBackground;
    if (fontBlock) h.flags |= kFlagFont;
    if (animBlock) h.flags |= kFlagAnim;
    if (compressed) h.flags |= kFlagRle;
    h.width = static_cast<uint8_t>(g.width);
    h.height = static_cast<uint8_t>(g.height);
    h.tiles = static_cast<uint8_t>(g.tiles);
    h.lineSize = static_cast<uint8_t>(g.lineSize);
    h.layerSize = static_cast<uint16_t>(g.layerSize);
    h.tileSize = static_cast<uint16_t>(g.tileSize);
    h.spriteSize = static_cast<uint16_t>(g.spriteSize);
    h.imageSize = static_cast<uint16_t>(dataSize);
    h.dataOffset = kImgFileHeaderSize + kImageHeaderSize;
    return h;
}

Bytes exportDataBlock(const Bytes& image, const FontLink& font, const AnimLink& anim,
                      int32_t fontLength, uint16_t animLength) {
    Bytes block = image;
    // The link data's own vectors may be shorter than their counts say; missing bytes read 0.
    auto linked = [](const std::vector<uint8_t>& data, size_t i) -> uint8_t {
        return i < data.size() ? data[i] : 0;
    };
    if (fontLength > 0) {
        block.push_back(font.fontCount);
        block.push_back(font.firstChar);
        for (int32_t i = 0; i < fontLength; ++i)
            block.push_back(linked(font.fontData, static_cast<size_t>(i)));
    }
    if (animLength > 0) {
        appendLe16(block, animLength);
        for (size_t i = 0; i < animLength; ++i)
            block.push_back(linked(anim.animData, i));
    }
    return block;
}

} // namespace poku

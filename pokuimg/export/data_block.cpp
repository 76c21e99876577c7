// The data block of an export (image bytes, font block, animation block) and its header values.
#include "pokuimg/export/driver.h"

namespace poku {

timg exportheader(const ConversionSettings& s, bool fontblock, bool animblock, bool compressed,
                  int32_t datasize) {
    timg h;
    const auto low = static_cast<uint8_t>(static_cast<uint32_t>(s.layers - 1 - s.background));
    const auto high = static_cast<uint8_t>(static_cast<uint32_t>(s.colormode - 1) << 3);
    h.imgmode = static_cast<uint8_t>(low | high);
    h.flags = s.spritemode;
    if (s.rowlayout == 0) h.flags |= kFlagColumns;
    if (s.background) h.flags |= kFlagBackground;
    if (fontblock) h.flags |= kFlagFont;
    if (animblock) h.flags |= kFlagAnim;
    if (compressed) h.flags |= kFlagRle;
    h.width = static_cast<uint8_t>(s.width);
    h.height = static_cast<uint8_t>(s.height);
    h.tiles = static_cast<uint8_t>(s.tiles);
    h.linesize = static_cast<uint8_t>(s.linesize);
    h.layersize = static_cast<uint16_t>(s.layersize);
    h.tilesize = static_cast<uint16_t>(s.tilesize);
    h.spritsize = static_cast<uint16_t>(s.spritsize);
    h.imagesize = static_cast<uint16_t>(datasize);
    h.imagebuff = kImgFileHeaderSize + kTimgSize;
    return h;
}

Bytes exportdatablock(const ConversionSettings& s, const ConverterState& state, int32_t fontlength,
                      uint16_t animlength) {
    Bytes block = s.imagebuff;
    // The link data's own vectors may be shorter than their counts say; missing bytes read 0.
    auto linked = [](const std::vector<uint8_t>& data, size_t i) -> uint8_t {
        return i < data.size() ? data[i] : 0;
    };
    if (fontlength > 0) {
        block.push_back(state.font.fontcount);
        block.push_back(state.font.firstchar);
        for (int32_t i = 0; i < fontlength; ++i)
            block.push_back(linked(state.font.fontdata, static_cast<size_t>(i)));
    }
    if (animlength > 0) {
        block.push_back(static_cast<uint8_t>(animlength & 0xFF));
        block.push_back(static_cast<uint8_t>(animlength >> 8));
        for (size_t i = 0; i < animlength; ++i)
            block.push_back(linked(state.anim.animdata, i));
    }
    return block;
}

} // namespace poku

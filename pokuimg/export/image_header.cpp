// Byte form of `ImageHeader`: fields back to back, multi-byte values low byte first.
#include "pokuimg/export/image_header.h"

namespace poku {
namespace {

void put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

void appendImageHeader(Bytes& out, const ImageHeader& rec) {
    out.push_back(rec.imageMode);
    out.push_back(rec.flags);
    out.push_back(rec.width);
    out.push_back(rec.height);
    out.push_back(rec.tiles);
    out.push_back(rec.lineSize);
    put16(out, rec.layerSize);
    put16(out, rec.tileSize);
    put16(out, rec.spriteSize);
    put16(out, rec.imageSize);
    put16(out, static_cast<uint16_t>(rec.dataOffset & 0xFFFF));
    put16(out, static_cast<uint16_t>(rec.dataOffset >> 16));
}

ImageHeader readImageHeader(const uint8_t* p) {
    ImageHeader rec;
    rec.imageMode = p[0];
    rec.flags = p[1];
    rec.width = p[2];
    rec.height = p[3];
    rec.tiles = p[4];
    rec.lineSize = p[5];
    rec.layerSize = get16(p + 6);
    rec.tileSize = get16(p + 8);
    rec.spriteSize = get16(p + 10);
    rec.imageSize = get16(p + 12);
    rec.dataOffset =
        static_cast<uint32_t>(get16(p + 14)) | (static_cast<uint32_t>(get16(p + 16)) << 16);
    return rec;
}

} // namespace poku

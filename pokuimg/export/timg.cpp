// Byte form of `timg`: fields back to back, multi-byte values low byte first.
#include "pokuimg/export/timg.h"

namespace poku {
namespace {

// Split by shifts, so the byte order does not depend on the host: 0x1234 is stored as 34 12.
void put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

// The order of these calls is the layout that readtimg expects at fixed offsets, so a change here
// needs the same change there. Six single bytes, four words and a 4-byte value make up kTimgSize.
void appendtimg(Bytes& out, const timg& rec) {
    out.push_back(rec.imgmode);
    out.push_back(rec.flags);
    out.push_back(rec.width);
    out.push_back(rec.height);
    out.push_back(rec.tiles);
    out.push_back(rec.linesize);
    put16(out, rec.layersize);
    put16(out, rec.tilesize);
    put16(out, rec.spritsize);
    put16(out, rec.imagesize);
    put16(out, static_cast<uint16_t>(rec.imagebuff & 0xFFFF));
    put16(out, static_cast<uint16_t>(rec.imagebuff >> 16));
}

// There is no length check: the caller must make sure that 18 bytes are readable at `p`.
timg readtimg(const uint8_t* p) {
    timg rec;
    rec.imgmode = p[0];
    rec.flags = p[1];
    rec.width = p[2];
    rec.height = p[3];
    rec.tiles = p[4];
    rec.linesize = p[5];
    rec.layersize = get16(p + 6);
    rec.tilesize = get16(p + 8);
    rec.spritsize = get16(p + 10);
    rec.imagesize = get16(p + 12);
    // The upper word is widened before the shift, so its top bit never lands in a sign bit.
    rec.imagebuff =
        static_cast<uint32_t>(get16(p + 14)) | (static_cast<uint32_t>(get16(p + 16)) << 16);
    return rec;
}

} // namespace poku

// Byte form of `ImageHeader`: fields back to back, multi-byte values low byte first.
#include "pokuimg/export/image_header.h"

#include "base/byte_order.h"

namespace poku {

// Converts the header record to and from bytes field by field, so struct padding never reaches the
// output; both functions must keep the same layout, with 16-bit values from offset 6 and
// dataOffset at 14.
void appendImageHeader(Bytes& out, const ImageHeader& rec) {
    out.push_back(rec.imageMode);
    out.push_back(rec.flags);
    out.push_back(rec.width);
    out.push_back(rec.height);
    out.push_back(rec.tiles);
    out.push_back(rec.lineSize);
    appendLe16(out, rec.layerSize);
    appendLe16(out, rec.tileSize);
    appendLe16(out, rec.spriteSize);
    appendLe16(out, rec.imageSize);
    appendLe32(out, rec.dataOffset);
}

// No length is checked: the caller must provide 18 readable bytes.
ImageHeader readImageHeader(const uint8_t* p) {
    ImageHeader rec;
    rec.imageMode = p[0];
    rec.flags = p[1];
    rec.width = p[2];
    rec.height = p[3];
    rec.tiles = p[4];
    rec.lineSize = p[5];
    rec.layerSize = readLe16(p + 6);
    rec.tileSize = readLe16(p + 8);
    rec.spriteSize = readLe16(p + 10);
    rec.imageSize = readLe16(p + 12);
    rec.dataOffset = readLe32(p + 14);
    return rec;
}

} // namespace poku

// `timg`, the 18-byte image header record of binary image files and source exports, and its
// little-endian byte form.
#pragma once

#include "base/atomic_file.h"

#include <cstddef>
#include <cstdint>

namespace poku {

inline constexpr size_t kTimgSize = 18;
inline constexpr size_t kImgFileHeaderSize = 8; // magic "OKUM20" and the 16-bit image count
inline constexpr char kImgMagic[] = "OKUM20";

// `timg`: describes one image and where its data block lies.
struct timg {
    uint8_t imgmode = 0;
    uint8_t flags = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t tiles = 0;
    uint8_t linesize = 0;
    uint16_t layersize = 0;
    uint16_t tilesize = 0;
    uint16_t spritsize = 0;
    uint16_t imagesize = 0;
    uint32_t imagebuff = 0;
    bool operator==(const timg&) const = default;
};

// Flag bits of `timg::flags` above the sprite mode.
inline constexpr uint8_t kFlagColumns = 0x08;
inline constexpr uint8_t kFlagBackground = 0x10;
inline constexpr uint8_t kFlagFont = 0x20;
inline constexpr uint8_t kFlagAnim = 0x40;
inline constexpr uint8_t kFlagRle = 0x80;

// Append the record's 18 bytes to `out`.
void appendtimg(Bytes& out, const timg& rec);
// Read a record from 18 bytes at `p`.
timg readtimg(const uint8_t* p);

} // namespace poku

// `ImageHeader`, the 18-byte image header record of binary image files and source exports, and its
// little-endian byte form.
#pragma once

#include "base/atomic_file.h"

#include <cstddef>
#include <cstdint>

namespace poku {

inline constexpr size_t kImageHeaderSize = 18;
inline constexpr size_t kImgFileHeaderSize = 8; // magic "OKUM20" and the 16-bit image count
inline constexpr char kImgMagic[] = "OKUM20";

// `ImageHeader`: describes one image and where its data block lies.
struct ImageHeader {
    uint8_t imageMode = 0;
    uint8_t flags = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t tiles = 0;
    uint8_t lineSize = 0;
    uint16_t layerSize = 0;
    uint16_t tileSize = 0;
    uint16_t spriteSize = 0;
    uint16_t imageSize = 0;
    uint32_t dataOffset = 0;
    bool operator==(const ImageHeader&) const = default;
};

// Flag bits of `ImageHeader::flags` above the sprite mode.
inline constexpr uint8_t kFlagColumns = 0x08;
inline constexpr uint8_t kFlagBackground = 0x10;
inline constexpr uint8_t kFlagFont = 0x20;
inline constexpr uint8_t kFlagAnim = 0x40;
inline constexpr uint8_t kFlagRle = 0x80;

// Append the record's 18 bytes to `out`.
void appendImageHeader(Bytes& out, const ImageHeader& rec);
// Read a record from 18 bytes at `p`.
ImageHeader readImageHeader(const uint8_t* p);

} // namespace poku

// The 32-bit Windows bitmap the converter writes: BITMAPFILEHEADER, BITMAPINFOHEADER, BI_RGB,
// 32 bits per pixel, rows bottom-up.
#pragma once

#include "base/atomic_file.h"
#include "base/bmp_header.h"
#include "base/picture.h"

#include <array>
#include <cstdint>
#include <optional>

namespace poku::io {

// Whether `picture` has a bitmap: it is not empty and its file fits the header's 32-bit size
// fields.
bool bmp32Encodable(const Picture& picture);
// The same for a picture of width x height pixels.
bool bmp32Encodable(int width, int height);

// The 54 header bytes writeBmp32 starts with for a width x height picture (bmp32Encodable); the
// pixels follow as B, G, R, 0, bottom row first.
std::array<uint8_t, kBmpFileAndInfoHeaderBytes> bmp32Header(int width, int height);

// Turns `count` scan-order words in place into the file's B, G, R, 0 pixel bytes.
void toBmp32Pixels(uint32_t* pixels, size_t count);

// Hands the complete file content to `sink` in pieces of a few hundred KiB at most. False when
// the picture has no bitmap (nothing is handed over) or the sink refused a piece.
bool writeBmp32(const Picture& picture, const SaveSink& sink);

// The complete file content at once, or nothing for a picture without a bitmap.
std::optional<Bytes> encodeBmp32(const Picture& picture);

} // namespace poku::io

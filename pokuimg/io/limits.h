// What the picture loaders accept: the bounds every picture from a file or the clipboard must
// meet before and after decoding, and the loaders' refusal messages.
#pragma once

#include <cstdint>

namespace poku::io {

// A tile view lays a picture out as width x zoom + 3 x tilecols + 1 pixels in 16 bits; with one
// tile at zoom 1 that leaves 65531 pixels per side.
inline constexpr int64_t kMaxPictureSide = 65531;
// At most 64 Mpx (8192 x 8192): two 32-bit copies of such a picture take 512 MiB.
inline constexpr int64_t kMaxPicturePixels = int64_t{8192} * 8192;
// Largest picture file read at all (a 64 Mpx BMP of 32 bits per pixel is 256 MiB).
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{512} << 20;
// Qt's decoders may allocate at most this much for one picture (64 Mpx at 64 bits per pixel).
inline constexpr int kQtAllocationLimitMiB = 512;

inline constexpr const char* kLoadFileMessage = "File not found or invalid format!";
inline constexpr const char* kLoadClipboardMessage = "Clipboad data not found or invalid format!";

// True when a picture of width x height pixels may be loaded.
inline bool pictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

} // namespace poku::io

// Windows bitmap headers: reading and checking them against the file, and a direct decoder for
// the common uncompressed 24- and 32-bit layouts, whole or row by row. Other bitmaps are decoded
// by Qt after the check.
#pragma once

#include "base/bmp_header.h"
#include "base/picture.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>

namespace poku::io {

// Which decoder reads a file that passed the checks: Direct for uncompressed 24 or 32 bits with
// standard masks (decodeBmpDirect), Qt for every other bitmap and every other picture type.
enum class PictureDecoder { Qt, Direct };

struct BmpInspection {
    PictureDecoder decoder = PictureDecoder::Qt;
    BmpHeader header; // of a bitmap; empty for other picture types
};

// Reads the headers of `size` bytes of file content and checks them: the picture size against
// the loader's limits, a compression one of the decoders reads and, for uncompressed bitmaps,
// that every declared pixel row lies inside the file from where its decoder starts reading them.
// A bitmap that must not be loaded (bad header, too large, cut short, a pixel offset inside the
// headers, an OS/2 Huffman or 24-bit run-length coding) is an InvalidFormat failure. Nothing is
// allocated.
Result<BmpInspection> inspectBmp(const uint8_t* data, size_t size);

// The same check from the headers alone: `head` holds the first min(size, kBmpInspectedHeadBytes)
// bytes of a file of `size` bytes, room for the longest headers with their colour masks. A Direct
// decoder, and a file that is no bitmap, are what inspectBmp finds for the whole file; a
// run-length stream is not followed, so any other outcome may still need the whole file.
inline constexpr size_t kBmpInspectedHeadBytes = 256;
Result<BmpInspection> inspectBmpHead(const uint8_t* head, size_t size);

// Decodes a bitmap that inspectBmp judged Direct (from the same bytes).
Picture decodeBmpDirect(const BmpHeader& header, const uint8_t* data);

// The length of one stored pixel row of a Direct bitmap, padding included.
size_t bmpRowBytes(const BmpHeader& header);

// Decodes one stored pixel row of a Direct bitmap into header.width scan-order words.
void decodeBmpRow(const BmpHeader& header, const uint8_t* row, uint32_t* out);

} // namespace poku::io

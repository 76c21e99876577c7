// Telling, before decoding, whether an uncompressed BMP file ends before its pixel rows do: the
// picture reader would return such a file at full size with the missing rows left undefined.
#pragma once

#include "base/bmp_header.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphsmith {

// How many bytes from the start of a file `bmpCutShort` looks at: the file and info headers.
inline constexpr size_t kBmpCheckedHeadBytes = poku::kBmpFileAndInfoHeaderBytes;

// True when `head`, the first kBmpCheckedHeadBytes bytes of a file of `fileSize` bytes (all of it
// when the file is shorter), starts an uncompressed BMP file (BI_RGB or BI_BITFIELDS) whose
// headers, colour table or pixel rows run past the end of the file. No count in the file is
// trusted: each is checked against the real length in 64-bit arithmetic that cannot overflow.
// False for any other file (no "BM", compressed rows, sizes no reader accepts): the reader judges
// those itself. A pixel offset inside the headers means the rows follow the headers.
bool bmpCutShort(std::span<const uint8_t> head, uint64_t fileSize);

} // namespace glyphsmith

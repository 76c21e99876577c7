// Telling, before decoding, whether a BMP file is one the picture reader would return with
// pixels it never set or misread: uncompressed rows that end early (returned at full size, the
// missing rows left undefined), OS/2 codings it reads as something else, and run-length streams
// that skip pixels.
#pragma once

#include "base/bmp_header.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphsmith {

// How many bytes from the start of a file `judgeBmp` looks at: the file and info headers.
inline constexpr size_t kBmpCheckedHeadBytes = poku::kBmpFileAndInfoHeaderBytes;

// What the loader does with a file before the reader decodes it.
struct BmpJudgement {
    enum class Verdict {
        Read,       // no BMP file the check refuses: the reader judges it itself
        Refuse,     // never decoded
        FollowRuns, // decoded only when its code stream sets every pixel (poku::bmpRunsCover)
    };
    Verdict verdict = Verdict::Read;
    // FollowRuns: where the reader starts the code stream, and the picture it must cover.
    uint64_t runsStart = 0;
    int64_t width = 0, height = 0;
    bool rle4 = false;
};

// Judges a file from `head`, its first kBmpCheckedHeadBytes bytes (all of it when the file is
// shorter), and its length `fileSize`. Refused: an uncompressed BMP file (BI_RGB or BI_BITFIELDS)
// whose headers, colour table or pixel rows run past the end of the file, and an OS/2 2.x header
// with codes 3 or 4 (1-D Huffman, 24-bit run-length), which the reader takes for bit fields. Run-
// length coded bitmaps of the sizes the reader decodes have their stream followed. No count in
// the file is trusted: each is checked against the real length in 64-bit arithmetic that cannot
// overflow. Any other file (no "BM", sizes no reader accepts) is left to the reader. A pixel
// offset inside the headers means the rows follow the headers, as the reader has it.
BmpJudgement judgeBmp(std::span<const uint8_t> head, uint64_t fileSize);

} // namespace glyphsmith

// Helpers for the picture I/O tests: bitmap files composed byte by byte, a sample picture, and
// a temporary folder per test.
#pragma once

#include "base/atomic_file.h"
#include "base/picture.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <ostream>

namespace poku {
// Prints a picture as its size and pixel words, for test failure messages.
void PrintTo(const Picture& picture, std::ostream* os);
} // namespace poku

namespace poku::test {

// The layout of a bitmap to compose.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0; // negative: top-down
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    bool masks = false; // write red, green and blue masks after a 40-byte header
    uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
};

// A bitmap of `picture` in the given layout (24 or 32 bits per pixel, BI_RGB or BI_BITFIELDS;
// for 16 bits the masks are 5-6-5), with the header's width and height taken from layout.
Bytes composeBmp(const BmpLayout& layout, const Picture& picture);

// Only the headers: a file that declares layout.width x layout.height but holds no pixels.
Bytes bmpHeaderOnly(const BmpLayout& layout);

// 3 x 2 picture of colours that 8-, 16-, 24- and 32-bit files all hold exactly.
Picture samplePicture();

using TempDir = poku::test::TempDir;

void writeBytes(const std::string& path, const Bytes& bytes);

} // namespace poku::test

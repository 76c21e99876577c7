// Bitmaps written out field by field for the tests of both programs' picture checks: a two by
// two picture in any info header size, with every byte after the header given, and the rows and
// code streams that draw the same two-colour picture at each depth.
#pragma once

#include "base/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace poku::test {

// A bitmap of two by two pixels, every byte given: the headers, what follows the info header
// (colour masks or table), and the pixel rows or code stream.
struct HandMadeBmp {
    uint32_t infoSize = 40;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0; // biClrUsed
    Bytes afterHeader = {};
    Bytes rows = {};
    std::optional<uint32_t> offset = {}; // right after afterHeader unless given
    size_t cut = 0;                      // bytes left off the end of the file
    bool topDown = false;                // a negative height
};

Bytes handMade(const HandMadeBmp& bmp);

Bytes joined(std::initializer_list<Bytes> parts);

// Two colour table entries, blue then red (blue, green, red, reserved; the core header's have no
// fourth byte). With them the rows below give: top row red, blue; bottom row blue, red.
inline const Bytes kTable = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
inline const Bytes kCoreTable = {0xFF, 0, 0, 0, 0, 0xFF};
// Rows of table indices, bottom row first, each padded to four bytes.
inline const Bytes kRows1 = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
inline const Bytes kRows4 = {0x01, 0, 0, 0, 0x10, 0, 0, 0};
inline const Bytes kRows8 = {0, 1, 0, 0, 1, 0, 0, 0};
// The same as run-length codes: two runs of one pixel, end of line; then end of bitmap.
inline const Bytes kRle8 = {1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1};
inline const Bytes kRle4 = {2, 0x01, 0, 0, 2, 0x10, 0, 1};
// Blue, red / red, blue in 24 and 32 bits (the fourth byte of a 32-bit pixel is not read).
inline const Bytes kRows24 = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
inline const Bytes kRows32 = {0xFF, 0, 0, 9, 0, 0, 0xFF, 9, 0, 0, 0xFF, 9, 0xFF, 0, 0, 9};
// 32-bit pixels under masks that name red the lowest byte and blue the third.
inline const Bytes kSwappedMasks = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
inline const Bytes kRows32Swapped = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
inline const Bytes kStandardMasks = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
// 5-6-5 masks and pixels: blue 0x001F, red 0xF800.
inline const Bytes kMasks565 = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
inline const Bytes kRows16 = {0x1F, 0, 0, 0xF8, 0, 0xF8, 0x1F, 0};

} // namespace poku::test

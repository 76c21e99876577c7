// A desktop font drawn into a sheet of character tiles, one tile per character code, with the
// char assignment that links each code to its tile. Needs a running QGuiApplication.
#pragma once

#include "base/picture.h"
#include "base/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace poku::io {

struct FontSheetRequest {
    std::string font;  // a font file's path, or the family name of an installed font
    int pixelSize = 8; // the font's size in pixels (its em height)
    int tileWidth = 8; // each tile's size in pixels
    int tileHeight = 8;
    std::vector<uint8_t> codes; // Windows-1252 codes, ascending, each once
    bool bold = false;
    bool antialias = true;
    std::optional<int> baseline; // row of the baseline from the tile's top; default from the font
};

struct FontSheet {
    Picture sheet;              // black on white, tiles left to right in rows of 16
    int columns = 0, rows = 0;  // tiles across and down
    std::vector<uint8_t> codes; // codes[i] is drawn by tile i
    std::vector<std::string> warnings;
};

// Tiles across a sheet at most.
inline constexpr int kFontSheetColumns = 16;

// Draws every requested character, centred horizontally on its advance, on a common baseline
// (default: row round(H x ascent / (ascent + descent))), glyph parts outside the tile cut off.
// Warnings list the characters the font lacks (their tiles stay empty) and those cut off. A file
// that is no font, a family that is not installed, a size out of range or a code list holding
// both 0 and 255 (the font link data cannot hold it) is refused.
Result<FontSheet> renderFontSheet(const FontSheetRequest& request);

} // namespace poku::io

/*
 * Converts between a 256-entry table of tiles per character code and the compact font form of
 * first code, count and tile bytes. Gaps become tile 0 and tile numbers keep 8 bits, so a round
 * trip can change a table.
 */
#include "pokuimg/core/font_link.h"

namespace poku {

const char* const kFontSpanTooLarge =
    "Cannot use this char assignment cause it spans all 256 chars from $00 to $FF, but the font "
    "data holds 255 chars at most! Empty char $00 or char $FF.";

CharTable emptyCharTable() {
    CharTable table;
    table.fill(kNoTile);
    return table;
}

CharTable charTableOfFont(const FontLink& font) {
    CharTable table = emptyCharTable();
    for (size_t j = 0; j < font.fontCount && j < font.fontData.size(); ++j) {
        const size_t code = font.firstChar + j;
        if (code >= table.size()) break;
        table[code] = font.fontData[j];
    }
    return table;
}

Result<FontLink> fontLinkOfCharTable(const CharTable& table) {
    // The lowest assigned code, stopping at 255; the highest, stopping at 0.
    int first = 0;
    while (first < 255 && table[first] == kNoTile)
        ++first;
    int last = 255;
    while (last > 0 && table[last] == kNoTile)
        --last;

    FontLink font;
    // With nothing assigned the searches end at first = 255 and last = 0. A lone code 255 gives
    // 255 for both and one entry.
    if (last < first) return Result<FontLink>::of(font);
    // Must precede the conversion to uint8_t, where 256 would become 0.
    if (last - first + 1 > 255) return Result<FontLink>::failure(kFontSpanTooLarge);

    font.firstChar = static_cast<uint8_t>(first);
    font.fontCount = static_cast<uint8_t>(last - first + 1);
    font.fontData.reserve(font.fontCount);
    // Tile 300 is stored as 300 & 0xFF = 44.
    for (int code = first; code <= last; ++code)
        font.fontData.push_back(table[code] == kNoTile ? 0
                                                       : static_cast<uint8_t>(table[code] & 0xFF));
    return Result<FontLink>::of(std::move(font));
}

} // namespace poku

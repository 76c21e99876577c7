// The char assignment table and the font link data it is cut down to: which tile draws each
// character code. Shared by the char assignment window and the batch converter's --font.
#pragma once

#include "base/result.h"
#include "pokuimg/core/state.h"

#include <array>
#include <cstdint>

namespace poku {

// The char assignment table: the tile index assigned to each character code 0 to 255, or kNoTile.
inline constexpr int32_t kNoTile = -1;
using CharTable = std::array<int32_t, 256>;

// Refusal of a table whose assigned codes reach from 0 to 255: 256 entries do not fit the
// one-byte `fontCount`.
extern const char* const kFontSpanTooLarge;

// A table with every code unassigned.
CharTable emptyCharTable();

// The table the window starts with: entry firstChar + j gets fontData[j] for j below fontCount
// (an unassigned code inside the range comes back as tile 0). Entries past code 255 or past the
// stored bytes are ignored.
CharTable charTableOfFont(const FontLink& font);

// The font link data of a table: the codes from the lowest to the highest assigned one, each
// with the low 8 bits of its tile index, or 0 where it has none. A table with no code assigned
// gives empty data; one whose assigned codes include both 0 and 255 is refused.
Result<FontLink> fontLinkOfCharTable(const CharTable& table);

} // namespace poku

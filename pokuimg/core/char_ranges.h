// Character code lists as the font command takes them ("32-126,$A0-$FF"), the Windows-1252
// character each code 0 to 255 stands for, and the char assignment text of a font sheet.
#pragma once

#include "base/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace poku {

// The codes of a comma-separated list of codes (decimal, $HH or 0xHH, 0 to 255) and spans
// CODE-CODE, ascending, each once. An empty item, a malformed code, a code above 255 or a span
// that runs backwards is refused with a message naming it.
Result<std::vector<uint8_t>> parseCharRanges(const std::string& text);

// The Unicode character Windows-1252 puts at `code`, or 0 for the five codes it leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t windows1252Character(uint8_t code);

// "CODE:TILE,..." for codes[i] drawn by tile i, the text the --font flag takes.
std::string charAssignmentText(const std::vector<uint8_t>& codes);

} // namespace poku

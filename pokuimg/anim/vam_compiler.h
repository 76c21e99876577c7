// The VAM program language: field parsing, the compiler from editor lines to the compiled
// program, line selection offsets and the animation link data cut from a compiled program.
#pragma once

#include "base/result.h"
#include "pokuimg/core/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poku {

// The compiler's messages; the 1-based line number is appended in decimal.
inline constexpr const char* kTileIndexExpected = "Tile index expected @line ";
inline constexpr const char* kTileIndexOverflow = "Maximum tile index overflow @line ";
inline constexpr const char* kTileDelayExpected = "Tile delay in 1s/50 expected @line ";
inline constexpr const char* kTileDelayRange = "Tile delay must be in 0..255 @line ";
// The link data counts its bytes in 16 bits, so a program holds at most 32767 entries.
inline constexpr const char* kTooManyEntries = "Too many tile entries @line ";
inline constexpr int32_t kMaxVamEntries = 32767;

inline constexpr int kMinDelay = 1;
inline constexpr int kMaxDelay = 255;

// Blanks and control characters (codes 0 to 32) removed from both ends.
std::string_view trimField(std::string_view text);

// A whole 32-bit integer: optional sign, then decimal digits or hexadecimal digits after "$",
// "0x" or "0X". The text is trimmed first. Anything else, or a value outside the signed 32-bit
// range, is not an integer.
std::optional<int32_t> parseVamInteger(std::string_view text);

// Text split into editor lines at CR LF, LF or CR. A line break at the very end opens no further
// line, so an empty text has no lines.
std::vector<std::string> splitProgramLines(std::string_view text);

// The compiled program. Per entry, word 2k is the tile index (low 16 bits) and word 2k + 1 the
// end time modulo 65536. `tiles` and `endtimes` keep the index as written and the exact end time,
// which the machine plays from, so that a program of 65536 ticks or more still plays every entry.
struct VamProgram {
    std::vector<uint16_t> vamcode;
    int32_t vamlen = 0;
    bool vamready = false;
    std::vector<int32_t> tiles;
    std::vector<int32_t> endtimes;

    int32_t entries() const { return static_cast<int32_t>(endtimes.size()); }
    // Compiled successfully and holding at least one entry.
    bool ready() const { return vamready && vamlen > 0 && !endtimes.empty(); }
};

// A compile's outcome. On an error `status` is a refusal carrying the message with its line
// number, and `errorLine` the 0-based line; the entries read so far stay in the program, which is
// not ready.
struct VamCompile {
    VamProgram program;
    Status status;
    int errorLine = 0;
};

// Compile editor lines against a grid of `tilecount` tiles.
VamCompile compilevamlines(const std::vector<std::string>& lines, int64_t tilecount);

// Where editor line `line` lies in the text when every line break counts two characters (CR LF).
struct LineSpan {
    int64_t offset = 0;
    int64_t length = 0;
};
LineSpan getlinofs(const std::vector<std::string>& lines, int line);

// The link data of a compiled program: byte i is the low byte of word i.
AnimLink animlinkdata(const VamProgram& program);

// The editor line a click on `tile` inserts: "tile,delay", the delay read from `delaytext` or 10.
std::string insertedline(int tile, std::string_view delaytext);

} // namespace poku

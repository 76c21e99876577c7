// The VAM compiler: trimming, integer fields, the four checks per line and the link data.
#include "pokuimg/anim/vam_compiler.h"

#include <algorithm>

namespace poku {

namespace {

// Compiles editor lines into parallel lists: code words, tile indexes and end times. Each line is
// cut at its first comma, both fields go through parseVamInteger, and the first line that fails a
// check ends the compile through failAt. The delays are summed, so an entry stores when it ends
// and not how long it lasts. animlinkdata later cuts the finished words down to bytes, while
// getlinofs turns a line number, such as errorLine, into a text selection.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool isBlank(char c) {
    // Without the cast, characters from 128 up could be negative where char is signed and would
    // count as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

// `out` failed at 0-based `line` with `message`, the line number (from 1) appended.
void failAt(VamCompile& out, const char* message, int line) {
    out.status =
        Status::failure(ErrorCode::Refused, std::string(message) + std::to_string(line + 1));
    out.errorLine = line;
}

} // namespace

std::string_view trimField(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int32_t> parseVamInteger(std::string_view text) {
    text = trimField(text);
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" is -16, while "$-10" is refused at its '-'.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A sign or prefix with no digits, such as "+", "$" or "0x", ends here.
    if (text.empty()) return std::nullopt;
    // Accumulate the magnitude; 2^31 is the largest any 32-bit value needs.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t value = 0;
    for (char c : text) {
        int d = base == 16 ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return std::nullopt;
        value = value * base + d;
        // Checked after each digit, so value can't overflow 64 bits however long the text is.
        if (value > kLimit) return std::nullopt;
    }
    if (negative) value = -value;
    // The loop lets 2147483648 through because -2147483648 needs that magnitude; without a minus
    // sign it is refused here.
    if (value > kLimit - 1) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::vector<std::string> splitProgramLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF is skipped as one break, so "a\r\nb" gives two lines and "a\n\nb" three, the
            // middle one empty.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

VamCompile compilevamlines(const std::vector<std::string>& lines, int64_t tilecount) {
    VamCompile out;
    VamProgram& p = out.program;
    // With no lines vamready stays false; lines that are all empty set it at the end but add no
    // entry, so ready() is false either way.
    if (lines.empty()) return out;

    // Room for two words per line, but never more than the entry limit allows.
    const size_t room = std::min<size_t>(lines.size(), kMaxVamEntries);
    p.vamcode.reserve(2 * room);
    p.tiles.reserve(room);
    p.endtimes.reserve(room);

    int64_t total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int number = static_cast<int>(i);
        // Empty lines add no entry but still count in error line numbers; a line of blanks fails
        // as a missing tile index.
        if (line.empty()) continue;

        // A missing or leading comma leaves the tile field empty, which parseVamInteger refuses.
        // Only the first comma splits, so "1,2,3" fails on the delay "2,3".
        const size_t comma = line.find(',');
        const std::string_view tilefield = (comma == std::string_view::npos || comma == 0)
                                               ? std::string_view()
                                               : line.substr(0, comma);
        const std::optional<int32_t> tile = parseVamInteger(tilefield);
        if (!tile) {
            failAt(out, kTileIndexExpected, number);
            return out;
        }
        if (*tile >= tilecount) {
            failAt(out, kTileIndexOverflow, number);
            return out;
        }
        const std::string_view delayfield =
            comma == std::string_view::npos ? line : line.substr(comma + 1);
        const std::optional<int32_t> delay = parseVamInteger(delayfield);
        if (!delay) {
            failAt(out, kTileDelayExpected, number);
            return out;
        }
        if (*delay < kMinDelay || *delay > kMaxDelay) {
            failAt(out, kTileDelayRange, number);
            return out;
        }
        // Tested after the field checks, so a faulty line beyond the limit reports its own fault
        // first.
        if (p.entries() == kMaxVamEntries) {
            failAt(out, kTooManyEntries, number);
            return out;
        }
        total += *delay;
        // The code word keeps 16 bits, so tile 65537 is stored as 1 here, while tiles keeps 65537.
        p.vamcode.push_back(static_cast<uint16_t>(static_cast<uint32_t>(*tile) & 0xFFFF));
        // Delays 255 and 10 give end times 255 and 265. The full sum stays below 32767 * 256, so
        // it fits the 32-bit endtimes.
        p.vamcode.push_back(static_cast<uint16_t>(total & 0xFFFF));
        p.tiles.push_back(*tile);
        p.endtimes.push_back(static_cast<int32_t>(total));
        p.vamlen = p.entries(); // counts entries while compiling
    }
    // From here vamlen counts words, two per entry; after a failed compile it still counts
    // entries.
    p.vamlen = 2 * p.entries();
    p.vamready = true;
    return out;
}

LineSpan getlinofs(const std::vector<std::string>& lines, int line) {
    LineSpan span;
    if (line < 0) return span;
    const size_t end = std::min(static_cast<size_t>(line), lines.size());
    for (size_t i = 0; i < end; ++i)
        span.offset += static_cast<int64_t>(lines[i].size()) + 2;
    if (static_cast<size_t>(line) < lines.size())
        span.length = static_cast<int64_t>(lines[line].size());
    return span;
}

AnimLink animlinkdata(const VamProgram& program) {
    AnimLink link;
    // Limiting vamlen to the range from 0 to the size of vamcode keeps the loop inside the words.
    // An end time of 310 leaves the byte 54.
    const size_t words =
        std::min(static_cast<size_t>(std::max(program.vamlen, 0)), program.vamcode.size());
    link.animSize = static_cast<uint16_t>(words & 0xFFFF);
    link.animData.reserve(link.animSize);
    for (size_t i = 0; i < link.animSize; ++i)
        link.animData.push_back(static_cast<uint8_t>(program.vamcode[i] & 0xFF));
    return link;
}

std::string insertedline(int tile, std::string_view delaytext) {
    // The delay is rewritten in decimal, so "$14" inserts 20; text that is no integer inserts 10.
    const int32_t delay = parseVamInteger(delaytext).value_or(10);
    return std::to_string(tile) + "," + std::to_string(delay);
}

} // namespace poku

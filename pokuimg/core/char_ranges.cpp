// Character code lists, Windows-1252 characters and char assignment text.
#include "pokuimg/core/char_ranges.h"

#include <algorithm>
#include <array>
#include <optional>

namespace poku {

namespace {

// Reads one code; the prefix picks the base and the first digit's position, so "$A0" starts at
// index 1 and gives 10 * 16 + 0 = 160. Signs and blanks fail as non-digits.
std::optional<int> parseCode(const std::string& text) {
    int base = 10;
    size_t start = 0;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        start = 1;
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    // At least one digit must follow the prefix, which refuses "", "$" and "0x". At most three
    // may, so the value stays below 4096 and cannot overflow; "0032" is refused for its length.
    if (start >= text.size() || text.size() - start > 3) return std::nullopt;
    int value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    if (value > 255) return std::nullopt;
    return value;
}

} // namespace

// Marks each code in a table of 256 flags and collects the marked ones afterwards, which sorts the
// list and drops duplicates: "50,48-50" gives 48, 49, 50.
Result<std::vector<uint8_t>> parseCharRanges(const std::string& text) {
    std::array<bool, 256> chosen{};
    size_t pos = 0;
    while (true) {
        const size_t comma = text.find(',', pos);
        const std::string item = text.substr(pos, comma == std::string::npos ? comma : comma - pos);
        // Also catches an empty text and a trailing comma, after which the loop runs once more
        // with nothing left.
        if (item.empty()) return Result<std::vector<uint8_t>>::failure("empty item in --chars");
        // A '-' after the first character separates a span's two ends.
        const size_t dash = item.find('-', 1);
        // Without a dash the whole item is read and serves as both ends. "-5" keeps its dash and
        // "5-" leaves an empty second end, so parseCode refuses both.
        const std::optional<int> first = parseCode(item.substr(0, dash));
        const std::optional<int> last =
            dash == std::string::npos ? first : parseCode(item.substr(dash + 1));
        if (!first || !last)
            return Result<std::vector<uint8_t>>::failure("--chars: \"" + item +
                                                         "\" is no code from 0 to 255 or span");
        if (*last < *first)
            return Result<std::vector<uint8_t>>::failure("--chars: the span \"" + item +
                                                         "\" runs backwards");
        for (int code = *first; code <= *last; ++code)
            chosen[static_cast<size_t>(code)] = true;
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    std::vector<uint8_t> codes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code)
        if (chosen[static_cast<size_t>(code)]) codes.push_back(static_cast<uint8_t>(code));
    return Result<std::vector<uint8_t>>::of(std::move(codes));
}

char32_t windows1252Character(uint8_t code) {
    // 0x80 to 0x9F; everything else is the Latin-1 code point of the same number.
    static constexpr std::array<char32_t, 32> kHigh = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (code >= 0x80 && code <= 0x9F) return kHigh[code - 0x80];
    return code;
}

// The position in the list is the tile number: codes 65 and 66 give "65:0,66:1". An empty list
// gives an empty text.
std::string charAssignmentText(const std::vector<uint8_t>& codes) {
    std::string text;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(codes[i]) + ':' + std::to_string(i);
    }
    return text;
}

} // namespace poku

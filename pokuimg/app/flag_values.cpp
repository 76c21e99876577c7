// The colour and size value parsers of the flags and project files.
#include "pokuimg/app/flag_values.h"

#include "base/command_line.h"
#include "pokuimg/anim/vam_compiler.h"

#include <charconv>

namespace poku::app {

std::optional<uint32_t> parseRgbText(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, 16);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<std::pair<int, int>> parseSizePair(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto a = cmdline::parseWhole(std::string_view(text).substr(0, x));
    const auto b = cmdline::parseWhole(std::string_view(text).substr(x + 1));
    if (!a || !b || *a < 1 || *b < 1 || *a > 65535 || *b > 65535) return std::nullopt;
    return std::pair{static_cast<int>(*a), static_cast<int>(*b)};
}

Result<std::vector<FontPair>> parseFontPairs(const std::string& text) {
    std::vector<FontPair> pairs;
    if (text.empty()) return Result<std::vector<FontPair>>::of(std::move(pairs));
    for (const std::string& part : cmdline::splitCommas(text)) {
        const auto colon = part.find(':');
        const auto code =
            colon == std::string::npos ? std::nullopt : parseVamInteger(part.substr(0, colon));
        const auto tile =
            colon == std::string::npos ? std::nullopt : parseVamInteger(part.substr(colon + 1));
        if (!code || !tile || *code < 0 || *code > 255 || *tile < 0)
            return Result<std::vector<FontPair>>::failure(
                "--font needs CODE:TILE pairs with codes 0 to 255, not '" + part + "'");
        pairs.push_back({*code, *tile});
    }
    return Result<std::vector<FontPair>>::of(std::move(pairs));
}

} // namespace poku::app

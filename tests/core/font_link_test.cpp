// Char table <-> font link data: the cut-down range, unassigned codes, and the 256-code refusal.
#include "pokuimg/core/font_link.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace poku {
namespace {

// Starts with no code assigned, so codes left out of the list hold `kNoTile`. A code listed twice
// keeps its last tile, and codes are used as indexes without a range check.
CharTable tableWith(const std::vector<std::pair<int, int32_t>>& assigned) {
    CharTable t = emptyCharTable();
    for (auto [code, tile] : assigned)
        t[code] = tile;
    return t;
}

// `fontData` has one byte for each code from `firstChar` on. The expected `fontCount` is its size,
// so it needs no field.
struct FontCase {
    const char* name;
    std::vector<std::pair<int, int32_t>> assigned;
    uint8_t firstChar;
    std::vector<uint8_t> fontData;
};

// The range runs from the lowest to the highest assigned code: 65 and 67 give 67 - 65 + 1 = 3
// bytes, with 0 for the unassigned 66.
TEST(FontFromCharTable, CutsTheTableToTheAssignedRange) {
    const std::vector<FontCase> cases = {
        {"nothing assigned", {}, 0, {}},
        {"A and C", {{65, 3}, {67, 5}}, 65, {3, 0, 5}},
        {"only 255", {{255, 7}}, 255, {7}},
        {"only 0", {{0, 9}}, 0, {9}},
        {"tile 0 and unassigned look alike", {{10, 0}, {12, 0}}, 10, {0, 0, 0}},
        {"high tile keeps its low byte", {{1, 0x1234}}, 1, {0x34}},
        {"0 to 254",
         {{0, 1}, {254, 2}},
         0,
         [] {
             // Codes 0 to 254 make 255 entries, the longest span accepted. Just the two ends are
             // assigned, so the bytes between stay 0.
             std::vector<uint8_t> d(255, 0);
             d.front() = 1;
             d.back() = 2;
             return d;
         }()},
        {"1 to 255",
         {{1, 1}, {255, 2}},
         1,
         [] {
             std::vector<uint8_t> d(255, 0);
             d.front() = 1;
             d.back() = 2;
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<FontLink> font = fontLinkOfCharTable(tableWith(c.assigned));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontCount, c.fontData.size());
        EXPECT_EQ(font->fontData, c.fontData);
        // With no data, the first code is left open.
        if (!c.fontData.empty()) {
            EXPECT_EQ(font->firstChar, c.firstChar);
        }
    }
}

// The span counts, not the number of assigned codes: two entries at 0 and 255 already need 256
// bytes.
TEST(FontFromCharTable, RefusesATableSpanningAll256Codes) {
    Result<FontLink> font = fontLinkOfCharTable(tableWith({{0, 1}, {255, 2}}));
    ASSERT_FALSE(font);
    EXPECT_EQ(font.message, kFontSpanTooLarge);
}

TEST(CharTableFromFont, UnassignedCodesInsideTheRangeComeBackAsTileZero) {
    FontLink font{3, 65, {3, 0, 5}};
    CharTable t = charTableOfFont(font);
    for (int code = 0; code < 256; ++code) {
        // Code 66 becomes a real tile 0, while codes outside 65 to 67 must be `kNoTile`.
        int32_t expected = code == 65 ? 3 : code == 66 ? 0 : code == 67 ? 5 : kNoTile;
        EXPECT_EQ(t[code], expected) << "code " << code;
    }
    // The round trip gives the same font link data back.
    Result<FontLink> again = fontLinkOfCharTable(t);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->firstChar, 65);
    EXPECT_EQ(again->fontData, font.fontData);
}

TEST(CharTableFromFont, IgnoresEntriesPastCode255OrPastTheStoredBytes) {
    // From code 250, just six of the ten bytes fit, so code 255 gets the sixth and the last four
    // are dropped.
    CharTable t = charTableOfFont(FontLink{10, 250, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    EXPECT_EQ(t[250], 1);
    EXPECT_EQ(t[255], 6);
    // The count claims five entries but one byte is stored, so code 1 must stay unassigned instead
    // of being read past the data.
    CharTable shortdata = charTableOfFont(FontLink{5, 0, {4}});
    EXPECT_EQ(shortdata[0], 4);
    EXPECT_EQ(shortdata[1], kNoTile);
    EXPECT_EQ(charTableOfFont(FontLink{}), emptyCharTable());
}

} // namespace
} // namespace poku

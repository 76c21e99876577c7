// VAM compiler: integer fields, line splitting, the four errors with their line numbers, the
// compiled words and the link data bytes.
#include "pokuimg/anim/vam_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poku {
namespace {

using Lines = std::vector<std::string>;

// Checks the path from typed program text to link data: integer fields are parsed, text is split
// into lines, and lines are compiled into pairs of words, a tile and the running end time, whose
// low bytes form the link data. Most tests walk a table of inputs with the expected result or
// error written out. The cases are independent, since a compile takes its lines and the tile count
// as arguments and returns a fresh result.
TEST(VamInteger, AcceptsSignedDecimalAndBothHexPrefixes) {
    struct Case {
        std::string text;
        std::optional<int32_t> value;
    };
    // Blanks and control characters around the number are dropped, but bytes 0x7f and 0xa0 are
    // refused. The sign stands before the hex prefix. Hex is range-checked like decimal, so
    // "$80000000" has no value instead of wrapping to a negative one. The NUL case passes its
    // length of 2, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-12", -12},
        {"007", 7},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"+0x10", 16},
        {" \t5\r ", 5},
        {std::string("\0"
                     "9",
                     2),
         9},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"1 2", std::nullopt},
        {"12a", std::nullopt},
        {"$G", std::nullopt},
        {"x10", std::nullopt},
        {"1.0", std::nullopt},
        {"--1", std::nullopt},
        {"+ 1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"5\x7f", std::nullopt},
        {"\xa0"
         "5",
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseVamInteger(c.text), c.value) << '"' << c.text << '"';
}

// CR LF counts as one line end, while a lone CR or LF is one by itself. A line end closes its line
// and opens no further one, so "\n" is one empty line and "" is none.
TEST(VamLines, SplitAtEveryLineEndWithoutATrailingEmptyLine) {
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\n\nc\r\n", {"a", "b", "", "c"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitProgramLines(c.text), c.lines) << c.text;
}

// The second word of a pair is the time at which the entry ends, not its delay: 10, 10 + 10 = 20,
// 20 + 25 = 45. `vamlen` counts words, so three entries give 6.
TEST(VamCompiler, WorkedExampleSkipsTheEmptyLine) {
    VamCompile c = compilevamlines({"0,10", "1,10", "", "2,25"}, 8);
    ASSERT_TRUE(c.status);
    EXPECT_EQ(c.program.vamcode, (std::vector<uint16_t>{0, 10, 1, 20, 2, 45}));
    EXPECT_EQ(c.program.vamlen, 6);
    EXPECT_TRUE(c.program.vamready);
    EXPECT_TRUE(c.program.ready());
}

TEST(VamCompiler, SingleLinesOnAFourByTwoGrid) {
    struct Case {
        std::string line;
        const char* error; // nullptr: accepted as (tile, delay)
        uint16_t tile = 0, delay = 0;
    };
    // The order of the checks shows in lines with two mistakes: "8" lacks a comma and is reported
    // as a missing index, not an overflow, while "8,0" reports the index before the delay. The
    // delay field is everything after the first comma, so "5,10,2" fails as a number.
    const Case cases[] = {
        {"  5 , 20  ", nullptr, 5, 20},
        {"\t5\x01,\x1f"
         "20\r",
         nullptr, 5, 20},
        {"5", kTileIndexExpected},
        {",10", kTileIndexExpected},
        {"   ", kTileIndexExpected},
        {"x,10", kTileIndexExpected},
        {" ,10", kTileIndexExpected},
        {"5,", kTileDelayExpected},
        {"5,10,2", kTileDelayExpected},
        {"5,ten", kTileDelayExpected},
        {"5,0", kTileDelayRange},
        {"5,256", kTileDelayRange},
        {"5,-1", kTileDelayRange},
        {"5,1", nullptr, 5, 1},
        {"5,255", nullptr, 5, 255},
        {"5,$FF", nullptr, 5, 255},
        {"0x7,0x0A", nullptr, 7, 10},
        {"7,10", nullptr, 7, 10},
        {"8,10", kTileIndexOverflow},
        {"8,0", kTileIndexOverflow},
        {"8", kTileIndexExpected},
        {"2147483647,10", kTileIndexOverflow},
    };
    for (const Case& c : cases) {
        // 4 * 2 gives 8 tiles, so 7 is the last index accepted and 8 the first refused.
        VamCompile r = compilevamlines({c.line}, 4 * 2);
        if (c.error) {
            ASSERT_FALSE(r.status) << c.line;
            // The message constants stop right before the line number, so appending "1" completes
            // them. The message counts lines from 1, `errorLine` from 0.
            EXPECT_EQ(r.status.message, std::string(c.error) + "1") << c.line;
            EXPECT_EQ(r.errorLine, 0);
            EXPECT_FALSE(r.program.vamready) << c.line;
        } else {
            ASSERT_TRUE(r.status) << c.line << ": " << r.status.message;
            EXPECT_EQ(r.program.vamcode, (std::vector<uint16_t>{c.tile, c.delay})) << c.line;
        }
    }
}

TEST(VamCompiler, ErrorLineNumbersCountEmptyLines) {
    struct Case {
        Lines lines;
        std::string message;
        int line;
    };
    const Case cases[] = {
        {{"0,10", "", "x,10"}, "Tile index expected @line 3", 2},
        {{"", "", "", "9,10"}, "Maximum tile index overflow @line 4", 3},
        {{"0,10", "1,10", "", "2,0"}, "Tile delay must be in 0..255 @line 4", 3},
        {{"0,10", "1,", "2,0"}, "Tile delay in 1s/50 expected @line 2", 1},
    };
    for (const Case& c : cases) {
        VamCompile r = compilevamlines(c.lines, 8);
        ASSERT_FALSE(r.status);
        EXPECT_EQ(r.status.message, c.message);
        EXPECT_EQ(r.errorLine, c.line);
    }
}

// The two good entries stay, ending at 5 and 5 + 7 = 12, so a filled `vamcode` alone does not
// prove success; callers have to look at the status or `ready()`.
TEST(VamCompiler, FailedCompileKeepsTheEntriesBeforeTheErrorButIsNotReady) {
    VamCompile r = compilevamlines({"1,5", "2,7", "2,x"}, 8);
    ASSERT_FALSE(r.status);
    EXPECT_EQ(r.program.vamcode, (std::vector<uint16_t>{1, 5, 2, 12}));
    EXPECT_FALSE(r.program.vamready);
    EXPECT_FALSE(r.program.ready());
}

// Both inputs compile without an error but differ in `vamready`: no lines leave it false, only
// empty lines set it. `ready()` is false for both, so it is the test for a program that can be
// played.
TEST(VamCompiler, NoLinesAndOnlyEmptyLinesGiveNoProgram) {
    VamCompile none = compilevamlines({}, 8);
    EXPECT_TRUE(none.status);
    EXPECT_FALSE(none.program.vamready);
    EXPECT_TRUE(none.program.vamcode.empty());

    VamCompile empty = compilevamlines({"", "", ""}, 8);
    EXPECT_TRUE(empty.status);
    EXPECT_TRUE(empty.program.vamready);
    EXPECT_EQ(empty.program.vamlen, 0);
    EXPECT_FALSE(empty.program.ready());
}

// Negative tiles pass the overflow check. The 16-bit word loses the sign, which is why `tiles`
// keeps the full value beside it.
TEST(VamCompiler, NegativeTileIsStoredAsTwosComplement) {
    VamCompile r = compilevamlines({"-1,10", "-300,5"}, 8);
    ASSERT_TRUE(r.status);
    EXPECT_EQ(r.program.vamcode,
              (std::vector<uint16_t>{0xFFFF, 10, static_cast<uint16_t>(-300), 15}));
    EXPECT_EQ(r.program.tiles, (std::vector<int32_t>{-1, -300}));
}

TEST(VamCompiler, EndTimesWrapAt16BitsWhileExactTimesDoNot) {
    Lines lines(257, "0,255"); // 65535 ticks
    lines.push_back("1,1");    // 65536: the last word wraps to 0
    lines.push_back("2,10");
    VamCompile r = compilevamlines(lines, 8);
    ASSERT_TRUE(r.status);
    // The end time of entry i is word 2 * i + 1. Here 257 * 255 = 65535 still fits, the next tick
    // gives 65536 and wraps to 0, and ten more give 10, while `endtimes` goes on to 65546.
    EXPECT_EQ(r.program.vamcode[2 * 256 + 1], 65535);
    EXPECT_EQ(r.program.vamcode[2 * 257 + 1], 0);
    EXPECT_EQ(r.program.vamcode[2 * 258 + 1], 10);
    EXPECT_EQ(r.program.endtimes[257], 65536);
    EXPECT_EQ(r.program.endtimes[258], 65546);
}

TEST(VamCompiler, TileCountBeyond32BitsDoesNotOverflow) {
    // The cast makes the product 64-bit: 65535 * 65535 = 4294836225 is above the largest 32-bit
    // signed index, so that index is still within the grid.
    VamCompile r = compilevamlines({"2147483647,1"}, int64_t{65535} * 65535);
    EXPECT_TRUE(r.status);
}

// An entry takes two bytes of link data, so the limit on entries is what bounds `animSize`.
TEST(VamCompiler, EntryCountIsLimitedSoTheLinkDataSizeFits16Bits) {
    Lines lines(kMaxVamEntries, "0,1");
    VamCompile full = compilevamlines(lines, 1);
    ASSERT_TRUE(full.status);
    EXPECT_EQ(animlinkdata(full.program).animSize, 2 * kMaxVamEntries);

    lines.insert(lines.begin(), ""); // empty lines count in the number, not in the limit
    lines.push_back("0,1");
    VamCompile over = compilevamlines(lines, 1);
    ASSERT_FALSE(over.status);
    // The list now has an empty line, the full number of entries and one more, so the refused
    // entry stands on line kMaxVamEntries + 2.
    EXPECT_EQ(over.status.message,
              std::string(kTooManyEntries) + std::to_string(kMaxVamEntries + 2));
}

TEST(VamCompiler, GetlinofsCountsTwoCharactersPerLineBreak) {
    const Lines lines = {"0,10", "", "abc", "1,5"};
    struct Case {
        int line;
        int64_t offset, length;
    };
    const Case cases[] = {{0, 0, 4}, {1, 6, 0}, {2, 8, 3}, {3, 13, 3}, {9, 18, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        LineSpan s = getlinofs(lines, c.line);
        EXPECT_EQ(s.offset, c.offset) << c.line;
        EXPECT_EQ(s.length, c.length) << c.line;
    }
}

TEST(VamLinkData, BytesAreTheLowBytesOfTheWords) {
    struct Case {
        Lines lines;
        int64_t tiles;
        std::vector<uint8_t> bytes;
    };
    // Only the low byte survives: the end time 200 + 100 = 300 is 0x012C and becomes 0x2C, as does
    // tile 300, and tile -1 becomes 0xFF.
    const Case cases[] = {
        {{"0,10", "1,10", "2,25"}, 8, {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {{"3,200", "4,100"}, 8, {0x03, 0xC8, 0x04, 0x2C}},
        {{"300,10"}, 400, {0x2C, 0x0A}},
        {{"-1,7"}, 8, {0xFF, 0x07}},
    };
    for (const Case& c : cases) {
        VamCompile r = compilevamlines(c.lines, c.tiles);
        ASSERT_TRUE(r.status);
        AnimLink link = animlinkdata(r.program);
        EXPECT_EQ(link.animSize, c.bytes.size());
        EXPECT_EQ(link.animData, c.bytes);
    }
}

// Covers both empty results, the one with `vamready` false and the one with it true.
TEST(VamLinkData, NoEntriesGiveNoData) {
    for (const Lines& lines : {Lines{}, Lines{"", ""}}) {
        AnimLink link = animlinkdata(compilevamlines(lines, 8).program);
        EXPECT_EQ(link.animSize, 0);
        EXPECT_TRUE(link.animData.empty());
    }
}

TEST(VamInsertedLine, UsesTheDefaultDelayOrTen) {
    struct Case {
        int tile;
        std::string delay;
        std::string line;
    };
    // Text that is no number falls back to 10. A number is used as it is and written in decimal,
    // so " $10 " gives 16, and 0 is not checked against the delay range here.
    const Case cases[] = {
        {5, "abc", "5,10"}, {5, "", "5,10"},      {5, "20", "5,20"},
        {3, "0", "3,0"},    {2, " $10 ", "2,16"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insertedline(c.tile, c.delay), c.line);
}

} // namespace
} // namespace poku

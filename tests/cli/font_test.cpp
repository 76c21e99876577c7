// pokuimg-cli font: a DejaVu font drawn into character tiles, the char assignment it writes, the
// refusals, and the font block an export of the sheet carries.
#include "base/picture.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/core/char_ranges.h"
#include "pokuimg/io/picture_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace poku::cli {
namespace {

// The tests that draw glyphs need this font installed at this very path; others ask for it by its
// family name.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Tells whether a rectangle holds any pixel that is not pure white, so the grey edge of a glyph
// counts as ink. The right and bottom ends are excluded, which lets neighbouring tiles be tested
// without overlap.
bool inked(const Picture& p, int left, int top, int w, int h) {
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (p.at(x, y) != 0xFFFFFF) return true;
    return false;
}

TEST(CharRanges, ListsSpansAndRefusals) {
    // Mixes the accepted spellings: a span, $ and 0x for hexadecimal, and plain decimal. $41 is 65
    // again, so the result must drop the duplicate as well as sort the codes.
    const auto codes = parseCharRanges("65-67,$41,0x20,200");
    ASSERT_TRUE(codes);
    EXPECT_EQ(*codes, (std::vector<uint8_t>{32, 65, 66, 67, 200}));
    // Tiles are numbered by position in the sorted list, so 200 gets tile 4 although it is far
    // from 67.
    EXPECT_EQ(charAssignmentText(*codes), "32:0,65:1,66:2,67:3,200:4");
    // Refused are an empty list or item, a code above 255, a span running backwards, and digits
    // that are missing or wrong.
    for (const char* bad : {"", "65,", "256", "70-65", "$1G", "0x", "a-b", "-5"})
        EXPECT_FALSE(parseCharRanges(bad)) << bad;
    // Codes from 0x80 up are read as Windows-1252: 0x80 is the euro sign, and 0x81 has no
    // character there, which is reported as 0.
    EXPECT_EQ(windows1252Character(0x80), U'\u20AC');
    EXPECT_EQ(windows1252Character(0x81), 0u);
    EXPECT_EQ(windows1252Character(0xE9), U'\u00E9');
}

TEST(FontCommand, PrintableAsciiFillsItsTilesAndTheTableLinksThem) {
    const test::TempDir dir("poku-font");
    const Outcome r = cli({"font", kDejaVu, "--size", "12", "--tile-size", "16x16", "--chars",
                           "32-126", "-o", dir.file("sheet.png"), "--table", dir.file("t.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no glyph is cut off in a roomy tile";
    const Result<Picture> sheet = io::loadPictureFile(dir.file("sheet.png"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width, 16 * 16);
    EXPECT_EQ(sheet->height, 6 * 16); // 95 tiles in rows of 16
    // 95 codes fill six rows of 16 except for the last cell. Cell 0 is the space and cell 95 is
    // the spare one, so only these two may be blank.
    for (int i = 0; i < 96; ++i) {
        const bool ink = inked(*sheet, (i % 16) * 16, (i / 16) * 16, 16, 16);
        if (i == 0 || i == 95)
            EXPECT_FALSE(ink) << "space and the unused last tile are empty";
        else
            EXPECT_TRUE(ink) << "code " << 32 + i;
    }
    EXPECT_EQ(test::readFileText(dir.file("t.txt")),
              charAssignmentText(*parseCharRanges("32-126")) + "\n");

    // Exported with its table, the font block links code 32 + i to tile i.
    const std::string table = test::readFileText(dir.file("t.txt"));
    // The table file ends in a newline that is not part of the assignment, so it is cut off before
    // the text is passed to --font.
    const Outcome exported =
        cli({"convert", dir.file("sheet.png"), "--colors", "4", "--tile-size", "16x16", "--font",
             table.substr(0, table.size() - 1), "--no-header", "-o", dir.file("font.img")});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const std::vector<uint8_t> bytes = test::readFileBytes(dir.file("font.img"));
    // Without this check the iterator 97 bytes before the end could lie in front of the buffer.
    ASSERT_GT(bytes.size(), 97u);
    // The block is the last thing in the file: the number of codes, the first code, then 95 tile
    // numbers, 97 bytes together.
    std::vector<uint8_t> block(bytes.end() - 97, bytes.end());
    std::vector<uint8_t> expected = {95, 32};
    for (uint8_t t = 0; t < 95; ++t)
        expected.push_back(t);
    EXPECT_EQ(block, expected);
}

TEST(FontCommand, SameBytesEveryRunAndSmallTilesReportCutGlyphs) {
    const test::TempDir dir("poku-font");
    // Draws the same sheet twice into different files. Both runs must also exit with 0, as a cut
    // glyph is only a warning.
    for (const char* name : {"a.bmp", "b.bmp"})
        ASSERT_EQ(cli({"font", "DejaVu Sans", "--size", "14", "--tile-size", "6x8", "--chars",
                       "65-70", "-o", dir.file(name)})
                      .code,
                  0);
    EXPECT_EQ(test::readFileBytes(dir.file("a.bmp")), test::readFileBytes(dir.file("b.bmp")));
    // A third run, kept this time, because the loop above looks at the exit codes only.
    const Outcome r = cli({"font", "DejaVu Sans", "--size", "14", "--tile-size", "6x8", "--chars",
                           "65-70", "-o", dir.file("a.bmp")});
    EXPECT_NE(r.err.find("cut off"), std::string::npos) << r.err;
    const Result<Picture> sheet = io::loadPictureFile(dir.file("a.bmp"));
    ASSERT_TRUE(sheet);
    // The six codes 65 to 70 at 6 pixels each make a sheet 36 wide.
    EXPECT_EQ(sheet->width, 6 * 6) << "fewer than 16 tiles: one row as wide as its tiles";
    EXPECT_EQ(sheet->height, 8);
}

TEST(FontCommand, MissingGlyphsGiveEmptyTilesAndAWarning) {
    const test::TempDir dir("poku-font");
    // $41 is the letter A, and $81 has no character in Windows-1252. It still takes its tile, so
    // the numbering of the tiles stays in step with the codes.
    const Outcome r = cli({"font", kDejaVu, "--size", "10", "--tile-size", "12x12", "--chars",
                           "$41,$81", "-o", dir.file("s.png")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("no glyph for $81"), std::string::npos) << r.err;
    const Result<Picture> sheet = io::loadPictureFile(dir.file("s.png"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(inked(*sheet, 0, 0, 12, 12));
    // The second tile starts at x = 12 and must be blank.
    EXPECT_FALSE(inked(*sheet, 12, 0, 12, 12));
}

TEST(FontCommand, RefusalsWriteNothing) {
    const test::TempDir dir("poku-font");
    test::writeFileText(dir.file("not-a-font.ttf"), "hello");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    const std::string out = dir.file("s.png");
    // The codes split as in convert: a missing or unreadable flag gives 1, a value that can be
    // read but not used gives 2. So "0x8" as a tile size and the 256 codes of "0-255" are
    // refusals, while code 300 is a usage error.
    const std::vector<Case> cases = {
        {{"font", dir.file("not-a-font.ttf"), "--size", "8", "--tile-size", "8x8", "--chars", "65",
          "-o", out},
         2,
         "Not a font file"},
        {{"font", "No Such Family 42", "--size", "8", "--tile-size", "8x8", "--chars", "65", "-o",
          out},
         2,
         "Font not installed"},
        {{"font", kDejaVu, "--size", "8", "--tile-size", "8x8", "--chars", "0-255", "-o", out},
         2,
         "spans all 256 chars"},
        {{"font", kDejaVu, "--size", "8", "--tile-size", "8x8", "--chars", "300", "-o", out},
         1,
         "--chars"},
        {{"font", kDejaVu, "--size", "8", "--tile-size", "8x8", "-o", out}, 1, "--chars"},
        {{"font", kDejaVu, "--size", "8", "--tile-size", "0x8", "--chars", "65", "-o", out},
         2,
         "--tile-size"},
        {{"font", kDejaVu, "--size", "8", "--tile-size", "8x8", "--chars", "65"}, 1, "-o"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        // Only a part of the message is compared, since usage errors and refusals print more
        // around it.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The whole folder is compared, not just s.png, so a leftover temporary file would fail the
    // test too.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"not-a-font.ttf"});
}

} // namespace
} // namespace poku::cli

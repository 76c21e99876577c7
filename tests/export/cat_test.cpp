// The CAT writers: MLC "#BITM" programs and 128 x 64 CFX pictures.
#include "pokuimg/export/writers.h"

#include "scripted_prompts.h"
#include "text_support.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

using testing::crlfLines;
using testing::ScriptedPrompts;
using testing::text;

// A job over `tiles` tiles of `layers` layers; byte i of the block is i mod 251. The colour mode
// is -1 (RGB CFX), 1 (Grey CFX) or the emulated colour count.
ExportJob catJob(int colormode, int tiles, int width, int layers, int layerSize, Bytes old = {}) {
    ExportJob j;
    j.file.content = std::move(old);
    // -1 and 1 are markers local to this helper. For both of them colorCount falls back to 4
    // below, while values from 2 up go into it unchanged.
    j.colorMode = colormode == -1  ? ColorMode::RgbCfx
                  : colormode == 1 ? ColorMode::GreyCfx
                                   : ColorMode::Emulated;
    j.colorCount = colormode >= 2 ? colormode : 4;
    j.layers = layers;
    // The layer size is stored twice: here in full width and below in the header, cut to 16 bits.
    // Tests change only one of them to find out which a writer uses.
    j.layerSize = layerSize;
    j.header.tiles = static_cast<uint8_t>(tiles);
    j.header.width = static_cast<uint8_t>(width);
    j.header.layerSize = static_cast<uint16_t>(layerSize);
    j.header.tileSize = static_cast<uint16_t>(layers * layerSize);
    j.dataBlock.resize(static_cast<size_t>(tiles) * static_cast<size_t>(layers * layerSize));
    // 251 does not divide the usual layer sizes, so layers start with different bytes. With layers
    // of 1024 bytes the second begins at 1024 mod 251 = 20, printed as 14.
    for (size_t i = 0; i < j.dataBlock.size(); ++i)
        j.dataBlock[i] = static_cast<uint8_t>(i % 251);
    // dataSize is kept apart from the vector's length. A test can lower it to end the data early
    // while the vector still holds the bytes behind, which would show up in the output if a writer
    // read too far.
    j.dataSize = static_cast<int32_t>(j.dataBlock.size());
    return j;
}

// Gives the n bytes from `from` as upper-case digits, high half first, so 0x1F becomes "1F". The
// range must lie inside the block; there is no check.
std::string hex(const Bytes& b, size_t from, size_t n) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (size_t i = from; i < from + n; ++i) {
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

TEST(WriteMlc, OneBwTileRepeatsLayerZero) {
    ScriptedPrompts prompts;
    // The answers are taken in the order of the prompts: the first ends up in the "File Name:"
    // line, the second in the tile's "#BITM" line.
    prompts.nameAnswers = {std::string("ITEM"), std::string("A")};
    ExportJob j = catJob(2, 1, 8, 2, 8);
    ASSERT_TRUE(writeMlc(j, prompts).ok);
    const auto& b = j.dataBlock;
    EXPECT_EQ(crlfLines(text(j.file.content)),
              (std::vector<std::string>{"%Header Record", "Format:MCS1", "Type Number:1",
                                        "File Name:ITEM", "Option Name:", "Communication SW:0",
                                        "Capacity:73", "Data Type:PG", "%Data Record",
                                        "Password:", "BaseN:0", "#BITM [A 8", hex(b, 0, 8),
                                        hex(b, 0, 8), hex(b, 8, 8), "\\@00", "%End"}));
    EXPECT_EQ(prompts.nameCaptions, (std::vector<std::string>{"CAT item name", "Tile #1 name"}));
    EXPECT_EQ(prompts.nameDefaults, (std::vector<std::string>{"MLCIMG1", "MyImage"}));
    // Byte for byte: 66 body characters with 4 line ends give the capacity 73.
    EXPECT_EQ(text(j.file.content), "%Header Record\r\n"
                                    "Format:MCS1\r\n"
                                    "Type Number:1\r\n"
                                    "File Name:ITEM\r\n"
                                    "Option Name:\r\n"
                                    "Communication SW:0\r\n"
                                    "Capacity:73\r\n"
                                    "Data Type:PG\r\n"
                                    "%Data Record\r\n"
                                    "Password:\r\n"
                                    "BaseN:0\r\n"
                                    "#BITM [A 8\r\n"
                                    "0001020304050607\r\n"
                                    "0001020304050607\r\n"
                                    "08090A0B0C0D0E0F\r\n"
                                    "\\@00\r\n"
                                    "%End\r\n");
}

// Works out the expected lines from the job's numbers instead of listing them, so one loop covers
// modes with and without the repeated layer.
TEST(WriteMlc, TilesAndLayersByMode) {
    struct Case {
        int colormode, tiles, width, layers, layerSize;
        // What follows the tile name in its "#BITM" line: " 8" for a width of 8 and " 6" for a
        // width of 16.
        const char* size;
        size_t dataLines; // per tile
    };
    const Case cases[] = {
        {3, 1, 8, 3, 8, " 8", 3},   // Grey 1/2 with background: no repeated line
        {2, 1, 16, 2, 32, " 6", 3}, // 16 x 16 tile: 64 digits a line
        {4, 4, 8, 3, 8, " 8", 3},   // four tiles, four prompts
    };
    for (const auto& c : cases) {
        // No names are scripted, so the prompts return their defaults and every tile is called
        // "MyImage".
        ScriptedPrompts prompts;
        ExportJob j = catJob(c.colormode, c.tiles, c.width, c.layers, c.layerSize);
        ASSERT_TRUE(writeMlc(j, prompts).ok);
        const auto lines = crlfLines(text(j.file.content));
        const size_t perTile = 1 + c.dataLines;
        // 11 lines stand before the body and two close the file, \@00 and %End. Four tiles with
        // three data lines each give 11 + 16 + 2 = 29.
        ASSERT_EQ(lines.size(), 11 + perTile * c.tiles + 2);
        size_t bodyChars = 0;
        for (int t = 0; t < c.tiles; ++t) {
            const size_t at = 11 + perTile * t;
            EXPECT_EQ(lines[at], std::string("#BITM [MyImage") + c.size);
            size_t layer = 0;
            for (size_t k = 1; k <= c.dataLines; ++k) {
                // With two colours the first data line is an extra copy of layer 0. The `continue`
                // leaves `layer` at 0, so the next line expects layer 0 again and the one after it
                // layer 1.
                if (c.colormode == 2 && k == 1) {
                    EXPECT_EQ(lines[at + k], hex(j.dataBlock, t * j.header.tileSize, c.layerSize));
                    continue;
                }
                EXPECT_EQ(
                    lines[at + k],
                    hex(j.dataBlock, t * j.header.tileSize + layer * c.layerSize, c.layerSize));
                EXPECT_EQ(lines[at + k].size(), 2u * c.layerSize);
                ++layer;
            }
            // Each body line counts its characters plus one for the line end, although the file
            // stores two bytes there. The closing \@00 is not summed but falls under the fixed 11.
            for (size_t k = 0; k < perTile; ++k)
                bodyChars += lines[at + k].size() + 1;
        }
        // For the first case: "#BITM [MyImage 8" gives 16 + 1, three lines of 16 digits give 51,
        // together 68, and the capacity is 79.
        EXPECT_EQ(lines[6], "Capacity:" + std::to_string(bodyChars + 11));
        // The item name is asked once, before the tiles, which are numbered from 1.
        std::vector<std::string> captions = {"CAT item name"};
        for (int t = 1; t <= c.tiles; ++t)
            captions.push_back("Tile #" + std::to_string(t) + " name");
        EXPECT_EQ(prompts.nameCaptions, captions);
    }
}

TEST(WriteMlc, StopsWhereTheBlockEndsAndCountsWhatWasBuilt) {
    ScriptedPrompts prompts;
    ExportJob j = catJob(2, 2, 8, 2, 8);
    // Tile 0 takes bytes 0 to 15, so four bytes remain for tile 1. The vector itself still holds
    // 32.
    j.dataSize = 20; // tile 1 ends after 4 bytes of its repeated layer 0
    ASSERT_TRUE(writeMlc(j, prompts).ok);
    const std::string t = text(j.file.content);
    const auto& b = j.dataBlock;
    const std::string body = "#BITM [MyImage 8\r\n" + hex(b, 0, 8) + "\r\n" + hex(b, 0, 8) +
                             "\r\n" + hex(b, 8, 8) + "\r\n#BITM [MyImage 8\r\n" + hex(b, 16, 4);
    // The body is 98 bytes long with two bytes per line end. Taking one off for each of the five
    // leaves 93, and 93 + 11 = 104. The broken last line has no line end, so it adds only its 8
    // digits.
    const size_t capacity = body.size() - 5 + 11; // five line ends
    EXPECT_NE(t.find("Capacity:" + std::to_string(capacity) + "\r\n"), std::string::npos);
    // The closing \@00 follows directly on the last digits, because the unfinished line gets no
    // line end of its own.
    EXPECT_NE(t.find("BaseN:0\r\n" + body + "\\@00\r\n%End\r\n"), std::string::npos);
    // One prompt for the item and one for each tile, the second included although only part of its
    // data is there.
    EXPECT_EQ(prompts.nameCaptions.size(), 3u);
}

TEST(WriteMlc, BodyEndsWhereTheBlockEnds) {
    // Two "BW 1/1" tiles with background (layers of 8 bytes, 32 bytes in all); byte i is i.
    const std::string bitm = "#BITM [MyImage 8\r\n";
    const std::string l0 = "0001020304050607\r\n", l1 = "08090A0B0C0D0E0F\r\n";
    const std::string m0 = "1011121314151617\r\n", m1 = "18191A1B1C1D1E1F\r\n";
    // The capacity and prompt count are written out as numbers here, so they are checked
    // independently of the formula used in the tests above.
    struct Case {
        const char* what;
        int32_t dataSize;
        int32_t settingsLayersize; // the settings' value; the header keeps 8
        std::string body;
        int capacity;
        size_t prompts;
    };
    // At 8 bytes layer 0 still prints twice, since the repeat reads the same bytes again: 3 * 17 +
    // 11 = 62. At 16 bytes tile 1 is still named and gets its "#BITM" line with no data behind it:
    // 5 * 17 + 11 = 96.
    const Case cases[] = {
        {"whole block", 32, 8, bitm + l0 + l0 + l1 + bitm + m0 + m0 + m1, 147, 3},
        {"settings' layer size wider than the header's", 32, 65536 + 8,
         bitm + l0 + l0 + l1 + bitm + m0 + m0 + m1, 147, 3},
        {"after the repeated layer 0", 8, 8, bitm + l0 + l0, 62, 2},
        {"at the end of tile 0", 16, 8, bitm + l0 + l0 + l1 + bitm, 96, 3},
        {"inside the repeated layer 0 of tile 1", 20, 8, bitm + l0 + l0 + l1 + bitm + "10111213",
         104, 3},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ExportJob j = catJob(2, 2, 8, 2, 8);
        j.dataSize = c.dataSize;
        // 65536 + 8 has 8 as its low 16 bits, which is what the header keeps. The same output as
        // for a plain 8 shows that this writer goes by the header's layer size.
        j.layerSize = c.settingsLayersize;
        ASSERT_TRUE(writeMlc(j, prompts).ok) << c.what;
        EXPECT_EQ(text(j.file.content), "%Header Record\r\nFormat:MCS1\r\nType Number:1\r\n"
                                        "File Name:MLCIMG1\r\nOption Name:\r\n"
                                        "Communication SW:0\r\nCapacity:" +
                                            std::to_string(c.capacity) +
                                            "\r\nData Type:PG\r\n%Data Record\r\n"
                                            "Password:\r\nBaseN:0\r\n" +
                                            c.body + "\\@00\r\n%End\r\n")
            << c.what;
        EXPECT_EQ(prompts.nameCaptions.size(), c.prompts) << c.what;
    }
}

TEST(WriteMlc, AppendedTextFollowsTheOldContent) {
    ScriptedPrompts prompts;
    ExportJob j = catJob(2, 1, 8, 2, 8, Bytes{'o', 'l', 'd', '\r', '\n'});
    ASSERT_TRUE(writeMlc(j, prompts).ok);
    EXPECT_EQ(text(j.file.content).substr(0, 21), "old\r\n%Header Record\r\n");
}

// The 19 lines in front of the first sheet; the tests below use 19 as the index of the first
// "Sheet:1". Only the switch and the name vary. "Colors:4" and "Sheets:1" stay the same for a
// picture of one layer too.
std::vector<std::string> pictureHead(const std::string& sw, const std::string& name) {
    return {"%Header Record",    "Format:IMG",       "Communication SW:" + sw,
            "Data Type:PC",      "Height:64",        "Width:128",
            "Data Name:" + name, "Group Name:",      "Start Position:DR",
            "Direction:U",       "Byte Direction:W", "Bit Weight:F",
            "Colors:4",          "Sheets:1",         "Option1:",
            "Option2:",          "Option3:",         "Option4:",
            "%Data Record"};
}

TEST(WritePicture, OneSheetPerLayer) {
    struct Case {
        int colormode, layers;
        const char* sw;
    };
    // The switch is "1" for the emulated two-colour picture and "0" for both CFX modes.
    const Case cases[] = {{2, 1, "1"}, {-1, 4, "0"}, {1, 4, "0"}};
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ExportJob j = catJob(c.colormode, 1, 128, c.layers, 1024);
        ASSERT_TRUE(writeCatPicture(j, prompts).ok);
        const auto lines = crlfLines(text(j.file.content));
        std::vector<std::string> expected = pictureHead(c.sw, "Picture1");
        // The sheet number stays 1 and the colour counts the layers from 1. A layer of 1024 bytes
        // gives 64 lines of 16 bytes, or 32 digits.
        for (int i = 0; i < c.layers; ++i) {
            expected.push_back("Sheet:1");
            expected.push_back("Color:" + std::to_string(i + 1));
            for (int k = 0; k < 1024; k += 16)
                expected.push_back(hex(j.dataBlock, i * 1024 + k, 16));
        }
        expected.push_back("%End");
        EXPECT_EQ(lines, expected);
        // A picture has no tiles to name, so there is just the one prompt.
        EXPECT_EQ(prompts.nameCaptions, std::vector<std::string>{"CAT item name"});
        EXPECT_EQ(prompts.nameDefaults, std::vector<std::string>{"Picture1"});
    }
}

TEST(WritePicture, OnlyWholeLinesOfSixteenBytes) {
    ScriptedPrompts prompts;
    prompts.nameAnswers = {std::string("P")};
    ExportJob j = catJob(2, 1, 128, 2, 40);
    ASSERT_TRUE(writeCatPicture(j, prompts).ok);
    auto expected = pictureHead("1", "P");
    const auto& b = j.dataBlock;
    for (const char* l : {"Sheet:1", "Color:1"})
        expected.push_back(l);
    expected.push_back(hex(b, 0, 16));
    expected.push_back(hex(b, 16, 16));
    for (const char* l : {"Sheet:1", "Color:2"})
        expected.push_back(l);
    // The second layer starts at byte 40, not at 32 where printing of the first stopped: the 8
    // bytes that fill no line are skipped, not carried over.
    expected.push_back(hex(b, 40, 16));
    expected.push_back(hex(b, 56, 16));
    expected.push_back("%End");
    EXPECT_EQ(crlfLines(text(j.file.content)), expected);
}

TEST(WritePicture, PrintingEndsWhereTheBlockEnds) {
    // Two layers of 40 bytes: two whole lines each, their last 8 bytes never printed.
    const std::string l00 = "000102030405060708090A0B0C0D0E0F",
                      l01 = "101112131415161718191A1B1C1D1E1F";
    const std::string l10 = "28292A2B2C2D2E2F3031323334353637",
                      l11 = "38393A3B3C3D3E3F4041424344454647";
    struct Case {
        int32_t dataSize;
        std::vector<std::string> sheets;
    };
    // 72 is the smallest size with both lines of the second layer, 40 + 32; one byte less drops
    // the last line whole. The heading of the second sheet depends on the first layer being
    // complete, its unprinted 8 bytes included: at 40 bytes the heading appears without data, at
    // 36 it does not. The first heading is printed even for an empty block.
    const Case cases[] = {
        {80, {"Sheet:1", "Color:1", l00, l01, "Sheet:1", "Color:2", l10, l11}},
        {72, {"Sheet:1", "Color:1", l00, l01, "Sheet:1", "Color:2", l10, l11}},
        {71, {"Sheet:1", "Color:1", l00, l01, "Sheet:1", "Color:2", l10}},
        {60, {"Sheet:1", "Color:1", l00, l01, "Sheet:1", "Color:2", l10}},
        {40, {"Sheet:1", "Color:1", l00, l01, "Sheet:1", "Color:2"}},
        {36, {"Sheet:1", "Color:1", l00, l01}},
        {20, {"Sheet:1", "Color:1", l00}},
        {0, {"Sheet:1", "Color:1"}},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ExportJob j = catJob(2, 1, 128, 2, 40);
        j.dataSize = c.dataSize;
        ASSERT_TRUE(writeCatPicture(j, prompts).ok);
        std::string expected;
        for (const auto& l : pictureHead("1", "Picture1"))
            expected += l + "\r\n";
        for (const auto& l : c.sheets)
            expected += l + "\r\n";
        expected += "%End\r\n";
        EXPECT_EQ(text(j.file.content), expected) << c.dataSize;
    }
}

TEST(WritePicture, SheetsUseTheSettingsLayerSize) {
    // A layer of 65552 bytes: the header's 16-bit layer size (16) does not address the sheets.
    ScriptedPrompts prompts;
    // The header gets a layer size of 16 here; only the settings' value is raised afterwards, so
    // the two disagree.
    ExportJob j = catJob(2, 1, 128, 2, 16);
    j.layerSize = 65552;
    j.dataBlock.assign(2 * 65552, 0);
    // Marks the first line of the second layer. If the sheets were addressed with 16, "Color:2"
    // would begin at byte 16 and show zeros.
    std::fill(j.dataBlock.begin() + 65552, j.dataBlock.begin() + 65552 + 16, 0xAB);
    j.dataSize = static_cast<int32_t>(j.dataBlock.size());
    ASSERT_TRUE(writeCatPicture(j, prompts).ok);
    const auto lines = crlfLines(text(j.file.content));
    // 65552 / 16 = 4097 lines for each layer, two heading lines before them, the 19 head lines and
    // "%End": 8218 in all.
    ASSERT_EQ(lines.size(), 19u + 2 * (2 + 4097) + 1);
    EXPECT_EQ(lines[19 + 1], "Color:1");
    EXPECT_EQ(lines[19 + 2], std::string(32, '0'));
    EXPECT_EQ(lines[19 + 2 + 4097 + 1], "Color:2");
    EXPECT_EQ(lines[19 + 2 + 4097 + 2], "ABABABABABABABABABABABABABABABAB");
}

TEST(WritePicture, StopsWhereTheBlockEnds) {
    ScriptedPrompts prompts;
    ExportJob j = catJob(-1, 1, 128, 4, 1024);
    j.dataSize = 1024 + 40; // two whole lines of layer 1, then the block ends
    ASSERT_TRUE(writeCatPicture(j, prompts).ok);
    const auto lines = crlfLines(text(j.file.content));
    // The head, a full first sheet of 2 + 64 lines, the second heading, two whole lines and "%End"
    // make 90. The 8 bytes left of the 40 fill no line.
    ASSERT_EQ(lines.size(), 19u + 2 + 64 + 2 + 2 + 1);
    EXPECT_EQ(lines[19 + 66], "Sheet:1");
    EXPECT_EQ(lines[19 + 67], "Color:2");
    // Index 19 + 68 is the first data line of the second sheet, so this is the second one, 16
    // bytes into that layer.
    EXPECT_EQ(lines[19 + 69], hex(j.dataBlock, 1024 + 16, 16));
    EXPECT_EQ(lines.back(), "%End");
}

} // namespace
} // namespace poku

// pokuimg-cli info and decode: the description of every record, usage errors and refusals, and
// that a refused decode writes nothing.
#include "base/json.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/io/picture_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace poku::cli {
namespace {

// Gives each test a fresh folder with one small picture and an animation program. The tests build
// their image files from these through convert, then read them back with info or decode.
class ReadbackCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // White, with a diagonal of greys that starts again at x = 16. The steps go up to 31 * 8 =
        // 248 per channel, so no channel carries into the next.
        Picture p(32, 16, 0xFFFFFF);
        for (int x = 0; x < 32; ++x)
            p.at(x, x % 16) = static_cast<uint32_t>(x * 0x080808);
        p.at(3, 3) = 0x28EC09; // the background colour
        ASSERT_TRUE(io::saveBmpFile(in, p).ok);
        test::writeFileText(anim, "0,10\n1,20\n");
    }
    // Puts the command and the input in front of the given flags. The ASSERT leaves only this
    // helper, not the test that called it, so a test goes on after a failed conversion and may
    // report further errors.
    void convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"convert", in});
        const Outcome r = cli(args);
        ASSERT_EQ(r.code, kDone) << r.err;
    }

    // Has to stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    test::TempDir dir{"poku-readback"};
    const std::string in = dir.file("in.bmp"), anim = dir.file("walk.txt");
    const std::string img = dir.file("x.img"), cat = dir.file("x.cat");
    const std::string out = dir.file("out.png");
};

TEST_F(ReadbackCommands, InfoDescribesEveryRecord) {
    // The 32x16 picture gives 2 tiles of 16x16. The 2304 data bytes expected below add up as
    // follows: 16 pixels plus a margin of 7 need 3 bytes per row, times 16 rows, 2 tiles, 8 copies
    // and 3 layers.
    convert({"--colors", "4", "--tile-size", "16x16", "--sprites", "8", "-o", img});
    // The second record differs from the first in nearly every described property, so a value
    // taken from the wrong record would show. The 2x1 grid again makes 16x16 tiles.
    convert({"--colors", "grey-cfx", "--no-bk", "--tiles", "2x1", "--layout", "columns", "--rle",
             "--font", "65:0,66:1", "--anim", anim, "--append", "-o", img});
    Outcome r = cli({"info", img});
    ASSERT_EQ(r.code, kDone) << r.err;
    EXPECT_EQ(r.out,
              "1: OKU Image, 4 Colors 3/2, tile 16x16, margin 7, 2 tiles, 8 sprite copies, 3 "
              "layers with background, Rows, no RLE, no font, no animation, 2304 data "
              "bytes\n"
              "2: OKU Image, Grey CFX, tile 16x16, margin 0, 2 tiles, 1 sprite copy, 4 "
              "layers without background, Columns, RLE, font 2 chars from 65, animation 2 "
              "entries, 55 data bytes\n");
    EXPECT_EQ(r.err, "");

    r = cli({"info", "--json", img});
    ASSERT_EQ(r.code, kDone) << r.err;
    const Result<json::Value> doc = json::parse(r.out);
    ASSERT_TRUE(doc) << doc.message;
    EXPECT_EQ(doc->find("file")->asString(), img);
    const json::Value::Array& records = doc->find("records")->asArray();
    ASSERT_EQ(records.size(), 2u);
    // The complete object is compared, so a key that is added, dropped or renamed in the JSON has
    // to be changed here too. index counts from 1: this is element 1 of the array.
    const json::Value want = json::Value::Object{
        {"index", 2},
        {"format", "OKU Image"},
        {"mode", "Grey CFX"},
        {"modeItems", json::Value::Array{"Grey CFX"}},
        {"userColors", json::Value::Array{}},
        {"modeKnown", true},
        {"tileWidth", 16},
        {"tileHeight", 16},
        {"margin", 0},
        {"tiles", 2},
        {"sprites", 1},
        {"layers", 4},
        {"background", false},
        {"layout", "Columns"},
        {"rle", true},
        {"font", json::Value::Object{{"chars", 2}, {"first", 65}}},
        {"animation", json::Value::Object{{"entries", 2}, {"bytes", 4}}},
        {"dataBytes", 55},
    };
    EXPECT_EQ(records[1], want) << r.out;
    // The JSON keeps the mode's name with its trailing space, which the text line above does not
    // show.
    EXPECT_EQ(records[0].find("modeItems")->asArray()[0].asString(), "4 Colors 3/2 ");
    // A record without a font still has the key, with null as its value.
    EXPECT_TRUE(records[0].find("font")->isNull());

    // 8x8 tiles cut the 32x16 picture into 4 columns and 2 rows, hence 8 tiles; the 16x16 tiles of
    // the appended record make 2.
    convert({"--colors", "bw", "--tile-size", "8x8", "--format", "cat-mlc", "-o", cat});
    convert(
        {"--colors", "grey", "--tile-size", "16x16", "--format", "cat-mlc", "--append", "-o", cat});
    r = cli({"info", cat});
    ASSERT_EQ(r.code, kDone) << r.err;
    // The second record was written as grey, but the file does not settle the mode, so info must
    // name both candidates instead of choosing one.
    EXPECT_EQ(r.out, "1: CAT/MLC, BW 1/1, tile 8x8, margin 0, 8 tiles, 1 sprite copy, 2 layers "
                     "with background, Rows, no RLE, no font, no animation, 192 data bytes\n"
                     "2: CAT/MLC, Grey 1/2 or 4 Colors 3/2 (the file cannot tell), tile 16x16, "
                     "margin 0, 2 tiles, 1 sprite copy, 3 layers with background, Rows, no RLE, "
                     "no font, no animation, 192 data bytes\n");
}

TEST_F(ReadbackCommands, DecodeTakesTheRecordGridAndSprite) {
    convert({"--colors", "4", "--tile-size", "16x16", "--sprites", "2", "-o", img});
    convert({"--colors", "bw", "--tiles", "2x1", "--no-bk", "--append", "-o", img});
    // The value is joined to --record with an equals sign here, while the other tests pass it as a
    // separate argument. The two 16x16 tiles were cut side by side; the grid 1x2 stacks them,
    // which gives 16x32.
    Outcome r = cli({"decode", img, "--record=2", "--tiles", "1x2", "-o", out});
    ASSERT_EQ(r.code, kDone) << r.err;
    Result<Picture> p = io::loadPictureFile(out);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 16);
    EXPECT_EQ(p->height, 32);
    // Copy 1 of the first record holds the same tiles two columns further left: read where it
    // lies, it is the same picture.
    ASSERT_EQ(cli({"decode", img, "--sprite", "1", "-o", out}).code, kDone);
    // Has to be loaded before the next decode, which writes to the same file.
    const Result<Picture> shifted = io::loadPictureFile(out);
    ASSERT_EQ(cli({"decode", img, "-o", out}).code, kDone);
    const Result<Picture> plain = io::loadPictureFile(out);
    ASSERT_TRUE(shifted && plain);
    // With no --tiles, the two tiles of the first record come out in one row: 2 * 16 = 32.
    EXPECT_EQ(shifted->width, 32);
    EXPECT_EQ(*shifted, *plain);
}

TEST_F(ReadbackCommands, UsageErrorsAndRefusalsWriteNothing) {
    // Most cases below rely on this file holding one record with 2 tiles and a single sprite copy:
    // asking for record 2, a grid of 3x1 or copy 1 then each misses by one.
    convert({"--colors", "bw", "--tiles", "2x1", "-o", img});
    convert({"--colors", "grey", "--tile-size", "16x16", "--format", "cat-mlc", "-o", cat});
    const std::string user = dir.file("u.img");
    // Three lines that make 4 colours. The mode alone does not give the sequence back, so decode
    // has to ask for it.
    convert({"--colors", "user", "--sequence-lines", "$0800,$0400,$F400", "--sequence-mode", "bw",
             "-o", user});
    const std::string bare = dir.file("bare.img");
    convert({"--colors", "bw", "--no-header", "-o", bare});
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message; // a part of stderr
    };
    // kUsage covers bad command lines and also files that need one more flag, such as the unclear
    // CAT mode or the user sequence. kRefused covers files that cannot be read or described, and
    // values that are well formed but do not fit the record, like the sequence with 7 colours
    // where the record has 4.
    const Case cases[] = {
        {{"decode", "-o", out}, kUsage, "decode needs a FILE"},
        {{"decode", img}, kUsage, "decode needs -o OUT"},
        {{"decode", img, img, "-o", out}, kUsage, "one FILE"},
        {{"decode", img, "--record", "0", "-o", out}, kUsage, "'0'"},
        {{"decode", img, "--tiles", "3", "-o", out}, kUsage, "'3'"},
        {{"decode", img, "--sprite", "-1", "-o", out}, kUsage, "'-1'"},
        {{"decode", img, "--dither", "1", "-o", out}, kUsage, "unknown flag '--dither'"},
        {{"decode", img, "--colors", "purple", "-o", out}, kUsage, "'purple'"},
        {{"decode", img, "--record"}, kUsage, "--record needs a value"},
        {{"decode", cat, "-o", out},
         kUsage,
         "the file cannot tell Grey 1/2 from 4 Colors 3/2; give --colors grey or --colors 4"},
        {{"decode", user, "-o", out},
         kUsage,
         "record 1 holds User sequence (4 colours); give it with --sequence or --sequence-lines"},
        {{"decode", dir.file("none.img"), "-o", out}, kRefused, "Unable to read file!"},
        {{"decode", bare, "-o", out}, kRefused, "cannot be described"},
        {{"decode", img, "--record", "2", "-o", out}, kRefused, "the file holds 1 record, not 2"},
        {{"decode", img, "--tiles", "3x1", "-o", out},
         kRefused,
         "a grid of 3x1 tiles does not hold the record's 2"},
        {{"decode", img, "--sprite", "1", "-o", out}, kRefused, "copies 0 to 0"},
        {{"decode", img, "--colors", "7", "-o", out}, kRefused, "7 Colors 3/3 does not fit"},
        {{"decode", cat, "--colors", "bw", "-o", out}, kRefused, "do not repeat their first"},
        {{"decode", user, "--sequence-lines", "$0800,$0000,$F800", "-o", out},
         kRefused,
         "the user sequence has 7 colours in 3 layers"},
        {{"decode", img, "--sequence-lines", "$0001", "-o", out}, kRefused, "Invalid"},
        {{"decode", img, "-o", dir.file("no/such/folder.bmp")}, kRefused, "Unable to write file!"},
        {{"info"}, kUsage, "info needs a FILE"},
        {{"info", img, "--xml"}, kUsage, "unknown flag '--xml'"},
        {{"info", bare}, kRefused, "a file written without a header cannot be described"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The error must go to stderr alone; not even part of a description may reach stdout.
        EXPECT_EQ(r.out, "") << c.message;
        // No command in this test may create this file, and nothing removes it between cases, so
        // one wrong write also fails the cases after it.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

} // namespace
} // namespace poku::cli

// render and convert over the SOURCE flags: transparent pixels as background or as stored,
// animated pictures as tiles with their animation program, and a font drawn in place of INPUT.
#include "base/picture.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/readback/stored_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <sstream>

namespace poku::cli {
namespace {

// The first list is taken by value, so a case's own settings stay unchanged when flags are added
// for one run. The second list follows the first, which matters where a later flag overrides an
// earlier one.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An 8 x 4 picture whose columns run through the alphas around the 128 threshold; its colours
// as stored, and as the converter should see them with transparent pixels in `background`.
constexpr int kAlphas[8] = {0, 1, 126, 127, 128, 129, 254, 255};
// Gives each pixel its own colour as 0xRRGGBB, with no channel leaving 0 to 255: red runs from 10
// to 220, green from 0 to 180, blue from 200 down to 60. Pixel (7, 3) is 220, 180, 60, or
// 0xDCB43C.
uint32_t storedColour(int x, int y) {
    return static_cast<uint32_t>(x * 30 + 10) << 16 | static_cast<uint32_t>(y * 60) << 8 |
           static_cast<uint32_t>(200 - x * 20);
}
void writeAlphaPng(const std::string& path) {
    // The format must not be a premultiplied one: that would lose the colour under alpha 0, which
    // --alpha ignore has to bring back.
    QImage image(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, static_cast<QRgb>(kAlphas[x]) << 24 | storedColour(x, y));
    // ASSERT_TRUE returns from the function on failure, so this helper must stay void; the calling
    // test goes on.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}
// Without a background every pixel keeps its stored colour. With one, the columns of alpha 0, 1,
// 126 and 127 are painted over and the other four stay as stored; nothing is blended, not even at
// alpha 128.
void writeOpaqueBmp(const std::string& path, std::optional<uint32_t> background) {
    Picture p(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            p.at(x, y) = background && kAlphas[x] < 128 ? *background : storedColour(x, y);
    ASSERT_TRUE(io::savePictureFile(path, p));
}

// What a run writes: the preview's pixels, the image bytes or the exported file.
struct Written {
    std::vector<uint32_t> preview;
    std::vector<uint8_t> image, exported;
    bool operator==(const Written&) const = default;
};
// Runs render and convert with the same settings. Each call overwrites the same three files, so
// their contents are read into memory for the caller to compare. The checks are EXPECT ones,
// because ASSERT cannot be used in a function that returns a value.
Written renderAndConvert(const test::TempDir& dir, const std::string& input,
                         const std::vector<std::string>& settings) {
    Written w;
    const Outcome r = cli(joined(
        {"render", input, "--preview", dir.file("p.bmp"), "--image", dir.file("i.bin")}, settings));
    EXPECT_EQ(r.code, kDone) << r.err;
    const Outcome c = cli(joined({"convert", input, "-o", dir.file("o.img")}, settings));
    EXPECT_EQ(c.code, kDone) << c.err;
    const Result<Picture> preview = io::loadPictureFile(dir.file("p.bmp"));
    EXPECT_TRUE(preview);
    // An unreadable preview has been reported above; its pixels then stay empty instead of being
    // read from a failed result.
    if (preview) w.preview = preview->pixels;
    w.image = test::readFileBytes(dir.file("i.bin"));
    w.exported = test::readFileBytes(dir.file("o.img"));
    return w;
}

TEST(CliAlpha, TransparentPixelsConvertAsTheBackgroundColourUnlessIgnored) {
    const test::TempDir dir("poku-alpha");
    writeAlphaPng(dir.file("alpha.png"));
    // The same colours without any alpha: what the converter should see when transparency is
    // ignored.
    writeOpaqueBmp(dir.file("stored.bmp"), std::nullopt);
    struct Case {
        std::vector<std::string> settings;
        uint32_t background; // scan order
    };
    // The first two cases give no --bkcolor and so expect the default background colour. The third
    // shows that --no-bk does not stop transparent pixels from taking the colour, and the last
    // that --alpha background equals the default.
    const Case cases[] = {
        {{"--colors", "bw"}, 0x28EC09},
        {{"--colors", "7", "--dither", "3", "--bk"}, 0x28EC09},
        {{"--colors", "4", "--no-bk", "--bkcolor", "FF00FF"}, 0xFF00FF},
        {{"--colors", "grey-cfx", "--bkcolor", "102030", "--alpha", "background"}, 0x102030},
    };
    for (const Case& c : cases) {
        // Labels failures with the value of --colors, so each case must start its settings with
        // that flag.
        SCOPED_TRACE(c.settings[1]);
        writeOpaqueBmp(dir.file("painted.bmp"), c.background);
        const Written alpha = renderAndConvert(dir, dir.file("alpha.png"), c.settings);
        EXPECT_EQ(alpha, renderAndConvert(dir, dir.file("painted.bmp"), c.settings));
        // Without this check the equality above could also hold if the background made no
        // difference to the output at all.
        EXPECT_NE(alpha, renderAndConvert(dir, dir.file("stored.bmp"), c.settings));
        // Appended last on purpose: the fourth case already holds --alpha background, and the
        // later flag has to win.
        const std::vector<std::string> ignore = joined(c.settings, {"--alpha", "ignore"});
        EXPECT_EQ(renderAndConvert(dir, dir.file("alpha.png"), ignore),
                  renderAndConvert(dir, dir.file("stored.bmp"), c.settings));
        // A picture without transparent pixels converts alike either way.
        EXPECT_EQ(renderAndConvert(dir, dir.file("stored.bmp"), ignore),
                  renderAndConvert(dir, dir.file("stored.bmp"), c.settings));
    }
    EXPECT_EQ(cli({"render", dir.file("alpha.png"), "--alpha", "half"}).code, kUsage);
}

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// A frame fills the whole 4 x 2 picture with one palette index, 8 = 4 x 2 pixels in all.
test::GifFrame frame(uint8_t index, int delay) {
    return {0, 0, 4, 2, std::vector<uint8_t>(8, index), delay, 0};
}

// The tail of an exported image file: its animation block.
std::vector<uint8_t> animationBlock(const std::string& path) {
    // An unreadable file, a record count other than one or a missing animation gives an empty
    // block. The caller compares only with blocks that are not empty, so each of these fails the
    // test.
    const Result<readback::StoredFile> file = readback::readStoredFile(path);
    if (!file || file->records.size() != 1 || !file->records[0].animBytes) return {};
    const std::vector<uint8_t> bytes = test::readFileBytes(path);
    // The block lies at the very end of the file, so its size alone locates it.
    const size_t n = static_cast<size_t>(*file->records[0].animBytes);
    return std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(n), bytes.end());
}

TEST(CliFrames, EveryFrameATileAndItsDelaysTheLinkedProgram) {
    const test::TempDir dir("poku-frames");
    struct Case {
        std::vector<int> delays; // 1/100 s
        std::string program;     // the lines the animation window would hold
        std::vector<uint8_t> block;
    };
    // Program times are in 1/50 s, half the GIF's number: 10 and 20 become 5 and 10. Delays of 0
    // and 1 count as 10, hence 5, and 3 is rounded up to 2. A time above 255 is split over two
    // lines of the same tile: 600 gives 300 = 255 + 45. The block holds running totals instead: 5,
    // then 5 + 10 = 15. The last case leaves its block empty, which skips that check.
    const Case cases[] = {
        {{10, 20}, "0,5\n1,10\n", {0, 5, 1, 15}},
        {{0, 1, 2}, "0,5\n1,5\n2,1\n", {0, 5, 1, 10, 2, 11}},
        {{600, 3}, "0,255\n0,45\n1,2\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::vector<test::GifFrame> frames;
        // The frames side by side in one row, built by hand as the picture that --frames should
        // produce.
        Picture sheet(4 * static_cast<int>(c.delays.size()), 2);
        for (size_t k = 0; k < c.delays.size(); ++k) {
            // Index 0 is passed over and the others repeat, so frames 0, 1 and 2 are red, green
            // and blue and neighbouring tiles always differ.
            frames.push_back(frame(static_cast<uint8_t>(1 + k % 3), c.delays[k]));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    sheet.at(static_cast<int>(4 * k) + x, y) = kPalette[1 + k % 3];
        }
        test::writeFileBytes(dir.file("walk.gif"), test::composeGif(4, 2, kPalette, frames));
        ASSERT_TRUE(io::savePictureFile(dir.file("sheet.bmp"), sheet));
        test::writeFileText(dir.file("walk.txt"), c.program);

        const Outcome framed = cli({"convert", dir.file("walk.gif"), "--frames", "--colors", "4",
                                    "-o", dir.file("framed.img")});
        ASSERT_EQ(framed.code, kDone) << framed.err;
        // One column for each frame and a single row, such as 2x1 for two delays.
        const std::string tiles = std::to_string(c.delays.size()) + "x1";
        const Outcome typed =
            cli({"convert", dir.file("sheet.bmp"), "--tiles", tiles, "--anim", dir.file("walk.txt"),
                 "--colors", "4", "-o", dir.file("typed.img")});
        ASSERT_EQ(typed.code, kDone) << typed.err;
        // Equal bytes show that --frames gives the same tiles and the same animation as the sheet
        // with its tiling and program spelled out.
        EXPECT_EQ(test::readFileBytes(dir.file("framed.img")),
                  test::readFileBytes(dir.file("typed.img")));
        if (!c.block.empty()) {
            EXPECT_EQ(animationBlock(dir.file("framed.img")), c.block);
        }

        // render takes the sheet as well; without --frames the first frame as before.
        ASSERT_EQ(
            cli({"render", dir.file("walk.gif"), "--frames", "--preview", dir.file("all.bmp")})
                .code,
            kDone);
        EXPECT_EQ(io::loadPictureFile(dir.file("all.bmp"))->width, sheet.width);
        ASSERT_EQ(cli({"render", dir.file("walk.gif"), "--preview", dir.file("one.bmp")}).code,
                  kDone);
        EXPECT_EQ(io::loadPictureFile(dir.file("one.bmp"))->width, 4);
    }
}

TEST(CliFrames, RefusalsAndUsageErrors) {
    const test::TempDir dir("poku-frames");
    std::vector<uint8_t> gif =
        test::composeGif(4, 2, kPalette, {frame(1, 10), frame(2, 10), frame(3, 10)});
    test::writeFileBytes(dir.file("walk.gif"), gif);
    gif.resize(gif.size() - 20); // the last frame cut short
    test::writeFileBytes(dir.file("cut.gif"), gif);
    test::writeFileText(dir.file("walk.txt"), "0,10\n");
    const std::string out = dir.file("out.img");
    // A file broken in its last frame is refused as a whole, with the same message as a missing
    // one, and no output may be left behind.
    for (const std::string& bad : {dir.file("cut.gif"), dir.file("missing.gif")}) {
        const Outcome r = cli({"convert", bad, "--frames", "-o", out});
        EXPECT_EQ(r.code, kRefused) << bad;
        EXPECT_EQ(r.err, "pokuimg-cli: " + bad + ": File not found or invalid format!\n") << bad;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // --frames sets the tiling and the animation itself, so it excludes --tiles and --anim, and it
    // takes no value.
    const std::vector<std::vector<std::string>> usage = {
        {"convert", dir.file("walk.gif"), "--frames", "--anim", dir.file("walk.txt"), "-o", out},
        {"convert", dir.file("walk.gif"), "--frames", "--tiles", "3x1", "-o", out},
        {"render", dir.file("walk.gif"), "--frames=yes"},
    };
    for (const auto& args : usage) {
        const Outcome r = cli(args);
        EXPECT_EQ(r.code, kUsage) << args[3];
        // The flag stands third in each list; its first 8 characters are "--frames", which also
        // cuts the "=yes" off the last one.
        EXPECT_NE(r.err.find(args[2].substr(0, 8)), std::string::npos) << r.err;
    }
}

// The test that follows really draws this font and has no way to skip, so the file must be
// installed at this path.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(CliFontFrom, OneRunGivesWhatFontThenConvertGive) {
    const test::TempDir dir("poku-fontfrom");
    // Given to the font command and to --font-from alike, so that both draw the same characters at
    // the same size.
    const std::vector<std::string> font = {"--size", "10", "--chars", "32-90,$C0"};
    for (const std::vector<std::string>& style : std::vector<std::vector<std::string>>{
             {}, {"--bold", "--no-antialias", "--baseline", "9"}}) {
        // The two-step way: font writes the sheet and its character table, then convert reads
        // both. The tile size is spelled out here because the settings list below also holds
        // --colors, which is meant for the conversion.
        ASSERT_EQ(cli(joined(joined({"font", kDejaVu, "--tile-size", "8x12", "-o",
                                     dir.file("sheet.png"), "--table", dir.file("table.txt")},
                                    font),
                             style))
                      .code,
                  kDone);
        std::string table = test::readFileText(dir.file("table.txt"));
        // The table's text is passed on as the value of --font, so its line break must not go with
        // it.
        table.pop_back(); // the line's end
        // In the single run --tile-size serves twice, for drawing the sheet and for cutting it
        // into tiles.
        const std::vector<std::string> settings = {"--colors", "grey-cfx", "--tile-size", "8x12"};
        ASSERT_EQ(cli(joined({"convert", dir.file("sheet.png"), "--font", table, "-o",
                              dir.file("two.img")},
                             settings))
                      .code,
                  kDone);
        const Outcome one = cli(joined(
            joined(joined({"convert", "--font-from", kDejaVu, "-o", dir.file("one.img")}, font),
                   style),
            settings));
        ASSERT_EQ(one.code, kDone) << one.err;
        EXPECT_EQ(test::readFileBytes(dir.file("one.img")),
                  test::readFileBytes(dir.file("two.img")));
        // render draws the same sheet.
        ASSERT_EQ(cli(joined(joined(joined({"render", "--font-from", kDejaVu, "--image",
                                            dir.file("one.bin")},
                                           font),
                                    style),
                             settings))
                      .code,
                  kDone);
        // The sheet is drawn already, so this run gets only the conversion settings, without the
        // font and style flags.
        ASSERT_EQ(
            cli(joined({"render", dir.file("sheet.png"), "--image", dir.file("two.bin")}, settings))
                .code,
            kDone);
        EXPECT_EQ(test::readFileBytes(dir.file("one.bin")),
                  test::readFileBytes(dir.file("two.bin")));
    }
}

TEST(CliFontFrom, UsageErrorsAndRefusals) {
    const test::TempDir dir("poku-fontfrom");
    const std::string out = dir.file("out.img");
    struct Case {
        std::vector<std::string> args;
        std::string names;
    };
    // The first three cases each leave out one of --size, --tile-size and --chars, which
    // --font-from needs together. The others have an open range, flags or an INPUT that cannot go
    // with --font-from, and a font flag without it.
    const Case usage[] = {
        {{"convert", "--font-from", kDejaVu, "--tile-size", "8x8", "--chars", "65", "-o", out},
         "--size"},
        {{"convert", "--font-from", kDejaVu, "--size", "8", "--chars", "65", "-o", out},
         "--tile-size"},
        {{"convert", "--font-from", kDejaVu, "--size", "8", "--tile-size", "8x8", "-o", out},
         "--chars"},
        {{"convert", "--font-from", kDejaVu, "--size", "8", "--tile-size", "8x8", "--chars", "65-",
          "-o", out},
         "65-"},
        {{"convert", "x.png", "--font-from", kDejaVu, "--size", "8", "--tile-size", "8x8",
          "--chars", "65", "-o", out},
         "INPUT"},
        {{"convert", "--font-from", kDejaVu, "--size", "8", "--tile-size", "8x8", "--chars", "65",
          "--font", "65:0", "-o", out},
         "--font"},
        {{"render", "x.png", "--size", "8"}, "--font-from"},
        {{"render", "--font-from", kDejaVu, "--frames", "--size", "8", "--tile-size", "8x8",
          "--chars", "65"},
         "--frames"},
    };
    for (const Case& c : usage) {
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.code, kUsage) << c.names;
        // Only the first line is searched, because the usage text printed after it could contain
        // the same name and hide a wrong message.
        EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.names), std::string::npos) << r.err;
    }
    // The command line is complete and valid here, so an unknown font is a refusal and not a usage
    // error.
    const Outcome missing = cli({"convert", "--font-from", "No Such Family Anywhere", "--size", "8",
                                 "--tile-size", "8x8", "--chars", "65", "-o", out});
    EXPECT_EQ(missing.code, kRefused);
    EXPECT_NE(missing.err.find("No Such Family Anywhere"), std::string::npos);
    // The convert cases above name the same output, so this also shows that none of the usage
    // errors created it.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace poku::cli

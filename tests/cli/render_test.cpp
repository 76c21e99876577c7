// pokuimg-cli render and the SETTINGS flags: parsing, refusals, what each flag sets, and the
// preview and image files the command writes.
#include "pokuimg/app/conversion_document.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/core/sequence.h"
#include "pokuimg/io/picture_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace poku::cli {
namespace {

namespace fs = std::filesystem;

// What one in-process run of the command gave: its exit code and the text it sent to each of its
// two streams.
struct RenderRun {
    int code;
    std::string out, err;
};

// Calls runCli directly with string streams in place of the console, so a test can compare
// messages exactly without starting a process.
RenderRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = runCli(args, out, err);
    return {code, out.str(), err.str()};
}

using Folder = poku::test::TempDir;

// A file that cannot be opened reads as empty bytes, so a comparison with expected content fails
// instead of crashing.
Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An 8 x 2 picture, white except a black pixel at (0, 0).
Picture blackCorner() {
    // Eight pixels wide, so that at one bit per pixel a row fills exactly one byte and the
    // expected images stay short.
    Picture p(8, 2, 0xFFFFFF);
    p.at(0, 0) = 0;
    return p;
}

// The number these tests know a colour mode by: 0 is RGB, -1 RGB CFX, 1 grey CFX, and otherwise it
// is the count of colours, such as 2 for "bw".
int colorCode(const ConverterState& st) {
    return colorModeNumber(st.settings, st.modes);
}

// The document of a width x height picture after reading `flags` and applying them, and the
// same document before.
struct Applied {
    // The outcome of apply only; a parse error from read shows up as a test failure instead.
    Status status;
    ConverterState state, before;
    TileCounts grid;
};
// Works in two phases: read parses the flags without a document, then apply checks them against
// the picture and changes the document. Refusals that depend on a range, a file or the picture
// size come back in the status. The default 100 x 40 is what the expected numbers in the tests are
// worked out from.
Applied applyFlags(const std::vector<std::string>& flags, int width = 100, int height = 40) {
    SettingsFlags settings;
    const auto error = settings.read(flags);
    EXPECT_FALSE(error) << error->text;
    app::ConversionDocument doc;
    EXPECT_TRUE(doc.setSourceSize(width, height));
    Applied a;
    // Taken after the size is set, since the geometry follows from it; any difference from the
    // later state is then due to the flags alone.
    a.before = doc.state();
    a.status = settings.apply(doc);
    a.state = doc.state();
    a.grid = doc.tileGrid();
    return a;
}

TEST(SettingsFlags, EachFlagSetsWhatItsControlSets) {
    // The two preset CFX palettes, from the colour that shows black to the one that shows white.
    // The lambdas below that need them capture by reference.
    const std::array<uint32_t, 4> real = {0x000060, 0x009100, 0xFF6E00, 0xFAEB91};
    const std::array<uint32_t, 4> virt = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF};
    struct Case {
        std::vector<std::string> flags;
        // Receives the state after the flags were applied, and the tile grid. The lambdas take
        // auto&, which also binds to these const arguments.
        std::function<void(const ConverterState&, const TileCounts&)> check;
    };
    // The first case has no flags and so pins the defaults. Each other case starts from a fresh
    // document, so nothing carries over between them.
    const std::vector<Case> cases = {
        {{},
         [](auto& st, auto& g) {
             EXPECT_EQ(colorCode(st), 7);
             EXPECT_EQ(g.cols, 1);
             EXPECT_EQ(st.geometry.width, 100);
             // 100 pixels at 8 per byte round up to 13 bytes a row, 13 x 40 makes 520 bytes a
             // layer, and four layers make 2080.
             EXPECT_EQ(st.geometry.imageSize, 2080); // 13 x 40 x (3 layers + background)
         }},
        {{"--colors", "4 Colors 3/2 "},
         [](auto& st, auto&) {
             // The item is found by its exact text, trailing blank included; without the blank it
             // is a usage error, as UsageErrors checks.
             EXPECT_EQ(colorCode(st), 4);
             EXPECT_EQ(st.settings.scheme, 2);
         }},
        {{"--colors=13"}, [](auto& st, auto&) { EXPECT_EQ(colorCode(st), 13); }},
        {{"--colors", "bw", "--no-bk"},
         [](auto& st, auto&) {
             EXPECT_EQ(colorCode(st), 2);
             EXPECT_EQ(st.settings.background, 0);
             EXPECT_EQ(st.geometry.layers, 1);
         }},
        {{"--colors", "rgb"}, [](auto& st, auto&) { EXPECT_EQ(colorCode(st), 0); }},
        {{"--colors", "rgb-cfx"},
         [&](auto& st, auto&) {
             // The palette follows from the colour mode when no --palette is given: virtual for
             // RGB CFX here, real for Grey CFX in the next case.
             EXPECT_EQ(colorCode(st), -1);
             EXPECT_EQ(st.settings.cfxPalette, virt);
         }},
        {{"--colors", "Grey CFX"},
         [&](auto& st, auto&) {
             EXPECT_EQ(colorCode(st), 1);
             EXPECT_EQ(st.settings.cfxPalette, real);
         }},
        {{"--colors", "grey-cfx", "--palette", "virtual"},
         [&](auto& st, auto&) { EXPECT_EQ(st.settings.cfxPalette, virt); }},
        {{"--colors", "rgb-cfx", "--palette", "user:112233,445566,778899,AaBbCc"},
         [](auto& st, auto&) {
             // Hex digits are read in either case, and each colour keeps its RRGGBB order, unlike
             // the background colour further down.
             EXPECT_EQ(st.settings.cfxPalette,
                       (std::array<uint32_t, 4>{0x112233, 0x445566, 0x778899, 0xAABBCC}));
         }},
        {{"--dither", "15"},
         [](auto& st, auto&) {
             // The number given to --dither is the mask, not the level: 15 has four bits set and
             // selects level 4.
             EXPECT_EQ(ditherLevel(st.settings.dithering), 4);
             EXPECT_EQ(ditherMask(st.settings.dithering), 15);
         }},
        {{"--dither", "3 Steps"},
         [](auto& st, auto&) { EXPECT_EQ(ditherMask(st.settings.dithering), 3); }},
        {{"--bkcolor", "123456", "--bk"},
         [](auto& st, auto&) {
             EXPECT_EQ(st.settings.bkColor, 0x563412u); // TColor: red in the low byte
             EXPECT_EQ(st.settings.background, 1);
         }},
        {{"--brightness", "-255", "--contrast", "255", "--contrast-mid", "512", "--red", "1",
          "--green", "-2", "--blue", "3"},
         [](auto& st, auto&) {
             // The ends of the ranges are themselves accepted; RefusalLeavesTheStateUnchanged
             // tries values one step outside, such as 256 and -1.
             EXPECT_EQ(st.settings.filters.brightness, -255);
             EXPECT_EQ(st.settings.filters.contrast, 255);
             EXPECT_EQ(st.settings.filters.contrastMid, 512);
             EXPECT_EQ(st.settings.filters.red, 1);
             EXPECT_EQ(st.settings.filters.green, -2);
             EXPECT_EQ(st.settings.filters.blue, 3);
         }},
        {{"--tiles", "4x2"},
         [](auto& st, auto& g) {
             // The geometry describes one tile, not the picture: 100 / 4 columns gives a width of
             // 25, and 4 x 2 gives 8 tiles.
             EXPECT_EQ(g.cols, 4);
             EXPECT_EQ(g.rows, 2);
             EXPECT_EQ(st.geometry.width, 25);
             EXPECT_EQ(st.geometry.tiles, 8);
         }},
        {{"--tile-size", "20x20"},
         [](auto& st, auto& g) {
             // The grid is derived from the tile size here: 100 / 20 = 5 columns and 40 / 20 = 2
             // rows.
             EXPECT_EQ(g.cols, 5);
             EXPECT_EQ(g.rows, 2);
             EXPECT_EQ(st.geometry.height, 20);
         }},
        {{"--sprites", "8", "--layout", "columns", "--stabilize"},
         [](auto& st, auto&) {
             // The geometry keeps both the index of the sprite choice, 3, and the count it stands
             // for, 8. The width of 107 is the tile's 100 pixels plus 7, one fewer than the
             // sprites.
             EXPECT_EQ(st.geometry.spriteMode, 3);
             EXPECT_EQ(st.geometry.sprites, 8);
             EXPECT_EQ(st.geometry.width, 107);
             EXPECT_EQ(st.geometry.rowLayout, false);
             EXPECT_EQ(st.settings.stabilize, true);
             EXPECT_EQ(st.settings.sprites, SpriteCount::Eight);
         }},
        {{"--gamma", "linear", "--gamma-dir", "calc", "--gamma-generate", "--gamma-view"},
         [](auto& st, auto&) {
             // "calc" gives direction 0, while the trigger case below, which has no --gamma-dir,
             // ends with 1. A linear curve makes the lookup table an identity, so 10 stays 10.
             EXPECT_EQ(st.gamma.curveDirection, 0);
             EXPECT_EQ(st.gamma.calcToPc[10], 10);
             EXPECT_EQ(st.settings.gammaGenerate, 1);
             EXPECT_EQ(st.settings.gammaView, 1);
         }},
        {{"--gamma", "trigger"},
         [](auto& st, auto&) {
             // The two tables are not mirror images for this curve: 127 goes to 0, but 0 goes back
             // to 64.
             EXPECT_EQ(st.gamma.curveDirection, 1);
             EXPECT_EQ(st.gamma.pcToCalc[127], 0);
             EXPECT_EQ(st.gamma.calcToPc[0], 64);
             EXPECT_EQ(st.settings.gammaGenerate, 0);
         }},
        {{"--sequence-lines", "$0800,$0000,$F800", "--sequence-mode", "bw", "--colors", "user"},
         [](auto& st, auto&) {
             // The expected descriptor comes from running the same three lines through
             // processSequence, where mode 0 matches "bw" in the flags.
             const SequenceRun run = processSequence({"$0800", "$0000", "$F800"}, 0);
             EXPECT_EQ(st.modes.userSequence, run.analysis.descriptor());
             // Scheme 9 is the slot of the user sequence; the colour number then follows from the
             // analysis of the lines and is not fixed.
             EXPECT_EQ(st.settings.scheme, 9);
             EXPECT_EQ(colorCode(st), run.analysis.colorCount);
         }},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& f : c.flags)
            joined += f + " ";
        SCOPED_TRACE(joined);
        Applied a = applyFlags(c.flags);
        // Stops at the first refusal, because the check would otherwise run against a state the
        // flags never reached.
        ASSERT_TRUE(a.status) << a.status.message;
        c.check(a.state, a.grid);
    }
}

TEST(SettingsFlags, GammaAndSequenceFiles) {
    Folder dir;
    GammaCurve linear{};
    // An identity curve, so the tables built from it can be predicted: entry 200 must hold 200.
    for (int x = 0; x < 256; ++x)
        linear[x] = x;
    ASSERT_TRUE(writeGmc(dir.file("l.gmc"), linear));
    Applied g = applyFlags({"--gamma", dir.file("l.gmc")});
    ASSERT_TRUE(g.status) << g.status.message;
    EXPECT_EQ(g.state.gamma.curve, linear);
    EXPECT_EQ(g.state.gamma.pcToCalc[200], 200);

    const SequenceRun run = processSequence({"$0800", "$0000", "$F800"}, 1);
    // The file stores the analysed descriptor, not the buffer lines, so the flags that load it
    // need no --sequence-mode.
    ASSERT_TRUE(writeCmu(dir.file("s.cmu"), run.analysis.descriptor()));
    Applied s = applyFlags({"--sequence", dir.file("s.cmu"), "--colors", "user"});
    ASSERT_TRUE(s.status) << s.status.message;
    EXPECT_EQ(s.state.modes.userSequence, run.analysis.descriptor());
    EXPECT_EQ(colorCode(s.state), 7);
}

TEST(SettingsFlags, RefusalLeavesTheStateUnchanged) {
    Folder dir;
    const std::string notGmc = dir.file("short.gmc");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // flags read the file.
    std::ofstream(notGmc) << "too short";
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    };
    // All of these parse, and are refused only when applied. 100 is not a multiple of 3; for 10x30
    // tiles the width fits but 40 is not a multiple of 30; $0801 is 2049, one more than twice
    // $400. Messages about a flag's value carry the program name, those about file formats and
    // sequences do not.
    const std::vector<Case> cases = {
        {{"--brightness", "256"}, "pokuimg-cli: --brightness must be from -255 to 255"},
        {{"--blue", "-256"}, "pokuimg-cli: --blue must be from -255 to 255"},
        {{"--contrast-mid", "-1"}, "pokuimg-cli: --contrast-mid must be from 0 to 512"},
        {{"--tiles", "3x1"}, "pokuimg-cli: 3x1 tiles do not divide the 100 x 40 picture"},
        {{"--tile-size", "10x30"},
         "pokuimg-cli: tiles of 10x30 do not divide the 100 x 40 picture"},
        {{"--gamma", notGmc}, "Invalid file format!"},
        {{"--sequence", dir.file("missing.cmu")}, "Invalid file format!"},
        {{"--sequence-lines", "$0801"},
         "Invalid buffer sequence, sequence values must be multiples of $400!"},
        {{"--sequence-lines", "$0000,$0000,$0000", "--sequence-mode", "bw"},
         "Cannot use this emulation sequence cause there is no continuous color spectrum!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags[0] + " " + c.flags[1]);
        // Two valid flags go ahead of the refused one. If they were applied before the refusal,
        // "bw" would turn the default colour number 7 into 2 and the comparisons below would fail.
        std::vector<std::string> flags = {"--colors", "bw", "--dither", "0"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        Applied a = applyFlags(flags);
        EXPECT_FALSE(a.status);
        EXPECT_EQ(a.status.message, c.message);
        const ConverterState& fresh = a.before;
        EXPECT_EQ(colorCode(a.state), colorCode(fresh));
        EXPECT_EQ(ditherLevel(a.state.settings.dithering), ditherLevel(fresh.settings.dithering));
        // Compares the settings as a whole, so a change to a field without a check of its own is
        // noticed too.
        EXPECT_EQ(a.state.settings, fresh.settings);
        EXPECT_EQ(a.state.geometry.width, fresh.geometry.width);
        EXPECT_EQ(a.state.modes.userSequence, fresh.modes.userSequence);
    }
}

TEST(CliRender, UsageErrors) {
    Folder dir;
    const std::string in = dir.file("in.bmp");
    // The input is a real picture, so the cases that name it can fail only on their arguments.
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    // Mistakes that parsing alone can find, which exit with kUsage. "ten" is not a number and
    // belongs here, whereas a number out of range such as 256 parses and is refused later with
    // kRefused. --tiles and --tile-size both set the grid and exclude each other.
    const std::vector<std::vector<std::string>> cases = {
        {"render"},
        {"render", in, in},
        {"render", in, "--bogus"},
        {"render", in, "--preview"},
        {"render", in, "--colors", "purple"},
        {"render", in, "--colors", "4 Colors 3/2"}, // the item has a trailing blank
        {"render", in, "--colors"},
        {"render", in, "--dither", "2"},
        {"render", in, "--sprites", "3"},
        {"render", in, "--tiles", "3"},
        {"render", in, "--tiles", "0x1"},
        {"render", in, "--tiles", "2x1", "--tile-size", "4x2"},
        {"render", in, "--layout", "diagonal"},
        {"render", in, "--bkcolor", "12345"},
        {"render", in, "--bkcolor", "GG0000"},
        {"render", in, "--brightness", "ten"},
        {"render", in, "--palette", "user:FF0000"},
        {"render", in, "--gamma-dir", "up"},
        {"render", in, "--sequence-mode", "colour"},
        {"render", in, "--stabilize=1"},
    };
    for (const auto& args : cases) {
        // The first case has no third argument, hence the size check.
        SCOPED_TRACE(args.size() > 2 ? args[2] : "");
        const RenderRun r = cli(args);
        EXPECT_EQ(r.code, kUsage);
        EXPECT_NE(r.err.find("usage: pokuimg-cli"), std::string::npos) << r.err;
    }
}

TEST(CliRender, RefusedPicturesAndSettings) {
    Folder dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    Bytes cut = readAll(in);
    // Drops the last four bytes of the pixel data; the header still announces the full picture, so
    // the loader has to notice that the file is too short.
    cut.resize(cut.size() - 4);
    std::ofstream(dir.file("cut.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    std::ofstream(dir.file("text.png")) << "not a picture";
    const std::string out = dir.file("out.bmp");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // These command lines are well formed, so they exit with kRefused and one line naming the file
    // or flag, without the usage text.
    const std::vector<Case> cases = {
        {{"render", dir.file("missing.bmp"), "--preview", out},
         "pokuimg-cli: " + dir.file("missing.bmp") + ": File not found or invalid format!\n"},
        {{"render", dir.file("cut.bmp"), "--preview", out},
         "pokuimg-cli: " + dir.file("cut.bmp") + ": File not found or invalid format!\n"},
        {{"render", dir.file("text.png"), "--preview", out},
         "pokuimg-cli: " + dir.file("text.png") + ": File not found or invalid format!\n"},
        {{"render", in, "--red", "300", "--preview", out},
         "pokuimg-cli: --red must be from -255 to 255\n"},
        {{"render", in, "--tiles", "3x1", "--preview", out},
         "pokuimg-cli: 3x1 tiles do not divide the 8 x 2 picture\n"},
        {{"render", in, "--preview", dir.file("no/such/folder.bmp")},
         "pokuimg-cli: " + dir.file("no/such/folder.bmp") + ": Unable to write file! (no folder " +
             dir.file("no/such") + ")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const RenderRun r = cli(c.args);
        EXPECT_EQ(r.code, kRefused);
        EXPECT_EQ(r.err, c.err);
        // The cases share this path, and a refusal must come before the preview is created. A file
        // left by one case would also fail the later ones.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST(CliRender, ImageBytesInNormalAndMlcOrder) {
    Folder dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    struct Case {
        std::vector<std::string> extra;
        Bytes image;
    };
    // Each row is one byte, with the leftmost pixel in the top bit and black as 1, so the row with
    // the corner is 0x80 and the other 0x00. Normal order stores the bottom row first, MLC order
    // the top row first.
    const std::vector<Case> cases = {
        {{}, {0x00, 0x80}},
        {{"--mlc-order"}, {0x80, 0x00}},
        {{"--layout", "columns"}, {0x00, 0x80}}, // one 8-column strip of two rows
    };
    for (const Case& c : cases) {
        // Two colours without background or dithering leave a single layer, so the whole image is
        // two bytes.
        std::vector<std::string> args = {"render",  in,         "--colors",
                                         "bw",      "--dither", "0",
                                         "--no-bk", "--image",  dir.file("out.bin")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RenderRun r = cli(args);
        ASSERT_EQ(r.code, kDone) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readAll(dir.file("out.bin")), c.image);
    }
}

TEST(CliRender, PreviewAsBmpAndPng) {
    Folder dir;
    const std::string in = dir.file("in.png");
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    for (const char* name : {"p.bmp", "p.png"}) {
        SCOPED_TRACE(name);
        const RenderRun r = cli({"render", in, "--colors", "7", "--preview", dir.file(name)});
        ASSERT_EQ(r.code, kDone) << r.err;
        const Bytes file = readAll(dir.file(name));
        // Makes sure the header bytes indexed below exist.
        ASSERT_GT(file.size(), 30u);
        // Index 2 is the first letter of the extension, after "p.".
        if (name[2] == 'b') {
            EXPECT_EQ(file[0], 'B');
            // The low byte of the bitmap header's bit count.
            EXPECT_EQ(file[28], 32); // bits per pixel
        } else {
            // A PNG signature has the letters PNG from its second byte on.
            EXPECT_EQ(file[1], 'P');
        }
        // Loading the preview back compares pixels instead of file bytes, so one expectation
        // serves both formats.
        Result<Picture> preview = io::loadPictureFile(dir.file(name));
        ASSERT_TRUE(preview) << preview.message;
        EXPECT_EQ(*preview, blackCorner()); // black and white are levels 0 and 6 of 7
    }
}

TEST(CliRender, CfxPreviewUsesThePreselectedPalette) {
    Folder dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    struct Case {
        std::vector<std::string> flags;
        uint32_t black, white;
    };
    const std::vector<Case> cases = {
        {{"--colors", "grey-cfx"}, 0x000060, 0xFAEB91},
        {{"--colors", "grey-cfx", "--palette", "virtual"}, 0x0000FF, 0xFFFFFF},
        {{"--colors", "grey-cfx", "--palette", "user:010203,040506,070809,0A0B0C"},
         0x010203,
         0x0A0B0C},
    };
    // No dithering, so each pixel takes a single palette entry: black the first of the four
    // colours, white the last. Each case overwrites the same preview file.
    for (size_t k = 0; k < cases.size(); ++k) {
        std::vector<std::string> args = {"render", in,          "--dither",
                                         "0",      "--preview", dir.file("p.bmp")};
        args.insert(args.end(), cases[k].flags.begin(), cases[k].flags.end());
        const RenderRun r = cli(args);
        ASSERT_EQ(r.code, kDone) << r.err;
        Result<Picture> preview = io::loadPictureFile(dir.file("p.bmp"));
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->at(0, 0), cases[k].black);
        EXPECT_EQ(preview->at(1, 0), cases[k].white);
    }
}

TEST(CliRender, TheProgramRunsAsAProcess) {
    Folder dir;
    const std::string in = dir.file("in.bmp");
    ASSERT_TRUE(io::savePictureFile(in, blackCorner()));
    // The build defines POKU_BINARY_DIR as a string literal, which the compiler joins with the
    // path after it.
    const std::string program = POKU_BINARY_DIR "/pokuimg/pokuimg-cli";
    const std::string command = program + " render '" + in +
                                "' --colors bw --no-bk --dither 0 --image '" + dir.file("out.bin") +
                                "'";
    // std::system returns a wait status, and 0 means a normal exit with code 0.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readAll(dir.file("out.bin")), (Bytes{0x00, 0x80}));
    const std::string missing = program + " render '" + dir.file("none.bmp") + "' 2>/dev/null";
    const int status = std::system(missing.c_str());
    // Tells a normal exit from death by a signal; only then does WEXITSTATUS have a meaning. The
    // literal 2 pins the number that scripts see for a refusal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The program links no Qt: bitmaps need nothing else, while other pictures and the font command
// load the Qt part from beside the program, and without it are refused, not crashed.
TEST(CliRender, BitmapsNeedNoQtAndOtherPicturesLoadTheQtPart) {
    Folder dir;
    const std::string program = POKU_BINARY_DIR "/pokuimg/pokuimg-cli";
    const std::string libraries = dir.file("libraries.txt");
    // ldd lists the libraries bound at load time, direct and indirect, but not one the program
    // opens while running, so the Qt part does not show here.
    ASSERT_EQ(std::system(("ldd '" + program + "' > '" + libraries + "'").c_str()), 0);
    const Bytes listed = readAll(libraries);
    EXPECT_EQ(std::string(listed.begin(), listed.end()).find("libQt"), std::string::npos);

    ASSERT_TRUE(io::savePictureFile(dir.file("in.bmp"), blackCorner()));
    ASSERT_TRUE(io::savePictureFile(dir.file("in.png"), blackCorner()));
    fs::create_directory(dir.file("alone"));
    const std::string alone = dir.file("alone/pokuimg-cli");
    // The copy sits in a folder of its own, with no Qt part beside it to load.
    fs::copy_file(program, alone);
    // Runs a program through the shell and returns its exit code, or -1 if it did not exit
    // normally, with both output streams in one text. Standard output is redirected first so that
    // 2>&1 sends errors to the same file. The file is overwritten on each run.
    const auto run = [&](const std::string& cli, const std::string& args) {
        const int status =
            std::system((cli + " " + args + " > '" + dir.file("err.txt") + "' 2>&1").c_str());
        const Bytes err = readAll(dir.file("err.txt"));
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                              std::string(err.begin(), err.end()));
    };
    const std::string bmp = "render '" + dir.file("in.bmp") + "' --preview '" + dir.file("p.bmp") +
                            "' --image '" + dir.file("i.bin") + "'";
    const std::string png =
        "render '" + dir.file("in.png") + "' --preview '" + dir.file("p.png") + "'";
    EXPECT_EQ(run(alone, bmp), std::make_pair(0, std::string()));
    // The same picture file loads in the last check of this test, so this refusal comes from the
    // absent Qt part and not from the PNG.
    EXPECT_EQ(run(alone, png), std::make_pair(2, "pokuimg-cli: " + dir.file("in.png") +
                                                     ": File not found or invalid format!\n"));
    // The font command reports the library by name, while a picture that needs it gets the
    // ordinary message for an unreadable file.
    EXPECT_EQ(
        run(alone, "font X --size 8 --tile-size 8x8 --chars 65 -o '" + dir.file("f.png") + "'"),
        std::make_pair(2, std::string("pokuimg-cli: pokuimg-cli-qt.so is missing\n")));
    // The same arguments succeed with the program in its build folder, silently and with exit code
    // 0.
    EXPECT_EQ(run(program, png), std::make_pair(0, std::string()));
}

} // namespace
} // namespace poku::cli

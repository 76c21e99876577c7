// The read-back contract over random pictures and settings: `convert IN SETTINGS -o F` then
// `decode F --tiles CxR` (with the same colour flags) writes exactly the picture that
// `render IN SETTINGS --preview` writes, for binary image files (with and without RLE, appended
// records) and for both CAT formats.
#include "pokuimg/cli/cli.h"
#include "pokuimg/io/picture_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

namespace poku::cli {
namespace {

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args)
        s += " '" + a + "'";
    return s;
}

// User sequences (lines, mode): colliding with a built-in mode's colour and layer counts, plain,
// with 8 colour layers, and with 33 colours (its five-bit code is the one of "Grey CFX").
const std::vector<std::pair<std::string, std::string>> kSequences = {
    {"$0400,$FC00", "bw"},
    {"$0800,$0400,$F400", "bw"},
    {"$0800,$0800,$F000", "grey"},
    {"$0400,$0400,$0400,$0400,$F000", "grey"},
    {"$0400,$0000,$0400,$0000,$0000,$0000,$0400,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0400,"
     "$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,"
     "$0400,$EC00",
     "bw"},
};

class ReadbackContract : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    template <class T> const T& pickOf(const std::vector<T>& v) {
        return v[static_cast<size_t>(pick(static_cast<int>(v.size())))];
    }

    // A random picture: runs of colours from a small set (the background colour among them),
    // noise and gradients, so that every level, mix and the background test occur.
    std::string picture(int w, int h, uint32_t bk) {
        Picture p(w, h);
        const uint32_t set[] = {0x000000, 0xFFFFFF, 0x808080, 0x404040, 0xC0C0C0,
                                0xFF8000, 0x0000FF, 0x00FF00, bk,       0x123456};
        const int style = pick(3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c;
                if (style == 0)
                    c = set[pick(10)];
                else if (style == 1)
                    c = static_cast<uint32_t>(rng_()) & 0xFFFFFF;
                else
                    c = static_cast<uint32_t>((x * 255 / std::max(w - 1, 1)) * 0x010000 +
                                              (y * 255 / std::max(h - 1, 1)) * 0x000101);
                if (chance(10)) c = bk;
                p.at(x, y) = c;
            }
        const std::string name = path("in" + std::to_string(count_++) + ".bmp");
        EXPECT_TRUE(io::saveBmpFile(name, p).ok);
        return name;
    }

    // The colour flags decode takes, out of a case's SETTINGS.
    static std::vector<std::string> colourFlags(const std::vector<std::string>& settings) {
        static const std::vector<std::string> flags = {"--colors", "--bkcolor", "--palette",
                                                       "--sequence-lines", "--sequence-mode"};
        std::vector<std::string> out;
        for (size_t i = 0; i + 1 < settings.size(); ++i)
            if (std::find(flags.begin(), flags.end(), settings[i]) != flags.end()) {
                out.push_back(settings[i]);
                out.push_back(settings[i + 1]);
                ++i;
            }
        return out;
    }

    // SETTINGS for a picture of cols x rows tiles in `mode`.
    std::vector<std::string> settings(const std::string& mode, bool catMlc, bool catPicture) {
        std::vector<std::string> s = {"--colors", mode};
        if (mode == "user") {
            const auto& [lines, seqMode] = pickOf(kSequences);
            s.insert(s.end(), {"--sequence-lines", lines, "--sequence-mode", seqMode});
        }
        s.insert(s.end(), {"--dither", pickOf(std::vector<std::string>{"0", "1", "3", "7", "15"})});
        if (!catMlc && !catPicture) {
            s.insert(s.end(), {"--sprites", pickOf(std::vector<std::string>{"1", "2", "4", "8"})});
            s.insert(s.end(), {"--layout", chance(50) ? "rows" : "columns"});
        } else if (catPicture) {
            s.insert(s.end(), {"--sprites", pickOf(std::vector<std::string>{"1", "2", "4", "8"})});
            s.insert(s.end(), {"--layout", "columns"});
        }
        if (chance(50)) s.push_back("--stabilize");
        s.push_back(chance(50) ? "--bk" : "--no-bk");
        if (mode == "rgb-cfx" || mode == "grey-cfx") {
            const std::string palettes[] = {"", "virtual", "real",
                                            "user:102030,A0B0C0,FFEEDD,000001"};
            const std::string& palette = palettes[pick(4)];
            if (!palette.empty()) s.insert(s.end(), {"--palette", palette});
        }
        if (chance(30)) s.insert(s.end(), {"--brightness", std::to_string(pick(101) - 50)});
        if (chance(30)) s.insert(s.end(), {"--contrast", std::to_string(pick(201) - 100)});
        if (chance(20)) s.insert(s.end(), {"--gamma", "root", "--gamma-generate"});
        return s;
    }

    struct Case {
        std::string input;
        std::vector<std::string> settings;
        std::vector<std::string> exportFlags;
        std::string grid;    // COLSxROWS
        bool colorsToDecode; // the file cannot tell the mode: decode gets --colors
    };

    // A case for a binary image file.
    Case imageCase() {
        static const std::vector<std::string> modes = {
            "rgb-cfx", "grey-cfx", "bw", "grey", "4", "5", "7", "8", "9", "11", "13", "user"};
        const int cols = 1 + pick(4), rows = 1 + pick(3);
        const int tw = 1 + pick(14), th = 1 + pick(9);
        Case c;
        c.settings = settings(pickOf(modes), false, false);
        const uint32_t bk = chance(50) ? 0x28EC09 : 0x808080;
        if (bk != 0x28EC09) c.settings.insert(c.settings.end(), {"--bkcolor", "808080"});
        c.input = picture(cols * tw, rows * th, bk);
        c.grid = std::to_string(cols) + "x" + std::to_string(rows);
        c.settings.insert(c.settings.end(), {"--tiles", c.grid});
        if (chance(40)) c.exportFlags.push_back("--rle");
        if (chance(20)) c.exportFlags.insert(c.exportFlags.end(), {"--font", "65:0,66:0"});
        c.colorsToDecode = false;
        return c;
    }

    Case mlcCase() {
        const int side = chance(50) ? 8 : 16;
        const int cols = 1 + pick(4), rows = 1 + pick(2);
        Case c;
        const std::string mode = pickOf(std::vector<std::string>{"bw", "grey", "4"});
        c.settings = settings(mode, true, false);
        c.input = picture(cols * side, rows * side, 0x28EC09);
        c.grid = std::to_string(cols) + "x" + std::to_string(rows);
        c.settings.insert(c.settings.end(), {"--tiles", c.grid});
        c.exportFlags = {"--format", "cat-mlc"};
        c.colorsToDecode = mode != "bw" || chance(50);
        return c;
    }

    Case pictureCase() {
        Case c;
        const std::string mode = pickOf(std::vector<std::string>{"bw", "rgb-cfx", "grey-cfx"});
        c.settings = settings(mode, false, true);
        c.input = picture(128, 64, 0x28EC09);
        c.grid = "1x1";
        c.exportFlags = {"--format", "cat-picture"};
        c.colorsToDecode = mode != "bw" || chance(50);
        return c;
    }

    // Converts `c` into `file` (appending when asked), renders its preview, and checks that
    // record `record` of the file decodes to that preview.
    void check(const Case& c, const std::string& file, bool append, int record) {
        std::vector<std::string> convert = {"convert", c.input};
        convert.insert(convert.end(), c.settings.begin(), c.settings.end());
        convert.insert(convert.end(), c.exportFlags.begin(), c.exportFlags.end());
        if (append) convert.push_back("--append");
        convert.insert(convert.end(), {"-o", file});
        const Outcome converted = cli(convert);
        ASSERT_EQ(converted.code, kDone) << joined(convert) << "\n" << converted.err;
        for (const char* size : {"Maximum tile dimensions", "more than 255 tiles", "64KB"})
            ASSERT_EQ(converted.err.find(size), std::string::npos) << joined(convert);

        std::vector<std::string> render = {"render", c.input};
        render.insert(render.end(), c.settings.begin(), c.settings.end());
        render.insert(render.end(), {"--preview", path("preview.bmp")});
        ASSERT_EQ(cli(render).code, kDone) << joined(render);

        std::vector<std::string> decode = {"decode",  file,  "--record", std::to_string(record),
                                           "--tiles", c.grid};
        for (const std::string& f : colourFlags(c.settings))
            decode.push_back(f);
        if (!c.colorsToDecode) {
            // The file names the mode: --colors is left out (a user sequence is given alone).
            const auto at = std::find(decode.begin(), decode.end(), "--colors");
            decode.erase(at, at + 2);
        }
        // Every sprite copy holds the same tiles, shifted: any copy decodes to the preview.
        const auto sprites = std::find(c.settings.begin(), c.settings.end(), "--sprites");
        const bool cat = std::find(c.exportFlags.begin(), c.exportFlags.end(), "--format") !=
                         c.exportFlags.end();
        if (sprites != c.settings.end() && !cat && chance(50))
            decode.insert(decode.end(),
                          {"--sprite", std::to_string(pick(std::stoi(*(sprites + 1))))});
        decode.insert(decode.end(), {"-o", path("decoded.bmp")});
        const Outcome decoded = cli(decode);
        ASSERT_EQ(decoded.code, kDone) << joined(convert) << "\n"
                                       << joined(decode) << "\n"
                                       << decoded.err;
        const Result<Picture> want = io::loadPictureFile(path("preview.bmp"));
        const Result<Picture> got = io::loadPictureFile(path("decoded.bmp"));
        ASSERT_TRUE(want && got);
        ASSERT_EQ(got->width, want->width) << joined(convert);
        ASSERT_EQ(got->height, want->height) << joined(convert);
        for (int y = 0; y < want->height; ++y)
            for (int x = 0; x < want->width; ++x)
                ASSERT_EQ(got->at(x, y), want->at(x, y)) << "pixel " << x << "," << y << "\n"
                                                         << joined(convert) << "\n"
                                                         << joined(decode);
        ++checked_;
    }

    // A fixed seed, so that a failure repeats; POKU_CONTRACT_SEED tries others.
    std::mt19937 rng_{
        std::getenv("POKU_CONTRACT_SEED")
            ? static_cast<uint32_t>(std::strtoul(std::getenv("POKU_CONTRACT_SEED"), nullptr, 10))
            : 20261224u};
    test::TempDir dir_{"poku-contract"};
    int count_ = 0;
    int checked_ = 0;
};

TEST_F(ReadbackContract, BinaryImageFilesDecodeToThePreview) {
    for (int k = 0; k < 240; ++k) {
        const std::string file = path("x" + std::to_string(k) + ".img");
        const Case c = imageCase();
        if (chance(25)) {
            // Appended records decode each by its index: the first stays what it was.
            const Case first = imageCase();
            check(first, file, false, 1);
            check(c, file, true, 2);
            check(first, file, true, 1); // a third record; record 1 is still the first image
        } else {
            check(c, file, false, 1);
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(checked_, 240);
}

TEST_F(ReadbackContract, CatFilesDecodeToThePreview) {
    for (int k = 0; k < 120; ++k) {
        const std::string file = path("x" + std::to_string(k) + ".cat");
        const bool mlc = chance(60);
        const Case c = mlc ? mlcCase() : pictureCase();
        if (chance(25)) {
            // CAT text appended after a record of the other kind is the file's second record.
            const Case first = mlc ? pictureCase() : mlcCase();
            check(first, file, false, 1);
            check(c, file, true, 2);
        } else {
            check(c, file, false, 1);
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(checked_, 120);
}

} // namespace
} // namespace poku::cli

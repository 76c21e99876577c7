// pokuimg-cli convert, end to end through the program: every format new and appended, the
// warnings on stderr, --strict, the link data flags, refusals and usage errors.
#include "base/atomic_file.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/export/image_header.h"
#include "pokuimg/io/picture_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace poku {
namespace {

// The result of one run of the program. `code` is its exit code, or -1 when it did not end by
// exiting, for example after a signal.
struct CliRun {
    int code;
    std::string err;
};

// Runs the built program through the shell instead of calling into the library, so that exit
// codes, streams and files are the real ones. GoogleTest builds a new fixture for each test, which
// gives each its own temporary folder.
class CliConvert : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return folder_.file(name); }

    // Makes one shell word of any text. Inside single quotes only the quote itself is special, so
    // it closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    // Runs "convert" with `args`, drops stdout and catches stderr in a file in the test's folder.
    // That file is read and removed before returning, so it does not stay among the outputs.
    CliRun convert(const std::vector<std::string>& args) const {
        std::string command = quote(POKU_BINARY_DIR "/pokuimg/pokuimg-cli") + " convert";
        // Each argument is quoted by itself. Without this the shell would split "Pascal Source" in
        // two and expand the "$4" in a font list such as "65:3,$43:5".
        for (const auto& a : args)
            command += " " + quote(a);
        command += " >/dev/null 2>" + quote(path("stderr.txt"));
        // std::system returns a wait status, not the exit code, so it has to be unpacked with the
        // W macros below.
        const int status = std::system(command.c_str());
        const Bytes err = read(path("stderr.txt"));
        std::filesystem::remove(path("stderr.txt"));
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(err.begin(), err.end())};
    }
    // A file that cannot be opened reads as empty, so a missing output shows up in the size checks
    // of the callers. Binary mode keeps CR LF pairs and zero bytes as they are.
    static Bytes read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Replaces the file and writes `t` byte for byte, so a test chooses its own line ends.
    static void writeFile(const std::string& p, const std::string& t) {
        std::ofstream(p, std::ios::binary) << t;
    }
    static std::string text(const std::string& p) {
        const Bytes b = read(p);
        return std::string(b.begin(), b.end());
    }
    // A w x h BMP, white except for a black pixel at (0, 0).
    std::string picture(int w, int h) const {
        // The single black pixel makes the exported bytes easy to predict: the first byte of
        // black-and-white data is 0x80 and the rest are 0.
        Picture p(w, h, 0xFFFFFF);
        p.at(0, 0) = 0;
        // The name comes from the size, so two sizes can live side by side in a test, while a
        // second call with the same size writes the same file again.
        const std::string name = path("in" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
        EXPECT_TRUE(io::saveBmpFile(name, p).ok);
        return name;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to make them comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay above dir_, which refers to the path inside it: members are initialised in the
    // order of their declaration.
    poku::test::TempDir folder_{"poku-convert"};
    const std::filesystem::path& dir_ = folder_.path();
};

// Counts the places where `needle` starts. The search moves on by one character only, so
// overlapping hits count too: "aa" is found twice in "aaa".
size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

TEST_F(CliConvert, BinaryImageNewAndAppended) {
    const std::string in = picture(16, 8);
    const std::string out = path("out.img");
    CliRun r = convert({in, "--colors", "bw", "--tiles", "2x1", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Bytes f = read(out);
    // The file head takes 8 bytes and one image record 18, which makes 26. The 16x8 pixels at one
    // bit each are 16 bytes, and they double because --no-bk is not given.
    ASSERT_EQ(f.size(), 26u + 2 * 16);
    // The last two of these bytes hold the number of images, low byte first. They include a zero,
    // hence memcmp with a length instead of a text comparison.
    EXPECT_EQ(std::memcmp(f.data(), "OKUM20\x01\x00", 8), 0);
    EXPECT_EQ(readImageHeader(f.data() + 8),
              (ImageHeader{0x08, 0x10, 8, 8, 2, 1, 8, 16, 32, 32, 26}));

    r = convert({in, "--colors", "grey", "--no-bk", "--layout", "columns", "--append", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    f = read(out);
    EXPECT_EQ(f[6], 2);
    // Appending puts a second 18-byte record in front of the data, so the first image moves from
    // 26 to 44 and its stored offset has to move with it.
    EXPECT_EQ(readImageHeader(f.data() + 8).dataOffset, 44u);
    // The second record follows the first at 8 + 18 = 26. Its data comes after the 32 bytes of the
    // first image, at 44 + 32 = 76.
    EXPECT_EQ(readImageHeader(f.data() + 26),
              (ImageHeader{0x11, 0x08, 16, 8, 1, 2, 16, 32, 32, 32, 44 + 32}));
    EXPECT_EQ(f.size(), 44u + 32 + 32);

    // Without --append the file is replaced, and no question is printed.
    r = convert({in, "--colors", "bw", "--no-bk", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One record again, and with --no-bk only a single set of 16 bytes: 42 in all.
    EXPECT_EQ(read(out).size(), 26u + 16);
}

TEST_F(CliConvert, SourceFormatsNewAndAppended) {
    const std::string in = picture(8, 8);
    struct Case {
        const char* format;
        const char* file;
        const char* first;
        const char* second;
    };
    // The long name "Pascal Source" must select the same format as "pas". The data is 16 bytes, 8
    // for the 8x8 pixels and doubled without --no-bk: C states the length 0x0010, Pascal the last
    // index $000F.
    const Case cases[] = {
        {"pas", "o.pas", "const Alpha_data: array[0..$000F] of byte = (", "const Beta: timg = ("},
        {"Pascal Source", "p.pas", "const Alpha_data: array[0..$000F] of byte = (",
         "const Beta: timg = ("},
        {"c", "o.c", "unsigned char Alpha_data[0x0010] = {", "timg Beta = {"},
        {"asm", "o.asm", "Alpha_data:", "Beta:"},
    };
    for (const auto& c : cases) {
        const std::string out = path(c.file);
        CliRun r =
            convert({in, "--colors", "bw", "--format", c.format, "--name", "Alpha", "-o", out});
        ASSERT_EQ(r.code, 0) << r.err;
        // The second image is appended under another name, with the name joined by "=" this time,
        // so both spellings of the flag are used.
        r = convert({in, "--colors", "bw", "--format", c.format, "--name=Beta", "--append", "--rle",
                     "-o", out});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string t = text(out);
        // The info block belongs to the file and not to the image, so appending must not write it
        // again.
        EXPECT_EQ(count(t, "---INFO:"), 1u) << c.format;
        // The line ends on both sides make this a match of a whole line, not of a part of a longer
        // one.
        EXPECT_NE(t.find(std::string("\r\n") + c.first + "\r\n"), std::string::npos) << c.format;
        EXPECT_NE(t.find(std::string("\r\n") + c.second + "\r\n"), std::string::npos) << c.format;
        // As many LF as CR LF means that no line ends in a bare LF, also where the appended part
        // begins.
        EXPECT_EQ(count(t, "\n"), count(t, "\r\n")) << c.format;
    }
    // With --no-header the data array is still written, under the default name, but nothing that
    // mentions the timg type.
    CliRun r =
        convert({in, "--colors", "bw", "--format", "c", "--no-header", "-o", path("bare.c")});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string t = text(path("bare.c"));
    EXPECT_NE(t.find("unsigned char MyImage_data[0x0010] = {"), std::string::npos);
    EXPECT_EQ(t.find("timg"), std::string::npos);
}

TEST_F(CliConvert, CatFormatsNewAndAppended) {
    const std::string mlcIn = picture(16, 8);
    const std::string out = path("o.cat");
    CliRun r = convert({mlcIn, "--colors", "bw", "--tiles", "2x1", "--format", "cat-mlc",
                        "--item-name", "ITEM", "--tile-names", "Left", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string t = text(out);
    // Each 8x8 tile is an entry of its own. The black corner pixel is the top bit of the first
    // row, giving 80, and the seven white rows give 00. Only one tile name is passed, so the
    // second tile falls back to the image's name, MyImage.
    EXPECT_NE(t.find("File Name:ITEM\r\n"), std::string::npos);
    EXPECT_NE(t.find("#BITM [Left 8\r\n8000000000000000\r\n8000000000000000\r\n"),
              std::string::npos);
    EXPECT_NE(t.find("#BITM [MyImage 8\r\n"), std::string::npos);

    // 128x64 in columns and black and white is a picture this format takes without a warning.
    const std::string picIn = picture(128, 64);
    r = convert({picIn, "--colors", "bw", "--no-bk", "--layout", "columns", "--format",
                 "CAT/Picture", "--append", "-o", out});
    ASSERT_EQ(r.code, 0) << r.err;
    t = text(out);
    // Each export brings its own header record, so the appended file holds two, and the picture
    // without --item-name is called Picture1.
    EXPECT_EQ(count(t, "%Header Record\r\n"), 2u);
    EXPECT_NE(t.find("Data Name:Picture1\r\nGroup Name:"), std::string::npos);
    EXPECT_NE(t.find("Communication SW:1\r\n"), std::string::npos);
    EXPECT_EQ(count(t, "Sheet:1\r\n"), 1u);
    EXPECT_EQ(t.substr(t.size() - 6), "%End\r\n");
}

TEST_F(CliConvert, WarningsOnStderrAndStrict) {
    // One run is made to raise all four warnings: the colours and the layout are left at their
    // defaults, 100x40 is not 128x64, and --font adds data that the format drops.
    const std::string in = picture(100, 40);
    // The count line, the order and the wording are compared exactly.
    const std::string expected =
        "There are 4 warnings:\n"
        ">>Warning: CAT/Picture format manages BW and CFX Grey/RGB mode only.!\n\n"
        ">>Warning: CAT/Picture format using Row buffer layout will disorder the image (CFX calcs "
        "can "
        "display Column layout only)!\n\n"
        ">>Warning: CAT/MLC and CAT/Picture format will discard font and anination data!\n\n"
        ">>Warning: CAT/Picture format supports 128x64 images only!\n\n";
    // --strict turns warnings into exit code 3 and no file. The same command without it, further
    // down, prints the same text but succeeds and writes.
    CliRun r =
        convert({in, "--format", "cat-picture", "--font", "65:0", "--strict", "-o", path("s.cat")});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, expected);
    EXPECT_FALSE(std::filesystem::exists(path("s.cat")));

    r = convert({in, "--format", "cat-picture", "--font", "65:0", "-o", path("s.cat")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, expected);
    EXPECT_TRUE(std::filesystem::exists(path("s.cat")));
}

TEST_F(CliConvert, FontAndAnimationBlocks) {
    const std::string in = picture(48, 8);
    // Each line is a tile and a duration. The export stores running totals instead: 10, 10 + 10 =
    // 20 and 20 + 25 = 45, which are the 0x0A, 0x14 and 0x2D in the tail.
    writeFile(path("anim.txt"), "0,10\r\n1,10\r\n2,25\r\n");
    CliRun r = convert({in, "--colors", "bw", "--no-bk", "--tiles", "6x1", "--font", "65:3,$43:5",
                        "--anim", path("anim.txt"), "-o", path("f.img")});
    ASSERT_EQ(r.code, 0) << r.err;
    const Bytes f = read(path("f.img"));
    const ImageHeader rec = readImageHeader(f.data() + 8);
    EXPECT_EQ(rec.flags, 0x60);
    // The font block comes first: 3 codes starting at 0x41, then a tile for each. 0x42 lies in the
    // span but was not assigned, so it gets tile 0. The tile and running time pairs of the
    // animation end the file.
    const Bytes tail = {0x03, 0x41, 0x03, 0x00, 0x05, 0x06, 0x00,
                        0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D};
    // Head and record take 26 bytes, six 8x8 tiles 48 and the tail 13, so the two blocks lie
    // directly behind the pixels.
    ASSERT_EQ(f.size(), 26u + 6 * 8 + tail.size());
    EXPECT_EQ(Bytes(f.end() - static_cast<ptrdiff_t>(tail.size()), f.end()), tail);

    // Tile 9 does not exist in a grid of six. The message counts lines from 1 and names the input
    // picture, not the animation file.
    writeFile(path("bad.txt"), "0,10\r\n9,10\r\n");
    r = convert({in, "--tiles", "6x1", "--anim", path("bad.txt"), "-o", path("g.img")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "pokuimg-cli: " + in + ": Maximum tile index overflow @line 2\n");
    EXPECT_FALSE(std::filesystem::exists(path("g.img")));
}

TEST_F(CliConvert, RefusalsAndUsageErrors) {
    const std::string in = picture(8, 8);
    writeFile(path("text.img"), "not an image");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // exact for refusals; for usage errors a part of the message
    };
    // A refusal names the program and the file it concerns.
    const auto about = [](const std::string& file, const std::string& message) {
        return "pokuimg-cli: " + file + ": " + message + "\n";
    };
    // Code 2 is a refusal about a file or its content, code 1 a mistake in the command line.
    // "0:0,255:0" assigns just two codes, but the block covers everything between the lowest and
    // the highest, which is 256 codes.
    const Case cases[] = {
        {{in, "--colors", "rgb", "-o", path("x.img")},
         2,
         about(in, "Can't export true color RGB mode. Use \"Store DST\"!")},
        {{in, "--append", "-o", path("text.img")},
         2,
         about(in, "You try to append an ivalid OKU Image file. Uncheck \"Write Header\"!")},
        {{in, "-o", path("missing/x.img")},
         2,
         about(path("missing/x.img"), "Unable to write file! (no folder " + path("missing") + ")")},
        {{in, "-o", dir_.string()}, 2, about(dir_.string(), "Unable to write file!")},
        {{in, "--font", "0:0,255:0", "-o", path("x.img")}, 2, about(in, kFontSpanTooLarge)},
        {{path("nothing.bmp"), "-o", path("x.img")},
         2,
         about(path("nothing.bmp"), "File not found or invalid format!")},
        {{in, "--anim", path("nothing.txt"), "-o", path("x.img")},
         2,
         about(path("nothing.txt"), "Unable to read file!")},
        {{in}, 1, "-o OUTPUT"},
        {{"-o", path("x.img")}, 1, "INPUT"},
        {{in, "--format", "png", "-o", path("x.img")}, 1, "--format"},
        {{in, "--font", "300:1", "-o", path("x.img")}, 1, "--font"},
        {{in, "--font", "65", "-o", path("x.img")}, 1, "--font"},
        {{in, "--font", "65:1", "-o", path("x.img")}, 1, "not in the grid"},
        {{in, "--rle=yes", "-o", path("x.img")}, 1, "takes no value"},
        {{in, "--bogus", "-o", path("x.img")}, 1, "unknown flag"},
        {{in, in, "--name", "A", "-o", path("x.img")}, 1, "--name names one picture"},
        {{in, in, "--item-name", "A", "-o", path("x.img")}, 1, "--item-name names one picture"},
        {{in, in, "--tile-names", "A", "-o", path("x.img")}, 1, "--tile-names names one"},
        {{"-", "-", "-o", path("x.img")}, 1, "once"},
    };
    for (const auto& c : cases) {
        const CliRun r = convert(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << r.err;
        if (c.code == 2)
            EXPECT_EQ(r.err, c.err) << c.args[1];
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // A refused append must leave the existing file as it was.
    EXPECT_EQ(text(path("text.img")), "not an image");
    // The cases share this output name, so one check after the loop shows that none of them left a
    // file.
    EXPECT_FALSE(std::filesystem::exists(path("x.img")));
}

} // namespace
} // namespace poku

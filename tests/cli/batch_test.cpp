// pokuimg-cli with several pictures and pipes, end to end through the program: one run over
// several INPUTs writes what one run per picture would, the pictures' names, a refusal in the
// middle, "-" for standard input and output, and a closed pipe.
#include "base/atomic_file.h"
#include "pokuimg/cli/picture_names.h"
#include "pokuimg/io/picture_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace poku::cli {
namespace {

struct CliRun {
    int code;
    std::string err;
};

class CliBatch : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return dir_.file(name); }

    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    // The program with `args`, its standard input from `stdinFile` (none: empty) and its
    // standard output into out.bin.
    CliRun cli(const std::vector<std::string>& args, const std::string& stdinFile = "") const {
        std::string command = quote(POKU_BINARY_DIR "/pokuimg/pokuimg-cli");
        for (const auto& a : args)
            command += " " + quote(a);
        command += " <" + (stdinFile.empty() ? std::string("/dev/null") : quote(stdinFile));
        command += " >" + quote(path("out.bin")) + " 2>" + quote(path("err.txt"));
        command += "; echo $? >" + quote(path("code.txt"));
        std::system(command.c_str());
        const Bytes err = read(path("err.txt"));
        return {std::atoi(text(path("code.txt")).c_str()), std::string(err.begin(), err.end())};
    }
    // Each line of `text` after "PICTURE: ", as the warnings of several pictures are printed.
    static std::string prefixedLines(const std::string& picture, const std::string& text) {
        std::string prefixed;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            prefixed += picture + ": " + text.substr(at, end + 1 - at);
            at = end + 1;
        }
        return prefixed;
    }
    static Bytes read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string text(const std::string& p) {
        const Bytes b = read(p);
        return std::string(b.begin(), b.end());
    }
    // A w x h picture of a pattern that differs with `seed`.
    std::string picture(const std::string& name, int w, int h, uint32_t seed) const {
        Picture p(w, h, 0xFFFFFF);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.pixels[static_cast<size_t>(y) * w + x] =
                    ((x * 37 + y * 11) * (seed + 3) * 0x010203u) & 0xFFFFFF;
        const std::string file = path(name);
        EXPECT_TRUE(io::savePictureFile(file, p));
        return file;
    }

    test::TempDir dir_{"poku-batch"};
};

TEST(PictureNames, FileNamesBecomeUniqueIdentifiersOfTheLanguage) {
    struct Case {
        std::vector<std::string> paths;
        NameLanguage language;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {{"dir/scene.bmp", "a-b c.tar.png", "ünï.bmp", ".bmp", "-"},
         NameLanguage::C,
         {"scene", "a_b_c_tar", "_n_", "_", "__2"}},
        {{"1up.bmp", "9.bmp", "_x.bmp"}, NameLanguage::C, {"_1up", "_9", "_x"}},
        // Reserved words: case-insensitive in Pascal and the assembler, not in C.
        {{"begin.bmp", "Record.bmp", "timg.bmp", "int.bmp"},
         NameLanguage::Pascal,
         {"begin_", "Record_", "timg_", "int"}},
        {{"int.bmp", "Int.bmp", "timg.bmp", "begin.bmp"},
         NameLanguage::C,
         {"int_", "Int", "timg_", "begin"}},
        {{"DB.bmp", "ax.bmp", "offset.bmp", "sprite.bmp"},
         NameLanguage::Assembler,
         {"DB_", "ax_", "offset_", "sprite"}},
        {{"int.bmp"}, NameLanguage::None, {"int"}},
        // Collisions ignoring case take the first free suffix.
        {{"a.bmp", "A.png", "x/a.gif", "a_2.bmp", "a b.bmp", "a-b.bmp"},
         NameLanguage::C,
         {"a", "A_2", "a_3", "a_2_2", "a_b", "a_b_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.front());
        EXPECT_EQ(pictureNames(c.paths, c.language), c.names);
    }
}

TEST_F(CliBatch, SeveralPicturesWriteWhatOneRunPerPictureWrites) {
    const std::vector<std::string> in = {picture("1st.bmp", 16, 16, 1),
                                         picture("int.bmp", 16, 16, 2),
                                         picture("Sprite.png", 32, 16, 3)};
    struct Format {
        std::vector<std::string> flags;
        std::vector<std::vector<std::string>> names; // per picture
    };
    const Format formats[] = {
        {{"--format", "img", "--rle"}, {{}, {}, {}}},
        {{"--format", "c"}, {{"--name", "_1st"}, {"--name", "int_"}, {"--name", "Sprite"}}},
        {{"--format", "pas", "--no-header"},
         {{"--name", "_1st"}, {"--name", "int"}, {"--name", "Sprite"}}},
        {{"--format", "asm"}, {{"--name", "_1st"}, {"--name", "int_"}, {"--name", "Sprite"}}},
        {{"--format", "cat-picture", "--colors", "grey-cfx"},
         {{"--item-name", "_1st"}, {"--item-name", "int"}, {"--item-name", "Sprite"}}},
        {{"--format", "cat-mlc", "--colors", "bw", "--tile-size", "16x16"},
         {{"--item-name", "_1st", "--tile-names", "_1st_1"},
          {"--item-name", "int", "--tile-names", "int_1"},
          {"--item-name", "Sprite", "--tile-names", "Sprite_1,Sprite_2"}}},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.flags[1]);
        for (const bool append : {false, true}) {
            if (f.flags[1] == "img" && append) continue; // "kept" is no image to append to
            // One run per picture: the first as asked, the later ones appending.
            std::ofstream(path("single.out")) << "";
            std::ofstream(path("several.out")) << "";
            if (append) {
                std::ofstream(path("single.out")) << "kept\n";
                std::ofstream(path("several.out")) << "kept\n";
            }
            std::string singleErr;
            for (size_t k = 0; k < in.size(); ++k) {
                SCOPED_TRACE(k);
                std::vector<std::string> args = {"convert", in[k]};
                args.insert(args.end(), f.flags.begin(), f.flags.end());
                args.insert(args.end(), f.names[k].begin(), f.names[k].end());
                if (append || k > 0) args.push_back("--append");
                args.insert(args.end(), {"-o", path("single.out")});
                const CliRun r = cli(args);
                ASSERT_EQ(r.code, 0) << r.err;
                singleErr += prefixedLines(in[k], r.err);
            }
            std::vector<std::string> args = {"convert"};
            args.insert(args.end(), in.begin(), in.end());
            args.insert(args.end(), f.flags.begin(), f.flags.end());
            if (append) args.push_back("--append");
            args.insert(args.end(), {"-o", path("several.out")});
            const CliRun r = cli(args);
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, singleErr);
            EXPECT_EQ(read(path("several.out")), read(path("single.out")));
        }
    }
    // The records are readable one by one.
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), in.begin(), in.end());
    args.insert(args.end(), {"--colors", "4", "-o", path("all.img")});
    ASSERT_EQ(cli(args).code, 0);
    ASSERT_EQ(cli({"info", path("all.img")}).code, 0);
    const std::string info = text(path("out.bin"));
    EXPECT_NE(info.find("1: OKU Image, 4 Colors"), std::string::npos) << info;
    EXPECT_NE(info.find("3: OKU Image, 4 Colors 3/2, tile 32x16"), std::string::npos) << info;
}

TEST_F(CliBatch, ARefusedPictureWritesNothing) {
    const std::string a = picture("a.bmp", 16, 16, 1), c = picture("c.bmp", 16, 16, 2);
    std::ofstream(path("b.bmp")) << "no picture";
    const std::string b = path("b.bmp");
    const std::string odd = picture("odd.bmp", 24, 16, 3), wide = picture("wide.bmp", 256, 8, 4);
    // What the refused pictures print alone.
    const CliRun oddAlone = cli({"convert", odd, "--tile-size", "16x16", "-o", path("x.img")});
    const CliRun wideAlone =
        cli({"convert", wide, "--colors", "4", "--strict", "-o", path("x.img")});
    ASSERT_EQ(oddAlone.code, 2);
    ASSERT_EQ(oddAlone.err.rfind("pokuimg-cli: tiles of", 0), 0u) << oddAlone.err;
    ASSERT_EQ(wideAlone.code, 3);
    ASSERT_NE(wideAlone.err, "");
    const std::string old = "old content";
    std::ofstream(path("out.img")) << old;
    const std::vector<std::string> before = dir_.entries();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{a, b, c}, 2, "pokuimg-cli: " + b + ": File not found or invalid format!\n"},
        // The tile grid of every picture is checked against its own size.
        {{a, odd, c, "--tile-size", "16x16"},
         2,
         "pokuimg-cli: " + odd + ": " + oddAlone.err.substr(std::string("pokuimg-cli: ").size())},
        // --strict stops at the first picture with warnings, with nothing written.
        {{a, wide, c, "--strict"}, 3, prefixedLines(wide, wideAlone.err)},
        {{a, wide, c, "--strict", "--quiet"}, 3, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args[1]);
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        args.insert(args.end(), {"--colors", "4", "-o", path("out.img")});
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, k.code);
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(text(path("out.img")), old);
    }
    EXPECT_EQ(dir_.entries(), before); // no temporary file left
}

// The writers take turns over the output in memory; one that refuses, first or in the middle,
// stops the run at its picture: nothing is written and the pictures after it are not written
// either.
TEST_F(CliBatch, AWriterRefusalStopsTheRunAtItsPicture) {
    const std::string a = picture("a.bmp", 16, 16, 1), b = picture("b.bmp", 16, 16, 2),
                      c = picture("c.bmp", 16, 16, 3);
    // No image file to append to: the first picture's writer refuses it.
    std::ofstream(path("text.img")) << "old content";
    // A directory one record short of full: the second picture's writer finds it full.
    Bytes full = {'O', 'K', 'U', 'M', '2', '0', 0xFE, 0xFF};
    full.resize(full.size() + 18 * 0xFFFE, 0);
    {
        std::ofstream out(path("full.img"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(full.data()),
                  static_cast<std::streamsize>(full.size()));
    }
    const CliRun aAlone = cli({"convert", a, "--colors", "4", "--append", "-o", path("text.img")});
    ASSERT_EQ(aAlone.code, 2);
    const std::vector<std::string> before = dir_.entries();
    struct Case {
        std::string output;
        std::string err;
    };
    const Case cases[] = {
        {path("text.img"), aAlone.err},
        {path("full.img"),
         "pokuimg-cli: " + b + ": " + path("full.img") + ": Unable to write file!\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.output);
        const Bytes old = read(k.output);
        const CliRun r = cli({"convert", a, b, c, "--colors", "4", "--append", "-o", k.output});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, k.err);
        EXPECT_TRUE(read(k.output) == old);
    }
    EXPECT_EQ(dir_.entries(), before); // no temporary file left
}

TEST_F(CliBatch, DashReadsStandardInputAndWritesStandardOutput) {
    const std::string a = picture("a.bmp", 16, 16, 1), p = picture("p.png", 16, 16, 2);
    // Standard input, BMP and PNG, against the file itself.
    for (const std::string& in : {a, p}) {
        ASSERT_EQ(cli({"convert", in, "--colors", "7", "-o", path("file.img")}).code, 0);
        const CliRun r = cli({"convert", "-", "--colors", "7", "-o", "-"}, in);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(read(path("out.bin")), read(path("file.img")));
    }
    // Several pictures, one of them standard input, to standard output.
    ASSERT_EQ(cli({"convert", a, p, "--format", "c", "-o", path("two.c")}).code, 0);
    CliRun r = cli({"convert", a, "-", "--format", "c", "-o", "-"}, p);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string two = text(path("out.bin"));
    EXPECT_NE(two.find("timg a = {"), std::string::npos);
    EXPECT_NE(two.find("timg _ = {"), std::string::npos); // "-" named as a file name
    // render: the image bytes or a PNG preview on standard output.
    ASSERT_EQ(
        cli({"render", a, "--colors", "7", "--preview", path("v.png"), "--image", path("v.bin")})
            .code,
        0);
    r = cli({"render", "-", "--colors", "7", "--image", "-"}, a);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(read(path("out.bin")), read(path("v.bin")));
    r = cli({"render", a, "--colors", "7", "--preview", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    const Result<Picture> piped = io::decodePicture(read(path("out.bin")));
    const Result<Picture> saved = io::loadPictureFile(path("v.png"));
    ASSERT_TRUE(piped && saved);
    EXPECT_EQ(read(path("out.bin")).at(1), 'P');
    EXPECT_EQ(piped->pixels, saved->pixels);
    // Standard input that is no picture is refused under its name.
    std::ofstream(path("junk")) << "junk";
    r = cli({"render", "-", "--preview", path("x.bmp")}, path("junk"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "pokuimg-cli: -: File not found or invalid format!\n");
}

// The program with `args` writing into a pipe whose reading end is already closed; its exit
// code and standard error.
CliRun intoClosedPipe(const std::vector<std::string>& args, const std::string& errFile) {
    int ends[2];
    if (pipe(ends) != 0) return {-1, "no pipe"};
    close(ends[0]);
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(ends[1], STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(POKU_BINARY_DIR "/pokuimg/pokuimg-cli")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(errFile, std::ios::binary);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST_F(CliBatch, AClosedPipeIsAWriteFailure) {
    const std::string a = picture("a.bmp", 16, 16, 1);
    const std::vector<std::vector<std::string>> runs = {
        {"convert", a, a, "--colors", "bw", "--quiet", "-o", "-"},
        {"render", a, "--image", "-"},
        {"render", a, "--preview", "-"},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.back());
        const CliRun r = intoClosedPipe(args, path("err.txt"));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "pokuimg-cli: standard output: Unable to write file!\n");
    }
}

TEST_F(CliBatch, PreviewNamesAndVersion) {
    const std::string a = picture("a.bmp", 16, 16, 1);
    CliRun r = cli({"render", a, "--preview", path("x.tga")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--preview writes .bmp or .png files, not '"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("x.tga")));
    r = cli({"render", a, "--preview", path("plain")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(read(path("plain")).at(0), 'B');
    EXPECT_EQ(cli({"render", a, "--preview", "-", "--image", "-"}).code, 1);
    EXPECT_EQ(cli({"-V"}).code, 0);
    EXPECT_EQ(text(path("out.bin")), "pokuimg-cli 2.0\n");
}

} // namespace
} // namespace poku::cli

// Project files through pokuimg-cli: a run that saves its project and a run from that project
// write the same bytes (random settings, seeded), flags override a project, a project alone names
// the input, and bad project files are refused before anything is written.
#include "base/picture.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/io/picture_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace poku::cli {
namespace {

namespace fs = std::filesystem;
using poku::test::readFileText;

// The files a run writes, by name; missing ones as "(none)".
std::vector<std::string> contents(const std::vector<std::string>& names) {
    // A name with no file behind it still yields an entry, so two runs that both wrote nothing
    // compare equal, while a run that wrote a file differs from one that did not.
    std::vector<std::string> c;
    for (const std::string& n : names)
        c.push_back(fs::exists(n) ? readFileText(n) : "(none)");
    return c;
}

// Read as a decimal number. Text that is not a number gives 0 from strtoul, not the default. SetUp
// and the random test each start their own generator from this value, so one seed fixes both the
// pictures and the flags.
unsigned contractSeed() {
    const char* seed = std::getenv("POKU_CONTRACT_SEED");
    return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20261224u;
}

// A folder holding a few small pictures, a gamma curve, a sequence and an animation program.
class ProjectRun : public ::testing::Test {
  protected:
    // Runs before every test, after folder_ has been constructed. The names are relative, so
    // everything lands in the current directory. The steps are ASSERTs because a missing input
    // would make the tests fail for an unrelated reason.
    void SetUp() override {
        std::mt19937 random(contractSeed());
        // Only the first entry spells out std::tuple; the braced ones take the type deduced from
        // it.
        for (auto [name, w, h] : {std::tuple{"a.bmp", 8, 8}, {"b.bmp", 16, 8}, {"c.png", 12, 4}}) {
            Picture p(w, h);
            // The mask keeps the low 24 bits, one byte per colour channel, and leaves the top byte
            // zero.
            for (uint32_t& px : p.pixels)
                px = random() & 0xFFFFFF;
            ASSERT_TRUE(io::savePictureFile(name, p));
        }
        // curve.gmc is what randomFlags names as one of the --gamma values, next to the presets.
        GammaTable g;
        applyGammaPreset(g, GammaPreset::HalfSin);
        ASSERT_TRUE(writeGmc("curve.gmc", g.curve));
        ASSERT_EQ(cli({"sequence", "--mode", "bw", "--save", "three.cmu", "--", "$0800", "$0000",
                       "$F800"})
                      .code,
                  kDone);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream("walk.txt") << "0,10\n1,10\n";
    }

    // Random SETTINGS flags (and EXPORT ones for convert) for `input`.
    static std::vector<std::string> randomFlags(std::mt19937& r, bool exporting) {
        // The list must not be empty, as its size is the divisor. Plain mt19937 output is fixed by
        // the C++ standard, unlike that of the standard distributions, so a seed picks the same
        // flags with every library.
        const auto pick = [&r](std::vector<std::string> from) { return from[r() % from.size()]; };
        // True for about one draw in three. Every call consumes a draw, so adding, removing or
        // moving one changes all the choices that follow for the same seed.
        const auto maybe = [&r] { return r() % 3 == 0; };
        std::vector<std::string> f;
        const auto add = [&f](std::initializer_list<std::string> a) { f.insert(f.end(), a); };
        // --colors is present in every case. maybe() is still evaluated and uses up a draw, so
        // dropping the call would change what a known seed produces.
        if (maybe() || true)
            add({"--colors", pick({"rgb", "rgb-cfx", "grey-cfx", "bw", "grey", "4", "5", "7", "8",
                                   "9", "11", "13", "user"})});
        if (maybe()) add({"--dither", pick({"0", "1", "3", "7", "15"})});
        if (maybe()) add({"--tiles", pick({"1x1", "2x1", "4x2", "2x4"})});
        if (maybe()) add({"--sprites", pick({"1", "2", "4", "8"})});
        if (maybe()) add({"--layout", pick({"rows", "columns"})});
        // With a flag, its negation and no flag at all, the project has three states to carry: on,
        // off and not given.
        if (maybe()) add({pick({"--stabilize", "--no-stabilize"})});
        if (maybe()) add({pick({"--bk", "--no-bk"})});
        if (maybe()) add({"--bkcolor", pick({"28EC09", "000000", "FFFFFF", "123456"})});
        // The remainder is 0 to 510, so the value runs from -255 to 255. The cast to int comes
        // before the subtraction because the generator's type is unsigned: a remainder of 0 would
        // otherwise wrap round instead of giving -255.
        for (const char* filter : {"--brightness", "--contrast", "--red", "--green", "--blue"})
            if (maybe()) add({filter, std::to_string(static_cast<int>(r() % 511) - 255)});
        if (maybe()) add({"--contrast-mid", std::to_string(r() % 513)});
        if (maybe()) add({"--gamma", pick({"root", "square", "cos", "trigger", "curve.gmc"})});
        if (maybe()) add({"--gamma-dir", pick({"pc", "calc"})});
        if (maybe()) add({pick({"--gamma-generate", "--no-gamma-generate"})});
        if (maybe()) add({pick({"--gamma-view", "--no-gamma-view"})});
        // The else keeps the two ways of giving a sequence from meeting in one command. The choice
        // does not look at --colors, so a sequence may come with a built-in mode, and "user" may
        // come without a sequence.
        if (maybe())
            add({"--sequence", "three.cmu"});
        else if (maybe())
            add({"--sequence-lines", "$0800,$0000,$F800"});
        if (maybe()) add({"--sequence-mode", pick({"bw", "grey"})});
        if (maybe())
            add({"--palette", pick({"virtual", "real", "user:000000,555555,AAAAAA,FFFFFF"})});
        if (maybe()) add({"--alpha", pick({"background", "ignore"})});
        if (maybe()) add({"--no-frames"});
        // render stops here; the flags below are drawn for convert alone.
        if (!exporting) return f;
        if (maybe()) add({"--format", pick({"img", "pas", "c", "asm", "cat-mlc", "cat-picture"})});
        if (maybe()) add({pick({"--header", "--no-header"})});
        if (maybe()) add({pick({"--rle", "--no-rle"})});
        if (maybe()) add({"--font", pick({"65:0", "65:0,66:1", ""})});
        if (maybe()) add({"--anim", "walk.txt"});
        if (maybe()) add({"--name", pick({"Scene", "x1"})});
        if (maybe()) add({"--item-name", pick({"SCENE", "PIC"})});
        if (maybe()) add({"--tile-names", pick({"A,B", "ONE"})});
        return f;
    }

    test::WorkingFolder folder_;
};

TEST_F(ProjectRun, SavedProjectGivesTheSameBytes) {
    std::mt19937 r(contractSeed());
    // Even rounds render and odd rounds convert, so each command gets 20 cases.
    for (int k = 0; k < 40; ++k) {
        const bool exporting = k % 2 == 1;
        const std::string input = std::vector<std::string>{"a.bmp", "b.bmp", "c.png"}[r() % 3];
        const std::vector<std::string> flags = randomFlags(r, exporting);
        const std::string command = exporting ? "convert" : "render";
        // The tag keeps the three runs' files apart. Any output added here must also be added to
        // names below, or it would be neither compared nor removed.
        const auto outputs = [&](const std::string& tag) {
            return exporting ? std::vector<std::string>{"-o", tag + ".out"}
                             : std::vector<std::string>{"--preview", tag + ".bmp", "--image",
                                                        tag + ".bin"};
        };
        const auto names = [&](const std::string& tag) {
            return exporting ? std::vector<std::string>{tag + ".out"}
                             : std::vector<std::string>{tag + ".bmp", tag + ".bin"};
        };
        std::vector<std::string> plain = {command, input};
        plain.insert(plain.end(), flags.begin(), flags.end());
        std::vector<std::string> saving = plain;
        // The one-element list gives the returned vector a name, so begin and end belong to the
        // same object. Calling outputs twice inside insert would mix iterators of two vectors.
        for (auto& v : {outputs("run-p")})
            plain.insert(plain.end(), v.begin(), v.end());
        saving.push_back("--save-project");
        saving.push_back("p.json");
        for (auto& v : {outputs("run-a")})
            saving.insert(saving.end(), v.begin(), v.end());
        // Neither the input nor any setting is repeated here, so whatever p.json fails to carry
        // shows up as a difference. Just the command and the output names are given again.
        std::vector<std::string> fromProject = {command, "--project", "p.json"};
        for (auto& v : {outputs("run-b")})
            fromProject.insert(fromProject.end(), v.begin(), v.end());

        std::string shown;
        for (const std::string& a : saving)
            shown += a + " ";
        // The declarators are initialised from left to right: the saving run has to write p.json
        // before the last run reads it.
        const Outcome p = cli(plain), a = cli(saving), b = cli(fromProject);
        // Success is not required, since a random mix of flags may be refused. What counts is that
        // all three runs end with the same code, the same messages and the same files, or the same
        // lack of them.
        EXPECT_EQ(a.code, p.code) << shown << a.err;
        EXPECT_EQ(a.err, p.err) << shown;
        EXPECT_EQ(b.code, a.code) << shown << b.err;
        // The whole text is compared, warnings included. The runs write to different names, so
        // this also fails if a message depends on an output name.
        EXPECT_EQ(b.err, a.err) << shown << "\n" << readFileText("p.json");
        EXPECT_EQ(contents(names("run-a")), contents(names("run-p"))) << shown;
        EXPECT_EQ(contents(names("run-b")), contents(names("run-a"))) << shown << "\n"
                                                                      << readFileText("p.json");
        // Names are reused in every round, so a file left over could pass for the output of a
        // later run that wrote nothing. Removing a file that does not exist is no error.
        for (const char* tag : {"run-p", "run-a", "run-b"})
            for (const std::string& n : names(tag))
                fs::remove(n);
        fs::remove("p.json");
    }
}

TEST_F(ProjectRun, FlagsOverrideTheProjectAndItsInput) {
    ASSERT_EQ(cli({"convert", "b.bmp", "--colors", "4", "--tiles", "2x1", "--rle", "--no-header",
                   "--save-project", "p.json"})
                  .code,
              kDone);
    // Without -o, convert just saves the project and still succeeds.
    EXPECT_FALSE(fs::exists("b.out"));
    const std::string saved = readFileText("p.json");
    EXPECT_NE(saved.find("\"input\": \"b.bmp\""), std::string::npos) << saved;
    // A setting switched off is stored as false, not left out.
    EXPECT_NE(saved.find("\"header\": false"), std::string::npos) << saved;

    // A project in another folder names its input relative to itself.
    fs::create_directory("sub");
    ASSERT_EQ(cli({"convert", "b.bmp", "--colors", "4", "--save-project", "sub/q.json"}).code,
              kDone);
    EXPECT_NE(readFileText("sub/q.json").find("\"input\": \"../b.bmp\""), std::string::npos);

    // Overrides: a negation and the other grid flag replace the project's values.
    ASSERT_EQ(cli({"convert", "--project", "p.json", "--no-rle", "--header", "--tile-size", "4x8",
                   "-o", "x.img"})
                  .code,
              kDone);
    // b.bmp is 16x8, so tiles of 4x8 make a 4x1 grid, where the project's 2x1 would give 8x8
    // tiles. This command has no RLE or header flag, so equal bytes also mean that --no-rle and
    // --header lead back to the defaults.
    ASSERT_EQ(cli({"convert", "b.bmp", "--colors", "4", "--tiles", "4x1", "-o", "y.img"}).code,
              kDone);
    EXPECT_EQ(readFileText("x.img"), readFileText("y.img"));
    // An INPUT given replaces the project's.
    ASSERT_EQ(cli({"render", "a.bmp", "--project", "p.json", "--preview", "x.bmp"}).code, kDone);
    // The colours and the 2x1 grid still come from the project, which convert saved and render
    // reads here; just the picture changes.
    ASSERT_EQ(
        cli({"render", "a.bmp", "--colors", "4", "--tiles", "2x1", "--preview", "y.bmp"}).code,
        kDone);
    EXPECT_EQ(readFileText("x.bmp"), readFileText("y.bmp"));
}

TEST_F(ProjectRun, BadProjectFilesAreRefusedBeforeAnythingIsWritten) {
    // A valid beginning that stops after a comma. Each case built on it adds its own keys and the
    // closing brace, so the fault can lie only in those keys.
    const std::string head = R"({"format": "pokuimg-project", "version": 1, )";
    struct Case {
        std::string text, names; // what the message must name
    };
    // The first five are wrong as a whole: syntax, format, version, missing version, and an array
    // instead of an object. The others break a single setting by type, by value or by combination:
    // 256 is one past the range used for brightness above, and tiles and tile-size are a conflict
    // when given together.
    const Case cases[] = {
        {"not json", "line 1"},
        {R"({"format": "other", "version": 1})", "format"},
        {R"({"format": "pokuimg-project", "version": 2})", "version"},
        {R"({"format": "pokuimg-project"})", "version"},
        {"[1, 2]", "object"},
        {head + R"("colors": "purple"})", "colors"},
        {head + R"("colors": 7.5})", "colors"},
        {head + R"("colors": true})", "colors"},
        {head + R"("output-format": "png"})", "output-format"},
        {head + R"("dither": 2})", "dither"},
        {head + R"("brightness": 256})", "brightness"},
        {head + R"("contrast-mid": "-1"})", "contrast-mid"},
        {head + R"("bk": "yes"})", "bk"},
        {head + R"("tiles": "2x1", "tile-size": "4x4"})", "tile-size"},
        {head + R"("gamma": {"curve": [1, 2]}})", "gamma"},
        {head + R"("gamma": {"curve": [], "dir": "up"}})", "gamma"},
        {head + R"("sequence": {"lines": ["$0800"], "mode": "colour"}})", "sequence"},
        {head + R"("anim": {"text": 5}})", "anim"},
        {head + R"("input": 5})", "input"},
        {head + R"("palette": null})", "palette"},
    };
    for (const Case& c : cases) {
        std::ofstream("bad.json", std::ios::binary) << c.text;
        for (const std::string command : {"render", "convert"}) {
            const bool render = command == std::string("render");
            // The input picture is good, so the refusal must come from the project. Asking for an
            // output and for --save-project at once checks that neither gets written.
            const Outcome r =
                cli({command, "a.bmp", "--project", "bad.json", "--save-project", "saved.json",
                     render ? "--preview" : "-o", render ? "x.bmp" : "x.img"});
            EXPECT_EQ(r.code, kRefused) << c.text;
            // rfind with start position 0 can match only at the very beginning, so this tests for
            // a prefix.
            EXPECT_EQ(r.err.rfind("Invalid project file! ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists("x.bmp") || fs::exists("x.img") || fs::exists("saved.json"))
                << c.text;
            // A failed EXPECT does not stop the loop; without the removal one stray output would
            // fail the later cases too.
            fs::remove("x.bmp");
            fs::remove("x.img");
        }
    }
    // Unknown keys are warned about and passed over; the other command's keys silently.
    std::ofstream("new.json") << head + R"("sparkle": 3, "rle": true, "colors": "bw"})";
    const Outcome r = cli({"render", "a.bmp", "--project", "new.json", "--preview", "x.bmp"});
    EXPECT_EQ(r.code, kDone) << r.err;
    // Exact equality proves both halves: sparkle is reported, and rle, a convert setting, is not
    // mentioned by render.
    EXPECT_EQ(r.err, "pokuimg-cli: new.json: unknown key 'sparkle' ignored\n");
    EXPECT_EQ(cli({"render", "--project", "missing.json", "--preview", "y.bmp"}).code, kRefused);
    EXPECT_FALSE(fs::exists("y.bmp"));
    // A flag without its value is an error of the command line, so the code is kUsage, not the
    // kRefused of a project file that cannot be read.
    EXPECT_EQ(cli({"render", "a.bmp", "--project"}).code, kUsage);
}

} // namespace
} // namespace poku::cli

// The help of pokuimg-cli and glyphsmith: --help names every flag and shows it in an example,
// every example runs as it stands, and a usage error is one clear line and the usage pointer.
#include "base/picture.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/io/picture_file.h"
#include "tests/cli/cli_support.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>

namespace poku::cli {
namespace {

namespace fs = std::filesystem;
using poku::test::readFileText;

// Both macros must expand to string literals, since each path is joined by literal concatenation
// at compile time.
const std::string kSamples = POKU_SOURCE_DIR "/pokuimg/res/samples";
const std::string kGlyphsmith = POKU_BINARY_DIR "/glyphsmith/glyphsmith";

using WorkFolder = poku::test::WorkingFolder;

// The example commands under `heading`: lines starting "  PROGRAM ", each continued by the
// lines indented by six blanks that follow it.
std::vector<std::string> examples(const std::string& help, const std::string& heading,
                                  const std::string& program) {
    // Without the heading, find gives npos and substr throws std::out_of_range, so the calling
    // test fails instead of going on with an empty list.
    std::vector<std::string> commands;
    std::istringstream in(help.substr(help.find(heading)));
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 tests for a prefix. A line "  pokuimg-cli render a.bmp" followed
        // by "      --tiles 4x1" yields the one command "pokuimg-cli render a.bmp --tiles 4x1";
        // deeper lines before the first command are dropped.
        if (line.rfind("  " + program + " ", 0) == 0)
            commands.push_back(line.substr(2));
        else if (line.rfind("      ", 0) == 0 && !commands.empty())
            commands.back() += " " + line.substr(6);
    }
    return commands;
}

// Shell-like words: blanks separate, '...' and "..." quote.
std::vector<std::string> words(const std::string& command) {
    std::vector<std::string> out;
    std::string word;
    // Kept apart from word.empty() so that a quoted empty string still counts as a word: a '' b
    // gives three words, the middle one empty.
    bool inWord = false;
    char quote = 0;
    for (char c : command) {
        // Inside quotes blanks and the other kind of quote are plain characters. The closing quote
        // does not end the word, so x='a b'c becomes the single word x=a bc. There are no
        // backslash escapes.
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ') {
            // Runs of blanks push nothing, because inWord is already false after the first one.
            if (inWord) out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it.
    if (inWord) out.push_back(word);
    return out;
}

// Finds the flag as a whole word, not as part of a longer one. For "--bk" in "--bkcolor --bk" the
// hit at 0 is rejected because 'c' follows, and the search goes on from the next position to the
// hit at 10.
bool hasWord(const std::string& text, const std::string& flag) {
    for (size_t at = text.find(flag); at != std::string::npos; at = text.find(flag, at + 1)) {
        const size_t end = at + flag.size();
        // The test for position 0 must come first, as it keeps text[at - 1] from reading before
        // the text.
        const bool startsWord = at == 0 || text[at - 1] == ' ' || text[at - 1] == '[';
        // The '=' lets "--alpha=ignore" count as a use of --alpha, and ']' and '|' end a flag
        // within a usage pattern such as "[--bold]".
        const bool endsWord =
            end == text.size() || std::string(" =\n]|").find(text[end]) != std::string::npos;
        if (startsWord && endsWord) return true;
    }
    return false;
}

// The list is kept by hand, so a new flag is checked only once it is added here. Names that occur
// under two headings are just looked up twice.
const std::vector<std::string> kCliFlags = {
    // sequence, render, convert
    "--mode", "--save", "--", "--preview", "--image", "--mlc-order", "-o",
    // SETTINGS
    "--colors", "--dither", "--tiles", "--tile-size", "--sprites", "--layout", "--stabilize",
    "--bk", "--no-bk", "--bkcolor", "--brightness", "--contrast", "--contrast-mid", "--red",
    "--green", "--blue", "--gamma", "--gamma-dir", "--gamma-generate", "--gamma-view", "--sequence",
    "--sequence-lines", "--sequence-mode", "--palette",
    // SOURCE
    "--alpha", "--frames", "--font-from", "--size", "--chars", "--bold", "--no-antialias",
    "--baseline", "--sequence-lines", "--sequence-mode", "--palette", "--no-stabilize",
    "--no-gamma-generate", "--no-gamma-view",
    // PROJECT
    "--project", "--save-project",
    // EXPORT
    "--format", "--header", "--no-header", "--append", "--no-append", "--rle", "--no-rle", "--font",
    "--anim", "--name", "--item-name", "--tile-names", "--strict", "--quiet",
    // info, decode
    "--json", "--record", "--sprite"};

TEST(CliHelp, NamesEveryFlagAndShowsItInAnExample) {
    const Outcome help = cli({"--help"});
    ASSERT_EQ(help.code, kDone);
    EXPECT_EQ(help.err, "");
    const std::vector<std::string> commands = examples(help.out, "EXAMPLES", "pokuimg-cli");
    // The line break after each command ends its last word, so a flag there is still found and
    // does not run into the next command.
    std::string all;
    for (const std::string& c : commands)
        all += c + "\n";
    for (const std::string& flag : kCliFlags) {
        // Only the text before the examples is searched here, so a flag that merely occurs in an
        // example does not pass as described.
        EXPECT_TRUE(hasWord(help.out.substr(0, help.out.find("EXAMPLES")), flag)) << flag;
        EXPECT_TRUE(hasWord(all, flag)) << flag << " has no example";
    }
    // Every output format but the default img has an example of its own.
    for (const char* format : {"pas", "c", "asm", "cat-mlc", "cat-picture"})
        EXPECT_TRUE(hasWord(all, std::string("--format ") + format)) << format;
    // The help is also what each command's --help prints.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-h"}, {"sequence", "--help"}, {"render", "x.bmp", "-h"}, {"convert", "--help"}}) {
        // The whole output must be equal, so a command cannot have a shorter help of its own. Help
        // also wins over the command's work: x.bmp is not created here.
        const Outcome r = cli(args);
        EXPECT_EQ(r.code, kDone) << args.back();
        EXPECT_EQ(r.out, help.out) << args.back();
    }
}

TEST(CliHelp, EveryExampleRunsWithoutAWarning) {
    const std::string help = cli({"--help"}).out;
    const std::vector<std::string> commands = examples(help, "EXAMPLES", "pokuimg-cli");
    // Guards against a change of the help's layout that would leave few or no commands and let the
    // loop below pass without testing anything.
    ASSERT_GE(commands.size(), 10u);
    // Must come before the files are made: the inputs, the examples and the final check all use
    // bare names, which are resolved against the current directory.
    WorkFolder folder;
    fs::copy_file(kSamples + "/scene.bmp", "scene.bmp");
    fs::copy_file(kSamples + "/sprites.bmp", "sprites.bmp");
    std::ofstream("walk.txt") << "0,10\n1,10\n2,25\n3,10\n";
    std::vector<test::GifFrame> frames;
    // Each frame is 256 = 16 x 16 pixels of the one index k, so the four frames are plain black,
    // red, green and blue.
    for (uint8_t k = 0; k < 4; ++k)
        frames.push_back({0, 0, 16, 16, std::vector<uint8_t>(256, k), 10, 0, k == 0 ? 0 : -1});
    test::writeFileBytes(
        "walk.gif", test::composeGif(16, 16, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, frames));
    // The commands share one folder and run in the order of the help, so an example may read a
    // file that an earlier one wrote. Reordering them in the help can therefore break this test.
    for (const std::string& command : commands) {
        std::vector<std::string> args = words(command);
        // cli takes the arguments without the program's name.
        args.erase(args.begin());
        const Outcome r = cli(args);
        EXPECT_EQ(r.code, kDone) << command << "\n" << r.err;
        // A warning does not change the exit code, so the error output is checked by itself.
        EXPECT_EQ(r.err, "") << command;
    }
    // The exit code does not show where an example wrote. These names come from the examples' text
    // and must change along with it.
    for (const char* made :
         {"three.cmu", "preview.png",   "scene.bin",      "scene.img",   "scene.c",
          "scene.pas", "scene.asm",     "scene.cat",      "sprites.img", "sprites.cat",
          "both.c",    "sprite3.png",   "scene-back.bmp", "walk.img",    "walk.png",
          "font.img",  "mono-font.png", "sprites.json",   "project.img", "project.png"})
        EXPECT_TRUE(fs::is_regular_file(made)) << made;
}

TEST(CliHelp, UsageErrorIsOneLineAndThePointer) {
    const std::string in = kSamples + "/scene.bmp";
    struct Case {
        std::vector<std::string> args;
        std::string names; // what the one line must name
    };
    // A bad value, an unknown flag or an unknown command is expected in quotes. Where a flag lacks
    // its value, or is given one it does not take as in --rle=yes, the flag itself is expected
    // without quotes.
    const Case cases[] = {
        {{}, "missing command"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"sequence", "--bogus"}, "'--bogus'"},
        {{"sequence", "--mode", "colour", "$0000"}, "'colour'"},
        {{"sequence", "--save"}, "--save"},
        {{"render", in, "--bogus"}, "'--bogus'"},
        {{"render", in, "--preview"}, "--preview"},
        {{"render"}, "INPUT"},
        {{"convert", in, "--bogus", "-o", "x.img"}, "'--bogus'"},
        {{"convert", in}, "-o OUTPUT"},
        {{"convert", in, "-o"}, "-o"},
        {{"convert", in, "--format", "png", "-o", "x.img"}, "'png'"},
        {{"convert", in, "--font", "300:1", "-o", "x.img"}, "'300:1'"},
        {{"convert", in, "--rle=yes", "-o", "x.img"}, "--rle"},
        {{"convert", in, "--colors", "purple", "-o", "x.img"}, "'purple'"},
        {{"render", in, "--colors", "purple"}, "'purple'"},
        {{"render", in, "--dither", "2"}, "'2'"},
        {{"render", in, "--tiles", "3"}, "'3'"},
        {{"render", in, "--tile-size", "0x4"}, "'0x4'"},
        {{"render", in, "--sprites", "3"}, "'3'"},
        {{"render", in, "--layout", "diagonal"}, "'diagonal'"},
        {{"render", in, "--bkcolor", "GG0000"}, "'GG0000'"},
        {{"render", in, "--brightness", "ten"}, "'ten'"},
        {{"render", in, "--contrast-mid", "1.5"}, "'1.5'"},
        {{"render", in, "--gamma-dir", "up"}, "'up'"},
        {{"render", in, "--sequence-mode", "colour"}, "'colour'"},
        {{"render", in, "--palette", "user:FF0000"}, "'user:FF0000'"},
        {{"render", in, "--stabilize=1"}, "--stabilize"},
        {{"render", in, "--colors"}, "--colors"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli(c.args);
        // back() on an empty vector is undefined, and the first case has no arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(r.code, kUsage) << shown;
        EXPECT_EQ(r.out, "") << shown;
        const size_t eol = r.err.find('\n');
        // Has to stop the test, since the position is used to split the text below.
        ASSERT_NE(eol, std::string::npos) << shown;
        const std::string line = r.err.substr(0, eol);
        EXPECT_EQ(line.rfind("pokuimg-cli: ", 0), 0u) << line;
        // Searching from 1 skips the prefix just checked, so this catches a message that was given
        // the prefix twice.
        EXPECT_EQ(line.find("pokuimg-cli:", 1), std::string::npos) << line;
        EXPECT_NE(line.find(c.names), std::string::npos) << line;
        // Comparing all the rest with the usage text is what proves that the error itself took one
        // line.
        EXPECT_EQ(r.err.substr(eol + 1), usageText()) << shown;
    }
    EXPECT_NE(std::string(usageText()).find("pokuimg-cli --help"), std::string::npos);
}

// glyphsmith runs as a program: its command line needs no display.
Outcome glyphsmith(const std::string& arguments, const fs::path& folder) {
    // The paths must be absolute, because the shell opens them after its cd.
    const fs::path out = folder / "gs-out.txt", err = folder / "gs-err.txt";
    // The arguments stay unquoted so that the shell splits and unquotes them as it would for a
    // user. The braces keep a pipe or redirection in the arguments inside the group, and what the
    // group still prints goes to the two files.
    const std::string command = "cd '" + folder.string() + "' && { '" + kGlyphsmith + "' " +
                                arguments + "; } >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code: an exit with 1 comes back as 256. A shell
    // ended by a signal becomes -1, which no caller expects.
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileText(out), readFileText(err)};
    // Removed after reading, so that the folder holds only the test's inputs and what the examples
    // made.
    fs::remove(out);
    fs::remove(err);
    return r;
}

TEST(GlyphsmithHelp, NamesEveryFlagAndEveryExampleRuns) {
    ASSERT_TRUE(fs::exists(kGlyphsmith)) << "build the glyphsmith program first";
    WorkFolder folder;
    const Outcome help = glyphsmith("--help", folder.path());
    ASSERT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    const std::vector<std::string> commands = examples(help.out, "Examples:", "glyphsmith");
    ASSERT_FALSE(commands.empty());
    std::string all;
    for (const std::string& c : commands)
        all += c + "\n";
    for (const char* flag : {"forge", "--size", "--", "--help", "--version"})
        EXPECT_TRUE(hasWord(help.out, flag)) << flag;
    EXPECT_TRUE(hasWord(all, "--size")) << "--size has no example";

    // The examples run in this folder, so the inputs they name must exist here under the same
    // names. One of them starts with a hyphen, like a flag.
    Picture white(16, 16, 0xFFFFFF);
    for (const char* name : {"glyph.bmp", "ball.bmp", "heart.png", "-dash.bmp"})
        ASSERT_TRUE(io::savePictureFile((folder.path() / name).string(), white)) << name;
    for (const std::string& command : commands) {
        // The leading word is cut off because the helper puts the full path of the built program
        // in its place. examples() returns only commands that start with it.
        const Outcome r =
            glyphsmith(command.substr(std::string("glyphsmith ").size()), folder.path());
        EXPECT_EQ(r.code, 0) << command << "\n" << r.err;
        EXPECT_EQ(r.err, "") << command;
    }
    // The test itself never writes ball.txt, so it must come from one of the examples.
    EXPECT_EQ(readFileText(folder.path() / "ball.txt").rfind("#BITM [NAME 6\r\n", 0), 0u);

    struct Case {
        const char* arguments;
        const char* names;
    };
    for (const Case& c : {Case{"forge --size 12 ball.bmp", "'12'"}, Case{"forge --big", "'--big'"},
                          Case{"draw", "'draw'"}, Case{"forge", "FILE"}}) {
        const Outcome r = glyphsmith(c.arguments, folder.path());
        EXPECT_EQ(r.code, 1) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        // Unlike pokuimg-cli, which prints its usage text after the error, glyphsmith must put the
        // message and the pointer to --help on one single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("glyphsmith --help"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace poku::cli

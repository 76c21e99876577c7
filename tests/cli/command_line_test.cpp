// The flag table: how it reads arguments and lays out its help rows, and the exact usage error
// of each reading rule as the two programs print it.
#include "base/command_line.h"
#include "pokuimg/cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace poku::cli {
namespace {

using cmdline::Flag;
using cmdline::FlagGroup;

// A table of every kind of flag, recording what its setters saw.
struct Recorder {
    // Filled in the order the parser calls the setters: "size=4" for a value flag, a bare "on" for
    // the toggle, and "arg x" for the arguments that readWith adds. Comparing the whole list
    // therefore checks order and repeats as well as values.
    std::vector<std::string> seen;
    // The setters capture this Recorder by pointer, so it has to stay alive and in place for as
    // long as the returned group is used.
    FlagGroup group() {
        // Builds one setter per flag name. The name is kept as a plain pointer, so it must be a
        // string literal or something else that outlives the group.
        const auto record = [this](const char* name) {
            return [this, name](const std::string& v) {
                seen.push_back(std::string(name) + "=" + v);
                return cmdline::kTaken;
            };
        };
        return {"",
                10,
                {Flag::value("--size", "N", "", record("size")),
                 Flag::value("--exact", "V", "", record("exact")).exactOnly().missing("needs V"),
                 Flag::toggle("--on", "", [this] { seen.push_back("on"); }),
                 Flag::value("--odd", "V", "",
                             [](const std::string& v) -> cmdline::Taken {
                                 // The one setter that refuses: "odd" comes back as the problem
                                 // "--odd must be even, not 'odd'", while other values are taken
                                 // without being recorded.
                                 if (v == "odd") return cmdline::mustBe("--odd", "even", v);
                                 return cmdline::kTaken;
                             }),
                 Flag::stop({"--help", "-h"}, ""), Flag::listed("--", "")}};
    }
};

// What is left of one reading once the parser's own objects are gone. The error text and the list
// are copies, and the stop flag is reduced to a yes or no, because readWith's flag table ends with
// the call.
struct Read {
    std::string error; // "" when none
    std::vector<std::string> seen;
    bool stopped = false;
};

// Reads `args` with a fresh table. The syntax comes by value because its positional handler is
// replaced here, so a case sets only the shape and the treatment of unknown joined flags.
Read readWith(const std::vector<std::string>& args, cmdline::Syntax syntax) {
    // Declared before the group, and so destroyed after it, since the group's setters write into
    // it.
    Recorder r;
    const FlagGroup g = r.group();
    syntax.positional = [&r](const std::string& a) {
        r.seen.push_back("arg " + a);
        return cmdline::kTaken;
    };
    const cmdline::Parsed p = cmdline::parseArguments(args, 0, {&g}, syntax);
    return {p.error ? p.error->text : "", r.seen, p.stoppedBy != nullptr};
}

TEST(CommandLine, ReadsByTheTable) {
    using Shape = cmdline::Syntax::Shape;
    using Unknown = cmdline::Syntax::UnknownJoined;
    // One argument list, the two syntax settings it is read with, and the outcome. An empty
    // `error` means that the reading must succeed.
    struct Case {
        std::vector<std::string> args;
        Shape shape;
        Unknown unknown;
        std::string error;
        std::vector<std::string> seen;
    };
    // With Dash, "-x" is already taken for a flag; with DoubleDash, "-x" and "-2048" pass as
    // arguments and only what starts with two dashes is a flag.
    const Shape dash = Shape::Dash, dd = Shape::DoubleDash;
    // Decides the message for a joined value that the table does not accept: "--x=1" is either
    // "unknown flag '--x=1'" or "--x takes no value". A single dash, as in "-x=1", stays an
    // unknown flag in both, and a known toggle such as "--on=1" takes no value in both.
    const Unknown flag = Unknown::UnknownFlag, noValue = Unknown::TakesNoValue;
    // In the first row "--size" takes "-3" from the next argument although it looks like a flag,
    // "--size=4" sets it again, and "--size=" sets it to the empty text, which counts as a value.
    // In "--size=a=b" only the first "=" splits.
    const std::vector<Case> cases = {
        // values: next argument (whatever it looks like) or after "=", repeated flags set again
        {{"--size", "-3", "--size=4", "--size="}, dash, flag, "", {"size=-3", "size=4", "size="}},
        {{"--size=a=b"}, dash, flag, "", {"size=a=b"}},
        {{"--size"}, dash, flag, "--size needs a value", {}},
        {{"--exact"}, dash, flag, "--exact needs V", {}},
        {{"--exact", "x"}, dash, flag, "", {"exact=x"}},
        {{"--exact=x"}, dash, flag, "unknown flag '--exact=x'", {}},
        {{"--exact=x"}, dash, noValue, "--exact takes no value", {}},
        {{"--on=1"}, dash, flag, "--on takes no value", {}},
        {{"--odd", "odd", "--on"}, dash, flag, "--odd must be even, not 'odd'", {}},
        // "--" ends the flags, once; "-" is an argument
        {{"a", "--", "--on", "--", "-"}, dash, flag, "", {"arg a", "arg --on", "arg --", "arg -"}},
        {{"-", "--on"}, dash, flag, "", {"arg -", "on"}},
        {{"--=1"}, dash, noValue, "-- takes no value", {}},
        {{"--=1"}, dash, flag, "unknown flag '--=1'", {}},
        // what looks like a flag
        {{"-x"}, dash, flag, "unknown flag '-x'", {}},
        {{"-x=1"}, dash, noValue, "unknown flag '-x=1'", {}},
        {{"--x=1"}, dash, noValue, "--x takes no value", {}},
        {{"-x", "-2048", "--on"}, dd, flag, "", {"arg -x", "arg -2048", "on"}},
        {{"---"}, dd, flag, "unknown flag '---'", {}},
        // the first problem stops the reading, a stop flag too
        {{"--on", "-h", "--bogus"}, dash, flag, "", {"on"}},
        {{"--bogus", "--help"}, dash, flag, "unknown flag '--bogus'", {}},
        {{"--help=1"}, dash, noValue, "--help takes no value", {}},
    };
    for (const Case& c : cases) {
        // The joined arguments name the failing row, as all the rows run in one test.
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        cmdline::Syntax syntax;
        syntax.shape = c.shape;
        syntax.unknownJoined = c.unknown;
        const Read r = readWith(c.args, syntax);
        EXPECT_EQ(r.error, c.error) << shown;
        // Setters called before an error are not compared: the rows that expect an error leave
        // `seen` empty whatever ran first.
        if (c.error.empty()) {
            EXPECT_EQ(r.seen, c.seen) << shown;
        }
    }
    // The table above cannot tell a stop flag from the end of the arguments, so this is checked
    // apart. After "--", "-h" is a plain argument and stops nothing.
    EXPECT_TRUE(readWith({"--on", "-h"}, {}).stopped);
    EXPECT_FALSE(readWith({"--", "-h"}, {}).stopped);
}

TEST(CommandLine, HelpRowsLineUpAtTheColumn) {
    const auto none = [](const std::string&) { return cmdline::kTaken; };
    // The column is counted after the two-space indent, so 12 puts the help text at offset 14.
    // "--long VALUE" is 12 characters and fills the column, so its gap of 3 separates the help;
    // "--longer VALUE" is 14 and sends its help to the next line.
    const FlagGroup group{
        "TITLE\n  second line",
        12,
        {Flag::value("--a", "N", "fits", none), Flag::value("--b", "N", "two\nlines", none),
         Flag::value("--long", "VALUE", "gap of three", none).gap(3),
         Flag::value("--longer", "VALUE", "next\nline", none),
         Flag::toggle("--x", "", [] {}).sharesRow(" | "),
         Flag::toggle("--y", "inline", [] {}).sharesRow("  "), Flag::toggle("--z", "", [] {}),
         Flag::toggle("--p", "", [] {}).sharesRow(" | "),
         Flag::toggle("--q", "the row's help", [] {}), Flag::stop({"--help", "-h"}, "names"),
         Flag::listed("--", "")}};
    // Flags that share a row are joined by their own separator. "--p | --q" is 9 characters and
    // gets 3 spaces to reach column 12, while the help of "--y", which is followed by another
    // flag, sits one space behind it.
    EXPECT_EQ(cmdline::helpRows(group), "TITLE\n"
                                        "  second line\n"
                                        "  --a N       fits\n"
                                        "  --b N       two\n"
                                        "              lines\n"
                                        "  --long VALUE   gap of three\n"
                                        "  --longer VALUE\n"
                                        "              next\n"
                                        "              line\n"
                                        "  --x | --y inline  --z\n"
                                        "  --p | --q   the row's help\n"
                                        "  --help, -h  names\n"
                                        "  --\n");
    // The widest form, "run FILE", has 8 characters and two spaces follow it, so "alone" and
    // "runs" line up. A form without help ends its line with no trailing spaces.
    EXPECT_EQ(cmdline::usageBlock("prog", {{"", "alone"}, {"run FILE", "runs"}, {"--help"}}),
              "usage: prog           alone\n"
              "       prog run FILE  runs\n"
              "       prog --help\n");
}

// The exact line of each kind of usage error, for every command's own reading rules.
TEST(CommandLine, UsageErrorsOfEachCommand) {
    // A real picture from the source tree, so that the cases fail on their flags and not on a
    // missing input. The macro has to be a string literal, because it is joined to the rest of the
    // path at compile time.
    const std::string in = POKU_SOURCE_DIR "/pokuimg/res/samples/scene.bmp";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The commands differ in their reading rules: "--bogus=1" is an unknown flag to render but
    // "takes no value" to convert. After "--", "--preview" counts as a second picture. Without a
    // tile flag the whole picture is one tile, so "65:5" points outside a grid whose only index is
    // 0.
    const Case cases[] = {
        {{"sequence", "--mode=bw"}, "unknown flag '--mode=bw'"},
        {{"sequence", "--mode"}, "--mode needs bw or grey"},
        {{"sequence", "--save=x.cmu"}, "unknown flag '--save=x.cmu'"},
        {{"sequence", "--x=1"}, "unknown flag '--x=1'"},
        {{"render", in, "--preview=x.bmp"}, "unknown flag '--preview=x.bmp'"},
        {{"render", in, "--image"}, "--image needs a file name"},
        {{"render", in, "--mlc-order=1"}, "unknown flag '--mlc-order=1'"},
        {{"render", in, "--bogus=1"}, "unknown flag '--bogus=1'"},
        {{"render", in, "--no-bk=0"}, "--no-bk takes no value"},
        {{"render", in, "--colors=purple"},
         "--colors must be a colour-mode item or one of rgb rgb-cfx grey-cfx bw grey 4 5 7 8 9 "
         "11 13 user, not 'purple'"},
        {{"render", in, "--tiles", "2x2", "--tile-size", "4x4"},
         "--tiles and --tile-size cannot be combined"},
        {{"render", in, "x.bmp"}, "render takes one INPUT picture"},
        {{"render", "--", in, "--preview"}, "render takes one INPUT picture"},
        {{"convert", in, "--bogus=1", "-o", "x"}, "--bogus takes no value"},
        {{"convert", in, "-o=x"}, "unknown flag '-o=x'"},
        {{"convert", in, "--format=png", "-o", "x"},
         "--format must be img, pas, c, asm, cat-mlc or cat-picture, not 'png'"},
        {{"convert", in, "--font", "65", "-o", "x"},
         "--font needs CODE:TILE pairs with codes 0 to 255, not '65'"},
        {{"convert", in, "--font", "65:5", "-o", "x"},
         "--font tile 5 is not in the grid of 1 tiles"},
        {{"convert", "-o", "x"}, "convert needs an INPUT picture"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(runCli(c.args, out, err), kUsage) << c.line;
        // The whole stream is compared: one line with the program's name, then the full usage
        // text, and nothing before, between or after them.
        EXPECT_EQ(err.str(), "pokuimg-cli: " + c.line + "\n" + usageText());
    }
}

} // namespace
} // namespace poku::cli

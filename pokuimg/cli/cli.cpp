// pokuimg-cli: the list of sub-commands, dispatch to them, the full --help page built from their
// flag tables, and the usage pointer that follows every usage error.
#include "pokuimg/cli/cli.h"

#include "pokuimg/cli/convert_command.h"
#include "pokuimg/cli/decode_command.h"
#include "pokuimg/cli/font_flags.h"
#include "pokuimg/cli/info_command.h"
#include "pokuimg/cli/project_flags.h"
#include "pokuimg/cli/qt_part.h"
#include "pokuimg/cli/render_command.h"
#include "pokuimg/cli/sequence_command.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/cli/source_flags.h"

#include <string>

namespace poku::cli {

namespace {

// Adapts a command class to the plain function pointer that the table's run field holds. A new
// Command is made for every call, so nothing one run stores in its members can reach the next, and
// the exit code of Command::run goes back to runCli unchanged.
template <class Command>
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Command().run(args, out, err);
}
// Makes a Command only to ask for its flag table; run is not called. The temporary lives until the
// end of the full expression, so whatever flags() refers to inside it still exists while helpRows
// builds the text.
template <class Command> std::string commandHelp() {
    return cmdline::helpRows(Command().flags());
}

// The font command runs in the Qt part; its flags are read there by the table in font_flags.
int runFontCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The part is looked up when the command runs, not at start-up, so the other commands in the
    // table can be dispatched without this check.
    const QtPart* part = qtPart();
    // Without the part the command ends with kRefused (2), not kUsage (1): the arguments have not
    // been looked at, so the usage pointer would not help the user.
    if (part == nullptr) {
        err << kNoQtPart << '\n';
        return kRefused;
    }
    return part->runFontCommand(args, out, err);
}
// Builds the rows from fontFlags directly and does not ask for the Qt part, so the help lists the
// font flags even where runFontCommand would refuse.
std::string fontHelp() {
    // The flag table is made for an arguments object to fill. Nothing is parsed here, so this one
    // only has to outlive the call below.
    FontArguments unused;
    return cmdline::helpRows(fontFlags(unused));
}

// The sub-commands: name, usage line, what runs them and their rows of the help.
struct CommandEntry {
    // Compared whole and case-sensitively with the first argument in runCli, so two entries must
    // not share a name: the earlier one would take every call.
    const char* name;
    cmdline::UsageLine usage;
    // Receives the arguments after the command name and returns the exit code that runCli passes
    // on.
    int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    // A function instead of a finished string, so the rows are built only when helpText asks for
    // them.
    std::string (*help)();
};
// An entry here is enough for both dispatch and the --help page, which shows the commands in this
// order; usageText() is fixed text and does not follow the table. For render and convert the two
// pointers differ on purpose: they run through the functions that take project files, while their
// help rows come from the command class alone and helpText adds the project flags separately.
const CommandEntry kCommands[] = {
    {"sequence",
     {"sequence [--mode bw|grey] [--save FILE.cmu] [--] LINE..."},
     runCommand<SequenceCommand>,
     commandHelp<SequenceCommand>},
    {"render",
     {"render INPUT [SETTINGS] [SOURCE] [--preview OUT.bmp|OUT.png|-]\n"
      "                          [--image OUT.bin|-] [--mlc-order] [PROJECT]"},
     runRenderWithProject,
     commandHelp<RenderCommand>},
    {"convert",
     {"convert INPUT... [SETTINGS] [SOURCE] [EXPORT] [PROJECT] -o OUTPUT|-"},
     runConvertWithProject,
     commandHelp<ConvertCommand>},
    {"font",
     {"font FONTFILE|FAMILY --size PX --tile-size WxH --chars RANGES\n"
      "                        [--bold] [--no-antialias] [--baseline N] -o SHEET\n"
      "                        [--table OUT.txt]"},
     runFontCommand,
     fontHelp},
    {"info",
     {"info FILE.img|FILE.cat [--json]"},
     runCommand<InfoCommand>,
     commandHelp<InfoCommand>},
    {"decode",
     {"decode FILE.img|FILE.cat [--record N] [--tiles COLSxROWS] [--sprite K]\n"
      "                          [--colors KEY] [--bkcolor RRGGBB] [--palette ...]\n"
      "                          [--sequence FILE.cmu | --sequence-lines ...] -o OUT"},
     runCommand<DecodeCommand>,
     commandHelp<DecodeCommand>},
};

// The full help of --help: the commands, every flag, examples that run as they stand (in a
// folder holding scene.bmp, sprites.bmp, walk.txt and walk.gif), the picture limits and the exit
// codes.
const std::string& helpText() {
    // Built on the first call and kept. C++ initializes a local static once even when threads race
    // for it, and since the lambda runs no earlier than that, a normal command run does not pay
    // for composing the page.
    static const std::string text = [] {
        // One pass over the table fills both the usage lines and the flag rows, which keeps the
        // two in the same order.
        std::vector<cmdline::UsageLine> usage;
        std::string commands;
        for (const CommandEntry& c : kCommands) {
            usage.push_back(c.usage);
            commands += c.help();
        }
        // These are answered by runCli itself and have no table entry, so the loop cannot supply
        // their line.
        usage.push_back({"--help | --version | -V"});
        // The flag groups that the usage lines show as [SETTINGS], [SOURCE], [EXPORT] and
        // [PROJECT] are printed once, after the commands' own rows. The picture limits, the
        // warnings' behaviour and the exit codes are literal text here, not taken from constants:
        // a change to the Exit enum or to a limit has to be repeated in this string. Every + needs
        // a std::string on one side, since two neighbouring literals are joined by the compiler
        // without it.
        return "pokuimg-cli: the OKU Image converter without windows.\n"
               "\n" +
               cmdline::usageBlock("pokuimg-cli", usage) + "\n" + commands +
               "\n"
               "INPUT is a BMP, PNG, JPEG or GIF picture of at most 65531 pixels a side, 64 Mpx\n"
               "(8192 x 8192) in all, and a file of at most 512 MiB. A flag's value follows as "
               "the\n"
               "next argument or after \"=\" (--colors=7).\n"
               "\n"
               "Pipes: INPUT - reads the picture from standard input; -o - (convert) and "
               "--preview -\n"
               "(a PNG) or --image - (render, one of them) write to standard output.\n"
               "\n"
               "Several INPUTs: convert exports each picture in turn into OUTPUT as one run per "
               "picture\n"
               "would, the first creating or replacing it (appending with --append), the later "
               "ones\n"
               "appending. Each picture is named after its file name without the last "
               "extension, made\n"
               "an identifier of the output language (other characters become \"_\", a leading "
               "digit and\n"
               "a reserved word get one more, names equal ignoring case get _2, _3, ...); its "
               "tiles are\n"
               "NAME_1, NAME_2, ... (--name, --item-name and --tile-names are for one INPUT). "
               "Warnings\n"
               "are printed after each picture's file name; a refusal of any picture writes "
               "nothing.\n"
               "\n" +
               cmdline::helpRows(SettingsFlags().flags()) + "\n" +
               cmdline::helpRows(SourceFlags().flags()) + "\n" +

               cmdline::helpRows(ConvertCommand().exportFlags()) + "\n" +
               cmdline::helpRows(projectHelpFlags()) +
               "A project file is JSON: \"format\": \"pokuimg-project\", \"version\": 1, the "
               "picture as\n"
               "\"input\" (relative to the project's folder), and each flag without its dashes "
               "and its\n"
               "value (\"colors\": \"7\", \"dither\": 1, \"bk\": false; --format as "
               "\"output-format\"); a\n"
               "gamma curve, user sequence and animation program are held as their content.\n"
               "\n"
               "Warnings are printed on stderr as the Attention! window lists them; the export "
               "goes on\n"
               "unless --strict is given; --quiet leaves them out. A refusal names the file it "
               "concerns:\n"
               "pokuimg-cli: scene.bmp: File not found or invalid format!\n"
               "\n"
               "EXAMPLES (in a folder with scene.bmp, sprites.bmp, the animation program "
               "walk.txt and\n"
               "the animated picture walk.gif):\n"
               "  pokuimg-cli sequence '$0800' '$0000' '$F800'\n"
               "  pokuimg-cli sequence --mode grey --save three.cmu -- '$0800' '$0000' '$F800'\n"
               "  pokuimg-cli render scene.bmp --colors 7 --dither 3 --preview preview.png\n"
               "  pokuimg-cli render scene.bmp --colors grey-cfx --palette real --layout columns "
               "--no-bk\n"
               "      --image scene.bin --mlc-order\n"
               "  pokuimg-cli render scene.bmp --brightness 20 --contrast 30 --contrast-mid 200 "
               "--red -10\n"
               "      --green 5 --blue 0 --preview filtered.bmp\n"
               "  pokuimg-cli render scene.bmp --gamma root --gamma-dir calc --gamma-generate "
               "--gamma-view\n"
               "      --preview gamma.bmp\n"
               "  pokuimg-cli render scene.bmp --colors user --sequence three.cmu --preview "
               "user.bmp\n"
               "  pokuimg-cli render scene.bmp --colors user --sequence-lines '$0800,$0000,$F800'\n"
               "      --sequence-mode grey --stabilize --preview stable.bmp\n"
               "  pokuimg-cli render scene.bmp --colors rgb-cfx --palette "
               "user:000000,555555,AAAAAA,FFFFFF\n"
               "      --no-bk --preview cfx.png\n"
               "  pokuimg-cli convert scene.bmp --colors \"7 Colors 3/3\" -o scene.img\n"
               "  pokuimg-cli convert scene.bmp --format c --name Scene -o scene.c\n"
               "  pokuimg-cli convert scene.bmp --format pas --no-header -o scene.pas\n"
               "  pokuimg-cli convert scene.bmp --format asm --strict -o scene.asm\n"
               "  pokuimg-cli convert scene.bmp --colors grey-cfx --layout columns --no-bk\n"
               "      --format cat-picture --item-name SCENE -o scene.cat\n"
               "  pokuimg-cli convert sprites.bmp --colors 4 --tile-size 16x16 --sprites 8 --bk\n"
               "      --bkcolor 28EC09 -o sprites.img\n"
               "  pokuimg-cli convert sprites.bmp --colors 4 --tiles 4x1 --font "
               "65:0,66:1,67:2,68:3\n"
               "      --anim walk.txt --rle --append -o sprites.img\n"
               "  pokuimg-cli convert walk.gif --colors 4 --frames --bk --alpha background -o "
               "walk.img\n"
               "  pokuimg-cli render walk.gif --alpha ignore --preview walk.png\n"
               "  pokuimg-cli convert --font-from \"DejaVu Sans\" --size 12 --tile-size 12x16 "
               "--chars 32-126\n"
               "      --colors bw -o font.img\n"
               "  pokuimg-cli render --font-from \"DejaVu Sans Mono\" --size 14 --tile-size 9x16 "
               "--chars '$20-$7E'\n"
               "      --bold --no-antialias --baseline 12 --preview mono-font.png\n"
               "  pokuimg-cli convert sprites.bmp --colors 4 --tiles 4x1 --font 65:0,66:1 --anim "
               "walk.txt\n"
               "      --gamma root --gamma-generate --stabilize --save-project sprites.json\n"
               "  pokuimg-cli convert --project sprites.json --no-rle --no-append --header "
               "--no-stabilize\n"
               "      --no-gamma-generate --no-gamma-view -o project.img\n"
               "  pokuimg-cli render --project sprites.json --no-bk --preview project.png\n"
               "  pokuimg-cli convert sprites.bmp --colors bw --tiles 4x1 --format cat-mlc\n"
               "      --item-name SPRITES --tile-names BALL,HEART,GHOST,ARROW -o sprites.cat\n"
               "  pokuimg-cli convert scene.bmp sprites.bmp --colors 4 --format c --quiet -o "
               "both.c\n"
               "  pokuimg-cli convert scene.bmp --colors 7 --format asm -o -\n"
               "  pokuimg-cli render scene.bmp --colors 7 --preview -\n"
               "  pokuimg-cli font \"DejaVu Sans\" --size 12 --tile-size 12x16 --chars 32-126 -o "
               "font.png\n"
               "      --table font.txt\n"
               "  pokuimg-cli font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf --size 14\n"
               "      --tile-size 9x16 --chars '$20-$7E' --bold --no-antialias --baseline 12 -o "
               "mono.bmp\n"
               "  pokuimg-cli info sprites.img\n"
               "  pokuimg-cli info sprites.cat --json\n"
               "  pokuimg-cli decode sprites.img --record 1 --tiles 2x2 --sprite 3 -o sprite3.png\n"
               "  pokuimg-cli decode scene.cat --colors grey-cfx --palette real -o scene-back.bmp\n"
               "\n"
               "Exit codes: 0 done, 1 usage error, 2 refused (the reason on stderr), 3 stopped by "
               "--strict.\n";
    }();
    // The reference stays valid until the program ends, because the string is static.
    return text;
}

// True when `args` ask for the help before any "--".
bool asksForHelp(const std::vector<std::string>& args) {
    // Words are compared whole, wherever they stand: "render scene.bmp --help" asks for help,
    // "--help=1" does not.
    for (const std::string& a : args) {
        // Tested first, so that operands after "--" stay data: "sequence -- -h" reaches the
        // sequence command with "-h" as a line.
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

} // namespace

// The usage pointer that follows the one line of every usage error.
int usageError(std::ostream& err, const std::string& message) {
    // The message comes without a newline or program name, both of which are added here;
    // usageText() brings its own newline.
    err << "pokuimg-cli: " << message << '\n' << usageText();
    // Returned so that a command can report and leave in one statement, as in "return
    // usageError(err, message)".
    return kUsage;
}

// A string literal, so the pointer never has to be freed or copied. It ends in a newline, and
// callers must not add another.
const char* usageText() {
    return "usage: pokuimg-cli sequence|render|convert ... ('pokuimg-cli --help' lists every "
           "flag)\n";
}

const char* versionText() {
    return "pokuimg-cli 2.0\n";
}

// Checks run from the most general to the most specific: no arguments, help, version, then the
// table. Help and version text goes to `out` with kDone, while errors found here go to `err` with
// kUsage, so piped output is not mixed with complaints.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Must stay first: args[0] and args.begin() + 1 below are undefined for an empty vector.
    if (args.empty()) {
        err << "pokuimg-cli: missing command\n" << usageText();
        return kUsage;
    }
    const std::string& command = args[0];
    // The commands see only what follows their name: "info sprites.img --json" hands over
    // "sprites.img" and "--json".
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Searches `args`, not `rest`, so that --help is also found in the command's own place. Coming
    // before dispatch, it wins over everything else: "font --help" works without the Qt part, and
    // even an unknown command followed by --help prints the page and returns 0.
    if (asksForHelp(args)) {
        out << helpText();
        return kDone;
    }
    // Recognized only as the first argument; after a command name the word is passed to that
    // command like any other.
    if (command == "--version" || command == "-V") {
        out << versionText();
        return kDone;
    }
    // The first entry with an equal name runs, and its exit code becomes the result as it is.
    for (const CommandEntry& c : kCommands)
        if (command == c.name) return c.run(rest, out, err);
    // Reached when no entry matched, as for "Render" with a capital letter, or for "--" in the
    // command's place, which also stops the help search: "-- --help" ends here.
    err << "pokuimg-cli: unknown command '" << command << "'\n" << usageText();
    return kUsage;
}

} // namespace poku::cli

// pokuimg-cli: dispatch to the sub-commands, the full --help text and the usage pointer that
// follows every usage error.
#include "pokuimg/cli/cli.h"

#include "pokuimg/cli/convert_command.h"
#include "pokuimg/cli/decode_command.h"
#include "pokuimg/cli/info_command.h"
#include "pokuimg/cli/qt_part.h"
#include "pokuimg/cli/render_command.h"
#include "pokuimg/cli/sequence_command.h"
#include "pokuimg/cli/settings_flags.h"

#include <string>

namespace poku::cli {

namespace {

// The full help of --help: the commands, every flag, examples that run as they stand (in a
// folder holding scene.bmp, sprites.bmp and walk.txt), the picture limits and the exit codes.
const std::string& helpText() {
    static const std::string text =
        std::string(
            "pokuimg-cli: the OKU Image converter without windows.\n"
            "\n"
            "usage: pokuimg-cli sequence [--mode bw|grey] [--save FILE.cmu] [--] LINE...\n"
            "       pokuimg-cli render INPUT [SETTINGS] [--preview OUT.bmp|OUT.png] [--image "
            "OUT.bin]\n"
            "                          [--mlc-order]\n"
            "       pokuimg-cli convert INPUT [SETTINGS] [EXPORT] -o OUTPUT\n"
            "       pokuimg-cli font FONTFILE|FAMILY --size PX --tile-size WxH --chars RANGES\n"
            "                        [--bold] [--no-antialias] [--baseline N] -o SHEET\n"
            "                        [--table OUT.txt]\n"
            "       pokuimg-cli info FILE.img|FILE.cat [--json]\n"
            "       pokuimg-cli decode FILE.img|FILE.cat [--record N] [--tiles COLSxROWS] "
            "[--sprite K]\n"
            "                          [--colors KEY] [--bkcolor RRGGBB] [--palette ...]\n"
            "                          [--sequence FILE.cmu | --sequence-lines ...] -o OUT\n"
            "       pokuimg-cli --help | --version\n"
            "\n"
            "sequence  processes a buffer sequence as the sequence window's \"Process\" does, one\n"
            "          LINE per argument ('$0800'), and prints [Subdivision], [Layer values],\n"
            "          [Colors] and [Overview].\n"
            "  --mode bw|grey          the window's Mode (default grey)\n"
            "  --save FILE.cmu         also write the sequence as a CMU file\n"
            "  --                      ends the flags: later arguments are lines, even \"-2048\"\n"
            "render    converts INPUT once, as the main window's Destination view shows it.\n"
            "  --preview OUT.bmp|OUT.png   the destination picture (BMP: 32 bits per pixel)\n"
            "  --image OUT.bin         the layered one-bit image bytes, without header\n"
            "  --mlc-order             those bytes in the order of the CAT/MLC export\n"
            "convert   exports INPUT as \"Export Dst\" does, with the same checks and warnings.\n"
            "  -o OUTPUT               the file to write (created or replaced; see --append)\n"
            "font      draws a font (a font file, or an installed family) into a sheet of\n"
            "          character tiles, rows of 16, black on white, for convert --font.\n"
            "  --size PX               the font's size in pixels\n"
            "  --tile-size WxH         each character's tile\n"
            "  --chars RANGES          codes 0 to 255 (Windows-1252; decimal, $HH or 0xHH) and\n"
            "                          spans CODE-CODE, comma-separated ('32-126,$A0-$FF')\n"
            "  --bold  --no-antialias  bold; two colours only instead of greys\n"
            "  --baseline N            the baseline's row from a tile's top (default: from the\n"
            "                          font's ascent and descent)\n"
            "  -o SHEET.png|SHEET.bmp  the sheet to write\n"
            "  --table OUT.txt         also write the char assignment CODE:TILE,... for --font\n") +
        kReadbackUsage +
        std::string(
            "\n"
            "INPUT is a BMP, PNG, JPEG or GIF picture of at most 65531 pixels a side, 64 Mpx\n"
            "(8192 x 8192) in all, and a file of at most 512 MiB. A flag's value follows as the\n"
            "next argument or after \"=\" (--colors=7).\n"
            "\n") +
        kSettingsUsage + "\n" + kExportUsage +
        "\n"
        "Warnings are printed on stderr as the Attention! window lists them; the export goes on\n"
        "unless --strict is given.\n"
        "\n"
        "EXAMPLES (in a folder with scene.bmp, sprites.bmp and the animation program walk.txt):\n"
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
        "  pokuimg-cli render scene.bmp --colors user --sequence three.cmu --preview user.bmp\n"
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
        "  pokuimg-cli convert sprites.bmp --colors 4 --tiles 4x1 --font 65:0,66:1,67:2,68:3\n"
        "      --anim walk.txt --rle --append -o sprites.img\n"
        "  pokuimg-cli convert sprites.bmp --colors bw --tiles 4x1 --format cat-mlc\n"
        "      --item-name SPRITES --tile-names BALL,HEART,GHOST,ARROW -o sprites.cat\n"
        "  pokuimg-cli font \"DejaVu Sans\" --size 12 --tile-size 12x16 --chars 32-126 -o "
        "font.png\n"
        "      --table font.txt\n"
        "  pokuimg-cli font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf --size 14\n"
        "      --tile-size 9x16 --chars '$20-$7E' --bold --no-antialias --baseline 12 -o mono.bmp\n"
        "  pokuimg-cli info sprites.img\n"
        "  pokuimg-cli info sprites.cat --json\n"
        "  pokuimg-cli decode sprites.img --record 1 --tiles 2x2 --sprite 3 -o sprite3.png\n"
        "  pokuimg-cli decode scene.cat --colors grey-cfx --palette real -o scene-back.bmp\n"
        "\n"
        "Exit codes: 0 done, 1 usage error, 2 refused (the reason on stderr), 3 stopped by "
        "--strict.\n";
    return text;
}

// True when `args` ask for the help before any "--".
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

} // namespace

// The usage pointer that follows the one line of every usage error.
const char* usageText() {
    return "usage: pokuimg-cli sequence|render|convert ... ('pokuimg-cli --help' lists every "
           "flag)\n";
}

const char* versionText() {
    return "pokuimg-cli 2.0\n";
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "pokuimg-cli: missing command\n" << usageText();
        return kUsage;
    }
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (asksForHelp(args)) {
        out << helpText();
        return kDone;
    }
    if (command == "--version") {
        out << versionText();
        return kDone;
    }
    if (command == "sequence") return SequenceCommand().run(rest, out, err);
    if (command == "render") return RenderCommand().run(rest, out, err);
    if (command == "convert") return ConvertCommand().run(rest, out, err);
    if (command == "font") {
        const QtPart* part = qtPart();
        if (part == nullptr) {
            err << kNoQtPart << '\n';
            return kRefused;
        }
        return part->runFontCommand(rest, out, err);
    }
    if (command == "info") return InfoCommand().run(rest, out, err);
    if (command == "decode") return DecodeCommand().run(rest, out, err);
    err << "pokuimg-cli: unknown command '" << command << "'\n" << usageText();
    return kUsage;
}

} // namespace poku::cli

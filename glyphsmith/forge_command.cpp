// The command line: its flag table, the help built from it, and the records printed.
#include "glyphsmith/forge_command.h"

#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_load.h"

#include "base/command_line.h"

#include <vector>

namespace glyphsmith {

namespace {

using poku::cmdline::Flag;
using poku::cmdline::FlagGroup;

// Returns the usage exit code, so a caller can report the problem and leave in a single return
// statement.
int usageError(QTextStream& err, const QString& problem) {
    err << "glyphsmith: " << problem << " (see 'glyphsmith --help')\n";
    err.flush();
    return kExitUsage;
}

// Shared by the program's table and by the parse of forge's arguments, so both accept the same
// spellings.
Flag helpFlag() {
    return Flag::stop({"--help", "-h"}, "this text");
}

// The flags in place of a command; forge reads --help too.
FlagGroup programFlags() {
    return {"", 14, {helpFlag(), Flag::stop({"--version"}, "the program's name and version")}};
}

// What `forge` reads: the bitmap's size and the files.
struct ForgeOptions {
    // The values hold when no argument sets them: an 8 x 8 bitmap and no files, which
    // runCommandLine refuses.
    int size = 8;
    std::vector<std::string> files;
};

// The --size handler keeps a reference to `o` and writes into it during parsing, so `o` must
// outlive the returned group.
FlagGroup forgeFlags(ForgeOptions& o) {
    return {"forge reads each FILE (BMP, PNG, JPEG or GIF) as \"Load...\" does: its top-left\n"
            "SIZE x SIZE pixels, mapped to the four greys, uncovered pixels White. It prints the\n"
            "record that \"FORGE!\" shows, lines ending in CR LF, one record per FILE in order.",
            14,
            {Flag::value("--size", "8|16", "the bitmap's size (default 8); also --size=16",
                         [&o](const std::string& v) -> poku::cmdline::Taken {
                             // The text is compared, not converted to a number, so "08" or "8x" is
                             // refused, and the assignment below has just two cases to tell apart.
                             if (v != "8" && v != "16")
                                 return poku::cmdline::UsageError{"bad --size '" + v +
                                                                  "', use 8 or 16"};
                             o.size = v == "8" ? 8 : 16;
                             return poku::cmdline::kTaken;
                         })
                 .missing("needs a value, 8 or 16"),
             Flag::listed("--", "ends the flags: later arguments are files, even \"-x.bmp\"")}};
}

} // namespace

// The help rows come from the same tables that the parser uses, so a flag added there shows up
// here too. forgeFlags needs options to bind to; nothing is parsed here, so `unused` keeps its
// defaults.
QString usageText() {
    ForgeOptions unused;
    const std::string text =
        poku::cmdline::usageBlock(
            "glyphsmith",
            {{"[FILE]", "open the window (with the picture FILE)"},
             {"forge [--size 8|16] FILE...", "print the #BITM record of each picture"},
             {"--help | --version"}}) +
        "\n" + poku::cmdline::helpRows(forgeFlags(unused)) +
        poku::cmdline::helpRows(programFlags()) +
        "\n"
        "Examples:\n"
        "  glyphsmith forge glyph.bmp\n"
        "  glyphsmith forge --size 16 ball.bmp > ball.txt\n"
        "  glyphsmith forge --size=16 ball.bmp heart.png\n"
        "  glyphsmith forge -- -dash.bmp\n"
        "\n"
        "Exit codes: 0 done, 1 usage error, 2 a file could not be read as a picture.\n";
    return QString::fromStdString(text);
}

int runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err) {
    // This must come first, because front() needs a list that is not empty.
    if (args.isEmpty()) return usageError(err, QStringLiteral("missing command"));
    const QString& command = args.front();
    const FlagGroup program = programFlags();
    if (const Flag* flag = poku::cmdline::findFlag({&program}, command.toStdString())) {
        // The first name identifies the flag however it was typed: "-h" also arrives here as
        // "--help". The table's other flag is --version.
        if (flag->names.front() == "--help")
            out << usageText();
        else
            out << "Glyphsmith! v1.1\n";
        return kExitDone;
    }
    // The leading dash only picks the wording: "-x" is an unknown option, "frge" an unknown
    // command.
    if (command != QLatin1String("forge")) {
        if (command.startsWith(QLatin1Char('-')))
            return usageError(err, QStringLiteral("unknown option '%1'").arg(command));
        return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
    }

    // The command stays at index 0 of `words`; the 1 passed to parseArguments goes with that.
    std::vector<std::string> words;
    for (const QString& arg : args)
        words.push_back(arg.toStdString());
    ForgeOptions options;
    // Help is a group of its own beside forge's flags. The --version flag is in neither group, so
    // it counts only in place of a command.
    const FlagGroup forge = forgeFlags(options), help{"", 14, {helpFlag()}};
    poku::cmdline::Syntax syntax;
    syntax.unknownFlag = "unknown option";
    syntax.positional = [&options](const std::string& file) {
        options.files.push_back(file);
        return poku::cmdline::kTaken;
    };
    const poku::cmdline::Parsed parsed =
        poku::cmdline::parseArguments(words, 1, {&forge, &help}, syntax);
    if (parsed.error) return usageError(err, QString::fromStdString(parsed.error->text));
    if (parsed.stoppedBy != nullptr) { // --help
        out << usageText();
        return kExitDone;
    }
    if (options.files.empty())
        return usageError(err, QStringLiteral("forge needs at least one FILE"));

    // Every file is read before anything is printed, so a failure prints no partial output.
    std::vector<Bitmap> bitmaps;
    // The size is used only after parsing has finished, so one size holds for the whole list. The
    // first unreadable file ends the run, and the files after it are not tried.
    for (const std::string& name : options.files) {
        const QString file = QString::fromStdString(name);
        auto bitmap = loadPictureFile(file, options.size);
        if (!bitmap) {
            err << "glyphsmith: " << file << ": Unable to read file!\n";
            err.flush();
            return kExitUnreadable;
        }
        bitmaps.push_back(*bitmap);
    }
    for (const Bitmap& bitmap : bitmaps)
        out << QString::fromStdString(forgeRecord(bitmap)) << "\r\n";
    out.flush();
    return kExitDone;
}

} // namespace glyphsmith

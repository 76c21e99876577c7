// Argument parsing and record printing of the command line.
#include "glyphsmith/forge_command.h"

#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_load.h"

#include <vector>

namespace glyphsmith {

namespace {

int usageError(QTextStream& err, const QString& problem) {
    err << "glyphsmith: " << problem << " (see 'glyphsmith --help')\n";
    err.flush();
    return kExitUsage;
}

} // namespace

QString usageText() {
    return QStringLiteral(
        "usage: glyphsmith [FILE]                       open the window (with the picture FILE)\n"
        "       glyphsmith forge [--size 8|16] FILE...  print the #BITM record of each picture\n"
        "       glyphsmith --help | --version\n"
        "\n"
        "forge reads each FILE (BMP, PNG, JPEG or GIF) as \"Load...\" does: its top-left\n"
        "SIZE x SIZE pixels, mapped to the four greys, uncovered pixels White. It prints the\n"
        "record that \"FORGE!\" shows, lines ending in CR LF, one record per FILE in order.\n"
        "  --size 8|16   the bitmap's size (default 8); also --size=16\n"
        "  --            ends the flags: later arguments are files, even \"-x.bmp\"\n"
        "  --help, -h    this text\n"
        "  --version     the program's name and version\n"
        "\n"
        "Examples:\n"
        "  glyphsmith forge glyph.bmp\n"
        "  glyphsmith forge --size 16 ball.bmp > ball.txt\n"
        "  glyphsmith forge --size=16 ball.bmp heart.png\n"
        "  glyphsmith forge -- -dash.bmp\n"
        "\n"
        "Exit codes: 0 done, 1 usage error, 2 a file could not be read as a picture.\n");
}

int runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty()) return usageError(err, QStringLiteral("missing command"));
    const QString& command = args.front();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usageText();
        return kExitDone;
    }
    if (command == QLatin1String("--version")) {
        out << "Glyphsmith! v1.1\n";
        return kExitDone;
    }
    if (command != QLatin1String("forge")) {
        if (command.startsWith(QLatin1Char('-')))
            return usageError(err, QStringLiteral("unknown option '%1'").arg(command));
        return usageError(err, QStringLiteral("unknown command '%1'").arg(command));
    }

    int size = 8;
    QStringList files;
    bool flagsDone = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (flagsDone || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            files << arg;
        } else if (arg == QLatin1String("--")) {
            flagsDone = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << usageText();
            return kExitDone;
        } else if (arg == QLatin1String("--size") || arg.startsWith(QLatin1String("--size="))) {
            QString value;
            if (arg.contains(QLatin1Char('='))) {
                value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return usageError(err, QStringLiteral("--size needs a value, 8 or 16"));
            }
            if (value == QLatin1String("8")) {
                size = 8;
            } else if (value == QLatin1String("16")) {
                size = 16;
            } else {
                return usageError(err, QStringLiteral("bad --size '%1', use 8 or 16").arg(value));
            }
        } else {
            return usageError(err, QStringLiteral("unknown option '%1'").arg(arg));
        }
    }
    if (files.isEmpty()) return usageError(err, QStringLiteral("forge needs at least one FILE"));

    // Every file is read before anything is printed, so a failure prints no partial output.
    std::vector<Bitmap> bitmaps;
    for (const QString& file : files) {
        auto bitmap = loadPictureFile(file, size);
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

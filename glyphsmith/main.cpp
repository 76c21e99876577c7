// Glyphsmith: without arguments, or with one picture file, the bitmap maker's window; with a
// command or an option, the command line.
#include "glyphsmith/dialogs.h"
#include "glyphsmith/forge_command.h"
#include "glyphsmith/main_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// `glyphsmith FILE`, as a file manager starts it: one argument that names an existing file and is
// neither a command nor an option opens the window with that picture. Anything else stays the
// command line's, so that a mistyped command is still a usage error.
bool opensPicture(int argc, char* argv[]) {
    if (argc != 2) return false;
    const QString arg = QString::fromLocal8Bit(argv[1]);
    return !arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("forge") &&
           QFileInfo::exists(arg);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && !opensPicture(argc, argv)) {
        // No window and no display: QImage decodes pictures without a GUI application.
        QCoreApplication app(argc, argv);
        QStringList args = QCoreApplication::arguments();
        args.removeFirst();
        QTextStream out(stdout), err(stderr);
        return glyphsmith::runCommandLine(args, out, err);
    }
    QApplication app(argc, argv);
    glyphsmith::configureApplication();
    glyphsmith::QtDialogs dialogs;
    glyphsmith::BitmapMakerWindow window(dialogs);
    window.show();
    if (argc == 2) window.loadPicture(QApplication::arguments().at(1));
    return app.exec();
}

// Glyphsmith: without arguments, or with one picture file, the bitmap maker's window; with a
// command or an option, the command line.
#include "glyphsmith/dialogs.h"
#include "glyphsmith/forge_command.h"
#include "glyphsmith/main_window.h"
#include "glyphsmith/start_up.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    if (!glyphsmith::startsWindow(argc, argv)) {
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
    glyphsmith::openWindow(window, argc, argv);
    return app.exec();
}

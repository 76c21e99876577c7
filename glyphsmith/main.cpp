// Glyphsmith: without arguments the bitmap maker's window, with arguments the command line.
#include "glyphsmith/dialogs.h"
#include "glyphsmith/forge_command.h"
#include "glyphsmith/main_window.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc > 1) {
        // No window and no display: QImage decodes pictures without a GUI application.
        QCoreApplication app(argc, argv);
        QStringList args = QCoreApplication::arguments();
        args.removeFirst();
        QTextStream out(stdout), err(stderr);
        return glyphsmith::runCommandLine(args, out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Glyphsmith"));
    glyphsmith::QtDialogs dialogs;
    glyphsmith::BitmapMakerWindow window(dialogs);
    window.show();
    return app.exec();
}

// pokuimg: the converter. Creates the main window (which creates its side windows) and runs the
// event loop until the main window is closed.
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/main_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("OKU Image");
    poku::ui::QtDialogs dialogs;
    poku::ui::QtShell shell;
    poku::ui::MainWindow form(dialogs, shell);
    form.show();
    return app.exec();
}

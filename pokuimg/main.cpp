// pokuimg: the converter. Creates the main window (which creates its side windows) and runs the
// event loop until the main window is closed; --help and --version answer without a window, a
// picture file named on the command line is loaded at the start.
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/start_up.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (const std::optional<std::string> answer = poku::ui::answerWithoutWindow(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("OKU Image");
    poku::ui::KeptSettings kept;
    poku::ui::QtDialogs dialogs(&kept);
    poku::ui::QtShell shell;
    poku::ui::MainWindow window(dialogs, shell);
    poku::ui::openWindow(window, &kept, argc, argv);
    return app.exec();
}

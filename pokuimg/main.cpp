// pokuimg: the converter. Creates the main window (which creates its side windows) and runs the
// event loop until the main window is closed; --help and --version answer without a window, a
// picture file named on the command line is loaded at the start.
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHelpText =
    "usage: pokuimg [FILE]      open the converter's main window \"OKU Image 2.0\", with the\n"
    "                           picture FILE loaded as Load Src loads it\n"
    "       pokuimg --help | --version\n"
    "\n"
    "The window converts a picture (Load Src, or Insert Src from the clipboard) into the\n"
    "layered one-bit image data of Casio graphing calculators, shows the result beside it, and\n"
    "exports it (Export Dst) as a binary image file, Pascal, C or assembler source, or Casio\n"
    "CAT text. pokuimg-cli does the same without windows; see pokuimg-cli --help.\n"
    "The help page (the banner's help button, F1) describes every control and its keys.\n"
    "A picture file dropped on the window is loaded too. The window keeps its size and place,\n"
    "each file dialog its last folder and the Recent button the last 8 pictures between runs\n"
    "(in pokuimg/pokuimg.ini of the user's configuration folder).\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("pokuimg 2.0\n", stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("OKU Image");
    poku::ui::KeptSettings kept;
    poku::ui::QtDialogs dialogs(&kept);
    poku::ui::QtShell shell;
    poku::ui::MainWindow window(dialogs, shell);
    window.keepSettingsIn(&kept);
    window.show();
    // QApplication has taken its own options (-platform, ...) out of the arguments.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 2) window.openPicture(arguments.at(1));
    return app.exec();
}

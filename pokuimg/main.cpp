// pokuimg: the converter. Creates the main window (which creates its side windows) and runs the
// event loop until the main window is closed; --help and --version answer without a window.
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHelpText =
    "usage: pokuimg             open the converter's main window \"OKU Image 2.0\"\n"
    "       pokuimg --help | --version\n"
    "\n"
    "The window converts a picture (Load Src, or Insert Src from the clipboard) into the\n"
    "layered one-bit image data of Casio graphing calculators, shows the result beside it, and\n"
    "exports it (Export Dst) as a binary image file, Pascal, C or assembler source, or Casio\n"
    "CAT text. pokuimg-cli does the same without windows; see pokuimg-cli --help.\n"
    "The help page (the banner's help button) describes every control.\n";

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
    poku::ui::QtDialogs dialogs;
    poku::ui::QtShell shell;
    poku::ui::MainWindow window(dialogs, shell);
    window.show();
    return app.exec();
}

// The converter's start: the answers that need no window, and the window's first picture.
#include "pokuimg/ui/start_up.h"

#include "pokuimg/ui/main_window.h"

#include <QString>

#include <cstring>

namespace poku::ui {

// Answers the command-line questions that need no window, and otherwise brings up the converter
// with an optional picture. answerWithoutWindow returns text only for a lone recognised option.
// openWindow hands over the settings store, shows the window and passes the first argument on for
// loading, in that order.
const char* const kConverterHelpText =
    "usage: pokuimg [FILE]      open the converter's main window \"OKU Image 2.0\", with the\n"
    "                           picture FILE loaded as Load Src loads it (a project\n"
    "                           FILE.json as Open project... opens it)\n"
    "       pokuimg --help | --version\n"
    "\n"
    "The window converts a picture (Load Src, or Insert Src from the clipboard) into the\n"
    "layered one-bit image data of Casio graphing calculators, shows the result beside it, and\n"
    "exports it (Export Dst) as a binary image file, Pascal, C or assembler source, or Casio\n"
    "CAT text. pokuimg-cli does the same without windows; see pokuimg-cli --help.\n"
    "The help page (the banner's help button, F1) describes every control and its keys.\n"
    "A picture file dropped on the window is loaded too. The window keeps its size and place,\n"
    "its settings, each file dialog its last folder and the Recent button the last 8 pictures\n"
    "between runs (in pokuimg/pokuimg.ini of the user's configuration folder).\n";

std::optional<std::string> answerWithoutWindow(int argc, char* argv[]) {
    // Exactly one argument counts: `pokuimg --help x` has argc 3, so the result is empty, as it is
    // for a run with no argument.
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        return kConverterHelpText;
    if (std::strcmp(argv[1], "--version") == 0) return "pokuimg 2.0\n";
    return std::nullopt;
}

void openWindow(MainWindow& window, KeptSettings* kept, int argc, char* argv[]) {
    window.keepSettingsIn(kept);
    window.show();
    // argv holds bytes in the system's local encoding, so reading them as another one could garble
    // file names beyond ASCII.
    if (argc >= 2) window.openFile(QString::fromLocal8Bit(argv[1]));
}

} // namespace poku::ui

// How the converter starts from its arguments: --help and --version answered without a window,
// else the main window with the picture a file manager passed to it.
#pragma once

#include <optional>
#include <string>

namespace poku::ui {

class KeptSettings;
class MainWindow;

// What `pokuimg --help` prints.
extern const char* const kConverterHelpText;

// The text `argv` asks for instead of a window (--help, -h or --version as the one argument);
// nothing when the window is to open. Runs before any QApplication exists.
std::optional<std::string> answerWithoutWindow(int argc, char* argv[]);

// Keeps the window's place and lists in `kept` (may be null), shows `window` and loads the
// picture named by the first argument as Load Src does; later arguments are not read. Called
// once QApplication has taken its own options (-platform, ...) out of `argv`.
void openWindow(MainWindow& window, KeptSettings* kept, int argc, char* argv[]);

} // namespace poku::ui

// How the bitmap maker starts from its arguments: the window, with the picture a file manager
// passed to it, or the command line.
#pragma once

namespace glyphsmith {

class BitmapMakerWindow;

// True when `argv` asks for the window: no argument at all, or one argument that names an
// existing file and is neither a command nor an option (`glyphsmith FILE`, as a file manager
// starts it). Anything else is the command line's, so that a mistyped command stays a usage
// error.
bool startsWindow(int argc, char* argv[]);

// Shows `window` and loads the picture that `argv` names, if any, as "Load..." does. Called with
// the arguments the window-opening `startsWindow` accepted, once QApplication has taken its own
// options out of them.
void openWindow(BitmapMakerWindow& window, int argc, char* argv[]);

} // namespace glyphsmith

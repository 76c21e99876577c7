// The bitmap maker's start: which of its two faces the arguments ask for, and the window's first
// picture.
#include "glyphsmith/start_up.h"

#include "glyphsmith/main_window.h"

#include <QFileInfo>
#include <QString>

namespace glyphsmith {

bool startsWindow(int argc, char* argv[]) {
    if (argc <= 1) return true;
    if (argc != 2) return false;
    const QString arg = QString::fromLocal8Bit(argv[1]);
    return !arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("forge") &&
           QFileInfo::exists(arg);
}

void openWindow(BitmapMakerWindow& window, int argc, char* argv[]) {
    window.show();
    if (argc == 2) window.loadPicture(QString::fromLocal8Bit(argv[1]));
}

} // namespace glyphsmith

// Help page and README look-up for build folders and installed programs.
#include "pokuimg/ui/resource_paths.h"

#include <QDir>
#include <QFileInfo>

namespace poku::ui {

QString helpPagePath(const QString& programPath) {
    // The slash stays in the folder: "/opt/bin/prog" gives "/opt/bin/". A bare name has no slash,
    // so -1 + 1 leaves an empty folder and the paths become relative to the working directory.
    const int slash = programPath.lastIndexOf('/');
    const QString folder = programPath.left(slash + 1);
    const QString beside = folder + "Doc/OKUImg.htm";
    if (QFileInfo(beside).isFile()) return beside;
    const QString installed = QDir::cleanPath(folder + "../share/pokuimg/Doc/OKUImg.htm");
    if (QFileInfo(installed).isFile()) return installed;
    return beside;
}

QString readmePath(const QString& programDir) {
    const QString installed = QDir::cleanPath(programDir + "/../share/doc/pokuimg/README.md");
    if (QFileInfo(installed).isFile()) return installed;
    QDir dir(programDir);
    // Four rounds look at the folder itself and three above it; cdUp fails at the root and ends
    // the search early.
    for (int up = 0; up < 4; ++up) {
        const QFileInfo readme(dir.filePath("README.md"));
        if (readme.isFile()) return readme.absoluteFilePath();
        if (!dir.cdUp()) break;
    }
    return {};
}

} // namespace poku::ui

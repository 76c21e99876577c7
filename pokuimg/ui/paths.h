// File names between the windows (QString) and the window-free layers (8-bit local encoding).
#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace poku::ui {

inline std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace poku::ui

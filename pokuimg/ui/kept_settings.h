// What the converter remembers between runs: the main window's place and size, each file
// dialog's last folder, the pictures loaded last and the window's settings as project text.
#pragma once

#include "base/recent_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace poku::ui {

class KeptSettings {
  public:
    // The most pictures the recent list holds.
    static constexpr int kRecentCount = int(recent::kRecentCount);

    // The user's file: pokuimg/pokuimg.ini in the user's configuration folder (where
    // QSettings::setPath puts INI files of the user scope).
    KeptSettings();
    // A file of its own.
    explicit KeptSettings(const QString& file);
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

    // The main window's geometry as QWidget::saveGeometry wrote it; empty before the first run.
    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    // The folder the file dialog called `dialog` showed last; empty when it never ran.
    QString lastFolder(const QString& dialog) const;
    void setLastFolder(const QString& dialog, const QString& folder);

    // The pictures loaded last, the latest first, at most kRecentCount, each once.
    QStringList recentPictures() const;
    void addRecentPicture(const QString& path);
    void removeRecentPicture(const QString& path);

    // The main window's settings when it was closed, as a project file's text; empty before.
    QString windowState() const;
    void setWindowState(const QString& projectText);

  private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace poku::ui

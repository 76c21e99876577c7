// The kept settings in a QSettings INI file.
#include "pokuimg/ui/kept_settings.h"

#include <QSettings>

namespace poku::ui {

namespace {
// The part before the slash becomes a section of the INI file. A renamed key leaves the value
// stored under the old name unread.
constexpr const char* kGeometryKey = "mainWindow/geometry";
constexpr const char* kRecentKey = "recentPictures";
constexpr const char* kStateKey = "mainWindow/settings";
// Slashes and backslashes would be read as groups of keys; the caption only names the dialog.
QString folderKey(const QString& dialog) {
    QString name = dialog;
    // A caption like "a/b" gives "lastFolders/a_b". Captions that differ just in these characters
    // therefore share one remembered folder.
    name.replace('/', '_').replace('\\', '_');
    return "lastFolders/" + name;
}
} // namespace

KeptSettings::KeptSettings()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "pokuimg",
                                            "pokuimg")) {}

KeptSettings::KeptSettings(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// Defined here, where QSettings is a complete type: the header merely declares it, and unique_ptr
// cannot delete an incomplete type.
KeptSettings::~KeptSettings() = default;

QByteArray KeptSettings::windowGeometry() const {
    return settings_->value(kGeometryKey).toByteArray();
}

void KeptSettings::setWindowGeometry(const QByteArray& geometry) {
    settings_->setValue(kGeometryKey, geometry);
    // Writes the change out at once, so that it does not depend on an orderly end of the program.
    settings_->sync();
}

QString KeptSettings::lastFolder(const QString& dialog) const {
    return settings_->value(folderKey(dialog)).toString();
}

void KeptSettings::setLastFolder(const QString& dialog, const QString& folder) {
    settings_->setValue(folderKey(dialog), folder);
    settings_->sync();
}

QStringList KeptSettings::recentPictures() const {
    QStringList list = settings_->value(kRecentKey).toStringList();
    // The stored list is tidied on reading, so the add and remove below also start from a tidied
    // list and write that back.
    recent::tidy(list);
    return list;
}

void KeptSettings::addRecentPicture(const QString& path) {
    QStringList list = recentPictures();
    recent::putFirst(list, path);
    settings_->setValue(kRecentKey, list);
    settings_->sync();
}

void KeptSettings::removeRecentPicture(const QString& path) {
    QStringList list = recentPictures();
    recent::remove(list, path);
    settings_->setValue(kRecentKey, list);
    settings_->sync();
}

QString KeptSettings::windowState() const {
    return settings_->value(kStateKey).toString();
}

void KeptSettings::setWindowState(const QString& projectText) {
    settings_->setValue(kStateKey, projectText);
    settings_->sync();
}

} // namespace poku::ui

// Every modal box and file dialog of the bitmap maker goes through `Dialogs`, so that tests can
// answer from a script. `QtDialogs` is the real implementation.
#pragma once

#include <QString>

class QWidget;

namespace glyphsmith {

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A warning box: warning icon, one OK button, the program's name as its title.
    virtual void warn(QWidget* owner, const QString& text) = 0;
    // An information box with a title of its own; lines of `text` end in CR LF.
    virtual void information(QWidget* owner, const QString& title, const QString& text) = 0;
    // File dialogs opening in `folder` (empty: the platform's choice); an empty string means
    // cancelled. No extension is added to the name.
    virtual QString openFile(QWidget* owner, const QString& filter, const QString& folder) = 0;
    virtual QString saveFile(QWidget* owner, const QString& filter, const QString& folder) = 0;
};

class QtDialogs : public Dialogs {
  public:
    void warn(QWidget* owner, const QString& text) override;
    void information(QWidget* owner, const QString& title, const QString& text) override;
    QString openFile(QWidget* owner, const QString& filter, const QString& folder) override;
    QString saveFile(QWidget* owner, const QString& filter, const QString& folder) override;
};

} // namespace glyphsmith

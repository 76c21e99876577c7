// Every modal question the converter's windows ask goes through `Dialogs`, so that tests can
// answer from a script. `QtDialogs` is the real implementation.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

namespace poku::ui {

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A warning message box (warning icon, one OK button, the application's default title).
    virtual void warn(QWidget* owner, const QString& text) = 0;
    // An information message box with a title of its own.
    virtual void information(QWidget* owner, const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(QWidget* owner, const QString& title, const QString& text) = 0;
    // File dialogs; an empty string means cancelled. No extension is added to the name.
    virtual QString openFile(QWidget* owner, const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(QWidget* owner, const QString& caption, const QString& filter) = 0;
    // The picture open and save dialogs: as openFile and saveFile, with a preview of the
    // picture the dialog points at where the implementation shows one.
    virtual QString openPicture(QWidget* owner, const QString& caption, const QString& filter) {
        return openFile(owner, caption, filter);
    }
    virtual QString savePicture(QWidget* owner, const QString& caption, const QString& filter) {
        return saveFile(owner, caption, filter);
    }
    // The colour dialog preset to `initial`; nothing when cancelled.
    virtual std::optional<QColor> pickColor(QWidget* owner, const QColor& initial) = 0;
    // A text input dialog; nothing when cancelled.
    virtual std::optional<QString> askText(QWidget* owner, const QString& caption,
                                           const QString& prompt, const QString& initial) = 0;
    // The font dialog preset to `initial`; nothing when cancelled.
    virtual std::optional<QFont> pickFont(QWidget* owner, const QFont& initial) = 0;
    // Show a side window modally; returns QDialog::Accepted or QDialog::Rejected.
    virtual int runModal(QDialog* dialog) = 0;
};

class KeptSettings;

class QtDialogs : public Dialogs {
  public:
    // With `kept` (which outlives the dialogs), every file dialog opens in the folder it showed
    // last, in this run or an earlier one.
    explicit QtDialogs(KeptSettings* kept = nullptr) : kept_(kept) {}

    void warn(QWidget* owner, const QString& text) override;
    void information(QWidget* owner, const QString& title, const QString& text) override;
    bool ask(QWidget* owner, const QString& title, const QString& text) override;
    QString openFile(QWidget* owner, const QString& caption, const QString& filter) override;
    QString saveFile(QWidget* owner, const QString& caption, const QString& filter) override;
    QString openPicture(QWidget* owner, const QString& caption, const QString& filter) override;
    QString savePicture(QWidget* owner, const QString& caption, const QString& filter) override;
    std::optional<QColor> pickColor(QWidget* owner, const QColor& initial) override;
    std::optional<QString> askText(QWidget* owner, const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QFont> pickFont(QWidget* owner, const QFont& initial) override;
    int runModal(QDialog* dialog) override;

  private:
    QString runFileDialog(QWidget* owner, const QString& caption, const QString& filter, bool save,
                          bool preview);

    KeptSettings* kept_;
};

} // namespace poku::ui

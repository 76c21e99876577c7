// The Qt dialogs: message boxes, file dialogs (the picture ones with a preview), the colour
// dialog, the text prompt and the side windows' modal runs.
#include "pokuimg/ui/dialogs.h"

#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/picture_preview.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace poku::ui {

namespace {
// Room a title bar takes beside the caption: the window icon and three buttons, with margins.
constexpr int kTitleBarButtons = 140;
} // namespace

void QtDialogs::warn(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, owner);
    box.exec();
}

void QtDialogs::information(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox::information(owner, title, text);
}

bool QtDialogs::ask(QWidget* owner, const QString& title, const QString& text) {
    return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString QtDialogs::runFileDialog(QWidget* owner, const QString& caption, const QString& filter,
                                 bool save, bool preview) {
    QFileDialog dialog(owner, caption, kept_ ? kept_->lastFolder(caption) : QString(), filter);
    dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
    // Qt's own dialog, so that the preview can sit beside it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, preview);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog itself asks nothing: replacing an existing file is decided by the caller.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (preview) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* box = new PicturePreview(&dialog);
            grid->addWidget(box, 0, grid->columnCount(), grid->rowCount(), 1);
            QObject::connect(&dialog, &QFileDialog::currentChanged, box, &PicturePreview::showFile);
            // The file list keeps the width it had without the preview.
            dialog.resize(dialog.sizeHint().width() + box->sizeHint().width(),
                          dialog.sizeHint().height());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString name = dialog.selectedFiles().first();
    if (kept_) kept_->setLastFolder(caption, QFileInfo(name).absolutePath());
    return name;
}

QString QtDialogs::openFile(QWidget* owner, const QString& caption, const QString& filter) {
    return runFileDialog(owner, caption, filter, false, false);
}

QString QtDialogs::saveFile(QWidget* owner, const QString& caption, const QString& filter) {
    return runFileDialog(owner, caption, filter, true, false);
}

QString QtDialogs::openPicture(QWidget* owner, const QString& caption, const QString& filter) {
    return runFileDialog(owner, caption, filter, false, true);
}

QString QtDialogs::savePicture(QWidget* owner, const QString& caption, const QString& filter) {
    return runFileDialog(owner, caption, filter, true, true);
}

std::optional<QColor> QtDialogs::pickColor(QWidget* owner, const QColor& initial) {
    QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QString> QtDialogs::askText(QWidget* owner, const QString& caption,
                                          const QString& prompt, const QString& initial) {
    QInputDialog dialog(owner);
    dialog.setObjectName("textDialog");
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // The caption is often the only hint of what is asked: wide enough that a title bar shows
    // it whole beside the window manager's buttons (whose font is a little larger than ours).
    QFont title = dialog.font();
    title.setBold(true);
    const int captionWidth = QFontMetrics(title).horizontalAdvance(caption) * 5 / 4;
    dialog.resize(std::max(dialog.sizeHint().width(), captionWidth + kTitleBarButtons),
                  dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QFont> QtDialogs::pickFont(QWidget* owner, const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner);
    if (!ok) return std::nullopt;
    return font;
}

int QtDialogs::runModal(QDialog* dialog) {
    return dialog->exec();
}

} // namespace poku::ui

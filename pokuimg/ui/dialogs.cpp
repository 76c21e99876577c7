#include "pokuimg/ui/dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace poku::ui {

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

QString QtDialogs::openFile(QWidget* owner, const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
}

QString QtDialogs::saveFile(QWidget* owner, const QString& caption, const QString& filter) {
    // The dialog itself asks nothing: replacing an existing file is decided by the caller.
    return QFileDialog::getSaveFileName(owner, caption, QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

std::optional<QColor> QtDialogs::pickColor(QWidget* owner, const QColor& initial) {
    QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QString> QtDialogs::askText(QWidget* owner, const QString& caption,
                                          const QString& prompt, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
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

// Message boxes and file dialogs through QMessageBox and QFileDialog.
#include "glyphsmith/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace glyphsmith {

void QtDialogs::warn(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, QStringLiteral("Glyphsmith"), text);
}

void QtDialogs::information(QWidget* owner, const QString& title, const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox::information(owner, title, shown);
}

QString QtDialogs::openFile(QWidget* owner, const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileName(owner, QString(), folder, filter);
}

QString QtDialogs::saveFile(QWidget* owner, const QString& filter, const QString& folder) {
    // The name is taken as typed; the caller appends the suffix itself.
    return QFileDialog::getSaveFileName(owner, QString(), folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace glyphsmith

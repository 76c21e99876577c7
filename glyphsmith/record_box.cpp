// Copying from the record box with the record's own line ends.
#include "glyphsmith/record_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace glyphsmith {

namespace {

// A selection ends its lines with U+2029, the whole text with '\n'; the record uses CR LF.
QString withRecordLineEnds(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

RecordBox::RecordBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

QString RecordBox::copiedText() const {
    const QTextCursor cursor = textCursor();
    return withRecordLineEnds(cursor.hasSelection() ? cursor.selectedText() : toPlainText());
}

bool RecordBox::event(QEvent* event) {
    // A read-only text box leaves the copy keys to the window's shortcuts; here they copy.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void RecordBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (!toPlainText().isEmpty()) QGuiApplication::clipboard()->setText(copiedText());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* RecordBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(copiedText());
    return data;
}

} // namespace glyphsmith

// Small helpers of the window tests: find a widget by its object name or a push button by its
// caption (as shown, without the mnemonic's "&") and click it, and read or write a whole file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace poku::ui::testing {

// The child of `parent` called `name`; a test that asks for a missing one stops.
template <class T = QWidget> T* childNamed(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no child %s", name);
    return child;
}

// A caption as the user reads it: the "&" that marks a mnemonic left out, "&&" read as "&".
inline QString shownCaption(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The button that reads `text`, whichever letter is its mnemonic.
inline QPushButton* buttonOf(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text || shownCaption(b->text()) == text) return b;
    qFatal("no button %s", qPrintable(text));
}

inline void click(QWidget* w, const QString& text) {
    QTest::mouseClick(buttonOf(w, text), Qt::LeftButton);
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace poku::ui::testing

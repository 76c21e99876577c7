// Small helpers of the window tests: find a push button by its caption and click it.
#pragma once

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace poku::ui::testing {

inline QPushButton* buttonOf(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    qFatal("no button %s", qPrintable(text));
}

inline void click(QWidget* w, const QString& text) {
    QTest::mouseClick(buttonOf(w, text), Qt::LeftButton);
}

} // namespace poku::ui::testing

// The layout check of the window tests: in a shown window no visible child widget may be clipped
// by its parent or overlap a visible sibling, and none may be smaller than its minimum size hint
// unless its size is fixed by design (the "fixedSizeByDesign" property). Header only, Qt Test.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <functional>

namespace poku::ui::testing {

// A widget as a reader of the failure finds it: class, object name or caption, geometry.
inline QString describeWidget(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty()) {
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) name = b->text();
        if (auto* l = qobject_cast<const QLabel*>(w)) name = l->text().left(40);
        if (auto* g = qobject_cast<const QGroupBox*>(w)) name = g->title();
    }
    const QRect g = w->geometry();
    return QString("%1 \"%2\" (%3,%4 %5x%6)")
        .arg(w->metaObject()->className(), name)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Widgets whose children are their own parts, placed by Qt itself: the check stops at them.
inline bool builtFromParts(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

// The part of `w` that shows, in its parent's coordinates: a masked widget (a splitter handle
// that Qt widens for grabbing) shows only its mask.
inline QRect shownRect(const QWidget* w) {
    const QRegion mask = w->mask();
    return mask.isEmpty() ? w->geometry() : mask.boundingRect().translated(w->pos());
}

inline bool fixedSizeByDesign(const QWidget* w) {
    return w->property("fixedSizeByDesign").toBool();
}

inline bool belowSizeHint(const QWidget* w) {
    const QSize hint = w->minimumSizeHint();
    return !fixedSizeByDesign(w) && hint.isValid() &&
           (w->width() < hint.width() || w->height() < hint.height());
}

// Every fault of `window`'s layout, one line each; empty when there is none.
inline QStringList layoutFaults(const QWidget* window) {
    QStringList faults;
    if (belowSizeHint(window))
        faults << QString("the window is smaller than its minimum size hint %1x%2")
                      .arg(window->minimumSizeHint().width())
                      .arg(window->minimumSizeHint().height());
    std::function<void(const QWidget*)> visit = [&](const QWidget* parent) {
        if (builtFromParts(parent)) return;
        QList<const QWidget*> children;
        for (const QObject* o : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (w && !w->isWindow() && w->isVisibleTo(window)) children << w;
        }
        const QRect inside = parent->contentsRect();
        for (qsizetype i = 0; i < children.size(); ++i) {
            const QWidget* w = children[i];
            if (!inside.contains(shownRect(w)))
                faults << QString("%1 is clipped by %2")
                              .arg(describeWidget(w), describeWidget(parent));
            if (belowSizeHint(w))
                faults << QString("%1 is smaller than its minimum size hint %2x%3")
                              .arg(describeWidget(w))
                              .arg(w->minimumSizeHint().width())
                              .arg(w->minimumSizeHint().height());
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (shownRect(w).intersects(shownRect(children[j])))
                    faults << QString("%1 overlaps %2")
                                  .arg(describeWidget(w), describeWidget(children[j]));
            visit(w);
        }
    };
    visit(window);
    return faults;
}

// Fails the running test when the window has faults, each of them listed in the test's output.
inline void checkLayout(const QWidget* window) {
    const QStringList faults = layoutFaults(window);
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 at %2x%3: %4 layout faults")
                                              .arg(window->windowTitle())
                                              .arg(window->width())
                                              .arg(window->height())
                                              .arg(faults.size())));
}

} // namespace poku::ui::testing

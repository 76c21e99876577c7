// The filter scroll bar: focus, key and wheel steps of one.
#include "pokuimg/ui/filter_scroll_bar.h"

#include <QWheelEvent>

namespace poku::ui {

FilterScrollBar::FilterScrollBar(int minimum, int maximum, int start, QWidget* parent)
    : QScrollBar(Qt::Vertical, parent) {
    setRange(minimum, maximum);
    setValue(start);
    setSingleStep(1);
    setPageStep(16);
    setTracking(true);
    setFocusPolicy(Qt::WheelFocus);
}

void FilterScrollBar::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    if (turn == 0) return event->ignore();
    wheelRemainder_ += event->inverted() ? -turn : turn;
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    // A turn away from the user (positive) moves the thumb up, to smaller values.
    if (notches != 0) setValue(value() - notches);
    event->accept();
}

} // namespace poku::ui

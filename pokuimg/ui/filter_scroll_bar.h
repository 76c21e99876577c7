// A filter scroll bar of the main window: vertical, its value growing downwards, that takes the
// keyboard focus and moves by exactly one step per key press or wheel notch.
#pragma once

#include <QScrollBar>

class QWheelEvent;

namespace poku::ui {

class FilterScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    FilterScrollBar(int minimum, int maximum, int start, QWidget* parent = nullptr);

  protected:
    // One notch (120 eighths of a degree) is one step, whatever the desktop's lines per notch;
    // the turn towards the user moves the value down the bar, as it scrolls a page down.
    void wheelEvent(QWheelEvent* event) override;

  private:
    int wheelRemainder_ = 0; // eighths of a degree not yet turned into a step
};

} // namespace poku::ui

// The base of the converter's side windows: every showing opens centred on the parent window,
// wherever the user or the window manager left the previous one.
#pragma once

#include <QDialog>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace poku::ui {

class SideDialog : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;

  protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (!event->spontaneous()) centreOnParent();
    }

  private:
    // Puts the frame's middle on the parent frame's middle, inside the parent's screen. The
    // place is given as the client area's (the parent's decorations told how far it lies inside
    // the frame): a place given as the frame's was read as the client area's by a window manager,
    // and a window put back where it was landed lower by the title bar's height.
    void centreOnParent() {
        const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr;
        if (!parent || !parent->isVisible()) return;
        const QRect outer = parent->frameGeometry();
        const QPoint inset = parent->geometry().topLeft() - outer.topLeft();
        const QSize frame = size() + (outer.size() - parent->size()); // the same decorations
        QPoint topLeft =
            outer.center() - QPoint(frame.width() / 2, frame.height() / 2) + QPoint(1, 1);
        if (const QScreen* screen = parent->screen()) {
            const QRect area = screen->availableGeometry();
            topLeft.setX(
                std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
            topLeft.setY(
                std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
        }
        setGeometry(QRect(topLeft + inset, size()));
    }
};

} // namespace poku::ui

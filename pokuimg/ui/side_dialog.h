// The base of the converter's side windows: every showing opens centred on the parent window,
// wherever the user or the window manager left the previous one.
#pragma once

#include <QDialog>
#include <QShowEvent>
#include <QWindow>

namespace poku::ui {

class SideDialog : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;

  protected:
    void showEvent(QShowEvent* event) override {
        // QDialog centres itself on its parent unless it counts as moved; a window that was
        // shown before counts as moved, and putting it back where it was lands it lower by the
        // title bar's height under some window managers.
        if (event->spontaneous()) return QDialog::showEvent(event);
        setAttribute(Qt::WA_Moved, false);
        QDialog::showEvent(event);
        // The place is the frame's; said as such, the window manager cannot read it as the
        // client area's place.
        if (QWindow* window = windowHandle()) window->setFramePosition(pos());
    }
};

} // namespace poku::ui

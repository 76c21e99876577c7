// Widgets whose size is fixed by design (16 x 16 icon buttons, paint boxes of a set size): the
// window layout test holds them to being neither clipped nor overlapped, not to their size hint.
#pragma once

#include <QSize>
#include <QWidget>

namespace poku::ui {

// The dynamic property that marks such a widget; the layout test reads it by this name.
inline constexpr char kFixedSizeByDesign[] = "fixedSizeByDesign";

inline void setFixedSizeByDesign(QWidget* widget, const QSize& size) {
    widget->setFixedSize(size);
    widget->setProperty(kFixedSizeByDesign, true);
}

} // namespace poku::ui

// A clickable panel that shows one colour, and the TColor (0x00BBGGRR) <-> QColor conversions
// the converter's colour controls use.
#pragma once

#include <QColor>
#include <QFrame>
#include <QMouseEvent>

#include <cstdint>

namespace poku::ui {

inline QColor fromTColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline uint32_t toTColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

class ColorPanel : public QFrame {
    Q_OBJECT
  public:
    explicit ColorPanel(QWidget* parent = nullptr) : QFrame(parent) { setAutoFillBackground(true); }

    QColor color() const { return palette().color(QPalette::Window); }
    void setColor(const QColor& c) {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
    }

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) emit clicked();
    }
};

} // namespace poku::ui

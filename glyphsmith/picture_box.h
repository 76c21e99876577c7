// `PictureBox`: a widget whose drawing persists in a canvas image, with an optional one-pixel
// border; pointer-down positions are reported in canvas pixels. `ClickLabel` is a label that
// reports clicks.
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QWidget>

namespace glyphsmith {

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    PictureBox(QSize canvasSize, QColor background, bool bordered, QWidget* parent = nullptr);

    QImage& canvas() { return canvas_; }
    const QImage& canvas() const { return canvas_; }
    QColor background() const { return background_; }
    int border() const { return bordered_ ? 1 : 0; }

    // Fills the canvas with the background colour.
    void clear();
    // A new canvas size; the drawing stays at the top-left, new parts show the background.
    void setCanvasSize(QSize size);

  signals:
    void pointerDown(QPoint canvasPos, Qt::MouseButton button);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage canvas_;
    QColor background_;
    bool bordered_;
};

class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

} // namespace glyphsmith

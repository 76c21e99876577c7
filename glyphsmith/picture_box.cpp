// Persistent canvas painting and pointer reporting of the picture boxes and clickable labels.
#include "glyphsmith/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace glyphsmith {

// Keeps the drawing in canvas_, apart from the widget, so that a repaint only copies the image
// inside the optional border. Clearing and resizing change the canvas and then request a repaint;
// drawing through canvas() requests none by itself. Pointer positions have the border taken off
// before they are reported. ClickLabel joins a left press and a later release into one click.
PictureBox::PictureBox(QSize canvasSize, QColor background, bool bordered, QWidget* parent)
    : QWidget(parent), canvas_(canvasSize, QImage::Format_RGB32), background_(background),
      bordered_(bordered) {
    clear();
    setFixedSize(canvasSize + QSize(2 * border(), 2 * border()));
}

void PictureBox::clear() {
    canvas_.fill(background_);
    update();
}

void PictureBox::setCanvasSize(QSize size) {
    if (size == canvas_.size() || size.isEmpty()) return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(background_);
    QPainter painter(&grown);
    painter.drawImage(0, 0, canvas_);
    // Painting ends before the assignment, since QImage copies share their pixels.
    painter.end();
    canvas_ = grown;
    setFixedSize(size + QSize(2 * border(), 2 * border()));
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (bordered_) {
        painter.setPen(palette().color(QPalette::Dark));
        // A one-pixel outline reaches one pixel beyond the given width and height, hence the - 1.
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    painter.drawImage(border(), border(), canvas_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint() - QPoint(border(), border());
    // Presses on the border fall outside this rectangle and are accepted without a signal.
    if (QRect(QPoint(0, 0), canvas_.size()).contains(pos)) emit pointerDown(pos, event->button());
    event->accept();
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Reset on each release, so a click always needs a new press.
    pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

} // namespace glyphsmith

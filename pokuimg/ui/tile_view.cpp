// The tile view: layout, painting with red and silver frames, pointer-to-tile mapping, loaders.
#include "pokuimg/ui/tile_view.h"

#include "pokuimg/io/clipboard.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/qimage_convert.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/paths.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace poku::ui {

namespace {

// A picture the view's 16-bit geometry can lay out at zoom 1 with one tile.
bool fitsView(const Picture& p) {
    return !p.empty() && gridFits({p.width, p.height, 1, 1, 1});
}

// One-pixel outline lying inside r (lines at left, top, right - 1 and bottom - 1).
void outline(QPainter& painter, const Rect& r, const QColor& color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left, r.top, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.top, 1, r.height()), color);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), color);
}

} // namespace

TPaintBox::TPaintBox(TileView* frame) : QWidget(frame), frame_(frame) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    frame_->PaintBox1Paint(painter, event->rect());
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    emit frame_->paintBoxMouseDown(p.x(), p.y(), event->button());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    emit frame_->paintBoxMouseMove(p.x(), p.y(), event->buttons());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    emit frame_->paintBoxMouseUp(p.x(), p.y(), event->button());
}

TileView::TileView(QWidget* parent, Dialogs* dialogs)
    : QScrollArea(parent), PaintBox1(new TPaintBox(this)), dialogs_(dialogs) {
    setWidgetResizable(false);
    setWidget(PaintBox1);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    resize(320, 240);
    layout();
}

void TileView::setpicture(Picture p) {
    loaded = 1;
    picture = std::move(p);
    tilecols = tilerows = 1;
    rendercols = renderrows = 1;
    zoomx = zoomy = 1;
    layout();
}

TileGrid TileView::grid() const {
    return TileGrid{picture.width, picture.height, std::max<int>(tilecols, 1),
                    std::max<int>(tilerows, 1), std::clamp<int>(zoomx, kMinZoom, kMaxZoom)};
}

TileLayout TileView::tileLayout() const {
    return TileLayout(grid(), PaintBox1->width(), PaintBox1->height());
}

void TileView::layout() {
    TileGrid g = grid();
    viewwidth = viewExtent(g.picwidth, g.zoom, g.tilecols);
    viewheight = viewExtent(g.picheight, g.zoom, g.tilerows);
    shown_ = loaded ? io::imageFromPicture(picture) : QImage();
    sizePaintBox();
    PaintBox1->update();
}

void TileView::refresh() {
    shown_ = loaded ? io::imageFromPicture(picture) : QImage();
    PaintBox1->update();
}

void TileView::sizePaintBox() {
    // Without a picture nothing scrolls; the paint box covers the visible area.
    QSize grid = loaded ? QSize(viewwidth, viewheight) : QSize(0, 0);
    QSize avail = maximumViewportSize();
    int barw = verticalScrollBar()->sizeHint().width();
    int barh = horizontalScrollBar()->sizeHint().height();
    bool needh = grid.width() > avail.width();
    bool needv = grid.height() > avail.height();
    if (needh && !needv) needv = grid.height() > avail.height() - barh;
    if (needv && !needh) needh = grid.width() > avail.width() - barw;
    if (needh) avail.rheight() -= barh;
    if (needv) avail.rwidth() -= barw;
    PaintBox1->resize(std::max(grid.width(), avail.width()),
                      std::max(grid.height(), avail.height()));
}

void TileView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    sizePaintBox();
}

int TileView::tilexy(int x, int y, bool countlines) const {
    if (!loaded || picture.empty()) return -1;
    return tileLayout().tilexy(x, y, countlines);
}

std::optional<TileLayout::Point> TileView::pixelAt(int x, int y) const {
    if (!loaded || picture.empty()) return std::nullopt;
    return tileLayout().pixelAt(x, y);
}

void TileView::PaintBox1Paint(QPainter& painter, const QRect& area) {
    painter.fillRect(PaintBox1->rect(), palette().color(QPalette::Button));
    if (!loaded || shown_.isNull()) return;
    TileLayout lay = tileLayout();
    if (lay.tilewidth() <= 0 || lay.tileheight() <= 0) return;
    const QColor red(255, 0, 0), silver(192, 192, 192);
    auto range = lay.cellsTouching({area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    for (int r = range.firstrow; r <= range.lastrow; ++r) {
        for (int k = range.firstcol; k <= range.lastcol; ++k) {
            CellGeometry c = lay.cell(k, r);
            outline(painter, c.red(), red);
            outline(painter, c.silver(), silver);
            painter.drawImage(
                QRect(c.image.left, c.image.top, c.image.width(), c.image.height()), shown_,
                QRect(c.source.left, c.source.top, c.source.width(), c.source.height()));
        }
    }
}

void TileView::warn(const char* text) {
    if (dialogs_) dialogs_->warn(this, QString::fromLatin1(text));
}

bool TileView::loadfile(const QString& path) {
    Result<Picture> p = io::loadPictureFile(localPath(path));
    if (!p || !fitsView(*p)) {
        warn(io::kLoadFileMessage);
        return false;
    }
    setpicture(std::move(*p));
    return true;
}

bool TileView::loadclipboard() {
    Result<Picture> p = io::loadClipboardPicture();
    if (!p || !fitsView(*p)) {
        warn(io::kLoadClipboardMessage);
        return false;
    }
    setpicture(std::move(*p));
    return true;
}

} // namespace poku::ui

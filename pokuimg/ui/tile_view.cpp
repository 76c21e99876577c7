// The tile view: layout, painting with red and silver frames, pointer-to-tile mapping, loaders.
#include "pokuimg/ui/tile_view.h"

#include "pokuimg/io/clipboard.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/shown_picture.h"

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
    // Without this check an empty rectangle would still get lines: at width 0 the right line would
    // land at left - 1.
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left, r.top, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.top, 1, r.height()), color);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), color);
}

// a div b rounded down, for b > 0 and any a.
int floordivPositive(int a, int b) {
    // C++ division truncates towards zero, so negative values are rounded down by hand: a = -5, b
    // = 4 gives -((5 + 3) / 4) = -2, where -5 / 4 gives -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// The paint box inside a tile view; it paints through its view and reports the pointer.
class TilePaintBox : public QWidget {
  public:
    explicit TilePaintBox(TileView* view) : QWidget(view), view_(view) {
        setObjectName("paintBox");
        // Without tracking, Qt sends move events only while a button is held, and hovering would
        // emit nothing.
        setMouseTracking(true);
        // Tells Qt not to erase the background because painting covers it; TileView::paint
        // therefore fills the whole area before any early return.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        view_->paint(painter, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The position is relative to the paint box, not the viewport, so scrolling is already
        // accounted for and tileAt and pixelAt can take it unchanged.
        const QPoint p = event->position().toPoint();
        emit view_->paintBoxMouseDown(p.x(), p.y(), event->button());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        emit view_->paintBoxMouseMove(p.x(), p.y(), event->buttons());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        emit view_->paintBoxMouseUp(p.x(), p.y(), event->button());
    }

  private:
    TileView* view_;
};

TileView::TileView(QWidget* parent, Dialogs* dialogs)
    : QScrollArea(parent), dialogs_(dialogs), paintBox_(new TilePaintBox(this)) {
    // sizePaintBox sets the paint box's size itself; a resizable scroll area would override it.
    setWidgetResizable(false);
    setWidget(paintBox_);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    resize(320, 240);
    relayout();
}

QWidget* TileView::paintBox() const {
    return paintBox_;
}

bool TileView::canShow(const Picture& picture) {
    return fitsView(picture);
}

void TileView::setPicture(Picture picture, int cols, int rows, int zoom) {
    // The picture, counts and zoom must all be in place before relayout reads them. Each value is
    // brought into its own range, but gridFits is not asked, so the combination is for the caller
    // to check.
    loaded_ = true;
    lent_ = nullptr;
    picture_ = std::move(picture);
    tileCols_ = std::max(cols, 1);
    tileRows_ = std::max(rows, 1);
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    relayout();
}

void TileView::clear() {
    loaded_ = false;
    lent_ = nullptr;
    picture_ = Picture();
    tileCols_ = tileRows_ = 1;
    zoom_ = 1;
    relayout();
}

bool TileView::tileGridFits(int cols, int rows) const {
    // The counts are tried on a copy of the current grid, so a refusal leaves the view as it was.
    TileGrid g = grid();
    g.tilecols = cols;
    g.tilerows = rows;
    return loaded_ && cols >= 1 && rows >= 1 && gridFits(g);
}

bool TileView::setTileGrid(int cols, int rows) {
    if (!tileGridFits(cols, rows)) return false;
    tileCols_ = cols;
    tileRows_ = rows;
    relayout();
    return true;
}

bool TileView::zoomFits(int zoom) const {
    TileGrid g = grid();
    g.zoom = zoom;
    return loaded_ && zoom >= kMinZoom && zoom <= kMaxZoom && gridFits(g);
}

bool TileView::setZoom(int zoom) {
    if (!zoomFits(zoom)) return false;
    zoom_ = zoom;
    relayout();
    return true;
}

void TileView::pixelsChanged(const QSize& before) {
    // A new size moves the cells and can change the scroll range; with the same size a repaint is
    // enough. The signal goes out in both cases, after the view has caught up.
    if (QSize(picture_.width, picture_.height) != before)
        relayout();
    else
        paintBox_->update();
    emit pixelsRewritten();
}

Picture TileView::releasePicture() {
    // Leaves a fresh empty picture behind; a plain move could keep the old width and height beside
    // emptied pixels. loaded_ stays set and the layout is not redone here.
    return std::exchange(picture_, Picture());
}

void TileView::showLent(const Picture* picture) {
    // Only the pointer is kept, so the lent picture must outlive its showing, until another
    // showLent, setPicture or clear replaces it.
    lent_ = picture;
    relayout();
}

TileGrid TileView::grid() const {
    const Picture& shown = picture();
    return TileGrid{shown.width, shown.height, tileCols_, tileRows_, zoom_};
}

TileLayout TileView::tileLayout() const {
    return TileLayout(grid(), paintBox_->width(), paintBox_->height());
}

void TileView::relayout() {
    const TileGrid g = grid();
    gridWidth_ = viewExtent(g.pictureWidth, g.zoom, g.tilecols);
    gridHeight_ = viewExtent(g.pictureHeight, g.zoom, g.tilerows);
    sizePaintBox();
    // Resizing to an unchanged size repaints nothing, so a new picture with the old extents needs
    // this call to appear.
    paintBox_->update();
}

void TileView::sizePaintBox() {
    // Without a picture nothing scrolls; the paint box covers the visible area.
    const QSize grid = loaded_ ? gridSize() : QSize(0, 0);
    // This is the viewport as if no scroll bars were showing, so the result does not depend on
    // which ones are up now.
    QSize avail = maximumViewportSize();
    int barw = verticalScrollBar()->sizeHint().width();
    int barh = horizontalScrollBar()->sizeHint().height();
    bool needh = grid.width() > avail.width();
    bool needv = grid.height() > avail.height();
    // One bar takes room from the other direction and can force the second: with a 300 x 200
    // viewport, 15-pixel bars and a 310 x 190 grid, the horizontal bar leaves a height of 185, so
    // the vertical one is needed too.
    if (needh && !needv) needv = grid.height() > avail.height() - barh;
    if (needv && !needh) needh = grid.width() > avail.width() - barw;
    if (needh) avail.rheight() -= barh;
    if (needv) avail.rwidth() -= barw;
    paintBox_->resize(std::max(grid.width(), avail.width()),
                      std::max(grid.height(), avail.height()));
}

void TileView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    sizePaintBox();
}

int TileView::tileAt(int x, int y, bool countLines) const {
    if (!loaded_ || picture().empty()) return -1;
    return tileLayout().tileAt(x, y, countLines);
}

std::optional<TileLayout::Point> TileView::pixelAt(int x, int y) const {
    if (!loaded_ || picture().empty()) return std::nullopt;
    return tileLayout().pixelAt(x, y);
}

void TileView::paint(QPainter& painter, const QRect& area) {
    painter.fillRect(area, palette().color(QPalette::Button));
    const Picture& shown = picture();
    // shownRow indexes pixels and mask without checking their sizes, so buffers that do not match
    // the width and height must stop here.
    if (!loaded_ || shown.empty() ||
        shown.pixels.size() != static_cast<size_t>(shown.width) * shown.height ||
        (shown.hasTransparency() && shown.transparent.size() != shown.pixels.size()))
        return;
    TileLayout lay = tileLayout();
    if (lay.tileWidth() <= 0 || lay.tileHeight() <= 0) return;
    const QColor red(255, 0, 0), silver(192, 192, 192);
    // QRect::right() is the last column inside, while Rect ends one past it: an area 10 wide from
    // 0 has right() 9 and becomes 10 here.
    const Rect exposed{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    auto range = lay.cellsTouching(exposed);
    for (int r = range.firstrow; r <= range.lastrow; ++r) {
        for (int k = range.firstcol; k <= range.lastcol; ++k) {
            CellGeometry c = lay.cell(k, r);
            outline(painter, c.red(), red);
            outline(painter, c.silver(), silver);
            paintVisible(painter, c, exposed);
        }
    }
}

void TileView::paintVisible(QPainter& painter, const CellGeometry& c, const Rect& exposed) {
    // Only the picture pixels whose magnified squares meet the exposed area are converted, so a
    // repaint costs the visible part and the view keeps no display copy of the picture.
    const int z = zoom_;
    // Finds the first pixel of the cell whose square reaches the exposed area. At zoom 4 with the
    // image at 10 and the exposure from 21, (21 - 10) / 4 gives 2, whose square covers 18 to 21.
    const auto firstShown = [z](int exposedStart, int imageStart, int extent) {
        return std::clamp(floordivPositive(exposedStart - imageStart, z), 0, extent);
    };
    // The end is one past the last pixel, so it rounds up: an exposure ending before 23 gives (23
    // - 10 + 3) / 4 = 4, as pixel 3 starts at 22.
    const auto endShown = [z](int exposedEnd, int imageStart, int extent) {
        return std::clamp(floordivPositive(exposedEnd - imageStart + z - 1, z), 0, extent);
    };
    const int tw = c.source.width(), th = c.source.height();
    const int x0 = firstShown(exposed.left, c.image.left, tw);
    const int x1 = endShown(exposed.right, c.image.left, tw);
    const int y0 = firstShown(exposed.top, c.image.top, th);
    const int y1 = endShown(exposed.bottom, c.image.top, th);
    // The exposed area may meet only the cell's frame, which leaves no pixels to draw.
    if (x1 <= x0 || y1 <= y0) return;
    QImage part(x1 - x0, y1 - y0, QImage::Format_RGB32);
    if (part.isNull()) return;
    // Rows are asked for in picture coordinates, so the checkerboard runs on across tiles and does
    // not shift with the exposed part.
    for (int y = y0; y < y1; ++y)
        shownRow(picture(), c.source.left + x0, c.source.top + y, x1 - x0,
                 reinterpret_cast<QRgb*>(part.scanLine(y - y0)));
    // The target starts at a whole multiple of z from the image's corner, so partial repaints line
    // up with earlier ones. Without a smoothing hint, QPainter keeps the magnified pixels sharp.
    painter.drawImage(
        QRect(c.image.left + x0 * z, c.image.top + y0 * z, (x1 - x0) * z, (y1 - y0) * z), part);
}

void TileView::warn(const char* text) {
    // A view made without dialogs stays silent, and callers learn of the failure only from the
    // returned false.
    if (dialogs_) dialogs_->warn(this, QString::fromLatin1(text));
}

bool TileView::loadFile(const QString& path) {
    Result<Picture> p = io::loadPictureFile(localPath(path), io::PageSize::Small);
    if (!p) {
        warn(io::kLoadFileMessage);
        return false;
    }
    return showLoaded(std::move(*p));
}

bool TileView::showLoaded(Picture picture) {
    // Checked before setPicture, so a refused picture leaves the shown one in place.
    if (!fitsView(picture)) {
        warn(io::kLoadFileMessage);
        return false;
    }
    setPicture(std::move(picture));
    return true;
}

bool TileView::loadClipboard() {
    Result<Picture> p = io::loadClipboardPicture();
    // The order matters: `*p` may be read only once `!p` has ruled out a failed load.
    if (!p || !fitsView(*p)) {
        warn(io::kLoadClipboardMessage);
        return false;
    }
    setPicture(std::move(*p));
    return true;
}

} // namespace poku::ui

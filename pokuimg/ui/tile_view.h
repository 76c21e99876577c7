// The tile view: a scrolling view that shows one picture cut into framed tiles at a whole-number
// zoom, maps pointer positions to tiles, and loads pictures from files and the clipboard.
#pragma once

#include "base/picture.h"
#include "pokuimg/core/tile_grid.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <cstdint>

namespace poku::ui {

class Dialogs;
class TileView;

// The paint box inside a tile view; it paints through its view and reports the pointer.
class TPaintBox : public QWidget {
    Q_OBJECT
  public:
    explicit TPaintBox(TileView* frame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TileView* frame_;
};

// TileView: the tile view, a scroll area holding the paint box `PaintBox1`.
//
// `picture` is a 32-bit poku::Picture (words 0x00RRGGBB), owned by the view; `source` is the
// destination view's copy of the source picture that rendering reads. A window that shows
// tiles of its own sets `picture`, copies `tilecols`, `tilerows`, `zoomx`, `zoomy`, sets `loaded`
// and calls `layout()`; after changing the pixels of `picture` it calls `refresh()`.
// Pointer events arrive as signals with paint-box coordinates, ready for `tilexy`.
class TileView : public QScrollArea {
    Q_OBJECT
  public:
    // `dialogs` shows the loaders' messages; a view that never loads may pass none.
    explicit TileView(QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    uint8_t loaded = 0;
    Picture picture;
    uint16_t tilecols = 1, tilerows = 1;
    uint16_t viewwidth = 0, viewheight = 0;
    uint16_t rendercols = 1, renderrows = 1;
    Picture source;
    int32_t zoomx = 1, zoomy = 1;

    TPaintBox* PaintBox1;

    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    // Take `p` as the picture; grids and zoom back to 1; layout.
    void setpicture(Picture p);
    // Recompute `viewwidth`/`viewheight`, size the paint box and repaint.
    void layout();
    // The pixels of `picture` changed: repaint.
    void refresh();

    // The grid the view paints (picture size, tile grid, zoom).
    TileGrid grid() const;
    // The current geometry of the paint box.
    TileLayout tileLayout() const;

    // The tile under (x, y) in paint-box pixels, or -1; with countlines 0 only tile images count.
    int tilexy(int x, int y, bool countlines) const;
    int tilexy(const QPoint& p, bool countlines) const { return tilexy(p.x(), p.y(), countlines); }
    // The picture pixel shown at (x, y) of the paint box, when it lies on a tile image.
    std::optional<TileLayout::Point> pixelAt(int x, int y) const;

    // Load a picture file; on failure "File not found or invalid format!" and nothing changes.
    bool loadfile(const QString& path);
    // Load the clipboard's bitmap; on failure "Clipboad data not found or invalid format!".
    bool loadclipboard();

    // Paints the view onto the paint box (the paint box's paint event).
    void PaintBox1Paint(QPainter& painter, const QRect& area);

  signals:
    void paintBoxMouseDown(int x, int y, Qt::MouseButton button);
    void paintBoxMouseMove(int x, int y, Qt::MouseButtons buttons);
    void paintBoxMouseUp(int x, int y, Qt::MouseButton button);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void sizePaintBox();
    void warn(const char* text);

    Dialogs* dialogs_;
    QImage shown_; // display copy of `picture`
};

} // namespace poku::ui

// The tile view: a scrolling view that shows one picture cut into framed tiles at a whole-number
// zoom, maps pointer positions to tiles, and loads pictures from files and the clipboard.
#pragma once

#include "base/picture.h"
#include "pokuimg/core/tile_grid.h"

#include <QImage>
#include <QScrollArea>
#include <QSize>
#include <QWidget>

#include <optional>
#include <type_traits>
#include <utility>

namespace poku::ui {

class Dialogs;
class TilePaintBox;

// A view holds either nothing or one picture together with its tile grid and zoom; every change
// goes through a setter that lays the view out and repaints it, so the shown grid always matches
// the picture. Pointer events arrive as signals in paint-box coordinates, ready for `tileAt`.
class TileView : public QScrollArea {
    Q_OBJECT
  public:
    // `dialogs` shows the loaders' messages; a view that never loads may pass none.
    explicit TileView(QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    bool hasPicture() const { return loaded_; }
    // The picture shown: 32-bit words 0x00RRGGBB, owned by the view or lent to it (showLent);
    // empty without one.
    const Picture& picture() const { return lent_ != nullptr ? *lent_ : picture_; }
    int tileCols() const { return tileCols_; }
    int tileRows() const { return tileRows_; }
    int zoom() const { return zoom_; }
    // The laid-out grid in screen pixels (each side kept to 16 bits).
    QSize gridSize() const { return QSize(gridWidth_, gridHeight_); }
    // The widget the picture is painted on; pointer positions are relative to it.
    QWidget* paintBox() const;

    // Show `picture` cut into cols x rows tiles at `zoom` (kept to at least one tile and to the
    // zoom range).
    void setPicture(Picture picture, int cols = 1, int rows = 1, int zoom = 1);
    // Whether the view can show `picture` (its 16-bit sizes hold it).
    static bool canShow(const Picture& picture);
    // Show nothing; the picture is released and grid and zoom return to 1.
    void clear();
    // Hands the view's own picture over; until showLent the view holds an empty picture.
    Picture releasePicture();
    // Show `picture`, owned elsewhere, keeping grid and zoom: its owner keeps it alive and
    // repaints the view after changing it, until the view shows another picture or nothing
    // (nullptr). So a picture another part of the window holds is not kept twice.
    void showLent(const Picture* picture);
    // True when the view holds a picture whose grid of cols x rows tiles, laid out at the
    // current zoom, fits its 16-bit size.
    bool tileGridFits(int cols, int rows) const;
    // A new grid for the picture shown; where it does not fit (see tileGridFits), nothing
    // changes and the result is false.
    bool setTileGrid(int cols, int rows);
    // True when the view holds a picture whose grid laid out at `zoom` fits its 16-bit size.
    bool zoomFits(int zoom) const;
    // A new zoom for the picture shown; outside the zoom range or where it does not fit (see
    // zoomFits), nothing changes and the result is false.
    bool setZoom(int zoom);
    // Let `change` rewrite the pixels of the view's own picture, then repaint (and lay the view out
    // again should the picture's size have changed). Returns what `change` returns.
    template <class F> decltype(auto) changePixels(F&& change);

    // The grid the view paints (picture size, tile grid, zoom).
    TileGrid grid() const;
    // The current geometry of the paint box.
    TileLayout tileLayout() const;

    // The tile under (x, y) in paint-box pixels, or -1; without countLines only tile images count.
    int tileAt(int x, int y, bool countLines) const;
    int tileAt(const QPoint& p, bool countLines) const { return tileAt(p.x(), p.y(), countLines); }
    // The picture pixel shown at (x, y) of the paint box, when it lies on a tile image.
    std::optional<TileLayout::Point> pixelAt(int x, int y) const;

    // Load a picture file; on failure "File not found or invalid format!" and nothing changes.
    bool loadFile(const QString& path);
    // Show a picture made elsewhere (a sheet of frames or characters) as a loaded one; one the
    // view cannot hold is refused as loadFile refuses a file.
    bool showLoaded(Picture picture);
    // Load the clipboard's bitmap; on failure "Clipboad data not found or invalid format!".
    bool loadClipboard();

  signals:
    void paintBoxMouseDown(int x, int y, Qt::MouseButton button);
    void paintBoxMouseMove(int x, int y, Qt::MouseButtons buttons);
    void paintBoxMouseUp(int x, int y, Qt::MouseButton button);
    // changePixels rewrote the picture (once per call), so that a watcher can tell how often
    // the window rendered it.
    void pixelsRewritten();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class TilePaintBox;

    void relayout();
    // After changePixels: repaint, or lay out when the size is no longer `before`.
    void pixelsChanged(const QSize& before);
    void sizePaintBox();
    void paint(QPainter& painter, const QRect& area);
    // The part of cell c's picture that lies in `exposed` (paint-box pixels), magnified.
    void paintVisible(QPainter& painter, const CellGeometry& c, const Rect& exposed);
    void warn(const char* text);

    Dialogs* dialogs_;
    TilePaintBox* paintBox_;
    bool loaded_ = false;
    Picture picture_;
    const Picture* lent_ = nullptr; // shown instead of picture_ when set
    int tileCols_ = 1, tileRows_ = 1;
    int zoom_ = 1;
    uint16_t gridWidth_ = 0, gridHeight_ = 0;
};

template <class F> decltype(auto) TileView::changePixels(F&& change) {
    const QSize before(picture_.width, picture_.height);
    if constexpr (std::is_void_v<std::invoke_result_t<F, Picture&>>) {
        std::forward<F>(change)(picture_);
        pixelsChanged(before);
    } else {
        auto result = std::forward<F>(change)(picture_);
        pixelsChanged(before);
        return result;
    }
}

} // namespace poku::ui

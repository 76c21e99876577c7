// The tile view: layout sizes, frames and centring as painted, the grid and zoom it accepts,
// the pointer-to-tile mapping, and the two loaders.
#include "pokuimg/ui/tile_view.h"

#include "scripted_dialogs.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using poku::Picture;
using poku::ui::TileView;
using poku::ui::testing::ScriptedDialogs;

namespace {

// A picture whose pixel (x, y) is 0x00RRGGBB with R = x, G = y, B = 0x40.
Picture gradient(int w, int h) {
    Picture p(w, h);
    // Each colour tells its own position, so a painted pixel can be traced back to its source.
    // This holds for x and y up to 255; a larger x spills into the top byte, as in the 300 and
    // 20000 pixel wide pictures, which are used for sizes only.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x40;
    return p;
}

// Picture pixels leave the top byte zero, while a grabbed image reports opaque pixels with alpha
// 0xFF; adding it makes the two comparable.
QRgb rgb(uint32_t scan) {
    return 0xFF000000u | scan;
}

} // namespace

class TileViewTest : public QObject {
    Q_OBJECT

  private slots:
    void newViewIsEmpty();
    void setPictureResetsGridAndZoom();
    void gridAndZoomRefuseWhatTheViewCannotHold();
    void changePixelsRepaints();
    void layoutSizesThePaintBox();
    void paintsFramesAndZoomedTiles_data();
    void paintsFramesAndZoomedTiles();
    void centresAGridSmallerThanTheView();
    void partialRepaintsMatchTheWholePicture();
    void showsALentPictureUntilItsOwnIsSet();
    void tileAtOnTheView();
    void loadFileAcceptsAPictureAndRefusesOthers();
    void loadClipboard();
    void screenshot();
};

// Without a picture no point belongs to a tile, even when frames count, and the paint box shows
// only the palette's button colour.
void TileViewTest::newViewIsEmpty() {
    TileView view;
    QVERIFY(!view.hasPicture());
    QCOMPARE(view.tileAt(10, 10, true), -1);
    view.show();
    QImage shot = view.paintBox()->grab().toImage();
    QCOMPARE(shot.pixel(5, 5), view.palette().color(QPalette::Button).rgb());
}

void TileViewTest::setPictureResetsGridAndZoom() {
    TileView view;
    view.setPicture(gradient(10, 10), 2, 2, 3);
    QCOMPARE(view.tileCols(), 2);
    QCOMPARE(view.zoom(), 3);
    // Leaving out the grid and zoom resets them to one tile at zoom 1; the 2 x 2 grid and zoom 3
    // of the previous picture must not carry over.
    view.setPicture(gradient(100, 40));
    QVERIFY(view.hasPicture());
    QCOMPARE(view.picture().width, 100);
    QCOMPARE(view.tileCols(), 1);
    QCOMPARE(view.tileRows(), 1);
    QCOMPARE(view.zoom(), 1);
    // A grid side is the picture side times the zoom, plus 3 pixels per tile and 1 at the end: 100
    // + 3 + 1 = 104 and 40 + 3 + 1 = 44.
    QCOMPARE(view.gridSize(), QSize(104, 44));
    // A grid or zoom out of range is kept to it.
    view.setPicture(gradient(100, 40), 0, -3, 9);
    QCOMPARE(view.tileCols(), 1);
    QCOMPARE(view.tileRows(), 1);
    QCOMPARE(view.zoom(), 8);
    view.setPicture(gradient(100, 40), 5, 5, 0);
    QCOMPARE(view.zoom(), 1);
}

void TileViewTest::gridAndZoomRefuseWhatTheViewCannotHold() {
    TileView view;
    QVERIFY(!view.setTileGrid(2, 2)); // no picture: one tile only
    QCOMPARE(view.tileCols(), 1);
    view.setPicture(gradient(20000, 2));
    QVERIFY(view.setTileGrid(4, 2));
    QCOMPARE(view.gridSize(), QSize(20000 + 3 * 4 + 1, 2 + 3 * 2 + 1));
    // Zero tiles are refused either way, and 20000 columns would need 20000 + 3 * 20000 + 1 =
    // 80001 pixels, more than 65535. A refusal must leave the earlier 4 x 2 grid whole, not half
    // changed.
    for (auto [cols, rows] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{20000, 1}}) {
        QVERIFY(!view.setTileGrid(cols, rows));
        QCOMPARE(view.tileCols(), 4);
        QCOMPARE(view.tileRows(), 2);
    }
    // Zoom 3 gives a 60013-pixel grid, zoom 4 would exceed 16 bits.
    QVERIFY(view.zoomFits(3));
    QVERIFY(!view.zoomFits(4));
    QVERIFY(view.setZoom(3));
    QCOMPARE(view.gridSize().width(), 60013);
    // Zoom 4 lies within 1 to 8 but makes this grid 4 * 20000 + 13 = 80013 pixels wide; 0 and 9
    // are out of range for any picture. The zoom stays 3 after each refusal.
    for (int zoom : {4, 0, 9}) {
        QVERIFY(!view.setZoom(zoom));
        QCOMPARE(view.zoom(), 3);
    }
    view.clear();
    QVERIFY(!view.hasPicture());
    QVERIFY(view.picture().empty());
    QCOMPARE(view.tileCols(), 1);
    QCOMPARE(view.zoom(), 1);
}

void TileViewTest::changePixelsRepaints() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    // With no frame around it the view is exactly as large as the 104 x 44 grid, so the centring
    // offset is zero and the first picture pixel lies at (2, 2), behind one red and one silver
    // line.
    view.resize(104, 44);
    view.show();
    view.setPicture(gradient(100, 40));
    // changePixels hands the picture to the function and passes its return value on, so a caller
    // can edit and learn the outcome in one call.
    const int result = view.changePixels([](Picture& p) {
        p.at(0, 0) = 0x00FF00;
        return 7;
    });
    QCOMPARE(result, 7);
    QCOMPARE(view.paintBox()->grab().toImage().pixel(2, 2), rgb(0x00FF00));
    // A change of size lays the view out again.
    view.changePixels([](Picture& p) { p = gradient(50, 10); });
    QCOMPARE(view.gridSize(), QSize(54, 14));
    // Centred by (104 - 54) div 2 and (44 - 14) div 2: the image starts at (27, 17).
    QCOMPARE(view.tileAt(27, 17, false), 0);
    QCOMPARE(view.tileAt(26, 17, false), -1);
}

void TileViewTest::layoutSizesThePaintBox() {
    TileView view;
    view.resize(200, 150);
    view.show();
    view.setPicture(gradient(300, 20), 3, 1, 2);
    // The width is 300 * 2 + 3 * 3 + 1 = 610 and the height 20 * 2 + 3 + 1 = 44, wider but lower
    // than the view.
    QCOMPARE(view.gridSize(), QSize(610, 44));
    // The grid is wider than the view, so the paint box is the grid's width; it is at least as
    // tall as the visible area.
    QCOMPARE(view.paintBox()->width(), 610);
    // Pending resize and layout events are delivered first, so that both heights are read in their
    // settled state.
    QCoreApplication::processEvents();
    QVERIFY(view.paintBox()->height() >= view.viewport()->height());
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    // Clearing must take the scroll range away as well, or the empty view could still be scrolled
    // over the old 610 pixels.
    view.clear();
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void TileViewTest::paintsFramesAndZoomedTiles_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<uint>("expected");
    const uint red = 0xFFFF0000, silver = 0xFFC0C0C0;
    // 100 x 40 picture, 2 x 1 tiles, zoom 2: grid 207 x 84.
    QTest::newRow("left red") << 0 << 40 << red;
    QTest::newRow("left silver") << 1 << 40 << silver;
    QTest::newRow("top red") << 50 << 0 << red;
    QTest::newRow("top silver") << 50 << 1 << silver;
    QTest::newRow("tile 0 first pixel") << 2 << 2 << uint(rgb(0x000040));
    QTest::newRow("tile 0 zoomed") << 3 << 3 << uint(rgb(0x000040));
    QTest::newRow("tile 0 second pixel") << 4 << 2 << uint(rgb(0x010040));
    QTest::newRow("tile 0 last column") << 101 << 81 << uint(rgb(0x312740));
    QTest::newRow("between: silver") << 102 << 40 << silver;
    QTest::newRow("between: red") << 103 << 40 << red;
    QTest::newRow("between: silver 2") << 104 << 40 << silver;
    QTest::newRow("tile 1 first pixel") << 105 << 2 << uint(rgb(0x320040));
    QTest::newRow("tile 1 last pixel") << 204 << 81 << uint(rgb(0x632740));
    QTest::newRow("right silver") << 205 << 40 << silver;
    QTest::newRow("right red") << 206 << 40 << red;
    QTest::newRow("bottom silver") << 50 << 82 << silver;
    QTest::newRow("bottom red") << 50 << 83 << red;
}

void TileViewTest::paintsFramesAndZoomedTiles() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(uint, expected);
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(207, 84);
    view.show();
    view.setPicture(gradient(100, 40), 2, 1, 2);
    // The table's coordinates count from the grid's corner, so they hold only while the paint box
    // is exactly the grid's size and nothing is centred.
    QCOMPARE(view.paintBox()->size(), QSize(207, 84));
    QImage shot = view.paintBox()->grab().toImage();
    // The colours are compared as hexadecimal text so that a failure prints readable channel
    // values.
    QCOMPARE(QString::number(shot.pixel(x, y), 16), QString::number(expected, 16));
}

void TileViewTest::centresAGridSmallerThanTheView() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(204, 144);
    view.show();
    view.setPicture(gradient(100, 40));
    QCOMPARE(view.paintBox()->size(), QSize(204, 144));
    QImage shot = view.paintBox()->grab().toImage();
    // Offsets (204 - 104) div 2 = 50 and (144 - 44) div 2 = 50.
    QCOMPARE(shot.pixel(49, 70), view.palette().color(QPalette::Button).rgb());
    QCOMPARE(shot.pixel(50, 70), 0xFFFF0000u);
    QCOMPARE(shot.pixel(52, 52), rgb(0x000040));
    QCOMPARE(view.tileAt(49, 70, true), -1);
    // x = 51 is the silver line, 1 pixel inside the grid, and belongs to no tile when frames do
    // not count; x = 52 is the tile's first column.
    QCOMPARE(view.tileAt(51, 70, false), -1);
    QCOMPARE(view.tileAt(52, 70, false), 0);
    // Offset 50 and the 2 frame pixels are taken off: 53 - 52 = 1. The result is dereferenced
    // directly, so the point must lie on the picture.
    QCOMPARE(view.pixelAt(53, 52)->x, 1);
}

void TileViewTest::partialRepaintsMatchTheWholePicture() {
    // Only the exposed part of a tile is painted: areas that start and end inside magnified
    // pixels, across frames and tile borders, must show what a whole repaint shows there.
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(320, 140);
    view.show();
    // The grid is 307 x 124 and is centred by 6 and 8, so tile 0 starts at x = 8 and tile 1 at x =
    // 161. The area from x = 150 begins on the second of the three columns that show picture
    // column 47, as 150 - 8 = 47 * 3 + 1, and runs across the border into tile 1.
    view.setPicture(gradient(100, 40), 2, 1, 3);
    const QImage whole = view.paintBox()->grab().toImage();
    for (const QRect& area : {QRect(4, 5, 7, 11), QRect(0, 0, 3, 3), QRect(150, 2, 13, 9),
                              QRect(299, 118, 9, 7), QRect(151, 60, 1, 1)}) {
        const QImage part = view.paintBox()->grab(area).toImage();
        // Both images are brought to one format, so only their colours decide the comparison.
        QCOMPARE(part.convertToFormat(QImage::Format_RGB32),
                 whole.copy(area).convertToFormat(QImage::Format_RGB32));
    }
}

void TileViewTest::showsALentPictureUntilItsOwnIsSet() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(207, 84);
    view.show();
    view.setPicture(gradient(100, 40), 2, 1, 2);
    // Releasing moves the pixels out and leaves the view with an empty picture; the grid of 2 x 1
    // and the zoom of 2 still apply when the same picture is lent back.
    Picture owner = view.releasePicture();
    QVERIFY(view.picture().empty());
    view.showLent(&owner);
    QCOMPARE(view.picture().width, 100);
    QCOMPARE(view.gridSize(), QSize(207, 84));
    QCOMPARE(view.tileAt(105, 2, false), 1);
    // The write goes to the owner's pixels and not through the view. The next painting shows it
    // because the view reads the lent picture in place, so the owner has to keep it alive while it
    // is shown.
    owner.at(0, 0) = 0x00FF00;
    QCOMPARE(view.paintBox()->grab().toImage().pixel(3, 3), rgb(0x00FF00));
    // Its own picture again: the lent one is no longer read.
    view.setPicture(gradient(100, 40), 2, 1, 2);
    // Emptying the former owner proves that setPicture dropped the borrowed pointer; the old
    // picture's green pixel must be gone as well.
    owner = Picture();
    QCOMPARE(view.paintBox()->grab().toImage().pixel(3, 3), rgb(0x000040));
}

void TileViewTest::tileAtOnTheView() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(104, 44);
    view.show();
    view.setPicture(gradient(100, 40));
    for (int x : {0, 1, 102})
        QCOMPARE(view.tileAt(x, 20, false), -1);
    for (int x : {2, 50, 101})
        QCOMPARE(view.tileAt(x, 20, false), 0);
    // With frames counted, a tile owns the 2 lines before it and the 1 after it, here x = 0 to
    // 102. The closing red line at 103 is the extra pixel of the grid's width and belongs to no
    // tile.
    for (int x : {0, 102})
        QCOMPARE(view.tileAt(QPoint(x, 20), true), 0);
    QCOMPARE(view.tileAt(103, 20, true), -1);
}

void TileViewTest::loadFileAcceptsAPictureAndRefusesOthers() {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TileView view(nullptr, &dialogs);
    const QString good = dir.filePath("pic.bmp");
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QVERIFY(image.save(good));
    QFile broken(dir.filePath("broken.bmp"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("BM this is not a bitmap");
    // Closing writes the buffered bytes out, so the loader meets the whole bad file; it starts
    // with the letters of a bitmap but holds no valid header.
    broken.close();

    QVERIFY(view.loadFile(good));
    QVERIFY(view.hasPicture());
    QCOMPARE(view.picture().width, 30);
    QCOMPARE(view.picture().at(5, 5), 0x0A141Eu);
    // Zoom and grid are moved off their defaults so that a refused load which reset them would be
    // noticed.
    QVERIFY(view.setZoom(2));
    QVERIFY(view.setTileGrid(2, 1));
    const Picture before = view.picture();
    // A missing file, unreadable content and an empty name take the same way out: false, one
    // warning, and picture, zoom and grid untouched.
    for (const QString& bad : {dir.filePath("missing.png"), broken.fileName(), QString()}) {
        QVERIFY(!view.loadFile(bad));
        QCOMPARE(dialogs.warnings().last(), QString("File not found or invalid format!"));
        QCOMPARE(view.picture(), before);
        QCOMPARE(view.zoom(), 2);
        QCOMPARE(view.tileCols(), 2);
    }
    QCOMPARE(dialogs.warnings().size(), 3);
}

void TileViewTest::loadClipboard() {
    ScriptedDialogs dialogs;
    TileView view(nullptr, &dialogs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is shared by the whole application, so its content is set here first rather
    // than assumed to be empty.
    clipboard->setText("only text");
    QVERIFY(!view.loadClipboard());
    QCOMPARE(dialogs.warnings(), QStringList{"Clipboad data not found or invalid format!"});
    QVERIFY(!view.hasPicture());

    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50));
    clipboard->setImage(image);
    QVERIFY(view.loadClipboard());
    QCOMPARE(view.picture().width, 12);
    QCOMPARE(view.picture().height, 7);
    // 200, 100 and 50 are 0xC8, 0x64 and 0x32; the image's alpha is not kept in the picture's top
    // byte.
    QCOMPARE(view.picture().at(0, 0), 0xC86432u);
    QCOMPARE(dialogs.warnings().size(), 1);
}

void TileViewTest::screenshot() {
    TileView view;
    view.resize(320, 240);
    view.show();
    // The grid measures 96 * 2 + 3 * 3 + 1 = 202 by 64 * 2 + 3 * 2 + 1 = 135, so it fits the view
    // with its margins showing. Only the saving is checked; the image itself is for people to look
    // at.
    view.setPicture(gradient(96, 64), 3, 2, 2);
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(view.grab().save(POKU_BINARY_DIR "/screenshots/tileview.png"));
}

QTEST_MAIN(TileViewTest)
#include "tile_view_test.moc"

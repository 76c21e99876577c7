// The tile view: layout sizes, frames and centring as painted, tilexy, and the two loaders.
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
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x40;
    return p;
}

QRgb rgb(uint32_t scan) {
    return 0xFF000000u | scan;
}

} // namespace

class UsrcdstTest : public QObject {
    Q_OBJECT

  private slots:
    void newViewIsEmpty();
    void setpictureResetsGridAndZoom();
    void layoutSizesThePaintBox();
    void paintsFramesAndZoomedTiles_data();
    void paintsFramesAndZoomedTiles();
    void centresAGridSmallerThanTheView();
    void tilexyOnTheView();
    void loadfileAcceptsAPictureAndRefusesOthers();
    void loadclipboard();
    void screenshot();
};

void UsrcdstTest::newViewIsEmpty() {
    TileView view;
    QCOMPARE(view.loaded, 0);
    QCOMPARE(view.tilexy(10, 10, true), -1);
    view.show();
    QImage shot = view.PaintBox1->grab().toImage();
    QCOMPARE(shot.pixel(5, 5), view.palette().color(QPalette::Button).rgb());
}

void UsrcdstTest::setpictureResetsGridAndZoom() {
    TileView view;
    view.setpicture(gradient(10, 10));
    view.tilecols = view.tilerows = 2;
    view.rendercols = view.renderrows = 5;
    view.zoomx = view.zoomy = 3;
    view.setpicture(gradient(100, 40));
    QCOMPARE(view.loaded, 1);
    QCOMPARE(view.picture.width, 100);
    QCOMPARE(view.tilecols, 1);
    QCOMPARE(view.tilerows, 1);
    QCOMPARE(view.rendercols, 1);
    QCOMPARE(view.renderrows, 1);
    QCOMPARE(view.zoomx, 1);
    QCOMPARE(view.zoomy, 1);
    QCOMPARE(view.viewwidth, 104);
    QCOMPARE(view.viewheight, 44);
}

void UsrcdstTest::layoutSizesThePaintBox() {
    TileView view;
    view.resize(200, 150);
    view.show();
    view.setpicture(gradient(300, 20));
    view.zoomx = view.zoomy = 2;
    view.tilecols = 3;
    view.layout();
    QCOMPARE(view.viewwidth, 610);
    QCOMPARE(view.viewheight, 44);
    // The grid is wider than the view, so the paint box is the grid's width; it is at least as
    // tall as the visible area.
    QCOMPARE(view.PaintBox1->width(), 610);
    QCoreApplication::processEvents();
    QVERIFY(view.PaintBox1->height() >= view.viewport()->height());
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    view.loaded = 0;
    view.layout();
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(view.verticalScrollBar()->maximum(), 0);
}

void UsrcdstTest::paintsFramesAndZoomedTiles_data() {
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

void UsrcdstTest::paintsFramesAndZoomedTiles() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(uint, expected);
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(207, 84);
    view.show();
    view.setpicture(gradient(100, 40));
    view.tilecols = 2;
    view.zoomx = view.zoomy = 2;
    view.layout();
    QCOMPARE(view.PaintBox1->size(), QSize(207, 84));
    QImage shot = view.PaintBox1->grab().toImage();
    QCOMPARE(QString::number(shot.pixel(x, y), 16), QString::number(expected, 16));
}

void UsrcdstTest::centresAGridSmallerThanTheView() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(204, 144);
    view.show();
    view.setpicture(gradient(100, 40));
    QCOMPARE(view.PaintBox1->size(), QSize(204, 144));
    QImage shot = view.PaintBox1->grab().toImage();
    // Offsets (204 - 104) div 2 = 50 and (144 - 44) div 2 = 50.
    QCOMPARE(shot.pixel(49, 70), view.palette().color(QPalette::Button).rgb());
    QCOMPARE(shot.pixel(50, 70), 0xFFFF0000u);
    QCOMPARE(shot.pixel(52, 52), rgb(0x000040));
    QCOMPARE(view.tilexy(49, 70, true), -1);
    QCOMPARE(view.tilexy(51, 70, false), -1);
    QCOMPARE(view.tilexy(52, 70, false), 0);
    QCOMPARE(view.pixelAt(53, 52)->x, 1);
}

void UsrcdstTest::tilexyOnTheView() {
    TileView view;
    view.setFrameShape(QFrame::NoFrame);
    view.resize(104, 44);
    view.show();
    view.setpicture(gradient(100, 40));
    for (int x : {0, 1, 102})
        QCOMPARE(view.tilexy(x, 20, false), -1);
    for (int x : {2, 50, 101})
        QCOMPARE(view.tilexy(x, 20, false), 0);
    for (int x : {0, 102})
        QCOMPARE(view.tilexy(QPoint(x, 20), true), 0);
    QCOMPARE(view.tilexy(103, 20, true), -1);
}

void UsrcdstTest::loadfileAcceptsAPictureAndRefusesOthers() {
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
    broken.close();

    QVERIFY(view.loadfile(good));
    QCOMPARE(view.loaded, 1);
    QCOMPARE(view.picture.width, 30);
    QCOMPARE(view.picture.at(5, 5), 0x0A141Eu);
    view.zoomx = view.zoomy = 2;
    view.tilecols = 2;
    const Picture before = view.picture;
    for (const QString& bad : {dir.filePath("missing.png"), broken.fileName(), QString()}) {
        QVERIFY(!view.loadfile(bad));
        QCOMPARE(dialogs.warnings().last(), QString("File not found or invalid format!"));
        QCOMPARE(view.picture, before);
        QCOMPARE(view.zoomx, 2);
        QCOMPARE(view.tilecols, 2);
    }
    QCOMPARE(dialogs.warnings().size(), 3);
}

void UsrcdstTest::loadclipboard() {
    ScriptedDialogs dialogs;
    TileView view(nullptr, &dialogs);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("only text");
    QVERIFY(!view.loadclipboard());
    QCOMPARE(dialogs.warnings(), QStringList{"Clipboad data not found or invalid format!"});
    QCOMPARE(view.loaded, 0);

    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50));
    clipboard->setImage(image);
    QVERIFY(view.loadclipboard());
    QCOMPARE(view.picture.width, 12);
    QCOMPARE(view.picture.height, 7);
    QCOMPARE(view.picture.at(0, 0), 0xC86432u);
    QCOMPARE(dialogs.warnings().size(), 1);
}

void UsrcdstTest::screenshot() {
    TileView view;
    view.resize(320, 240);
    view.show();
    view.setpicture(gradient(96, 64));
    view.tilecols = 3;
    view.tilerows = 2;
    view.zoomx = view.zoomy = 2;
    view.layout();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(view.grab().save(POKU_BINARY_DIR "/screenshots/tileview.png"));
}

QTEST_MAIN(UsrcdstTest)
#include "tile_view_test.moc"

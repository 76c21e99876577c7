// The char assignment window: selecting codes in the painted table, assigning tiles from the
// tile view, "<Empty>", "Scale Tiles", the refusal of a 256-code table, and the main window's
// command with "OK" and "Cancel".
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/tile_view.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::ScriptedDialogs;
using poku::ui::testing::buttonOf;
using poku::ui::testing::click;

namespace {

// The colour of tile i of the test picture.
QColor tileColor(int i) {
    return QColor(i * 30, 0x40, 255 - i * 30);
}

// A picture of cols x rows tiles of tw x th pixels, each tile in its own colour.
Picture tilePicture(int cols, int rows, int tw, int th) {
    Picture p(cols * tw, rows * th);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.at(x, y) = tileColor((y / th) * cols + x / tw).rgb() & 0xFFFFFF;
    return p;
}

QWidget* table(CharAssignDialog& form) {
    return form.findChild<QWidget*>("PaintBox1");
}
QScrollBar* scrollBar(CharAssignDialog& form) {
    return form.findChild<QScrollBar*>("ScrollBar1");
}

void selectRow(CharAssignDialog& form, int y) {
    QTest::mouseClick(table(form), Qt::LeftButton, {}, QPoint(50, y));
}

// A point on the image of tile (k, r) of the window's tile view.
QPoint onTile(CharAssignDialog& form, int k, int r) {
    const Rect img = form.tileView().tileLayout().cell(k, r).image;
    return QPoint((img.left + img.right) / 2, (img.top + img.bottom) / 2);
}

void clickTile(CharAssignDialog& form, int k, int r) {
    QTest::mouseClick(form.tileView().PaintBox1, Qt::LeftButton, {}, onTile(form, k, r));
}

// The main window's two views: a destination picture and a source grid.
struct Views {
    TileView destination, source;
    Views(int cols, int rows, int tw, int th) {
        destination.setpicture(tilePicture(cols, rows, tw, th));
        source.setpicture(tilePicture(cols, rows, tw, th));
        source.tilecols = static_cast<uint16_t>(cols);
        source.tilerows = static_cast<uint16_t>(rows);
    }
};

} // namespace

class UcharassTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutTilesTheWindowDoesNotOpen();
    void assignsTilesAndCutsTheTableOnOk();
    void cancelKeepsTheFontLinkData();
    void tableClicksSelectTheRowUnderThePointer_data();
    void tableClicksSelectTheRowUnderThePointer();
    void tileBoxesScaleOrKeepTheirSize_data();
    void tileBoxesScaleOrKeepTheirSize();
    void tileViewClicksOutsideTilesChangeNothing();
    void tableSpanningAll256CodesIsRefused();
    void screenshot();
};

void UcharassTest::withoutTilesTheWindowDoesNotOpen() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    TileView destination, source;
    bool opened = false;
    dialogs.modalScripts.push_back([&](QDialog*) {
        opened = true;
        return int(QDialog::Accepted);
    });
    QVERIFY(!editAssignTable(form, state, dialogs, destination, source));
    QVERIFY(!opened);
    QCOMPARE(dialogs.warnings(), QStringList{"No tiles loaded!"});
}

void UcharassTest::assignsTilesAndCutsTheTableOnOk() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    QCOMPARE(form.windowTitle(), QString("Char assignment table"));
    Views views(4, 2, 8, 8);

    int selectedAtStart = -1;
    QSize grid;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        selectedAtStart = form.selectedchar;
        grid = QSize(form.tileView().tilecols, form.tileView().tilerows);
        selectRow(form, 40); // row 65 "A"
        clickTile(form, 3, 0);
        selectRow(form, 100); // row 67 "C"
        clickTile(form, 1, 1);
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(form, state, dialogs, views.destination, views.source));
    QCOMPARE(selectedAtStart, 64);
    QCOMPARE(grid, QSize(4, 2));
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(int(state.font.firstchar), 65);
    QCOMPARE(int(state.font.fontcount), 3);
    QCOMPARE(state.font.fontdata, std::vector<uint8_t>({3, 0, 5}));
    // The window's copy is released when it closes.
    QCOMPARE(int(form.tileView().loaded), 0);
    QVERIFY(form.tileView().picture.empty());

    // Reopened, "B" shows tile 0 (not "<empty>") and the selection is kept.
    QImage painted;
    CharTable shown{};
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        selectedAtStart = form.selectedchar;
        shown = form.chartable;
        painted = table(form)->grab().toImage();
        click(d, "<Empty>"); // empties "C"; "B" keeps tile 0
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(form, state, dialogs, views.destination, views.source));
    QCOMPARE(selectedAtStart, 67);
    QCOMPARE(shown[66], 0);
    QCOMPARE(shown[68], kNoTile);
    const int rowB = 66 * 32 - 2048;
    QCOMPARE(painted.pixelColor(153, rowB + 16), tileColor(0));
    QCOMPARE(painted.pixelColor(153, rowB + 16 + 32), tileColor(5)); // "C" on tile 5
    QCOMPARE(state.font.fontdata, std::vector<uint8_t>({3, 0}));
    QCOMPARE(int(state.font.firstchar), 65);

    // No code assigned: no font data.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        selectRow(form, 40);
        click(d, "<Empty>");
        selectRow(form, 72); // row 66
        click(d, "<Empty>");
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(form, state, dialogs, views.destination, views.source));
    QCOMPARE(int(state.font.fontcount), 0);
    QVERIFY(state.font.fontdata.empty());
}

void UcharassTest::cancelKeepsTheFontLinkData() {
    ConverterState state;
    state.font = FontLink{2, 10, {1, 2}};
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(2, 2, 4, 4);
    for (bool closeBox : {false, true}) {
        dialogs.modalScripts.push_back([&](QDialog* d) {
            d->show();
            selectRow(form, 0);
            clickTile(form, 1, 1);
            if (closeBox)
                d->close();
            else
                click(d, "Cancel");
            return d->result();
        });
        QVERIFY(!editAssignTable(form, state, dialogs, views.destination, views.source));
        QCOMPARE(int(state.font.fontcount), 2);
        QCOMPARE(int(state.font.firstchar), 10);
        QCOMPARE(state.font.fontdata, std::vector<uint8_t>({1, 2}));
        QCOMPARE(int(form.tileView().loaded), 0);
    }
}

void UcharassTest::tableClicksSelectTheRowUnderThePointer_data() {
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("code");
    QTest::newRow("start, top") << 2048 << 1 << 64;
    QTest::newRow("start, end of first row") << 2048 << 31 << 64;
    QTest::newRow("start, y 128") << 2048 << 128 << 68;
    QTest::newRow("start, y 159") << 2048 << 159 << 68;
    QTest::newRow("top of the table") << 0 << 1 << 0;
    QTest::newRow("bottom of the table") << 7872 << 319 << 255;
}

void UcharassTest::tableClicksSelectTheRowUnderThePointer() {
    QFETCH(int, scroll);
    QFETCH(int, y);
    QFETCH(int, code);
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(1, 1, 8, 8);
    form.openTiles(views.destination.picture, 1, 1, 1, 1);
    form.show();
    scrollBar(form)->setValue(scroll);
    selectRow(form, y);
    QCOMPARE(form.selectedchar, code);

    // The selected row is blue, the others black or dark grey by parity.
    const QImage painted = table(form)->grab().toImage();
    const int rowTop = code * 32 - scroll;
    QCOMPARE(painted.pixelColor(4, rowTop + 1), code % 2 ? QColor(0, 0, 128) : QColor(0, 0, 160));
    const int other = rowTop > 32 ? rowTop - 32 : rowTop + 32;
    const int otherCode = code + (other - rowTop) / 32;
    QCOMPARE(painted.pixelColor(4, other + 1),
             otherCode % 2 ? QColor(24, 24, 24) : QColor(0, 0, 0));
}

void UcharassTest::tileBoxesScaleOrKeepTheirSize_data() {
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<int>("boxSize");
    QTest::newRow("8x8 scaled") << 8 << true << 26;
    QTest::newRow("8x8 own size") << 8 << false << 8;
    QTest::newRow("40x40 scaled") << 40 << true << 26;
    QTest::newRow("40x40 shrunk") << 40 << false << 26;
}

void UcharassTest::tileBoxesScaleOrKeepTheirSize() {
    QFETCH(int, tileSize);
    QFETCH(bool, scale);
    QFETCH(int, boxSize);
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(2, 1, tileSize, tileSize);
    form.openTiles(views.destination.picture, 2, 1, 1, 1);
    form.show();
    if (form.findChild<QCheckBox*>()->isChecked() != scale) form.findChild<QCheckBox*>()->click();
    form.chartable[64] = 1;

    // Row 64 is at the top. The box is centred in 26 x 26 at x 140, y 3, framed 2 pixels out.
    const QImage painted = table(form)->grab().toImage();
    const int left = 140 + (26 - boxSize) / 2, top = 3 + (26 - boxSize) / 2;
    const QColor tile = tileColor(1), back(0, 0, 160), red(255, 0, 0);
    QCOMPARE(painted.pixelColor(left, top), tile);
    QCOMPARE(painted.pixelColor(left + boxSize - 1, top + boxSize - 1), tile);
    QCOMPARE(painted.pixelColor(left - 2, top + boxSize / 2), red);
    QCOMPARE(painted.pixelColor(left + boxSize + 1, top + boxSize / 2), red);
    QCOMPARE(painted.pixelColor(left - 1, top + boxSize / 2), back);
    QCOMPARE(painted.pixelColor(left + boxSize, top + boxSize / 2), back);

    // An unassigned code is a crossed 26 x 26 box.
    QCOMPARE(painted.pixelColor(153, 32 + 16), red);
    QCOMPARE(painted.pixelColor(153, 32 + 1), red);
}

void UcharassTest::tileViewClicksOutsideTilesChangeNothing() {
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(2, 2, 8, 8);
    form.openTiles(views.destination.picture, 2, 2, 2, 2);
    form.show();
    QWidget* box = form.tileView().PaintBox1;

    // The grid is centred in the larger view: its top left corner is outside every tile.
    const Rect first = form.tileView().tileLayout().cell(0, 0).image;
    const QPoint outside(first.left - 4, first.top - 4);
    QVERIFY(outside.x() > 0 && outside.y() > 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, outside);
    QCOMPARE(form.chartable[64], kNoTile);
    QTest::mouseMove(box, outside);
    QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);

    // A tile's lines count to it.
    QTest::mouseMove(box, QPoint(first.left - 1, first.top));
    QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(first.left - 1, first.top));
    QCOMPARE(form.chartable[64], 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTile(form, 1, 1));
    QCOMPARE(form.chartable[64], 3);
}

void UcharassTest::tableSpanningAll256CodesIsRefused() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(2, 1, 8, 8);
    bool stayedOpen = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        scrollBar(form)->setValue(0);
        selectRow(form, 1); // code 0
        clickTile(form, 1, 0);
        scrollBar(form)->setValue(7872);
        selectRow(form, 287); // code 254
        clickTile(form, 1, 0);
        selectRow(form, 319); // code 255
        clickTile(form, 0, 0);
        click(d, "OK");
        stayedOpen = d->isVisible();
        click(d, "<Empty>"); // empties code 255
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(form, state, dialogs, views.destination, views.source));
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.warnings(), QStringList{QString(kFontSpanTooLarge)});
    QCOMPARE(int(state.font.firstchar), 0);
    QCOMPARE(int(state.font.fontcount), 255);
    QCOMPARE(int(state.font.fontdata.front()), 1);
    QCOMPARE(int(state.font.fontdata.back()), 1);
}

void UcharassTest::screenshot() {
    ScriptedDialogs dialogs;
    CharAssignDialog form(dialogs);
    Views views(4, 2, 8, 8);
    form.openTiles(views.destination.picture, 4, 2, 2, 2);
    form.chartable[65] = 3;
    form.chartable[66] = 0;
    form.chartable[67] = 5;
    form.show();
    QVERIFY(QDir().mkpath(POKU_BINARY_DIR "/screenshots"));
    QVERIFY(form.grab().save(POKU_BINARY_DIR "/screenshots/char_assign_dialog.png"));
}

QTEST_MAIN(UcharassTest)
#include "char_assign_dialog_test.moc"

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
using poku::ui::testing::buttonOf;
using poku::ui::testing::click;
using poku::ui::testing::ScriptedDialogs;

namespace {

// The colour of tile i of the test picture.
QColor tileColor(int i) {
    // Red rises and blue falls by 30 for each tile, so tile 5 is (150, 64, 105). Indices up to 8
    // stay within a byte. The green part keeps the tiles apart from the red lines and the blue
    // rows.
    return QColor(i * 30, 0x40, 255 - i * 30);
}

// A picture of cols x rows tiles of tw x th pixels, each tile in its own colour.
Picture tilePicture(int cols, int rows, int tw, int th) {
    Picture p(cols * tw, rows * th);
    // Tiles are counted row by row: with four columns of 8 x 8 tiles, pixel (10, 9) belongs to
    // tile 1 * 4 + 1 = 5. The mask drops the alpha byte that QColor::rgb() sets.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.at(x, y) = tileColor((y / th) * cols + x / tw).rgb() & 0xFFFFFF;
    return p;
}

QWidget* table(CharAssignDialog& dialog) {
    return dialog.findChild<QWidget*>("charTable");
}
QScrollBar* scrollBar(CharAssignDialog& dialog) {
    return dialog.findChild<QScrollBar*>("charTableScroll");
}

// Scrolls the table with the keyboard: Home to the top, End to the bottom; 2048 is the start.
void scrollTo(CharAssignDialog& dialog, int position) {
    // Only the two ends can be reached by key, and any other position has to be where the table
    // already is. The bottom is 256 rows of 32 pixels less the 320 that are visible: 8192 - 320 =
    // 7872.
    if (position == 0) QTest::keyClick(scrollBar(dialog), Qt::Key_Home);
    if (position == 7872) QTest::keyClick(scrollBar(dialog), Qt::Key_End);
    QCOMPARE(dialog.scrollPosition(), position);
}

// y is measured from the top of the visible part, so the code selected is (scroll + y) / 32. At
// the starting position of 2048, y 40 gives 65.
void selectRow(CharAssignDialog& dialog, int y) {
    QTest::mouseClick(table(dialog), Qt::LeftButton, {}, QPoint(50, y));
}

// A point on the image of tile (k, r) of the window's tile view.
QPoint onTile(CharAssignDialog& dialog, int k, int r) {
    // k is the column and r the row, so the tile's number is r * columns + k.
    const Rect img = dialog.tileView().tileLayout().cell(k, r).image;
    return QPoint((img.left + img.right) / 2, (img.top + img.bottom) / 2);
}

void clickTile(CharAssignDialog& dialog, int k, int r) {
    QTest::mouseClick(dialog.tileView().paintBox(), Qt::LeftButton, {}, onTile(dialog, k, r));
}

// The main window's two views: a destination picture and a source grid.
struct Views {
    // Only the source is given a grid. The window shows the destination's picture divided by the
    // source's columns and rows.
    TileView destination, source;
    Views(int cols, int rows, int tw, int th) {
        destination.setPicture(tilePicture(cols, rows, tw, th));
        source.setPicture(tilePicture(cols, rows, tw, th), cols, rows);
    }
};

} // namespace

// Each slot makes its own dialog, so the selection and the assignments that a window keeps between
// openings do not pass from one test to another.
class CharAssignDialogTest : public QObject {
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

void CharAssignDialogTest::withoutTilesTheWindowDoesNotOpen() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    TileView destination, source;
    bool opened = false;
    dialogs.modalScripts.push_back([&](QDialog*) {
        // The script would accept the window, so both the flag and the return value show that it
        // was never run.
        opened = true;
        return int(QDialog::Accepted);
    });
    QVERIFY(!editAssignTable(dialog, state, dialogs, destination, source));
    QVERIFY(!opened);
    QCOMPARE(dialogs.warnings(), QStringList{"No tiles loaded!"});
}

void CharAssignDialogTest::assignsTilesAndCutsTheTableOnOk() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    QCOMPARE(dialog.windowTitle(), QString("Char assignment table"));
    Views views(4, 2, 8, 8);

    int selectedAtStart = -1;
    QSize grid;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        selectedAtStart = dialog.selectedChar();
        grid = QSize(dialog.tileView().tileCols(), dialog.tileView().tileRows());
        // The table opens at 2048, so y 40 is row 2088 / 32 = 65, and y 100 below is row 2148 / 32
        // = 67. Row 66 between them is left unassigned on purpose.
        selectRow(dialog, 40); // row 65 "A"
        clickTile(dialog, 3, 0);
        selectRow(dialog, 100); // row 67 "C"
        clickTile(dialog, 1, 1);
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(dialog, state, dialogs, views.destination, views.source));
    QCOMPARE(selectedAtStart, 64);
    QCOMPARE(grid, QSize(4, 2));
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(int(state.font.firstChar), 65);
    QCOMPARE(int(state.font.fontCount), 3);
    // The data runs from the first assigned code to the last. The gap at 66 has no marker of its
    // own and is written as tile 0.
    QCOMPARE(state.font.fontData, std::vector<uint8_t>({3, 0, 5}));
    // The window's copy is released when it closes.
    QVERIFY(!dialog.tileView().hasPicture());
    QVERIFY(dialog.tileView().picture().empty());

    // Reopened, "B" shows tile 0 (not "<empty>") and the selection is kept.
    QImage painted;
    CharTable shown{};
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        // The table is read back from the link data on opening, while the selected row is the one
        // left from the last time.
        selectedAtStart = dialog.selectedChar();
        shown = dialog.charTable();
        painted = table(dialog)->grab().toImage();
        // The button works on the selected row, which is still 67, so no row is clicked first.
        click(d, "<Empty>"); // empties "C"; "B" keeps tile 0
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(dialog, state, dialogs, views.destination, views.source));
    QCOMPARE(selectedAtStart, 67);
    QCOMPARE(shown[66], 0);
    QCOMPARE(shown[68], kNoTile);
    // Row 66 is painted at 2112 - 2048 = 64. The tile box is 26 pixels wide and high and starts at
    // x 140, y 3 of the row, so its centre is at x 153, y 16.
    const int rowB = 66 * 32 - 2048;
    QCOMPARE(painted.pixelColor(153, rowB + 16), tileColor(0));
    QCOMPARE(painted.pixelColor(153, rowB + 16 + 32), tileColor(5)); // "C" on tile 5
    // With "C" empty the data ends at "B". Its tile 0 is now a real assignment and counts, so two
    // codes remain.
    QCOMPARE(state.font.fontData, std::vector<uint8_t>({3, 0}));
    QCOMPARE(int(state.font.firstChar), 65);

    // No code assigned: no font data.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        selectRow(dialog, 40);
        click(d, "<Empty>");
        // Rows 65 and 66 are the last ones assigned, so emptying both leaves no code at all: 2120
        // / 32 gives 66.
        selectRow(dialog, 72); // row 66
        click(d, "<Empty>");
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(dialog, state, dialogs, views.destination, views.source));
    QCOMPARE(int(state.font.fontCount), 0);
    QVERIFY(state.font.fontData.empty());
}

void CharAssignDialogTest::cancelKeepsTheFontLinkData() {
    ConverterState state;
    // Two codes from 10 on, with tiles 1 and 2. The window changes its own table only, so these
    // values must come through both ways of leaving it.
    state.font = FontLink{2, 10, {1, 2}};
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(2, 2, 4, 4);
    for (bool closeBox : {false, true}) {
        dialogs.modalScripts.push_back([&](QDialog* d) {
            d->show();
            selectRow(dialog, 0);
            clickTile(dialog, 1, 1);
            if (closeBox)
                d->close();
            else
                click(d, "Cancel");
            return d->result();
        });
        QVERIFY(!editAssignTable(dialog, state, dialogs, views.destination, views.source));
        QCOMPARE(int(state.font.fontCount), 2);
        QCOMPARE(int(state.font.firstChar), 10);
        QCOMPARE(state.font.fontData, std::vector<uint8_t>({1, 2}));
        QVERIFY(!dialog.tileView().hasPicture());
    }
}

void CharAssignDialogTest::tableClicksSelectTheRowUnderThePointer_data() {
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("code");
    QTest::newRow("start, top") << 2048 << 1 << 64;
    QTest::newRow("start, end of first row") << 2048 << 31 << 64;
    // Rows are 32 pixels high: 2048 + 128 = 2176 is the first pixel of row 68 and 2048 + 159 =
    // 2207 its last. At the bottom, 7872 + 319 = 8191 is the last pixel of row 255.
    QTest::newRow("start, y 128") << 2048 << 128 << 68;
    QTest::newRow("start, y 159") << 2048 << 159 << 68;
    QTest::newRow("top of the table") << 0 << 1 << 0;
    QTest::newRow("bottom of the table") << 7872 << 319 << 255;
}

void CharAssignDialogTest::tableClicksSelectTheRowUnderThePointer() {
    QFETCH(int, scroll);
    QFETCH(int, y);
    QFETCH(int, code);
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(1, 1, 8, 8);
    dialog.openTiles(views.destination.picture(), 1, 1, 1, 1);
    dialog.show();
    scrollTo(dialog, scroll);
    selectRow(dialog, y);
    QCOMPARE(dialog.selectedChar(), code);

    // The selected row is blue, the others black or dark grey by parity.
    const QImage painted = table(dialog)->grab().toImage();
    const int rowTop = code * 32 - scroll;
    QCOMPARE(painted.pixelColor(4, rowTop + 1), code % 2 ? QColor(0, 0, 128) : QColor(0, 0, 160));
    // The neighbour compared is the row above, or the one below when the selected row is at the
    // top. Code 68 is painted at 128 and compared with 67 at 96; code 64 is at 0 and compared with
    // 65 at 32.
    const int other = rowTop > 32 ? rowTop - 32 : rowTop + 32;
    const int otherCode = code + (other - rowTop) / 32;
    QCOMPARE(painted.pixelColor(4, other + 1),
             otherCode % 2 ? QColor(24, 24, 24) : QColor(0, 0, 0));
}

void CharAssignDialogTest::tileBoxesScaleOrKeepTheirSize_data() {
    QTest::addColumn<int>("tileSize");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<int>("boxSize");
    QTest::newRow("8x8 scaled") << 8 << true << 26;
    // Without scaling a tile keeps its size only if it fits into the 26 pixel box; a larger one is
    // reduced to 26 either way.
    QTest::newRow("8x8 own size") << 8 << false << 8;
    QTest::newRow("40x40 scaled") << 40 << true << 26;
    QTest::newRow("40x40 shrunk") << 40 << false << 26;
}

void CharAssignDialogTest::tileBoxesScaleOrKeepTheirSize() {
    QFETCH(int, tileSize);
    QFETCH(bool, scale);
    QFETCH(int, boxSize);
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(2, 1, tileSize, tileSize);
    dialog.openTiles(views.destination.picture(), 2, 1, 1, 1);
    dialog.show();
    auto* scaleTiles = dialog.findChild<QCheckBox*>("scaleTiles");
    // The box is clicked only when its state differs, so the test does not depend on how it
    // starts. The click aims at the indicator on the left, as the middle of the widget may lie
    // beyond the text.
    if (scaleTiles->isChecked() != scale)
        QTest::mouseClick(scaleTiles, Qt::LeftButton, {}, QPoint(6, scaleTiles->height() / 2));
    QCOMPARE(dialog.scaleTiles(), scale);
    clickTile(dialog, 1, 0); // row 64, selected at the start, takes tile 1

    // Row 64 is at the top. The box is centred in 26 x 26 at x 140, y 3, framed 2 pixels out.
    const QImage painted = table(dialog)->grab().toImage();
    // An 8 pixel box leaves 18 pixels over, 9 on each side, so it starts at x 149, y 12. A box of
    // 26 starts at x 140, y 3.
    const int left = 140 + (26 - boxSize) / 2, top = 3 + (26 - boxSize) / 2;
    const QColor tile = tileColor(1), back(0, 0, 160), red(255, 0, 0);
    QCOMPARE(painted.pixelColor(left, top), tile);
    QCOMPARE(painted.pixelColor(left + boxSize - 1, top + boxSize - 1), tile);
    QCOMPARE(painted.pixelColor(left - 2, top + boxSize / 2), red);
    QCOMPARE(painted.pixelColor(left + boxSize + 1, top + boxSize / 2), red);
    // Between the tile and its red frame one pixel of the row's own colour shows through, here the
    // blue of a selected even row.
    QCOMPARE(painted.pixelColor(left - 1, top + boxSize / 2), back);
    QCOMPARE(painted.pixelColor(left + boxSize, top + boxSize / 2), back);

    // An unassigned code is a crossed 26 x 26 box.
    QCOMPARE(painted.pixelColor(153, 32 + 16), red);
    // The frame lies two pixels outside the box, so its top line is at y 3 - 2 = 1 of the row. The
    // check before this one hits the middle of the cross.
    QCOMPARE(painted.pixelColor(153, 32 + 1), red);
}

void CharAssignDialogTest::tileViewClicksOutsideTilesChangeNothing() {
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(2, 2, 8, 8);
    dialog.openTiles(views.destination.picture(), 2, 2, 2, 2);
    dialog.show();
    QWidget* box = dialog.tileView().paintBox();

    // The grid is centred in the larger view: its top left corner is outside every tile.
    const Rect first = dialog.tileView().tileLayout().cell(0, 0).image;
    const QPoint outside(first.left - 4, first.top - 4);
    // The point has to be inside the paint box as well, or the click would miss the widget and
    // prove nothing.
    QVERIFY(outside.x() > 0 && outside.y() > 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, outside);
    // Row 64 is selected from the start, so a click that counted would have given it a tile.
    QCOMPARE(dialog.charTable()[64], kNoTile);
    QTest::mouseMove(box, outside);
    QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);

    // A tile's lines count to it.
    QTest::mouseMove(box, QPoint(first.left - 1, first.top));
    QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(first.left - 1, first.top));
    QCOMPARE(dialog.charTable()[64], 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, onTile(dialog, 1, 1));
    // A second click replaces the first assignment of the same row: column 1 of row 1 with two
    // columns is tile 3.
    QCOMPARE(dialog.charTable()[64], 3);
}

void CharAssignDialogTest::tableSpanningAll256CodesIsRefused() {
    ConverterState state;
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(2, 1, 8, 8);
    bool stayedOpen = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        scrollTo(dialog, 0);
        selectRow(dialog, 1); // code 0
        clickTile(dialog, 1, 0);
        scrollTo(dialog, 7872);
        // 7872 + 287 = 8159 falls in row 254, and y 319 below in row 255.
        selectRow(dialog, 287); // code 254
        clickTile(dialog, 1, 0);
        selectRow(dialog, 319); // code 255
        clickTile(dialog, 0, 0);
        click(d, "OK");
        // A refused OK leaves the window open, so the script can correct the table and try again.
        stayedOpen = d->isVisible();
        // Code 255 is still the selected row. Without it the span is 0 to 254, which makes 255
        // codes and is accepted.
        click(d, "<Empty>"); // empties code 255
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editAssignTable(dialog, state, dialogs, views.destination, views.source));
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.warnings(), QStringList{QString(kFontSpanTooLarge)});
    QCOMPARE(int(state.font.firstChar), 0);
    QCOMPARE(int(state.font.fontCount), 255);
    QCOMPARE(int(state.font.fontData.front()), 1);
    // The last byte belongs to code 254 with tile 1; code 255 had been given tile 0, so a leftover
    // entry would show here.
    QCOMPARE(int(state.font.fontData.back()), 1);
}

void CharAssignDialogTest::screenshot() {
    ScriptedDialogs dialogs;
    CharAssignDialog dialog(dialogs);
    Views views(4, 2, 8, 8);
    dialog.openTiles(views.destination.picture(), 4, 2, 2, 2);
    CharTable assigned = emptyCharTable();
    assigned[65] = 3;
    // Tile 0 is a real assignment; an unassigned code holds kNoTile, which emptyCharTable() filled
    // in.
    assigned[66] = 0;
    assigned[67] = 5;
    dialog.setCharTable(assigned);
    dialog.show();
    QVERIFY(QDir().mkpath(POKU_BINARY_DIR "/screenshots"));
    QVERIFY(dialog.grab().save(POKU_BINARY_DIR "/screenshots/char_assign_dialog.png"));
}

QTEST_MAIN(CharAssignDialogTest)
#include "char_assign_dialog_test.moc"

// The tile animation window: playing tick by tick, pause, step, typed step and time, zoom and
// the surface pixels, inserting a line by clicking a tile, program files, and OK / Cancel
// through the main window's handler.
#include "pokuimg/ui/animation_dialog.h"

#include "pokuimg/ui/tile_view.h"
#include "scripted_dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <stdexcept>

using poku::AnimLink;
using poku::ConverterState;
using poku::Picture;
using poku::ui::AnimationDialog;
using poku::ui::TileView;
using poku::ui::VamSurface;
using poku::ui::testing::ScriptedDialogs;

namespace {

// A 4 x 2 grid of 20 x 20 tiles, tile t filled with tileColour(t).
uint32_t tileColour(int t) {
    // The tile number lands in the red byte alone: tile 0 gives 0x0A8040 and tile 5 gives 160, so
    // 0xA08040. The eight tiles of the grid reach 220 at most, so the product stays within its
    // byte, and no tile matches the grey or red of the lines drawn round the image.
    return (uint32_t(30 * t + 10) << 16) | 0x8040u;
}

Picture tiles() {
    Picture p(80, 40);
    // The integer divisions turn a pixel into its tile, counted row by row: x 25, y 30 gives 1 * 4
    // + 1 = 5.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            p.at(x, y) = tileColour((y / 20) * 4 + x / 20);
    return p;
}

// Replaces an editor's text by typing it, each line break as Return.
void typeInto(QPlainTextEdit* editor, const QString& text) {
    // Select all and Delete empty the editor first, so what an earlier call typed cannot mix with
    // the new text.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    // Splitting keeps empty parts: "0,10\n\n9,10" yields three lines, the middle one empty, and an
    // empty text yields one empty line, for which nothing is typed.
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between lines only. One after the last line would add an empty editor line,
        // and the comparisons with programText() would see it.
        if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, lines[i]);
    }
}

// The name is the object name of a QPushButton somewhere below the dialog; it has to exist,
// because the click goes straight to what findChild returns.
void clickButton(QDialog* d, const char* name) {
    QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton);
}

// A window showing the tiles of `tiles()` at zoom 1, on screen.
struct Window {
    // The dialog is constructed with this object, and members are built in the order they are
    // declared, so the scripted dialogs have to stay above it. They are also destroyed after it.
    ScriptedDialogs dialogs;
    AnimationDialog dialog{dialogs};

    Window() {
        dialog.openTiles(tiles(), 4, 2, 1, 1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
    template <class T> T* child(const char* name) { return dialog.findChild<T*>(name); }
    QPlainTextEdit* memo() { return child<QPlainTextEdit>("programEditor"); }
    QString event() { return child<QLabel>("eventPanel")->text(); }
    QString step() { return child<QLineEdit>("stepEdit")->text(); }
    QString time() { return child<QLineEdit>("timeEdit")->text(); }
    QString pauseCaption() { return child<QPushButton>("pauseButton")->text(); }
    const QImage& surface() { return child<VamSurface>("surface")->canvas(); }
    // Types into a line edit without pressing Return. The field is emptied first and then receives
    // one character at a time, so a handler that follows each edit sees the empty text and every
    // prefix before the full value.
    void type(const char* edit, const QString& text) {
        auto* e = child<QLineEdit>(edit);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    void typeProgram(const QString& text) { typeInto(memo(), text); }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
};

// Picture pixels carry 0xRRGGBB while QImage::pixel returns 0xAARRGGBB, so the opaque alpha byte
// has to be added before the two can be compared.
QRgb rgb(uint32_t scan) {
    return 0xFF000000u | scan;
}

} // namespace

// Qt Test calls each private slot as a test of its own. They share no members: each builds its own
// dialog and scripted answers, so a slot can be added, moved or run alone without touching the
// others.
class AnimationDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void startsIdle();
    void playShowsEachEntryForItsDelay();
    void pauseContinueAndStop();
    void compileErrorSelectsTheLine();
    void nextStepAndNextTime();
    void typedStepAndTime();
    void zoomAndSurfacePixels();
    void negativeTileShowsNoImage();
    void clickInsertsALineAtTheCaret();
    void storeAndLoadProgram();
    void fileFailuresAreReported();
    void okReplacesTheLinkData();
    void okWithAnErrorKeepsTheWindowOpen();
    void cancelRestoresTextAndLinkData();
    void withoutDestinationPictureNothingOpens();
    void failingHandlersAreReported();
    void screenshot();
};

void AnimationDialogTest::startsIdle() {
    Window w;
    QCOMPARE(w.dialog.windowTitle(), QString("Tile animation"));
    // The design size, or more where the font needs it.
    QCOMPARE(w.dialog.size(), w.dialog.minimumSizeHint().expandedTo(QSize(745, 465)));
    QCOMPARE(w.child<QLineEdit>("delayEdit")->text(), QString("10"));
    QCOMPARE(w.child<QComboBox>("zoomList")->currentText(), QString("1"));
    // The list offers fewer values than the box accepts; zoomAndSurfacePixels() types one that is
    // not in it.
    QCOMPARE(w.child<QComboBox>("zoomList")->count(), 8);
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    QVERIFY(!w.dialog.timerActive());
    QCOMPARE(w.event(), QString());
    // With no program running the canvas shows the plain button colour, which is also what the
    // later tests expect wherever neither tile nor lines are drawn.
    QCOMPARE(w.surface().pixel(5, 5), w.dialog.palette().color(QPalette::Button).rgb());
}

void AnimationDialogTest::playShowsEachEntryForItsDelay() {
    Window w;
    w.typeProgram("0,10\n1,5");
    w.click("playButton");
    QVERIFY(w.dialog.timerActive());
    // "until" is the running sum of the delays, not the delay of the entry: entry 0 ends at 10 and
    // entry 1 at 10 + 5 = 15.
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QCOMPARE(w.step(), QString("0"));
    // The ticks are called by hand, and the loop never returns to the event loop, so the running
    // timer cannot add ticks of its own. Sixteen ticks are one more than the program's 15, which
    // takes the last one past the end.
    for (int tick = 1; tick <= 16; ++tick) {
        w.dialog.tick();
        // The first tick shows time 0, so tick n shows time n - 1. Ticks 1 to 10 cover times 0 to
        // 9 of tile 0, ticks 11 to 15 cover times 10 to 14 of tile 1, and tick 16 starts again at
        // time 0 with tile 0.
        const bool second = tick >= 11 && tick <= 15;
        QCOMPARE(w.event(), QString(second ? "Tile #1 until 15" : "Tile #0 until 10"));
        QCOMPARE(w.time(), QString::number(tick == 16 ? 0 : tick - 1));
    }
}

void AnimationDialogTest::pauseContinueAndStop() {
    Window w;
    w.typeProgram("2,10");
    w.click("playButton");
    w.click("pauseButton");
    QVERIFY(!w.dialog.timerActive());
    QCOMPARE(w.pauseCaption(), QString("Continue -->"));
    w.click("pauseButton");
    QVERIFY(w.dialog.timerActive());
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    // Stop is pressed while paused, so it has to put the button's caption back itself as well as
    // clear the panel and the step field.
    w.click("pauseButton");
    w.click("stopButton");
    QVERIFY(!w.dialog.timerActive());
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    QCOMPARE(w.event(), QString());
    QCOMPARE(w.step(), QString());
    // Stop also drops the compiled program, whereas a pause keeps it for "Continue".
    QVERIFY(!w.dialog.machine().ready());
}

void AnimationDialogTest::compileErrorSelectsTheLine() {
    Window w;
    w.typeProgram("0,10\n\n9,10\n1,1");
    w.click("playButton");
    QVERIFY(!w.dialog.timerActive());
    QCOMPARE(w.dialogs.warnings(), QStringList{"Maximum tile index overflow @line 3"});
    const QTextCursor c = w.memo()->textCursor();
    QCOMPARE(c.selectedText(), QString("9,10"));
    // Blocks are numbered from 0, so block 2 is the line that the message calls 3.
    QCOMPARE(c.selectionStart(), w.memo()->document()->findBlockByNumber(2).position());
    QCOMPARE(w.dialog.programText(), QString("0,10\n\n9,10\n1,1")); // never changed
}

void AnimationDialogTest::nextStepAndNextTime() {
    Window w;
    // The entries end at 10, 20 and 45, so they start at 0, 10 and 20. The expected times below
    // are these starts.
    w.typeProgram("0,10\n1,10\n2,25");
    // No Play comes before this: the first click compiles the program and shows entry 0, and the
    // timer stays off.
    w.click("nextStepButton");
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QVERIFY(!w.dialog.timerActive());
    w.click("nextStepButton");
    w.click("nextStepButton");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.time(), QString("20"));
    // The fourth step runs past the last entry and comes back to the first one, at time 0.
    w.click("nextStepButton");
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QCOMPARE(w.time(), QString("0"));
    // This button moves by a single tick instead of a whole entry, from 0 to 1.
    w.click("nextTimeButton");
    QCOMPARE(w.dialog.machine().vamtime(), 1);
}

void AnimationDialogTest::typedStepAndTime() {
    Window w;
    w.typeProgram("0,10\n1,10\n2,25");
    // The value applies without Return. Step 5 of a program with three entries becomes step 2, the
    // field is rewritten to match, and the time moves to the start of that entry, 10 + 10 = 20.
    w.type("stepEdit", "5");
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.dialog.machine().vamtime(), 20);
    QVERIFY(!w.dialog.timerActive());

    // Neither "-" nor "-1" is a usable step, so the entry reached before stays on show.
    w.type("stepEdit", "-1");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));

    // One round lasts 45 ticks, so 50 wraps to 5, which lies in entry 0. The 30 typed next lies
    // between 20 and 45, so in entry 2, and is kept exactly instead of being moved to the entry's
    // start.
    w.type("timeEdit", "50");
    QCOMPARE(w.dialog.machine().vamtime(), 5);
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    w.type("timeEdit", "30");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    w.type("timeEdit", "abc");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.dialog.machine().vamtime(), 30);
}

void AnimationDialogTest::zoomAndSurfacePixels() {
    Window w;
    auto* zoom = w.child<QComboBox>("zoomList");
    w.dialog.activateWindow();
    // Focus changes are delivered to the active window only, and the test below relies on the box
    // losing focus to complete an edit.
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
    zoom->setFocus();
    // Here no Delete follows Ctrl+A: the first character typed replaces the selected text.
    auto type = [&](const QString& text) {
        QTest::keyClick(zoom, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(zoom, text);
    };
    type("5");
    QCOMPARE(w.dialog.machine().vamzoom(), 1); // nothing applies while typing
    QTest::keyClick(zoom, Qt::Key_Return);
    QCOMPARE(w.dialog.machine().vamzoom(), 5);
    // A typed "17" never passes through 1, and is ignored as a whole; so are 0 and text.
    for (const char* ignored : {"17", "0", "x"}) {
        // Each value is checked after typing and again after Return, since either could apply it.
        // The 5 set above must survive both.
        type(ignored);
        QCOMPARE(w.dialog.machine().vamzoom(), 5);
        QTest::keyClick(zoom, Qt::Key_Return);
        QCOMPARE(w.dialog.machine().vamzoom(), 5);
    }
    // Leaving the box completes a typed value; 12 is taken though the list stops at 10.
    type("12");
    w.child<QLineEdit>("delayEdit")->setFocus();
    QCOMPARE(w.dialog.machine().vamzoom(), 12);
    // A pick from the list applies at once.
    zoom->setFocus();
    // The typed 12 left the list's current item alone, so Up moves from "5" to "4" and not from
    // the end of the list. Two more go over "3" to "2", the zoom that the pixel checks below are
    // based on.
    QTest::keyClick(zoom, Qt::Key_Up); // from "5", the last item taken
    QCOMPARE(w.dialog.machine().vamzoom(), 4);
    QTest::keyClick(zoom, Qt::Key_Up);
    QTest::keyClick(zoom, Qt::Key_Up);
    QCOMPARE(zoom->currentText(), QString("2"));
    QCOMPARE(w.dialog.machine().vamzoom(), 2);

    w.typeProgram("5,10");
    w.click("playButton");
    const poku::VamFrame f = w.dialog.machine().frame();
    // A tile of 20 pixels at zoom 2 is 40 pixels wide and high.
    QCOMPARE(f.image.width(), 40);
    QCOMPARE(f.image.height(), 40);
    const QImage& s = w.surface();
    // Sampling half way down the image keeps the checks on the vertical lines clear of the
    // corners.
    const int midy = (f.image.top + f.image.bottom) / 2;
    QCOMPARE(s.pixel(f.image.left, midy), rgb(tileColour(5)));
    // The rectangle's right and bottom are exclusive, so the last image pixel is at right - 1 and
    // the first pixel of the surround at right.
    QCOMPARE(s.pixel(f.image.right - 1, f.image.bottom - 1), rgb(tileColour(5)));
    // Going outwards from the image there is one grey pixel, then one red pixel, then the
    // background: offsets 1, 2 and 3 to the left of the image.
    QCOMPARE(s.pixel(f.image.left - 1, midy), qRgb(192, 192, 192));
    QCOMPARE(s.pixel(f.image.right, midy), qRgb(192, 192, 192));
    QCOMPARE(s.pixel(f.image.left - 2, midy), qRgb(255, 0, 0));
    QCOMPARE(s.pixel(f.image.right + 1, midy), qRgb(255, 0, 0));
    QCOMPARE(s.pixel(f.image.left - 3, midy), w.dialog.palette().color(QPalette::Button).rgb());
}

void AnimationDialogTest::negativeTileShowsNoImage() {
    Window w;
    w.typeProgram("3,1\n-1,1");
    w.click("nextStepButton");
    // The geometry is taken while tile 3 is on show and used again after the next step, so both
    // checks look at the same spot of the surface.
    const poku::VamFrame f = w.dialog.machine().frame();
    const QPoint mid((f.image.left + f.image.right) / 2, (f.image.top + f.image.bottom) / 2);
    QCOMPARE(w.surface().pixel(mid), rgb(tileColour(3)));
    w.click("nextStepButton");
    // An index of -1 passes the compiler and is shown as an unsigned 16-bit number, 65535. Its
    // entry ends at 1 + 1 = 2.
    QCOMPARE(w.event(), QString("Tile #65535 until 2"));
    QCOMPARE(w.surface().pixel(mid), w.dialog.palette().color(QPalette::Button).rgb());
    // Only the image is left out; the red line round its place is still drawn.
    QCOMPARE(w.surface().pixel(f.image.left - 2, mid.y()), qRgb(255, 0, 0));
}

void AnimationDialogTest::clickInsertsALineAtTheCaret() {
    Window w;
    w.typeProgram("0,10\n1,10\n2,10");
    w.click("playButton");
    QVERIFY(w.dialog.timerActive());
    // The caret to the third line with the keyboard.
    QTest::keyClick(w.memo(), Qt::Key_Home, Qt::ControlModifier);
    // From the top, two presses of Down put the caret on "2,10". The new line is expected above
    // that one, pushing it down.
    QTest::keyClick(w.memo(), Qt::Key_Down);
    QTest::keyClick(w.memo(), Qt::Key_Down);
    w.type("delayEdit", "no number");

    TileView& view = w.dialog.tileView();
    // Column 1 of row 1 in a grid of four columns is 1 * 4 + 1 = 5.
    const poku::CellGeometry cell = view.tileLayout().cell(1, 1); // tile 5
    const QPoint onTile((cell.image.left + cell.image.right) / 2,
                        (cell.image.top + cell.image.bottom) / 2);
    // The click goes to the paint box inside the view, because the cell rectangles are in its
    // coordinates.
    QTest::mouseClick(view.paintBox(), Qt::LeftButton, {}, onTile);
    // The delay field holds no number, so the inserted line takes a delay of 10.
    QCOMPARE(w.dialog.programText(), QString("0,10\n1,10\n5,10\n2,10"));
    // Inserting ends the animation that was running and drops its compiled program, which no
    // longer matches the text.
    QVERIFY(!w.dialog.timerActive());
    QVERIFY(!w.dialog.machine().ready());

    // The lines around a tile count to it; outside every tile nothing is inserted.
    w.type("delayEdit", "7");
    QTest::keyClick(w.memo(), Qt::Key_Home, Qt::ControlModifier);
    QTest::mouseClick(view.paintBox(), Qt::LeftButton, {}, QPoint(cell.red().left, onTile.y()));
    QCOMPARE(w.dialog.programText(), QString("5,7\n0,10\n1,10\n5,10\n2,10"));
    const QString before = w.dialog.programText();
    QTest::mouseClick(view.paintBox(), Qt::LeftButton, {}, QPoint(view.paintBox()->width() - 1, 1));
    QCOMPARE(w.dialog.programText(), before);
}

void AnimationDialogTest::storeAndLoadProgram() {
    QTemporaryDir dir;
    const QString path = dir.filePath("prog.txt");
    Window w;
    w.typeProgram("0,10\n\n2,25");
    w.dialogs.fileAnswers = {path};
    w.click("storeButton");
    QFile stored(path);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // Storing ends each line with CR LF, the last one too, and writes the empty line in the middle
    // as a bare line end.
    QCOMPARE(stored.readAll(), QByteArray("0,10\r\n\r\n2,25\r\n"));
    QCOMPARE(w.dialogs.fileFilters, QStringList{"Textfile (*.txt *.TXT)"});

    QFile other(dir.filePath("other.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The two line ends differ on purpose: LF and CR LF must both split lines, and the break after
    // "4,6" must not produce a third, empty line.
    other.write("3,5\n4,6\r\n");
    other.close();
    // The animation runs while the next file is loaded, so that loading can be seen to stop it.
    w.click("playButton");
    QVERIFY(w.dialog.timerActive());
    w.dialogs.fileAnswers = {other.fileName()};
    w.click("loadButton");
    QCOMPARE(w.dialog.programText(), QString("3,5\n4,6"));
    QVERIFY(!w.dialog.timerActive());

    // Every line of a file is an editor line, empty ones at its end too, and they are stored
    // back as they came.
    QFile trailing(dir.filePath("trailing.txt"));
    QVERIFY(trailing.open(QIODevice::WriteOnly));
    // Three line ends make three lines, "1,5" and two empty ones. The last break closes the third
    // line and does not open a fourth.
    trailing.write("1,5\r\n\r\n\r\n");
    trailing.close();
    // The answers are used in order, the first by the load and the second by the store. Once they
    // are used up, a file dialog counts as cancelled, which the end of this test relies on.
    w.dialogs.fileAnswers = {trailing.fileName(), dir.filePath("again.txt")};
    w.click("loadButton");
    QCOMPARE(w.dialog.programLines(), (std::vector<std::string>{"1,5", "", ""}));
    w.click("storeButton");
    QFile again(dir.filePath("again.txt"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("1,5\r\n\r\n\r\n"));
    // Loading this file again gives the cancelled dialogs below a known text to leave alone.
    w.dialogs.fileAnswers = {other.fileName()};
    w.click("loadButton");

    // Cancelled dialogs change nothing.
    w.click("loadButton");
    w.click("storeButton");
    QCOMPARE(w.dialog.programText(), QString("3,5\n4,6"));
    QVERIFY(w.dialogs.messages.empty());
}

void AnimationDialogTest::fileFailuresAreReported() {
    QTemporaryDir dir;
    Window w;
    w.typeProgram("1,1");
    // The first path has no file to read, and the second lies in a directory that does not exist,
    // so that opening it for writing fails.
    w.dialogs.fileAnswers = {dir.filePath("missing.txt"), dir.filePath("no/dir/p.txt")};
    w.click("loadButton");
    w.click("storeButton");
    QCOMPARE(w.dialogs.warnings(), (QStringList{"Unable to read file!", "Unable to write file!"}));
    QCOMPARE(w.dialog.programText(), QString("1,1"));
    // A failed store must not create the missing directories on its way.
    QVERIFY(!QFile::exists(dir.filePath("no/dir/p.txt")));
}

namespace {

// The main window's two views: a destination preview and a source view with a 4 x 2 grid.
struct MainViews {
    TileView destination, source;
    MainViews() {
        destination.setPicture(tiles());
        source.setPicture(tiles(), 4, 2, 2);
    }
};

} // namespace

void AnimationDialogTest::okReplacesTheLinkData() {
    struct Case {
        QString text;
        std::vector<uint8_t> bytes;
    };
    // Each entry becomes two bytes, the tile and the low byte of its end time. The first program
    // ends at 10, 20 and 45, so 0x0A, 0x14 and 0x2D. In the second, 200 + 100 = 300 overflows a
    // byte and leaves 300 - 256 = 44, 0x2C.
    const Case cases[] = {
        {"0,10\n1,10\n2,25", {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {"3,200\n4,100", {0x03, 0xC8, 0x04, 0x2C}},
        {"", {}},
    };
    for (const Case& c : cases) {
        MainViews views;
        ScriptedDialogs dialogs;
        AnimationDialog dialog(dialogs);
        ConverterState state;
        // Starting from other data shows that OK replaces it entirely; the empty program has to
        // leave no bytes at all.
        state.anim = {2, {9, 9}};
        bool viewCopied = false;
        // The script stands in for the user while the window is open modally. It has to be queued
        // before editAnimation() is called, and the value it returns is the dialog's result.
        dialogs.modalScripts.push_back([&](QDialog* d) {
            auto* f = static_cast<AnimationDialog*>(d);
            const TileView& v = f->tileView();
            // The window takes its own view from the main ones while it is open: the picture as in
            // the destination, and the 4 x 2 grid and zoom 2 as set on the source.
            viewCopied = v.hasPicture() && v.tileCols() == 4 && v.tileRows() == 2 &&
                         v.zoom() == 2 && v.picture() == views.destination.picture();
            typeInto(f->findChild<QPlainTextEdit*>("programEditor"), c.text);
            clickButton(f, "okButton");
            return f->result();
        });
        QVERIFY(poku::ui::editAnimation(dialog, state, dialogs, views.destination, views.source));
        QVERIFY(viewCopied);
        // The size counts bytes and not entries: three entries give 6.
        QCOMPARE(state.anim.animSize, c.bytes.size());
        QCOMPARE(state.anim.animData, c.bytes);
        // The program text outlives the window's closing, unlike the picture, the timer and the
        // compiled program checked below.
        QCOMPARE(dialog.programText(), c.text);
        QVERIFY(!dialog.tileView().hasPicture());
        QVERIFY(!dialog.timerActive());
        QVERIFY(!dialog.machine().ready());
    }
}

void AnimationDialogTest::okWithAnErrorKeepsTheWindowOpen() {
    MainViews views;
    ScriptedDialogs dialogs;
    AnimationDialog dialog(dialogs);
    ConverterState state;
    bool stayed = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* f = static_cast<AnimationDialog*>(d);
        // The window has to be on screen, or isVisible() would be false whatever the OK button
        // did.
        f->show();
        typeInto(f->findChild<QPlainTextEdit*>("programEditor"), "0,10\n1,0");
        clickButton(f, "okButton");
        stayed = f->isVisible() && f->result() != QDialog::Accepted;
        // After the refused OK the script still has to close the window; Cancel makes
        // editAnimation() return false and leaves the link data empty.
        clickButton(f, "cancelButton");
        return f->result();
    });
    QVERIFY(!poku::ui::editAnimation(dialog, state, dialogs, views.destination, views.source));
    QVERIFY(stayed);
    QCOMPARE(dialogs.warnings(), QStringList{"Tile delay must be in 0..255 @line 2"});
    QCOMPARE(state.anim.animSize, 0);
}

void AnimationDialogTest::cancelRestoresTextAndLinkData() {
    MainViews views;
    ScriptedDialogs dialogs;
    AnimationDialog dialog(dialogs);
    // This text is in the editor before the window opens, and it is what Cancel has to bring back.
    typeInto(dialog.findChild<QPlainTextEdit*>("programEditor"), "1,5\n2,5");
    ConverterState state;
    state.anim = {2, {1, 5}};
    dialogs.modalScripts.push_back([](QDialog* d) {
        auto* f = static_cast<AnimationDialog*>(d);
        typeInto(f->findChild<QPlainTextEdit*>("programEditor"), "7,7");
        // Playing before the cancel means there is a running timer to stop as well as a text to
        // restore.
        clickButton(f, "playButton");
        clickButton(f, "cancelButton");
        return f->result();
    });
    QVERIFY(!poku::ui::editAnimation(dialog, state, dialogs, views.destination, views.source));
    QCOMPARE(dialog.programText(), QString("1,5\n2,5"));
    QCOMPARE(state.anim.animSize, 2);
    QCOMPARE(state.anim.animData, (std::vector<uint8_t>{1, 5}));
    QVERIFY(!dialog.timerActive());
}

void AnimationDialogTest::withoutDestinationPictureNothingOpens() {
    TileView destination, source;
    ScriptedDialogs dialogs;
    AnimationDialog dialog(dialogs);
    ConverterState state;
    // This script would accept the window if it ever opened. It is still queued at the end, which
    // shows that the check for a picture comes before the window is run.
    dialogs.modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
    QVERIFY(!poku::ui::editAnimation(dialog, state, dialogs, destination, source));
    QCOMPARE(dialogs.warnings(), QStringList{"No tiles loaded!"});
    QCOMPARE(dialogs.modalScripts.size(), size_t(1));
}

namespace {

// Dialogs whose file dialogs fail with an exception.
struct ThrowingDialogs : ScriptedDialogs {
    QString openFile(QWidget*, const QString&, const QString&) override {
        throw std::runtime_error("open failed");
    }
    QString saveFile(QWidget*, const QString&, const QString&) override {
        throw std::runtime_error("save failed");
    }
};

} // namespace

void AnimationDialogTest::failingHandlersAreReported() {
    const std::pair<const char*, const char*> cases[] = {{"loadButton", "open failed"},
                                                         {"storeButton", "save failed"}};
    for (auto [name, message] : cases) {
        ThrowingDialogs dialogs;
        AnimationDialog dialog(dialogs);
        typeInto(dialog.findChild<QPlainTextEdit*>("programEditor"), "1,5");
        clickButton(&dialog, name);
        QCOMPARE(dialogs.warnings(), QStringList{message});
        QCOMPARE(dialog.programText(), QString("1,5"));
    }
}

void AnimationDialogTest::screenshot() {
    Window w;
    // Opening the tiles a second time replaces those that Window opened at zoom 1.
    w.dialog.openTiles(tiles(), 4, 2, 2, 2);
    w.typeProgram("0,10\n5,10\n6,25");
    w.child<QComboBox>("zoomList")->setEditText("3");
    w.click("playButton");
    // Entry 0 fills the first ten ticks, so after twelve the picture shows tile 5, the second
    // entry.
    for (int i = 0; i < 12; ++i)
        w.dialog.tick();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(w.dialog.grab().save(POKU_BINARY_DIR "/screenshots/animation_dialog.png"));
}

// The test class is declared in a source file and not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(AnimationDialogTest)
#include "animation_dialog_test.moc"

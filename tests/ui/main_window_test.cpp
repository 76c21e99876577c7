// The main window: start state, every handler, the tile fields, the pipette, zoom, copy/store,
// export, the help banner and the splitter.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/resource_paths.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/tile_view.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::childNamed;
using poku::ui::testing::ScriptedDialogs;
using poku::ui::testing::writeBytes;

namespace {

// Stands in for the system's way of opening a link: `open` starts nothing, notes the URL in
// `opened` and returns `answer`. Tests read `opened` to see what would have been shown, and set
// `answer` to false to play a system that cannot open it, which must lead to a warning.
class RecordingShell : public Shell {
  public:
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl& url) override {
        opened << url;
        return answer;
    }
};

// A 100 x 40 picture: left half dark grey, right half light grey, with a pure red pixel at
// (10, 10) and a blue one at (60, 20).
QImage fixtureImage(int w = 100, int h = 40) {
    // The greys meet at w / 2 in whole numbers: for 100 wide, x = 49 is still dark and x = 50 is
    // light. Tests that sample (5, 30) and (95, 30) rely on these sides.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
    // The two coloured pixels are set only where both fit, since setting a pixel outside a QImage
    // is invalid. The 100 x 40 and 64 x 32 pictures have them; small ones such as 16 x 8 hold the
    // two greys alone.
    if (w > 60 && h > 20) {
        img.setPixel(10, 10, qRgb(255, 0, 0));
        img.setPixel(60, 20, qRgb(0, 0, 255));
    }
    return img;
}

// Line edits draw their text in the palette's Text role, so this tells a field marked as wrong
// (red) from a normal one. The labels of the quick info use the WindowText role instead and are
// read separately.
QColor textColor(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// The window's controls, by their object names.
template <class T = QWidget> T* control(const MainWindow& form, const char* name) {
    return childNamed<T>(&form, name);
}
TileView* sourceView(const MainWindow& form) {
    return control<TileView>(form, "sourceView");
}
TileView* destinationView(const MainWindow& form) {
    return control<TileView>(form, "destinationView");
}
QComboBox* listNamed(const MainWindow& form, const char* name) {
    return control<QComboBox>(form, name);
}
QCheckBox* check(const MainWindow& form, const char* name) {
    return control<QCheckBox>(form, name);
}
ColorPanel* panelOf(const MainWindow& form) {
    return control<ColorPanel>(form, "backgroundColorPanel");
}
QLabel* sourceSize(const MainWindow& form) {
    return control<QLabel>(form, "sourceSizeLabel");
}
// Tile cols, tile rows, tile width, tile height.
QLineEdit* tileField(const MainWindow& form, int i) {
    // The order matters beyond the lookup: each count stands two places before its size, so
    // columns (0) pair with width (2) and rows (1) with height (3). The tileFields test finds the
    // partner of a field as (i + 2) % 4.
    const char* const names[4] = {"tileColsField", "tileRowsField", "tileWidthField",
                                  "tileHeightField"};
    return control<QLineEdit>(form, names[i]);
}
// Linesize, layer size, tile size, tiles, sprites, image size.
QLabel* infoValue(const MainWindow& form, int i) {
    // The tests compare these labels by index with lists of expected figures, so a change of order
    // here must be carried into them, for instance into `info` in loadSrc.
    const char* const names[6] = {"lineSizeValue",  "layerSizeValue",   "tileSizeValue",
                                  "tileCountValue", "spriteCountValue", "imageSizeValue"};
    return control<QLabel>(form, names[i]);
}
QList<QLabel*> infoValues(const MainWindow& form) {
    QList<QLabel*> all;
    for (int i = 0; i < 6; ++i)
        all << infoValue(form, i);
    return all;
}
// The filter bars left to right, and their "x" buttons.
const char* const kBarNames[6] = {"brightnessBar", "contrastBar",    "contrastMiddleBar",
                                  "redOffsetBar",  "greenOffsetBar", "blueOffsetBar"};
QScrollBar* filterBar(const MainWindow& form, int i) {
    return control<QScrollBar>(form, kBarNames[i]);
}
QPushButton* resetButton(const MainWindow& form, int i) {
    // The button is named after its bar, "brightnessBar" giving "brightnessBarReset". The joined
    // name is a temporary that lives until the end of the whole expression, so its pointer stays
    // valid during the lookup.
    return control<QPushButton>(form, (QByteArray(kBarNames[i]) + "Reset").constData());
}
QSplitter* splitter(const MainWindow& form) {
    return control<QSplitter>(form, "viewSplitter");
}
QWidget* bannerButtons(const MainWindow& form) {
    return control(form, "bannerButtons");
}
// Finds a side window by its type alone, which works because the main window owns one of each from
// the start, shown or not. A missing one ends the test program at once, as the callers use the
// pointer without a check.
template <class Dialog> Dialog* sideWindow(const MainWindow& form) {
    auto* d = form.findChild<Dialog*>();
    if (!d) qFatal("no side window");
    return d;
}

// A real click on the button called `name`.
void press(const MainWindow& form, const char* name) {
    QTest::mouseClick(control<QPushButton>(form, name), Qt::LeftButton);
}
// Space on a check box: toggles it as a click does.
void toggle(QCheckBox* box) {
    QTest::keyClick(box, Qt::Key_Space);
}
// A pointer move over `w` at `pos`, delivered to it as the window delivers it to the widget
// under the pointer (or to the one holding the pointer capture).
void moveOver(QWidget* w, const QPoint& pos) {
    // No button is held, so this is plain hovering. The event is sent directly and handled before
    // `sendEvent` returns: the caller can check the cursor or a highlight on the next line, and
    // the real mouse position has no part in it.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}
// A left click on `w` at `pos`, (0, 0) included (QTest reads that point as "the centre").
void clickOn(QWidget* w, const QPoint& pos) {
    // The left button is among the held buttons at the press and no longer at the release, as in
    // real events. Because the events go straight to `w`, points outside it reach its handler too;
    // helpBanner uses this with (-1, 20).
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}
// The pointer moved to, or clicked at, (x, y) of a view's paint box.
void pointAt(TileView* view, int x, int y) {
    moveOver(view->paintBox(), QPoint(x, y));
}
void clickAt(TileView* view, int x, int y) {
    // Coordinates are those of the paint box, not of the view around it. Don't use this for (0,
    // 0), which QTest takes as the centre; `clickOn` serves that point.
    QTest::mouseClick(view->paintBox(), Qt::LeftButton, {}, QPoint(x, y));
}
// Drag the splitter's handle so that the "Source" group becomes `sourceWidth` wide.
void dragSplitter(QSplitter* s, int sourceWidth) {
    // Handle 1 lies between the first and the second widget; QSplitter keeps handle 0, before the
    // first one, hidden.
    QSplitterHandle* handle = s->handle(1);
    const QPoint grip(1, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The positions are relative to the handle, so the distance is the target minus the handle's
    // present place: from 450 to 225 it is -225.
    QTest::mouseMove(handle, grip + QPoint(sourceWidth - handle->x(), 0));
    // The distance is worked out anew here. Once the handle has followed the move to 225, it is 0,
    // and the release falls on the same grip of the moved handle instead of dragging it a second
    // time.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(sourceWidth - handle->x(), 0));
}

// Replace every preview pixel by a marker; a re-render overwrites it.
void markPreview(MainWindow& form) {
    // This is how the tests tell whether a setting caused a render: mark, change the setting, then
    // ask `previewMarked`. A marker still there means nothing was rendered. Mark again before each
    // further check, as a render removes the marker.
    destinationView(form)->changePixels([](Picture& picture) {
        for (auto& p : picture.pixels)
            p = 0x123456;
    });
}
bool previewMarked(const MainWindow& form) {
    // One pixel is enough, because `markPreview` sets all of them. A picture must be loaded first:
    // without pixels there is no front element to read.
    return destinationView(form)->picture().pixels.front() == 0x123456;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing output shows up as a failed
    // comparison in the caller.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots as tests, with `init` before and `cleanup` after each one, and
// again for each row of a test that has a `_data` partner. So each run gets its own folder,
// scripted dialogs, shell and window, and no test can lean on what another one left. Answers for
// dialogs are queued in `dialogs_` before the action that opens them.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startState();
    void buttonsTriggerTheirActions_data();
    void buttonsTriggerTheirActions();
    void keyboardReachesEveryCommand();
    void textFieldsKeepCopyAndPaste();
    void loadSrc();
    void loadSrcRefusedChangesNothing();
    void insertSrc();
    void copyDst();
    void storeDst();
    void backgroundPanel();
    void createBk();
    void listsStepOnFromTheShownItem_data();
    void listsStepOnFromTheShownItem();
    void colorModeList_data();
    void colorModeList();
    void cfxModesAskForThePalette();
    void ditheringList();
    void spritesLayoutAndStabilisation();
    void filterBarsAndResetButtons();
    void filterBarsStepByOne();
    void filterBarsCanBeDragged();
    void quickInfoKeepsTheCommandsInPlace();
    void zoomLimits();
    void zoomStopsWhereTheViewEnds();
    void tileFields_data();
    void tileFields();
    void tileWidthWritesTheCountWithoutRecursion();
    void tileFieldsBeforeLoading();
    void tileQuotientText_data();
    void tileQuotientText();
    void quickInfoRedOverTheLimit();
    void pipette();
    void pipetteOnTheLastPixels_data();
    void pipetteOnTheLastPixels();
    void sideWindowButtons();
    void sideWindowsWithoutTiles();
    void sideWindowsHandTheirResultsToTheDocument();
    void exportBeforeLoadingAndInRgb();
    void exportWritesAFile();
    void exportShowsItsGeometry();
    void exportWarningsCanBeAborted();
    void droppedPictureIsLoaded();
    void recentPictures();
    void placeAndRecentKeptBetweenRuns();
    void helpBanner();
    void splitterRatio();
    void splitterRoundsHalvesToEven_data();
    void splitterRoundsHalvesToEven();
    void screenshot();

  private:
    void load(int w = 100, int h = 40);

    // The window is declared last, after the dialogs and the shell it is given by reference.
    // Members are destroyed in reverse order, so it goes first even when `cleanup` has not run.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<RecordingShell> shell_;
    std::unique_ptr<MainWindow> form_;
};

// Dialogs and shell must exist before the window, whose constructor takes references to them. The
// window is shown because the tests send it real mouse and key events.
void MainWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<RecordingShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
    form_->show();
}

// The reverse of `init`: the window goes before the dialogs and the shell it refers to, and the
// folder last, so its files outlive the objects that may still use them.
void MainWindowTest::cleanup() {
    form_.reset();
    shell_.reset();
    dialogs_.reset();
    dir_.reset();
}

// Loads a fixture through the same button and file dialog a user would take. The size is part of
// the file name, as in "src100x40.bmp", so one test can load several sizes. A failing QVERIFY in
// here leaves this helper only: the test is marked as failed, but its next lines still run.
void MainWindowTest::load(int w, int h) {
    const QString path = dir_->filePath(QString("src%1x%2.bmp").arg(w).arg(h));
    QVERIFY(fixtureImage(w, h).save(path));
    // Queued before the click, because the dialog is asked for while the click is being handled.
    dialogs_->fileAnswers.push_back(path);
    press(*form_, "loadSourceButton");
    QVERIFY(sourceView(*form_)->hasPicture());
}

void MainWindowTest::startState() {
    MainWindow& f = *form_;
    QCOMPARE(f.windowTitle(), QString("OKU Image 2.0"));
    QCOMPARE(listNamed(f, "colorModeList")->currentText(), QString("7 Colors 3/3"));
    QCOMPARE(listNamed(f, "colorModeList")->count(), 13);
    QCOMPARE(listNamed(f, "ditheringList")->currentText(), QString("1 Step"));
    QCOMPARE(listNamed(f, "spriteList")->currentText(), QString("Create 1/8"));
    QCOMPARE(listNamed(f, "outputFormatList")->currentText(), QString("OKU Image"));
    QCOMPARE(listNamed(f, "bufferLayoutList")->currentText(), QString("Rows"));
    QVERIFY(check(f, "createBackgroundCheck")->isChecked());
    QVERIFY(!check(f, "stabilizeCheck")->isChecked());
    QVERIFY(check(f, "writeHeaderCheck")->isChecked());
    QVERIFY(check(f, "appendFileCheck")->isChecked());
    QVERIFY(!check(f, "rleCheck")->isChecked());
    QVERIFY(!check(f, "linkFontCheck")->isChecked());
    QVERIFY(!check(f, "linkAnimationCheck")->isChecked());
    // The panel shows the background colour 28EC09 from the start.
    QCOMPARE(panelOf(f)->color(), QColor(0x28, 0xEC, 0x09));
    // Without a picture there are no figures: the quick info shows dashes and the tile fields stay
    // empty.
    for (auto* label : infoValues(f))
        QCOMPARE(label->text(), QString("-"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(tileField(f, i)->text().isEmpty());
    QVERIFY(!sourceView(f)->hasPicture());
    QVERIFY(!destinationView(f)->hasPicture());
    // In bar order. The contrast middle is the one bar that does not rest at 0: it starts at 256
    // on a scale that ends at 512.
    const int starts[6] = {0, 0, 256, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(filterBar(f, i)->value(), starts[i]);
        QCOMPARE(filterBar(f, i)->pageStep(), 16);
        QCOMPARE(resetButton(f, i)->text(), QString("x"));
    }
    QCOMPARE(filterBar(f, 2)->maximum(), 512);
    QCOMPARE(filterBar(f, 0)->minimum(), -255);
    // The side windows exist from the start.
    QCOMPARE(sideWindow<GammaDialog>(f)->windowTitle(), QString("Gamma Correction"));
    QCOMPARE(sideWindow<SequenceDialog>(f)->windowTitle(),
             QString("Color emulation sequence table"));
    QCOMPARE(sideWindow<CharAssignDialog>(f)->windowTitle(), QString("Char assignment table"));
    QCOMPARE(sideWindow<AnimationDialog>(f)->windowTitle(), QString("Tile animation"));
    QCOMPARE(sideWindow<CfxPaletteDialog>(f)->windowTitle(), QString("CFX palette"));
    QCOMPARE(sideWindow<WarningDialog>(f)->windowTitle(), QString("Attention!"));
    // Help beside the program; the pipette's hot spot at its tip.
    QCOMPARE(f.helpFile(), QCoreApplication::applicationDirPath() + "/Doc/OKUImg.htm");
    // The page is looked for beside the program: the last part of the given path, "pokuimg", is
    // replaced by "Doc/OKUImg.htm". A fixed path checks this apart from where the test itself
    // runs.
    QCOMPARE(helpPagePath("/opt/oku/bin/pokuimg"), QString("/opt/oku/bin/Doc/OKUImg.htm"));
    QCOMPARE(f.pipette().hotSpot(), QPoint(2, 13));
    QCOMPARE(f.pipette().pixmap().size(), QSize(32, 32));
}

void MainWindowTest::buttonsTriggerTheirActions_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption"); // with its mnemonic
    QTest::addColumn<QString>("keys");
    // Each row holds the object names of a button and its action, the caption both must share, and
    // the action's shortcuts in order, joined by ", ". An empty last entry means that the action
    // has no shortcut.
    const char* const rows[][4] = {
        {"loadSourceButton", "loadSourceAction", "&Load Src", "Ctrl+O"},
        {"insertSourceButton", "insertSourceAction", "&Insert Src", "Ctrl+V"},
        {"copyDestinationButton", "copyDestinationAction", "&Copy Dst", "Ctrl+C"},
        {"storeDestinationButton", "storeDestinationAction", "&Store Dst", "Ctrl+S"},
        {"exportDestinationButton", "exportDestinationAction", "&Export Dst", "Ctrl+E"},
        {"zoomInButton", "zoomInAction", "+", "Ctrl++, Ctrl+="},
        {"zoomOutButton", "zoomOutAction", "-", "Ctrl+-"},
        {"gammaButton", "gammaAction", "&Gamma", ""},
        {"editSequenceButton", "sequenceTableAction", "Edit Se&quence Table", ""},
        {"editFontAssignButton", "fontAssignAction", "Edit &Assign Table", ""},
        {"editAnimationButton", "animationAssignAction", "Edit Assign &Table", ""},
    };
    for (const auto& r : rows)
        QTest::newRow(r[0]) << r[0] << r[1] << r[2] << r[3];
}

// Button and action must agree, so that a command behaves the same from the mouse and from the
// keyboard. Exactly one trigger is expected: 0 would mean the button is not connected, 2 that it
// is connected twice.
void MainWindowTest::buttonsTriggerTheirActions() {
    QFETCH(QString, button);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    auto* b = control<QPushButton>(*form_, button.toLatin1().constData());
    auto* a = control<QAction>(*form_, action.toLatin1().constData());
    QCOMPARE(b->text(), caption);
    QCOMPARE(a->text(), caption);
    QStringList shortcuts;
    // `toString` uses the portable form by default, so the names read "Ctrl+O" on each platform
    // and in each language.
    for (const QKeySequence& k : a->shortcuts())
        shortcuts << k.toString();
    QCOMPARE(shortcuts.join(", "), keys);
    QSignalSpy triggered(a, &QAction::triggered);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
}

void MainWindowTest::keyboardReachesEveryCommand() {
    MainWindow& f = *form_;
    // Shortcuts and mnemonics are only delivered in the active window, so the test waits for that.
    // The focus goes to a button, because a focused text field would keep Ctrl+C and Ctrl+V for
    // itself, which textFieldsKeepCopyAndPaste checks.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget* neutral = control(f, "loadSourceButton");
    neutral->setFocus();
    // The shortcuts.
    QTest::keyClick(neutral, Qt::Key_O, Qt::ControlModifier);
    // No file answer is queued, so Ctrl+O only shows that its dialog was asked for. Nothing gets
    // loaded, which is why Ctrl+C then reports a missing image.
    QCOMPARE(dialogs_->fileCaptions, QStringList{"Load Src"});
    QTest::keyClick(neutral, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    // The picture pasted here with Ctrl+V is the one that the store, export and zoom shortcuts
    // below work on.
    QGuiApplication::clipboard()->setImage(fixtureImage(64, 32));
    QTest::keyClick(neutral, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(sourceView(f)->picture().width, 64);
    // This file does not exist yet, so storing it raises no question about replacing it.
    dialogs_->fileAnswers.push_back(dir_->filePath("keys.bmp"));
    QTest::keyClick(neutral, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_->fileCaptions.last(), QString("Store Dst"));
    QVERIFY(QFileInfo::exists(dir_->filePath("keys.bmp")));
    QTest::keyClick(neutral, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(dialogs_->fileCaptions.last(), QString("Export Dst"));
    QTest::keyClick(neutral, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(destinationView(f)->zoom(), 2);
    QTest::keyClick(neutral, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(destinationView(f)->zoom(), 1);
    // Help must point to a file that exists, or a warning would appear instead of the call to the
    // shell. The source of this test serves as one.
    f.setHelpFile(QFINDTESTDATA("main_window_test.cpp"));
    QTest::keyClick(neutral, Qt::Key_F1);
    QCOMPARE(shell_->opened, QList<QUrl>{QUrl::fromLocalFile(f.helpFile())});
    // The mnemonics.
    // (A mnemonic presses its button visibly: the click comes a moment later.)
    QTest::keyClick(neutral, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(dialogs_->fileCaptions.last(), QString("Load Src"));
    QSignalSpy gamma(control<QAction>(f, "gammaAction"), &QAction::triggered);
    QTest::keyClick(neutral, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(gamma.size(), 1);
    // Still the single warning from Ctrl+C before the paste: none of the commands since, gamma
    // included, has complained.
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    // Ctrl+Shift+O and Ctrl+Shift+S are the project files'.
    const qsizetype asked = dialogs_->fileCaptions.size();
    QTest::keyClick(neutral, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(neutral, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Only the captions added since `asked` are compared. The brackets around the list are needed,
    // because QCOMPARE is a macro and would take the comma inside the braces as the start of
    // another argument.
    QCOMPARE(dialogs_->fileCaptions.mid(asked), (QStringList{"Open project", "Save project"}));
}

void MainWindowTest::textFieldsKeepCopyAndPaste() {
    // In a focused line edit or editable list Ctrl+C and Ctrl+V copy and paste text; the window's
    // Copy Dst and Insert Src stay out of the way.
    load();
    MainWindow& f = *form_;
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Field 2 is the tile width. It reads 100 after the load, one column over a picture 100 wide,
    // and this is the text copied below.
    QLineEdit* cols = tileField(f, 2);
    cols->setFocus();
    cols->selectAll();
    QTest::keyClick(cols, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("100"));
    // An image on the clipboard would mean that the window's Copy Dst had run as well as the
    // field's own copy.
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
    QGuiApplication::clipboard()->setText("20");
    cols->selectAll();
    QTest::keyClick(cols, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(cols->text(), QString("20"));
    // The pasted text works like typed text: a width of 20 splits the 100 pixels into 5 columns.
    QCOMPARE(tileField(f, 0)->text(), QString("5"));
    QCOMPARE(sourceView(f)->picture().width, 100); // no Insert Src

    // The same for an editable list, where the text belongs to the line edit inside it. The pasted
    // text is the name of an item.
    QComboBox* modes = listNamed(f, "colorModeList");
    modes->setFocus();
    modes->lineEdit()->selectAll();
    QTest::keyClick(modes, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("7 Colors 3/3"));
    QGuiApplication::clipboard()->setText("4 Colors 2/2");
    modes->lineEdit()->selectAll();
    QTest::keyClick(modes, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(modes->currentText(), QString("4 Colors 2/2"));
    QVERIFY(dialogs_->messages.empty());
}

void MainWindowTest::loadSrc() {
    // An empty file name is what a cancelled file dialog returns.
    dialogs_->fileAnswers.push_back(QString()); // cancelled, through the action itself
    control<QAction>(*form_, "loadSourceAction")->trigger();
    QCOMPARE(dialogs_->fileCaptions, QStringList{"Load Src"});
    QCOMPARE(sourceView(*form_)->hasPicture(), 0);
    QVERIFY(dialogs_->messages.empty());

    load();
    MainWindow& f = *form_;
    QCOMPARE(sourceSize(f)->text(), QString("Src Dim: 100 x 40"));
    QCOMPARE(tileField(f, 0)->text(), QString("1"));
    QCOMPARE(tileField(f, 1)->text(), QString("1"));
    QCOMPARE(tileField(f, 2)->text(), QString("100"));
    QCOMPARE(tileField(f, 3)->text(), QString("40"));
    QCOMPARE(destinationView(f)->picture().width, 100);
    // "7 Colors 3/3" renders the dark half darker than the light half.
    QVERIFY((destinationView(f)->picture().at(5, 30) & 0xFF) <
            (destinationView(f)->picture().at(95, 30) & 0xFF));
    // 100 pixels at one bit each need 13 bytes a line (12.5 rounded up), and 40 lines make 520
    // bytes for a layer. Three colour layers and the background are 4 layers, so a tile takes 2080
    // bytes; with one tile and one sprite the image is the same size.
    const QStringList info = {"13B", "520B", "2080B", "1", "1", "2080B"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(infoValue(f, i)->text(), info[i]);
    QCOMPARE(f.state().geometry.imageSize, 2080);
    QVERIFY(dialogs_->messages.empty());
}

// A failed load must leave the old picture, its zoom and its size label alone. The zoom is set to
// 2 first, since a successful load resets it to 1 and a reset would otherwise go unnoticed.
void MainWindowTest::loadSrcRefusedChangesNothing() {
    load();
    const Picture before = sourceView(*form_)->picture();
    press(*form_, "zoomInButton"); // zoom 2
    QFile broken(dir_->filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(64, '\x89'));
    broken.close();
    // Two ways to fail, a file that is there but holds no picture and one that does not exist,
    // lead to the same message.
    for (const QString& name : {broken.fileName(), dir_->filePath("missing.bmp")}) {
        dialogs_->fileAnswers.push_back(name);
        press(*form_, "loadSourceButton");
        QCOMPARE(dialogs_->warnings().last(), QString("File not found or invalid format!"));
        QCOMPARE(sourceView(*form_)->picture(), before);
        QCOMPARE(sourceView(*form_)->zoom(), 2);
        QCOMPARE(sourceSize(*form_)->text(), QString("Src Dim: 100 x 40"));
    }
}

void MainWindowTest::insertSrc() {
    // Text on the clipboard counts as no picture. It also replaces whatever image was there before
    // this test.
    QGuiApplication::clipboard()->setText("no picture here");
    press(*form_, "insertSourceButton");
    QCOMPARE(dialogs_->warnings(), QStringList{"Clipboad data not found or invalid format!"});
    QCOMPARE(sourceView(*form_)->hasPicture(), 0);

    QGuiApplication::clipboard()->setImage(fixtureImage(64, 32));
    press(*form_, "insertSourceButton");
    QCOMPARE(sourceView(*form_)->picture().width, 64);
    QCOMPARE(sourceSize(*form_)->text(), QString("Src Dim: 64 x 32"));
    QCOMPARE(tileField(*form_, 2)->text(), QString("64"));
    QCOMPARE(destinationView(*form_)->hasPicture(), 1);
    // The count is still 1, so the second, successful insert added no message.
    QCOMPARE(dialogs_->warnings().size(), 1);
}

void MainWindowTest::copyDst() {
    press(*form_, "copyDestinationButton");
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    load();
    press(*form_, "copyDestinationButton");
    QCOMPARE(dialogs_->warnings().size(), 1);
    QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(100, 40));
    // QImage gives an opaque pixel with 0xFF in its top byte, while the preview's pixels hold only
    // red, green and blue. The mask drops the top byte so that the two can be compared.
    QCOMPARE(copied.pixel(95, 30) & 0xFFFFFF, destinationView(*form_)->picture().at(95, 30));
}

void MainWindowTest::storeDst() {
    // Without a picture this button stays silent, unlike Copy Dst, which warns.
    press(*form_, "storeDestinationButton");
    QVERIFY(dialogs_->fileCaptions.isEmpty()); // no dialog before a load
    QVERIFY(dialogs_->messages.empty());
    load();
    // A name without an extension becomes a ".bmp".
    dialogs_->fileAnswers.push_back(dir_->filePath("stored"));
    press(*form_, "storeDestinationButton");
    const QString out = dir_->filePath("stored.bmp");
    // The file must exist under the completed name alone, not also under the name as typed.
    QVERIFY(!QFileInfo::exists(dir_->filePath("stored")));
    QVERIFY(dialogs_->messages.empty()); // a new file: no question
    const QByteArray bmp = readAll(out);
    // 54 bytes are the two headers of a plain BMP file, 14 and 40 bytes long. More than that means
    // that pixels follow, and a missing file, read as empty, fails here too.
    QVERIFY(bmp.size() > 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(int(uint8_t(bmp[28])), 32); // bits per pixel
    QImage back(out, "BMP");
    QCOMPARE(back.size(), QSize(100, 40));
    QCOMPARE(back.pixel(5, 30) & 0xFFFFFF, destinationView(*form_)->picture().at(5, 30));

    // An existing file is replaced only after a yes; other extensions stay as typed.
    writeBytes(dir_->filePath("keep.png"), "keep");
    dialogs_->fileAnswers.push_back(dir_->filePath("keep.png"));
    dialogs_->askAnswers.push_back(false);
    press(*form_, "storeDestinationButton");
    QCOMPARE(dialogs_->messages.size(), size_t(1));
    QCOMPARE(dialogs_->messages[0].kind, QString("ask"));
    QCOMPARE(dialogs_->messages[0].title, QString("Store Dst"));
    QCOMPARE(dialogs_->messages[0].text,
             QString("keep.png already exists.\nDo you want to replace it?"));
    QCOMPARE(readAll(dir_->filePath("keep.png")), QByteArray("keep"));
    dialogs_->fileAnswers.push_back(dir_->filePath("stored")); // becomes the existing stored.bmp
    dialogs_->askAnswers.push_back(true);
    // The marker makes this store differ from the first one: finding 0x123456 in the file proves
    // that it was replaced, and that Store Dst writes the preview as it stands.
    markPreview(*form_);
    press(*form_, "storeDestinationButton");
    QCOMPARE(dialogs_->messages.back().text,
             QString("stored.bmp already exists.\nDo you want to replace it?"));
    QCOMPARE(QImage(out, "BMP").pixel(0, 0) & 0xFFFFFF, 0x123456u);

    // The folder does not exist, so the write itself fails. No question comes first, as there is
    // no file to replace.
    dialogs_->fileAnswers.push_back(dir_->filePath("no/such/folder/x.bmp"));
    press(*form_, "storeDestinationButton");
    QCOMPARE(dialogs_->warnings(), QStringList{"Unable to write file!"});
}

void MainWindowTest::backgroundPanel() {
    load();
    // The colour the window starts with. Both a cancelled dialog and an OK without a change must
    // leave exactly this value.
    const uint32_t start = form_->state().settings.bkColor;
    dialogs_->colorAnswers.push_back(std::nullopt); // cancelled
    QTest::mouseClick(panelOf(*form_), Qt::LeftButton);
    // The dialog has to open on the panel's present colour, so that pressing OK at once changes
    // nothing.
    QCOMPARE(dialogs_->colorPresets, QList<QColor>{QColor(0x28, 0xEC, 0x09)});
    QCOMPARE(form_->state().settings.bkColor, start);
    QCOMPARE(panelOf(*form_)->color(), QColor(0x28, 0xEC, 0x09));
    // OK without a change keeps the background colour: 28EC09 pixels stay background.
    dialogs_->colorAnswers.push_back(QColor(0x28, 0xEC, 0x09));
    QTest::mouseClick(panelOf(*form_), Qt::LeftButton);
    QCOMPARE(dialogs_->colorPresets.last(), QColor(0x28, 0xEC, 0x09));
    QCOMPARE(form_->state().settings.bkColor, start);

    // The light grey of the right half becomes background: it keeps its colour in the preview.
    markPreview(*form_);
    dialogs_->colorAnswers.push_back(QColor(200, 200, 200));
    QTest::mouseClick(panelOf(*form_), Qt::LeftButton);
    // 200 is 0xC8. A grey has three equal bytes, so this value says nothing about their order; the
    // colour (1, 2, 3) below does.
    QCOMPARE(form_->state().settings.bkColor, 0xC8C8C8u);
    QCOMPARE(panelOf(*form_)->color(), QColor(200, 200, 200));
    QVERIFY(!previewMarked(*form_));
    QCOMPARE(destinationView(*form_)->picture().at(95, 30), 0xC8C8C8u);

    dialogs_->colorAnswers.push_back(QColor(1, 2, 3));
    QTest::mouseClick(panelOf(*form_), Qt::LeftButton);
    // Red 1 ends up in the lowest byte and blue 3 in the third. The order used by the preview's
    // pixels would give 0x010203.
    QCOMPARE(form_->state().settings.bkColor, 0x030201u); // TColor: red in the low byte
}

void MainWindowTest::createBk() {
    load();
    markPreview(*form_);
    toggle(check(*form_, "createBackgroundCheck"));
    QCOMPARE(form_->state().settings.background, false);
    // The background takes a layer of its own. Without it, 3 of the 4 layers remain, and 3 x 520
    // bytes make the 1560 of the tile size.
    QCOMPARE(form_->state().geometry.layers, 3);
    QCOMPARE(infoValue(*form_, 2)->text(), QString("1560B"));
    QVERIFY(!previewMarked(*form_));
}

void MainWindowTest::listsStepOnFromTheShownItem_data() {
    QTest::addColumn<int>("list"); // 1 colours, 2 dithering, 3 sprites, 4 output, 5 layout
    QTest::addColumn<QString>("next");
    QTest::newRow("colours") << 1 << "8 Colors 7/3";
    QTest::newRow("dithering") << 2 << "3 Steps";
    QTest::newRow("sprites") << 3 << "Create 2/8";
    QTest::newRow("output format") << 4 << "Pascal Source";
    QTest::newRow("buffer layout") << 5 << "Columns";
}

// One press of Down must lead to the item after the one shown at the start. A list that shows a
// text without knowing its place would start again from the top.
void MainWindowTest::listsStepOnFromTheShownItem() {
    QFETCH(int, list);
    QFETCH(QString, next);
    load();
    QComboBox* const boxes[5] = {
        listNamed(*form_, "colorModeList"), listNamed(*form_, "ditheringList"),
        listNamed(*form_, "spriteList"), listNamed(*form_, "outputFormatList"),
        listNamed(*form_, "bufferLayoutList")};
    QComboBox* box = boxes[list - 1];
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), next);
    QVERIFY(dialogs_->messages.empty());
    QVERIFY(dialogs_->modalScripts.empty());
    // The colour list gets a closer look: the document must follow from 7 colours and scheme 4 to
    // 8 colours and scheme 5, in one step.
    if (list == 1) {
        QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes),
                 8); // no CFX palette window on the way
        QCOMPARE(int(form_->state().settings.scheme), 5);
    }
}

void MainWindowTest::colorModeList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colormode");
    QTest::addColumn<int>("seqindex");
    // Item texts must match exactly, including case and the blank at the end of "4 Colors 3/2 ".
    // The last two rows break this rule, so they expect the start values, 7 colours and scheme 4.
    QTest::newRow("BW") << "BW 1/1" << 2 << 0;
    QTest::newRow("4 colours with blank") << "4 Colors 3/2 " << 4 << 2;
    QTest::newRow("13 colours") << "13 Colors 6/4" << 13 << 8;
    QTest::newRow("RGB") << "RGB" << 0 << 4;
    QTest::newRow("other case selects nothing") << "bw 1/1" << 7 << 4;
    QTest::newRow("missing blank selects nothing") << "4 Colors 3/2" << 7 << 4;
}

void MainWindowTest::colorModeList() {
    QFETCH(QString, text);
    QFETCH(int, colormode);
    QFETCH(int, seqindex);
    load();
    markPreview(*form_);
    // Setting the edit text runs the same handler as typing it, without needing the focus.
    listNamed(*form_, "colorModeList")->setEditText(text);
    QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes), colormode);
    QCOMPARE(int(form_->state().settings.scheme), seqindex);
    // Telling the cases apart by the number works because 7 stands only in the rows that select
    // nothing. A new row for another mode with 7 colours would break this check.
    QCOMPARE(previewMarked(*form_), colormode == 7); // a selection re-renders
    // RGB has no layers to count, so the quick info falls back to the dashes it shows before a
    // load.
    if (colormode == 0)
        for (auto* label : infoValues(*form_))
            QCOMPARE(label->text(), QString("-"));
}

void MainWindowTest::cfxModesAskForThePalette() {
    load();
    // Neither palette is numbered -2, so if the window never opened, the comparison below would
    // fail.
    int preselected = -2;
    // "RGB CFX": the window opens on "virtual"; "OK" at once.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        // The script runs inside `setEditText` below, while the window is being asked for, so
        // `preselected` has its new value by the time it is compared.
        preselected = static_cast<int>(*static_cast<CfxPaletteDialog*>(d)->selectedPalette());
        return int(QDialog::Accepted);
    });
    listNamed(*form_, "colorModeList")->setEditText("RGB CFX");
    QCOMPARE(preselected, 0);
    // The mode numbers of the two CFX entries are not colour counts in the usual sense: "RGB CFX"
    // gives -1 and "Grey CFX" gives 1.
    QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes), -1);
    QCOMPARE(form_->state().settings.cfxPalette, kVirtualCfxPal);
    // A light grey source pixel of "RGB CFX" shows in one of the pure palette colours.
    const uint32_t shown = destinationView(*form_)->picture().at(95, 30);
    QVERIFY(std::find(kVirtualCfxPal.begin(), kVirtualCfxPal.end(), shown) != kVirtualCfxPal.end());

    // "Grey CFX": opens on "real"; "Cancel" still takes the selection.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        preselected = static_cast<int>(*static_cast<CfxPaletteDialog*>(d)->selectedPalette());
        return int(QDialog::Rejected);
    });
    listNamed(*form_, "colorModeList")->setEditText("Grey CFX");
    QCOMPARE(preselected, 1);
    QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes), 1);
    // The palette follows the preselection although the window was left with "Cancel": the real
    // palette replaces the virtual one, and the preview uses it.
    QCOMPARE(form_->state().settings.cfxPalette, kRealCfxPal);
    const uint32_t real = destinationView(*form_)->picture().at(95, 30);
    QVERIFY(std::find(kRealCfxPal.begin(), kRealCfxPal.end(), real) != kRealCfxPal.end());
}

void MainWindowTest::ditheringList() {
    load();
    markPreview(*form_);
    listNamed(*form_, "ditheringList")->setEditText("15 Steps");
    // The level is the number of bits and the mask the highest step they give: 4 bits, 15 steps.
    QCOMPARE(ditherLevel(form_->state().settings.dithering), 4);
    QCOMPARE(ditherMask(form_->state().settings.dithering), 15);
    QVERIFY(!previewMarked(*form_));
    markPreview(*form_);
    listNamed(*form_, "ditheringList")->setEditText("3 steps");
    // "3 steps" differs from the item only in its small s. It selects nothing, so the level stays
    // at 4 and the marker survives.
    QCOMPARE(ditherLevel(form_->state().settings.dithering), 4);
    QVERIFY(previewMarked(*form_));
}

void MainWindowTest::spritesLayoutAndStabilisation() {
    load();
    markPreview(*form_);
    listNamed(*form_, "spriteList")->setEditText("Create 8/8");
    QCOMPARE(form_->state().geometry.sprites, 8);
    QCOMPARE(infoValue(*form_, 4)->text(), QString("8"));
    // Shifted sprites need up to 7 more pixels: 100 + 7 is 14 bytes a line. Times 40 lines and 4
    // layers that is 2240 bytes, and 8 sprites make 17920. The figure stays black, being within
    // the limit.
    QCOMPARE(infoValue(*form_, 5)->text(), QString("17920B"));
    QCOMPARE(infoValue(*form_, 5)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    listNamed(*form_, "spriteList")->setEditText("Create 9/8"); // no item: nothing
    QCOMPARE(form_->state().geometry.sprites, 8);
    listNamed(*form_, "bufferLayoutList")->setEditText("Columns");
    QCOMPARE(form_->state().geometry.rowLayout, false);
    toggle(check(*form_, "stabilizeCheck"));
    QCOMPARE(form_->state().settings.stabilize, true);
    QVERIFY(previewMarked(*form_)); // these settings do not change the preview
}

void MainWindowTest::filterBarsAndResetButtons() {
    load();
    // Pointers to the members, in the order of the bars, let one loop check that each bar writes
    // its own filter and no neighbour's.
    int32_t Filters::*fields[6] = {&Filters::brightness, &Filters::contrast, &Filters::contrastMid,
                                   &Filters::red,        &Filters::green,    &Filters::blue};
    const int starts[6] = {0, 0, 256, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        markPreview(*form_);
        // 100 is no bar's start value, so both this change and the reset below really move the
        // bar.
        filterBar(*form_, i)->setValue(100);
        QCOMPARE(form_->state().settings.filters.*fields[i], 100);
        QVERIFY(!previewMarked(*form_));
        markPreview(*form_);
        QTest::mouseClick(resetButton(*form_, i), Qt::LeftButton);
        QCOMPARE(filterBar(*form_, i)->value(), starts[i]);
        QCOMPARE(form_->state().settings.filters.*fields[i], starts[i]);
        QVERIFY(!previewMarked(*form_));
        // A bar already at its start value does not move and nothing is rendered.
        markPreview(*form_);
        // A scroll bar reports a value only when it changes, so this second reset reaches no
        // handler.
        QTest::mouseClick(resetButton(*form_, i), Qt::LeftButton);
        QVERIFY(previewMarked(*form_));
    }
}

void MainWindowTest::filterBarsStepByOne() {
    load();
    const int starts[6] = {0, 0, 256, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        QScrollBar* bar = filterBar(*form_, i);
        auto* value = control<QLabel>(*form_, (QByteArray(kBarNames[i]) + "Value").constData());
        QCOMPARE(value->text(), QString::number(starts[i]));
        // Keys: one step down the bar grows the value by one, a page by 16.
        bar->setFocus();
        // From here the offsets from the start value add up: Down +1, page down +16 makes 17, Up
        // 16, a notch down 17, two notches up 15, and two half notches together 14.
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(bar->value(), starts[i] + 1);
        QCOMPARE(value->text(), QString::number(starts[i] + 1));
        QTest::keyClick(bar, Qt::Key_PageDown);
        QCOMPARE(bar->value(), starts[i] + 17);
        QTest::keyClick(bar, Qt::Key_Up);
        QCOMPARE(bar->value(), starts[i] + 16);
        // The wheel: a notch towards the user is one step down, whatever the lines per notch.
        auto wheel = [bar](int delta) {
            // Qt measures the wheel in eighths of a degree, 120 for a usual notch; a negative
            // value turns towards the user. Both the local and the global position are the bar's
            // centre.
            const QPointF at(bar->width() / 2, bar->height() / 2);
            QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bar, &e);
        };
        wheel(-120);
        QCOMPARE(bar->value(), starts[i] + 17);
        wheel(240);
        QCOMPARE(bar->value(), starts[i] + 15);
        // Mice with fine steps send parts of a notch. The bar must keep the first 60 without
        // moving, and move when the second completes the 120.
        wheel(60); // half a notch, then the other half
        QCOMPARE(bar->value(), starts[i] + 15);
        wheel(60);
        QCOMPARE(bar->value(), starts[i] + 14);
        // Only the first bar is the brightness. For the others it must read 0, which holds because
        // each round ends with a reset.
        QCOMPARE(form_->state().settings.filters.brightness, i == 0 ? 14 : 0);
        QCOMPARE(value->text(), QString::number(starts[i] + 14));
        QTest::mouseClick(resetButton(*form_, i), Qt::LeftButton);
        QCOMPARE(value->text(), QString::number(starts[i]));
    }
}

void MainWindowTest::filterBarsCanBeDragged() {
    // At the start size a drag of one pixel moves the brightness by a few steps only, and the
    // whole way down reaches the end.
    load();
    QScrollBar* bar = filterBar(*form_, 0);
    // A scroll bar fills its own style option in a protected method, so the test builds the same
    // option by hand. It needs it to ask the style where the thumb and the groove lie.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    // The pixels the thumb can move. The bar runs from -255 to 255, which is 510 steps; over at
    // least 64 pixels that is no more than 8 steps a pixel, the limit checked below.
    const int travel = groove.height() - thumb.height();
    QVERIFY2(travel >= 64, qPrintable(QString("%1 px of travel").arg(travel)));
    const QPoint grip = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, 1));
    QVERIFY(bar->value() > 0);
    QVERIFY2(bar->value() <= 8, qPrintable(QString::number(bar->value())));
    // The thumb starts in the middle, so half the travel would reach the end. The full travel goes
    // beyond it, and the value has to stop at 255.
    QTest::mouseMove(bar, grip + QPoint(0, travel));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, travel));
    QCOMPARE(bar->value(), 255);
    QCOMPARE(form_->state().settings.filters.brightness, 255);
    QCOMPARE(control<QLabel>(*form_, "brightnessBarValue")->text(), QString("255"));
}

void MainWindowTest::quickInfoKeepsTheCommandsInPlace() {
    // From one-byte figures to figures beyond the limits, the boxes right of the quick info
    // stay where they are.
    QWidget* commands = control(*form_, "commandTabs");
    const QRect before = commands->geometry();
    load(8, 8);
    QCOMPARE(infoValue(*form_, 0)->text(), QString("1B"));
    // A new label text asks for a new layout that is done later, from the event loop. Without this
    // call the geometry would be compared before anything could move.
    QCoreApplication::processEvents();
    QCOMPARE(commands->geometry(), before);
    load(4000, 1000);
    // 4000 pixels are 500 bytes a line; times 1000 lines and 4 layers that is 2000000, eight
    // characters with the "B".
    QVERIFY(infoValue(*form_, 5)->text().size() >= 8); // millions of bytes, in red
    QCoreApplication::processEvents();
    QCOMPARE(commands->geometry(), before);
}

void MainWindowTest::zoomLimits() {
    press(*form_, "zoomInButton"); // nothing without a picture
    QCOMPARE(sourceView(*form_)->zoom(), 1);
    load();
    for (int z = 2; z <= 8; ++z) {
        press(*form_, "zoomInButton");
        QCOMPARE(destinationView(*form_)->zoom(), z);
    }
    // One press beyond 8 must change neither view, as must the extra press at 1 further down.
    press(*form_, "zoomInButton");
    for (TileView* v : {sourceView(*form_), destinationView(*form_)}) {
        QCOMPARE(v->zoom(), 8);
    }
    // The grid is the zoomed picture plus frames that do not zoom: 800 pixels, 3 for the single
    // column and 1 to close it.
    QCOMPARE(sourceView(*form_)->gridSize().width(), 100 * 8 + 4);
    for (int z = 7; z >= 1; --z)
        press(*form_, "zoomOutButton");
    press(*form_, "zoomOutButton");
    QCOMPARE(sourceView(*form_)->zoom(), 1);
    QCOMPARE(destinationView(*form_)->zoom(), 1);
    // Loading resets both views to zoom 1.
    press(*form_, "zoomInButton");
    load();
    QCOMPARE(sourceView(*form_)->zoom(), 1);
    QCOMPARE(destinationView(*form_)->zoom(), 1);
}

void MainWindowTest::zoomStopsWhereTheViewEnds() {
    // 20000 pixels wide: zoom 3 gives a 60004-pixel grid, zoom 4 would exceed 16 bits.
    load(20000, 2);
    // More presses than can take effect. 20000 x 4 + 4 is 80004, above 65535, so both views stop
    // at 3; stopping only one would put them out of step.
    for (int i = 0; i < 8; ++i)
        press(*form_, "zoomInButton");
    for (TileView* v : {sourceView(*form_), destinationView(*form_)}) {
        QCOMPARE(v->zoom(), 3);
    }
    QCOMPARE(sourceView(*form_)->gridSize().width(), 60004);
    press(*form_, "zoomOutButton");
    QCOMPARE(sourceView(*form_)->zoom(), 2);
    QCOMPARE(destinationView(*form_)->zoom(), 2);
    QVERIFY(dialogs_->messages.empty());
}

void MainWindowTest::tileFields_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("partnerText");
    QTest::addColumn<bool>("partnerRed");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("3 cols") << 0 << "3"
                            << "33.33" << true << 1 << 1;
    QTest::newRow("4 cols") << 0 << "4"
                            << "25" << false << 4 << 1;
    QTest::newRow("0 rows") << 1 << "0"
                            << "???" << true << 1 << 1;
    QTest::newRow("-2 rows") << 1 << "-2"
                             << "???" << true << 1 << 1;
    QTest::newRow("x rows") << 1 << "x"
                            << "???" << true << 1 << 1;
    QTest::newRow("8 rows") << 1 << "8"
                            << "5" << false << 1 << 8;
    QTest::newRow("width 20") << 2 << "20"
                              << "5" << false << 5 << 1;
    QTest::newRow("width 30") << 2 << "30"
                              << "3.33" << true << 1 << 1;
    QTest::newRow("height 10") << 3 << "10"
                               << "4" << false << 1 << 4;
    QTest::newRow("height empty") << 3 << ""
                                  << "???" << true << 1 << 1;
}

void MainWindowTest::tileFields() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, partnerText);
    QFETCH(bool, partnerRed);
    QFETCH(int, cols);
    QFETCH(int, rows);
    load();
    markPreview(*form_);
    tileField(*form_, field)->setText(text);
    // The other field of the pair, columns with width and rows with height, as ordered in
    // `tileField`.
    QLineEdit* partner = tileField(*form_, (field + 2) % 4);
    QCOMPARE(partner->text(), partnerText);
    QCOMPARE(textColor(partner), partnerRed ? QColor(Qt::red) : QColor(Qt::black));
    // The warning colour goes to the computed partner; the field being typed in stays black even
    // when its text is invalid.
    QCOMPARE(textColor(tileField(*form_, field)), QColor(Qt::black));
    QCOMPARE(int(sourceView(*form_)->tileCols()), cols);
    QCOMPARE(int(sourceView(*form_)->tileRows()), rows);
    QCOMPARE(int(destinationView(*form_)->tileCols()), 1); // the destination shows one frame
    QCOMPARE(form_->state().geometry.tiles, cols * rows);
    // Each column adds 3 pixels of frame and one more closes the grid: 4 columns make 100 + 12 + 1
    // = 113.
    QCOMPARE(sourceView(*form_)->gridSize().width(), 100 + 3 * cols + 1);
    QVERIFY(previewMarked(*form_)); // the grid alone does not re-render
}

void MainWindowTest::tileWidthWritesTheCountWithoutRecursion() {
    load();
    // Leaves the width field red, so that the next line also shows that typing into it clears the
    // colour.
    tileField(*form_, 0)->setText("3"); // "Tile width" shows 33.33 in red
    tileField(*form_, 2)->setText("20");
    QCOMPARE(tileField(*form_, 0)->text(), QString("5"));
    QCOMPARE(textColor(tileField(*form_, 2)), QColor(Qt::black));
    QCOMPARE(textColor(tileField(*form_, 0)), QColor(Qt::black));
    QCOMPARE(tileField(*form_, 2)->text(), QString("20")); // not rewritten by the tile cols handler
    QCOMPARE(int(sourceView(*form_)->tileCols()), 5);
    // A grid wider than the view's 16-bit size is refused like an invalid entry.
    load(20000, 2);
    // 20000 columns would divide the picture into whole pixels, but the frames make the grid 20000
    // + 3 x 20000 + 1 = 80001 wide, above 65535.
    tileField(*form_, 0)->setText("20000");
    QCOMPARE(tileField(*form_, 2)->text(), QString("???"));
    QCOMPARE(int(sourceView(*form_)->tileCols()), 1);
}

void MainWindowTest::tileQuotientText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("q");
    QTest::addColumn<QString>("text");
    // Two decimals are kept even where one would do (12.50). The decimal sign follows the locale,
    // but thousands are not grouped, even in a locale that usually does so.
    QTest::newRow("100 / 3") << "C" << 100.0 / 3 << "33.33";
    QTest::newRow("100 / 8") << "C" << 100.0 / 8 << "12.50";
    QTest::newRow("40 / 60") << "C" << 40.0 / 60 << "0.67";
    QTest::newRow("no grouping") << "en_US" << 10000.0 / 3 << "3333.33";
    QTest::newRow("decimal comma") << "de_DE" << 100.0 / 3 << "33,33";
    QTest::newRow("decimal comma, no grouping") << "de_DE" << 65535.0 / 2 << "32767,50";
}

void MainWindowTest::tileQuotientText() {
    QFETCH(QString, locale);
    QFETCH(double, q);
    QFETCH(QString, text);
    // The locale is passed in, so the rows give the same result whatever the test machine is set
    // to.
    QCOMPARE(poku::ui::tileQuotientText(q, QLocale(locale)), text);
}

void MainWindowTest::quickInfoRedOverTheLimit() {
    load(256, 255);
    // Each tile is one pixel wide but still takes a whole byte a line: 255 lines and 4 layers make
    // 1020 bytes, and 256 tiles make the 261120 expected below.
    tileField(*form_, 0)->setText("256"); // 256 one-pixel-wide tiles
    QCOMPARE(infoValue(*form_, 3)->text(), QString("256"));
    QCOMPARE(infoValue(*form_, 3)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(infoValue(*form_, 5)->text(), QString("261120B"));
    QCOMPARE(infoValue(*form_, 5)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(infoValue(*form_, 0)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    tileField(*form_, 0)->setText("1");
    // 255 tiles are still shown in black, so the tile limit lies exactly between this count and
    // the 256 above.
    tileField(*form_, 1)->setText("255");
    QCOMPARE(infoValue(*form_, 3)->text(), QString("255"));
    QCOMPARE(infoValue(*form_, 3)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // Goes over the limit again, so that the switch to RGB also has to take the red away and not
    // just the figures.
    tileField(*form_, 0)->setText("256");
    listNamed(*form_, "colorModeList")->setEditText("RGB");
    for (auto* label : infoValues(*form_)) {
        QCOMPARE(label->text(), QString("-"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }
}

void MainWindowTest::tileFieldsBeforeLoading() {
    tileField(*form_, 0)->setText("4");
    QVERIFY(tileField(*form_, 2)->text().isEmpty());
    QCOMPARE(int(sourceView(*form_)->tileCols()), 1);
}

void MainWindowTest::pipette() {
    TileView& view = *sourceView(*form_);
    clickAt(sourceView(*form_), 5, 5); // no picture: nothing
    // The start colour 28EC09 with red in the low byte: without a picture a click picks nothing.
    QCOMPARE(form_->state().settings.bkColor, 0x0009EC28u);
    load();
    // Click positions are taken from the view's own layout instead of fixed numbers, so they hold
    // if the frame changes its width.
    const TileLayout lay = view.tileLayout();
    const CellGeometry cell = lay.cell(0, 0);
    // The red pixel at (10, 10) of the picture.
    const int px = cell.image.left + 10, py = cell.image.top + 10;
    // On the frame line: nothing changes, the arrow stays.
    pointAt(sourceView(*form_), cell.image.left - 1, py);
    QCOMPARE(view.paintBox()->cursor().shape(), Qt::ArrowCursor);
    markPreview(*form_);
    clickAt(sourceView(*form_), cell.image.left - 1, py);
    // Two neighbouring pixels of the frame are clicked, so an edge that is off by one would be
    // caught.
    clickAt(sourceView(*form_), cell.image.left - 2, py);
    QCOMPARE(form_->state().settings.bkColor, 0x0009EC28u);
    QVERIFY(previewMarked(*form_));
    // On the image: the pipette, and the pixel becomes the background colour.
    pointAt(sourceView(*form_), px, py);
    QCOMPARE(view.paintBox()->cursor().shape(), Qt::BitmapCursor);
    clickAt(sourceView(*form_), px, py);
    QCOMPARE(form_->state().settings.bkColor, 0x0000FFu); // red as TColor
    QCOMPARE(panelOf(*form_)->color(), QColor(255, 0, 0));
    QVERIFY(!previewMarked(*form_));
    QCOMPARE(destinationView(*form_)->picture().at(10, 10),
             0xFF0000u); // background keeps its colour
    pointAt(sourceView(*form_), cell.image.right + 5, py);
    QCOMPARE(view.paintBox()->cursor().shape(), Qt::ArrowCursor);
    // Zoomed: the pixel under the pointer is still found.
    press(*form_, "zoomInButton");
    press(*form_, "zoomInButton");
    // The layout is asked for again, because zooming moves the cells.
    const CellGeometry zoomed = view.tileLayout().cell(0, 0);
    // At zoom 3 each picture pixel covers 3 x 3 screen pixels: (60, 20) spans the offsets 180 to
    // 182 and 60 to 62. The click at 182 and 61 is on its last column, where rounding the wrong
    // way would pick the pixel beside it.
    clickAt(sourceView(*form_), zoomed.image.left + 60 * 3 + 2, zoomed.image.top + 20 * 3 + 1);
    QCOMPARE(form_->state().settings.bkColor, 0xFF0000u); // the blue pixel (60, 20)
}

void MainWindowTest::pipetteOnTheLastPixels_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("zoom");
    QTest::newRow("one tile") << 1 << 1 << 1;
    QTest::newRow("one tile, zoom 3") << 1 << 1 << 3;
    QTest::newRow("4 x 3 tiles") << 4 << 3 << 1;
    QTest::newRow("4 x 3 tiles, zoom 8") << 4 << 3 << 8;
}

void MainWindowTest::pipetteOnTheLastPixels() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, zoom);
    // Every pixel its own colour: R = x, G = y.
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(x, y, 0x80));
    const QString path = dir_->filePath("gradient.bmp");
    QVERIFY(img.save(path));
    dialogs_->fileAnswers.push_back(path);
    press(*form_, "loadSourceButton");
    tileField(*form_, 0)->setText(QString::number(cols));
    tileField(*form_, 1)->setText(QString::number(rows));
    // Loading leaves the zoom at 1, so `zoom` - 1 presses are needed.
    for (int z = 1; z < zoom; ++z)
        press(*form_, "zoomInButton");
    QCOMPARE(sourceView(*form_)->zoom(), zoom);
    // The last screen pixel of the last tile shows picture pixel (39, 29).
    const CellGeometry last = sourceView(*form_)->tileLayout().cell(cols - 1, rows - 1);
    // `right` and `bottom` lie one past the image, so the last pixel is one less in each
    // direction.
    const int x = last.image.right - 1, y = last.image.bottom - 1;
    pointAt(sourceView(*form_), x, y);
    QCOMPARE(sourceView(*form_)->paintBox()->cursor().shape(), Qt::BitmapCursor);
    clickAt(sourceView(*form_), x, y);
    // x = 39 is 0x27 in the low byte for red, y = 29 is 0x1D for green, and blue is 0x80
    // throughout. A pixel one off in either direction would give another number.
    QCOMPARE(form_->state().settings.bkColor, 0x801D27u); // TColor of (39, 29)
    // One pixel further right or down is the silver frame: nothing is picked.
    for (auto [fx, fy] : {std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 3, y + 3}}) {
        clickAt(sourceView(*form_), fx, fy);
        QCOMPARE(form_->state().settings.bkColor, 0x801D27u);
    }
    pointAt(sourceView(*form_), x + 1, y);
    QCOMPARE(sourceView(*form_)->paintBox()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(dialogs_->messages.empty());
}

void MainWindowTest::sideWindowButtons() {
    load();
    // "Gamma": "OK" re-renders, anything else does not.
    markPreview(*form_);
    // The scripts stand for a window that is closed at once with the given result. Nothing in the
    // window is changed, so only the result decides whether the preview is rendered.
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Rejected); });
    press(*form_, "gammaButton");
    QVERIFY(previewMarked(*form_));
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
    press(*form_, "gammaButton");
    QVERIFY(!previewMarked(*form_));
    // "Edit Sequence Table" closed without "OK": nothing changes.
    markPreview(*form_);
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Rejected); });
    press(*form_, "editSequenceButton");
    QVERIFY(previewMarked(*form_));
    // The script has been used up, so the window really was asked for; otherwise the unchanged
    // preview would prove nothing.
    QVERIFY(dialogs_->modalScripts.empty());
    // The animation window opens on the destination's tiles.
    QDialog* shown = nullptr;
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    });
    press(*form_, "editAnimationButton");
    // The very window found under the main window has to be the one shown, not a second one made
    // for the click.
    QCOMPARE(shown, static_cast<QDialog*>(sideWindow<AnimationDialog>(*form_)));
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    });
    press(*form_, "editFontAssignButton");
    QCOMPARE(shown, static_cast<QDialog*>(sideWindow<CharAssignDialog>(*form_)));
    QVERIFY(dialogs_->messages.empty());
}

void MainWindowTest::sideWindowsWithoutTiles() {
    press(*form_, "editFontAssignButton");
    press(*form_, "editAnimationButton");
    // Each of the two buttons gives its own warning, and neither opens its window.
    QCOMPARE(dialogs_->warnings(), (QStringList{"No tiles loaded!", "No tiles loaded!"}));
    QVERIFY(dialogs_->modalScripts.empty());
}

void MainWindowTest::sideWindowsHandTheirResultsToTheDocument() {
    load(32, 8);
    listNamed(*form_, "colorModeList")->setEditText("User sequence");
    // Queues a script that handles a side window as a user would: show it so that clicks arrive,
    // fill it in, press "OK" and return the result that the button set. `fill` is copied into the
    // script, since it runs after this helper has returned.
    auto okAfter = [this](std::function<void(QDialog*)> fill) {
        dialogs_->modalScripts.push_back([fill](QDialog* d) {
            d->show();
            fill(d);
            testing::click(d, "OK");
            d->hide();
            return d->result();
        });
    };
    // Gamma: a new curve, taken on "OK" and rendered.
    const GammaTable startGamma = form_->state().gamma;
    markPreview(*form_);
    okAfter([](QDialog* d) { testing::click(d, "Root"); });
    press(*form_, "gammaButton");
    QVERIFY(!(form_->state().gamma.curve == startGamma.curve));
    QVERIFY(!previewMarked(*form_));
    // The sequence shown by the colour list: a BW sequence of 4 colours, quick info and preview.
    markPreview(*form_);
    okAfter([](QDialog* d) {
        d->findChild<QPlainTextEdit*>("sequenceEditor")->setPlainText("$0800\n$0000\n$F800");
        QTest::mouseClick(d->findChild<QRadioButton*>("bwMode"), Qt::LeftButton);
    });
    press(*form_, "editSequenceButton");
    // Three lines give 4 colours in BW mode. As the list shows "User sequence", the document's
    // colour count follows at once and the preview is rendered.
    QCOMPARE(int(form_->state().modes.userSequence.colorCount), 4);
    QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes), 4);
    QVERIFY(!previewMarked(*form_));
    // While the list shows another mode, "OK" keeps the new sequence and renders nothing.
    listNamed(*form_, "colorModeList")->setEditText("BW 1/1");
    markPreview(*form_);
    okAfter([](QDialog* d) {
        d->findChild<QPlainTextEdit*>("sequenceEditor")->setPlainText("$0800\n$F800");
    });
    press(*form_, "editSequenceButton");
    QCOMPARE(int(form_->state().modes.userSequence.colorCount), 3);
    // The two-line sequence is stored with its 3 colours, but the shown mode, "BW 1/1", keeps its
    // own 2.
    QCOMPARE(colorModeNumber(form_->state().settings, form_->state().modes), 2);
    QVERIFY(previewMarked(*form_));
    // Font: character "A" shows tile 2.
    okAfter([](QDialog* d) {
        auto* w = static_cast<CharAssignDialog*>(d);
        CharTable table = w->charTable();
        table['A'] = 2;
        w->setCharTable(table);
    });
    press(*form_, "editFontAssignButton");
    // One assigned character gives a font of one entry that starts at 'A', with its tile number as
    // the only data byte.
    QCOMPARE(int(form_->state().font.fontCount), 1);
    QCOMPARE(int(form_->state().font.firstChar), 'A');
    QCOMPARE(form_->state().font.fontData, std::vector<uint8_t>{2});
    // Animation: one entry, two bytes of link data; "Cancel" keeps them.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        d->show();
        static_cast<AnimationDialog*>(d)->setProgramText("0,10");
        QTest::mouseClick(d->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        d->hide();
        return d->result();
    });
    press(*form_, "editAnimationButton");
    QCOMPARE(int(form_->state().anim.animSize), 2);
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Rejected); });
    press(*form_, "editAnimationButton");
    // "Cancel" must keep the two bytes of the earlier "OK", not clear them.
    QCOMPARE(int(form_->state().anim.animSize), 2);
    QVERIFY(dialogs_->messages.empty());
}

void MainWindowTest::exportBeforeLoadingAndInRgb() {
    press(*form_, "exportDestinationButton");
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    load();
    listNamed(*form_, "colorModeList")->setEditText("RGB");
    press(*form_, "exportDestinationButton");
    QCOMPARE(dialogs_->warnings().last(),
             QString("Can't export true color RGB mode. Use \"Store DST\"!"));
    // Neither refusal got as far as asking for a file name.
    QVERIFY(dialogs_->fileCaptions.size() == 1); // only the load's dialog
    listNamed(*form_, "colorModeList")->setEditText("BW 1/1");
    // Another case matches no item of the list, so the export sees no chosen format at all.
    listNamed(*form_, "outputFormatList")->setEditText("oku image");
    press(*form_, "exportDestinationButton");
    QCOMPARE(dialogs_->warnings().last(), QString("Select an output format!"));
}

void MainWindowTest::exportWritesAFile() {
    load(16, 8);
    const QString out = dir_->filePath("image.img");
    dialogs_->fileAnswers.push_back(out);
    listNamed(*form_, "colorModeList")->setEditText("BW 1/1");
    // With the background off, "BW 1/1" needs a single layer, which keeps the expected size easy
    // to work out.
    toggle(check(*form_, "createBackgroundCheck")); // no background layer
    press(*form_, "exportDestinationButton");
    QVERIFY(dialogs_->warnings().isEmpty());
    QCOMPARE(dialogs_->fileFilters.last(), QString("OKU Image (*.img *.IMG)"));
    const QByteArray file = readAll(out);
    QCOMPARE(file.left(6), QByteArray("OKUM20"));
    // Header plus one record plus 2 x 8 bytes of one layer.
    QCOMPARE(file.size(), 8 + 18 + 16);
    QCOMPARE(form_->state().geometry.imageSize, int64_t(16)); // the export's geometry is shown
}

void MainWindowTest::exportShowsItsGeometry() {
    // A typed sprite text that names no item leaves the quick info alone; the export counts it
    // as "Create 1/8", and the quick info then shows the export's figures.
    load(16, 8);
    QComboBox* sprites = listNamed(*form_, "spriteList");
    sprites->setFocus();
    sprites->lineEdit()->selectAll();
    // Typed key by key, so the handler also sees each unfinished text on the way; only the
    // complete one names an item.
    QTest::keyClicks(sprites, "Create 8/8");
    QCOMPARE(infoValue(*form_, 4)->text(), QString("8"));
    QCOMPARE(infoValue(*form_, 0)->text(), QString("3B")); // 16 + 7 pixels
    sprites->lineEdit()->selectAll();
    QTest::keyClicks(sprites, "Create 9/8");
    // The unknown text changes nothing yet, so the label still shows the 8 of the last valid
    // choice.
    QCOMPARE(infoValue(*form_, 4)->text(), QString("8"));
    dialogs_->fileAnswers.push_back(dir_->filePath("sprites.img"));
    press(*form_, "exportDestinationButton");
    QVERIFY(QFileInfo::exists(dir_->filePath("sprites.img")));
    QCOMPARE(infoValue(*form_, 4)->text(), QString("1"));
    // One sprite needs no room for shifting, so the line is back to 16 pixels, or 2 bytes.
    QCOMPARE(infoValue(*form_, 0)->text(), QString("2B"));
}

void MainWindowTest::exportWarningsCanBeAborted() {
    load();
    listNamed(*form_, "outputFormatList")->setEditText("CAT/Picture");
    toggle(check(*form_, "linkFontCheck")); // "Link font data"
    QString caption;
    QStringList lines;
    // Keeps what the window showed and answers as its abort button does. The values are copied out
    // here, while the window is being asked for, and compared after the export has returned.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        auto* w = static_cast<WarningDialog*>(d);
        caption = w->groupCaption();
        lines = w->warningLines();
        return int(QDialog::Rejected);
    });
    press(*form_, "exportDestinationButton");
    QCOMPARE(caption, QString("There are 4 warnings:"));
    QCOMPARE(lines.first(),
             QString(">>Warning: CAT/Picture format manages BW and CFX Grey/RGB mode only.!"));
    QCOMPARE(dialogs_->fileCaptions.size(), 1); // no save dialog after "!-- Abort"

    // The overwrite question shows under an empty caption; aborting leaves the file.
    const QString out = dir_->filePath("old.img");
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    listNamed(*form_, "outputFormatList")->setEditText("OKU Image");
    // Back to a format and options that raise no warning of their own, so that the question about
    // the existing file is the only one left.
    toggle(check(*form_, "linkFontCheck"));
    toggle(check(*form_, "appendFileCheck")); // "Append file" off
    dialogs_->fileAnswers.push_back(out);
    // This time the warning comes after the file dialog, since only the chosen name tells that a
    // file is there.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        auto* w = static_cast<WarningDialog*>(d);
        caption = w->groupCaption();
        lines = w->warningLines();
        return int(QDialog::Rejected);
    });
    press(*form_, "exportDestinationButton");
    QCOMPARE(caption, QString());
    QCOMPARE(lines.first(), QString(">>Warning: File will be overwritten. To append an existing "
                                    "file, check \"Append file\"!"));
    // Aborting must come before the first write: the file still has its old content.
    QCOMPARE(readAll(out), QByteArray("keep"));
}

// A drag of `files` over `target` and, when it was accepted, the drop, as the window system
// delivers them.
bool dropOn(QWidget* target, const QList<QUrl>& files) {
    // The events only point to this data, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls(files);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A window system offers the drop only to a target that accepted the drag, so a refused drag
    // ends here.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

void MainWindowTest::droppedPictureIsLoaded() {
    const QString path = dir_->filePath("dropped.png");
    QVERIFY(fixtureImage(64, 32).save(path));
    // Anywhere on the window, also over a view.
    QVERIFY(dropOn(sourceView(*form_)->paintBox(), {QUrl::fromLocalFile(path)}));
    QCOMPARE(sourceView(*form_)->picture().width, 64);
    QCOMPARE(sourceSize(*form_)->text(), QString("Src Dim: 64 x 32"));
    QCOMPARE(destinationView(*form_)->picture().width, 64);
    // A dropped picture enters the recent list just like one chosen in the dialog.
    QCOMPARE(form_->recentPictures(), QStringList{path});
    // Not one local file: not taken.
    QVERIFY(!dropOn(form_.get(), {QUrl("https://example.org/a.png")}));
    // Two files are refused even though each alone would load: only one can become the source.
    QVERIFY(!dropOn(form_.get(), {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    // A file that is no picture: the loader's message, nothing changes.
    writeBytes(dir_->filePath("text.bmp"), "no picture");
    // The drop is accepted, because the content is only looked at when loading. The loader then
    // refuses it, and the file does not enter the recent list.
    QVERIFY(dropOn(form_.get(), {QUrl::fromLocalFile(dir_->filePath("text.bmp"))}));
    QCOMPARE(dialogs_->warnings(), QStringList{"File not found or invalid format!"});
    QCOMPARE(sourceView(*form_)->picture().width, 64);
    QCOMPARE(form_->recentPictures(), QStringList{path});
}

void MainWindowTest::recentPictures() {
    auto* button = control<QPushButton>(*form_, "recentButton");
    QCOMPARE(button->text(), QString("&Recent"));
    // Without entries there is no menu to open.
    QVERIFY(!button->isEnabled());
    QStringList paths;
    // The pictures are 10 to 19 pixels wide, so the width alone tells later which one was loaded:
    // 17 is recent7.
    for (int i = 0; i < 10; ++i) {
        paths.prepend(dir_->filePath(QString("recent%1.bmp").arg(i)));
        QVERIFY(fixtureImage(10 + i, 8).save(paths.first()));
        dialogs_->fileAnswers.push_back(paths.first());
        press(*form_, "loadSourceButton");
    }
    QVERIFY(button->isEnabled());
    // Ten were loaded, so the two oldest, recent0 and recent1, have dropped out.
    QCOMPARE(form_->recentPictures(), paths.mid(0, 8)); // the latest first, eight of them
    auto* menu = control<QMenu>(*form_, "recentMenu");
    QCOMPARE(menu->actions().size(), 8);
    QCOMPARE(menu->actions()[0]->text(), QString("&1 recent9.bmp"));
    QCOMPARE(menu->actions()[7]->text(), QString("&8 recent2.bmp"));
    // The menu opens from the button and its entry loads the picture again.
    QTimer::singleShot(0, menu, [menu] {
        QTest::keyClick(menu, Qt::Key_3); // "&3 recent7.bmp"
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(sourceView(*form_)->picture().width, 17);
    // Loading an entry again moves it to the front and does not add it a second time, so the count
    // stays at 8.
    QCOMPARE(form_->recentPictures().first(), dir_->filePath("recent7.bmp"));
    QCOMPARE(form_->recentPictures().size(), 8);
    // A picture gone since: the loader says so and the list forgets it.
    QVERIFY(QFile::remove(dir_->filePath("recent8.bmp")));
    // recent7 moved to the front, which makes the order 7, 9, 8, 6 and so on.
    menu->actions()[2]->trigger(); // recent8 is third now
    QCOMPARE(dialogs_->warnings(), QStringList{"File not found or invalid format!"});
    QCOMPARE(form_->recentPictures().size(), 7);
    QVERIFY(!form_->recentPictures().contains(dir_->filePath("recent8.bmp")));
    QCOMPARE(menu->actions().size(), 7);
    QCOMPARE(sourceView(*form_)->picture().width, 17);
}

void MainWindowTest::placeAndRecentKeptBetweenRuns() {
    const QString file = dir_->filePath("kept/pokuimg.conf");
    const QString picture = dir_->filePath("kept.bmp");
    QVERIFY(fixtureImage(30, 20).save(picture));
    {
        // The inner block ends the first run: the window and its settings are gone before the file
        // is read again, so what the second window gets can only come from the file.
        KeptSettings kept(file);
        MainWindow first(*dialogs_, *shell_);
        // A window keeps nothing until it is given a store. The `form_` of this test never is, so
        // it does not interfere.
        first.keepSettingsIn(&kept);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        first.resize(first.width() + 120, first.height() + 40);
        dialogs_->fileAnswers.push_back(picture);
        press(first, "loadSourceButton");
        QVERIFY(first.close());
    }
    QVERIFY(QFileInfo::exists(file));
    KeptSettings kept(file);
    QCOMPARE(kept.recentPictures(), QStringList{picture});
    MainWindow second(*dialogs_, *shell_);
    const QSize start = second.size();
    second.keepSettingsIn(&kept);
    // The second window begins at its usual size and takes the kept one as soon as it is given the
    // store.
    QCOMPARE(second.size(), start + QSize(120, 40));
    QCOMPARE(second.recentPictures(), QStringList{picture});
    QCOMPARE(control<QMenu>(second, "recentMenu")->actions().size(), 1);
    // The picture itself is not kept: the new window starts without one.
    QVERIFY(!sourceView(second)->hasPicture());
    // A place kept from a smaller font cannot make the window smaller than its controls need.
    QWidget small;
    small.resize(200, 100);
    kept.setWindowGeometry(small.saveGeometry());
    MainWindow third(*dialogs_, *shell_);
    third.keepSettingsIn(&kept);
    // `expandedTo` takes the larger value in each direction. It gives back the same size only if
    // the window is at least as large as its hint both ways.
    QCOMPARE(third.size().expandedTo(third.minimumSizeHint()), third.size());
}

void MainWindowTest::helpBanner() {
    MainWindow& f = *form_;
    moveOver(bannerButtons(f), QPoint(10, 20));
    QVERIFY(control(f, "helpHighlight")->isVisible());
    QVERIFY(!control(f, "webHighlight")->isVisible());
    // The highlight passes from one button to the other between x = 56 and 57, while the clicks
    // below change sides between 54 and 55. The two borders are checked apart; keep both when
    // changing either. The picture itself ends after x = 116 and y = 54.
    moveOver(bannerButtons(f), QPoint(57, 20));
    QVERIFY(!control(f, "helpHighlight")->isVisible());
    QVERIFY(control(f, "webHighlight")->isVisible());
    moveOver(bannerButtons(f), QPoint(117, 20));
    QVERIFY(!control(f, "helpHighlight")->isVisible());
    QVERIFY(!control(f, "webHighlight")->isVisible());
    moveOver(bannerButtons(f), QPoint(56, 54));
    QVERIFY(control(f, "helpHighlight")->isVisible());
    moveOver(bannerButtons(f), QPoint(56, 55));
    QVERIFY(!control(f, "helpHighlight")->isVisible());

    // Help: a missing file is reported; an existing one goes to the shell.
    f.setHelpFile(dir_->filePath("Doc/OKUImg.htm"));
    moveOver(bannerButtons(f), QPoint(10, 20));
    clickOn(bannerButtons(f), QPoint(10, 20));
    // The click takes the highlight away, even though opening the help fails here.
    QVERIFY(!control(f, "helpHighlight")->isVisible());
    QCOMPARE(dialogs_->warnings(), QStringList{"Unable to open help file!"});
    QVERIFY(shell_->opened.isEmpty());
    QDir().mkpath(dir_->filePath("Doc"));
    QFile help(f.helpFile());
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    clickOn(bannerButtons(f), QPoint(54, 20));
    QCOMPARE(shell_->opened, QList<QUrl>{QUrl::fromLocalFile(f.helpFile())});
    // The help file exists now, but the shell refuses it: that has to be reported as well, as the
    // second warning.
    shell_->answer = false;
    clickOn(bannerButtons(f), QPoint(0, 0));
    QCOMPARE(dialogs_->warnings().size(), 2);
    // The web button opens the README while the project has no web page, and says so when
    // nothing can be opened.
    QVERIFY(!f.readmeFile().isEmpty()); // the source tree's, above the build folder
    shell_->answer = true;
    // Any existing file will do as a README, so the help file made above is used again.
    f.setReadmeFile(f.helpFile());
    clickOn(bannerButtons(f), QPoint(55, 20));
    QCOMPARE(shell_->opened.last(), QUrl::fromLocalFile(f.readmeFile()));
    QCOMPARE(dialogs_->warnings().size(), 2);
    shell_->answer = false;
    clickOn(bannerButtons(f), QPoint(116, 54));
    QCOMPARE(dialogs_->warnings().size(), 3);
    QCOMPARE(dialogs_->warnings().last(), QString("Unable to open web page!"));
    shell_->answer = true;
    f.setReadmeFile(QString());
    const qsizetype afterWeb = shell_->opened.size();
    clickOn(bannerButtons(f), QPoint(80, 20));
    // An empty README path is reported without asking the shell, so the number of opened links
    // does not grow.
    QCOMPARE(shell_->opened.size(), afterWeb);
    QCOMPARE(dialogs_->warnings().size(), 4);
    QCOMPARE(dialogs_->warnings().last(), QString("Unable to open web page!"));
    // Presses beside the picture do nothing.
    clickOn(bannerButtons(f), QPoint(117, 20));
    clickOn(bannerButtons(f), QPoint(-1, 20));
    clickOn(bannerButtons(f), QPoint(20, 55));
    QCOMPARE(shell_->opened.size(), afterWeb);
    QCOMPARE(dialogs_->warnings().size(), 4);
}

void MainWindowTest::splitterRatio() {
    MainWindow& f = *form_;
    f.resize(903, 500);
    QCoreApplication::processEvents();
    auto expectSource = [&](double ratio) {
        // The splitter's handle takes 3 pixels; the ratio is about the rest. `nearbyint` rounds an
        // exact half to the even number, as the window must.
        const int w = splitter(f)->width() - 3;
        return int(std::nearbyint(w * ratio));
    };
    QCOMPARE(f.splitRatio(), 0.5);
    QCOMPARE(control(f, "sourceGroup")->width(), expectSource(0.5));
    QCOMPARE(control(f, "sourceGroup")->width() + control(f, "destinationGroup")->width() + 3,
             splitter(f)->width());
    // The splitter moved to a quarter: the ratio follows and survives a resize.
    const int w = splitter(f)->width() - 3;
    dragSplitter(splitter(f), w / 4);
    QCOMPARE(splitter(f)->sizes(), (QList<int>{w / 4, w - w / 4}));
    // The width is cut to whole pixels, so the ratio is what the drag really gave, not 0.25. The
    // window has to work out the same division, which is why an exact comparison holds.
    const double ratio = double(w / 4) / w;
    QCOMPARE(f.splitRatio(), ratio);
    f.resize(1203, 500);
    QCoreApplication::processEvents();
    QCOMPARE(control(f, "sourceGroup")->width(), expectSource(ratio));
}

void MainWindowTest::splitterRoundsHalvesToEven_data() {
    QTest::addColumn<int>("ratioSource"); // the splitter set to ratioSource : ratioRest
    QTest::addColumn<int>("ratioRest");
    QTest::addColumn<int>("available"); // view area minus the splitter
    QTest::addColumn<int>("source");
    // The halves are what count here: 384.5 goes down and 385.5 goes up, both to the even number.
    // Always rounding up would give 385 in the first row. The last two rows are no halves and go
    // to the nearest number.
    QTest::newRow("384.5 to 384") << 1 << 1 << 769 << 384;
    QTest::newRow("385.5 to 386") << 1 << 1 << 771 << 386;
    QTest::newRow("192.25 to 192") << 1 << 3 << 769 << 192;
    QTest::newRow("576.75 to 577") << 3 << 1 << 769 << 577;
}

void MainWindowTest::splitterRoundsHalvesToEven() {
    QFETCH(int, ratioSource);
    QFETCH(int, ratioRest);
    QFETCH(int, available);
    QFETCH(int, source);
    MainWindow& f = *form_;
    // Resize so that the view area left of "Filter" is exactly `area` wide.
    auto setArea = [&f](int area) {
        // The rest of the window keeps its width, so growing the window by what the splitter lacks
        // gives the splitter exactly `area`.
        f.resize(f.width() + (area - splitter(f)->width()), 500);
        QCoreApplication::processEvents();
    };
    // 800 divides evenly by 2 and by 4, so the drag hits the ratio exactly: 3 to 1 gives 600 of
    // 800, which is 0.75. Only the second resize then has something to round.
    setArea(800 + 3);
    dragSplitter(splitter(f), 800 / (ratioSource + ratioRest) * ratioSource);
    QCOMPARE(f.splitRatio(), double(ratioSource) / (ratioSource + ratioRest));
    setArea(available + 3);
    // Checks that the resize gave the wanted width, so that a failure below is about rounding and
    // not about the set-up.
    QCOMPARE(splitter(f)->width(), available + 3);
    QCOMPARE(control(f, "sourceGroup")->width(), source);
    // The destination gets what is left, so the two never differ from the whole by a rounded
    // pixel.
    QCOMPARE(control(f, "destinationGroup")->width(), available - source);
}

// Saves two pictures of the window for people to look at. It fails only if they cannot be written;
// what they show is not compared.
void MainWindowTest::screenshot() {
    form_->resize(760, 460);
    load();
    listNamed(*form_, "ditheringList")->setEditText("3 Steps");
    QCoreApplication::processEvents();
    // Saving an image does not create missing folders, so this has to come first.
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(form_->grab().save(POKU_BINARY_DIR "/screenshots/mainwindow.png"));
    // Brings the second page of the two-page tabs to the front for the second picture, which also
    // shows a grid of 4 columns.
    for (auto* tabs : form_->findChildren<QTabWidget*>())
        if (tabs->count() == 2) tabs->setCurrentIndex(1);
    tileField(*form_, 0)->setText("4");
    QVERIFY(form_->grab().save(POKU_BINARY_DIR "/screenshots/mainwindow-output.png"));
}

// Supplies `main` with a QApplication, which widgets need, and runs the tests. The include after
// it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

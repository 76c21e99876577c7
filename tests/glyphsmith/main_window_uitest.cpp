// Window test of the bitmap maker: clicks on the real work area, swatches and menus, the record
// text, saving and loading BMP files, the recent pictures, the help box, and the command line.
#include "base/atomic_file.h"
#include "glyphsmith/dialogs.h"
#include "glyphsmith/forge_command.h"
#include "glyphsmith/main_window.h"
#include "glyphsmith/model/bmp_file.h"
#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_box.h"
#include "glyphsmith/record_box.h"
#include "glyphsmith/start_up.h"
#include "tests/support/argv.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <deque>

using namespace glyphsmith;

namespace {

// Answers file dialogs from a queue (empty: cancelled) and records every message box.
class ScriptedDialogs : public Dialogs {
  public:
    // `kind` is "warn" or "information", after the method that was called; a warning has no title,
    // so that field stays empty.
    struct Message {
        QString kind, title, text;
    };
    std::vector<Message> messages;
    // Open and save dialogs take from the same queue, front first, so a test must queue its
    // answers in the order in which it chooses the commands.
    std::deque<QString> fileAnswers;
    QStringList filters;
    QStringList folders; // the folder each file dialog opened in

    void warn(QWidget*, const QString& text) override { messages.push_back({"warn", {}, text}); }
    void information(QWidget*, const QString& title, const QString& text) override {
        messages.push_back({"information", title, text});
    }
    QString openFile(QWidget*, const QString& filter, const QString& folder) override {
        return answer(filter, folder);
    }
    QString saveFile(QWidget*, const QString& filter, const QString& folder) override {
        return answer(filter, folder);
    }

  private:
    QString answer(const QString& filter, const QString& folder) {
        // Filter and folder are noted before the queue is looked at, so a cancelled dialog leaves
        // its trace in both lists too.
        filters << filter;
        folders << folder;
        // An empty name is what a cancelled dialog returns. A test can also queue "" to cancel one
        // dialog in the middle of a sequence.
        if (fileAnswers.empty()) return {};
        QString name = fileAnswers.front();
        fileAnswers.pop_front();
        return name;
    }
};

// White as a pixel colour is 248 in each channel, not 255, and an untouched canvas shows this
// value.
const QColor kBackground(248, 248, 248);

} // namespace

// Drives a real, shown window with mouse and key events and looks at the result through maker(),
// the canvases and the scripted dialogs. Qt Test runs the private slots in order, and init() and
// cleanup() surround each data row, so rows share nothing but the settings folder.
class BitmapMakerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test finds these three by name: the first runs once, the other two before and after every
    // test function and every row of its data.
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void windowControlsAndMenus();
    void clicksPaintTheCellUnderThePointer_data();
    void clicksPaintTheCellUnderThePointer();
    void workAreaShowsTheEnlargedBitmapAndPreview();
    void toolsFromMenusAndShortcuts();
    void swatchesSelectTheColour();
    void forgeShowsTheRecordText();
    void newBitmapKeepsTextAndPendingPoint();
    void screenChoiceSetsThePreviewWidth();
    void typedScreenTextChangesNothing_data();
    void typedScreenTextChangesNothing();
    void helpBox();
    void copyInTheDataBoxKeepsTheRecordsLineEnds();
    void captionsAreTheWindowsOwnTexts();
    void droppedPictureLoadsAsLoadDoes_data();
    void droppedPictureLoadsAsLoadDoes();
    void dropOfAnythingElseIsRefused();
    void windowKeepsItsPlaceBetweenRuns();
    void fileDialogsKeepTheirFoldersBetweenRuns();
    void recentPicturesTheLatestFirst();
    void recentPicturesKeptBetweenRuns();
    void saveThenLoadRestoresEveryPixel_data();
    void saveThenLoadRestoresEveryPixel();
    void saveAlwaysAppendsTheSuffix();
    void failedSaveIsReportedAndKeepsTheOldFile();
    void loadRefusalsLeaveTheBitmap();
    void loadRefusesACutShortBmp_data();
    void loadRefusesACutShortBmp();
    void loadCutsAndMapsPictures();
    void quitClosesAtOnce();
    void screenshot();
    void commandLine_data();
    void commandLine();
    void commandLineBinary();
    void commandLineOpensAPicture();
    void startUpFromArguments_data();
    void startUpFromArguments();

  private:
    template <typename T> T* child(const char* name) {
        T* widget = window_->findChild<T*>(QString::fromLatin1(name));
        // Aborts the whole run, because a returned null would crash in the caller with no hint of
        // the name. A widget of another type under that name counts as missing too.
        if (!widget) qFatal("no child %s", name);
        return widget;
    }
    PictureBox* work() { return child<PictureBox>("workArea"); }
    void clickWork(int x, int y) {
        PictureBox* box = work();
        // x and y are canvas coordinates; the widget's own origin lies outside its border, so the
        // border is added on both axes.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x + box->border(), y + box->border()));
    }
    void clickCell(int cx, int cy) {
        // The cell size is taken from the current bitmap at each call, so the same cell numbers
        // work after a change of size. With 16-pixel cells, cell (1, 0) is clicked at (24, 8);
        // with 8-pixel cells, cell (2, 1) at (20, 12).
        const int c = cellSize(window_->maker().BitmapSize);
        clickWork(cx * c + c / 2, cy * c + c / 2);
    }
    // Chooses a menu item as the user does, clicking the menu bar and each menu along `path`
    // ("File>New>8x8 Bitmap"); the window must be shown.
    void trigger(const QString& path) {
        const QStringList steps = path.split('>');
        QMenuBar* bar = window_->menuBar();
        QAction* item = findAction(bar->actions(), steps.front());
        // A failing QVERIFY in a helper returns from the helper alone. The failure is recorded,
        // but the calling test goes on with its next line.
        QVERIFY2(item, qPrintable("no menu " + steps.front()));
        // The last step is a command (checked before its click: a command may rebuild its menu).
        if (steps.size() == 1) QVERIFY(!item->menu());
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        for (qsizetype i = 1; i < steps.size(); ++i) {
            QMenu* menu = item->menu();
            QVERIFY(menu);
            // A menu pops up through the event loop; a click sent before it is visible would not
            // reach the item.
            QTRY_VERIFY(menu->isVisible());
            item = findAction(menu->actions(), steps[i]);
            QVERIFY2(item, qPrintable("no menu item " + steps[i]));
            if (i + 1 == steps.size()) QVERIFY(!item->menu());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
        // Until the last popup has closed it would swallow the next click, which the caller may
        // aim at the work area.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    // Compares the raw text, so a path has to spell the mnemonic mark as the menu does: "&Line
    // Tool", not "Line Tool". Gives null when no action matches.
    static QAction* findAction(const QList<QAction*>& actions, const QString& text) {
        for (QAction* action : actions)
            if (action->text() == text) return action;
        return nullptr;
    }
    // In the order of the Grey values: swatch i selects the grey with index i, which lets tests
    // compute an index and click it.
    static constexpr const char* kSwatches[4] = {"blackSwatch", "darkGreySwatch", "lightGreySwatch",
                                                 "whiteSwatch"};
    QLabel* swatch(int i) { return child<QLabel>(kSwatches[i]); }
    void clickSwatch(int i) { QTest::mouseClick(swatch(i), Qt::LeftButton); }
    QString dataText() { return child<QPlainTextEdit>("recordText")->toPlainText(); }
    // The record separates its lines with CR LF, while toPlainText() gives plain line feeds; the
    // conversion makes both comparable.
    static QString shown(const Bitmap& bitmap) {
        return QString::fromStdString(forgeRecord(bitmap)).replace("\r\n", "\n");
    }
    QString file(const QString& name) const { return dir_->filePath(name); }
    void writeFile(const QString& name, const std::vector<uint8_t>& bytes) const {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                 qint64(bytes.size()));
    }

    void openWindow();
    // An 8 x 8 picture, all White but a Black pixel at (mark % 8, mark / 8).
    void saveMarked(const QString& name, int mark) const {
        // mark counts pixels row by row, so mark 9 is at (1, 1). A different mark for each file
        // lets showsMarked() tell which one was loaded.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(kBackground);
        picture.setPixelColor(mark % 8, mark / 8, QColor(0, 0, 0));
        // The format is named outright, so the file's name needs no suffix; one test saves a
        // picture simply called "forge".
        QVERIFY(picture.save(file(name), "BMP"));
    }
    bool showsMarked(int mark) const {
        // The whole bitmap is compared, size included, so the window must be showing an 8 x 8
        // bitmap with no pixel painted besides the mark.
        Bitmap expected(8);
        expected.set(mark % 8, mark / 8, Grey::Black);
        return window_->maker().bitmap() == expected;
    }
    QStringList recentMenuTexts() const {
        QStringList texts;
        // Reads the actions as they are now. Entries are rebuilt when the list changes, so texts
        // are fetched anew for every check instead of keeping action pointers.
        for (QAction* entry : window_->findChild<QMenu*>("recentMenu")->actions())
            texts << entry->text();
        return texts;
    }

    // Lives as long as the test object, since what a window stored must survive its closing; dir_
    // is replaced for each test.
    QTemporaryDir settingsDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    // The window is built on a reference to *dialogs_ and calls it later, so it must go first.
    // Being declared last, it is also destroyed first.
    std::unique_ptr<BitmapMakerWindow> window_;
};

void BitmapMakerWindowTest::initTestCase() {
    // The settings live in a folder of the test's own, never in the user's.
    QVERIFY(settingsDir_.isValid());
    // Has to come before the first QSettings object is made: a default-constructed one takes its
    // names from the application, and setPath has no effect on objects that already exist.
    configureApplication();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    // The system scope is moved as well, because QSettings falls back to it for keys that the user
    // scope lacks.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir_.path());
}

void BitmapMakerWindowTest::init() {
    // Recent pictures, folders and window place from the test before are dropped here, ahead of
    // openWindow(), as the window takes them over when it is built.
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = std::make_unique<ScriptedDialogs>();
    openWindow();
}

void BitmapMakerWindowTest::openWindow() {
    // The new window is built before the assignment destroys the old one. A test that reopens the
    // window therefore depends on the old one having stored its state on closing, not in its
    // destructor.
    window_ = std::make_unique<BitmapMakerWindow>(*dialogs_);
    window_->show();
    // Focus changes and key presses reach the widgets as intended just when the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void BitmapMakerWindowTest::cleanup() {
    // A test that failed midway may have left its hook set, and the next test's saves would then
    // fail.
    poku::setSaveFaultHook({});
    // The window goes before the dialogs it refers to, and the folder last, once nothing can use
    // its files any more.
    window_.reset();
    dialogs_.reset();
    dir_.reset();
}

void BitmapMakerWindowTest::startState() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Glyphsmith! v1.1"));
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Pixel Tool"));
    QCOMPARE(child<QLabel>("swatchLegend")->text(),
             QStringLiteral("- Black             - Dark Grey       - Light Grey      - White"));
    QCOMPARE(child<QLabel>("helpLabel")->text(), QStringLiteral("?"));
    auto* screen = child<QComboBox>("screenChoice");
    // The text is no item of the list, which the editable box allows: two items exist and neither
    // is chosen at the start.
    QCOMPARE(screen->currentText(), QStringLiteral("(default)"));
    QCOMPARE(screen->count(), 2);
    QCOMPARE(screen->itemText(0), QStringLiteral("96x64 screen"));
    QCOMPARE(screen->itemText(1), QStringLiteral("128x64 screen"));
    // 96 x 64 at twice its size is 192 x 128; the remaining 2 pixels on each axis bring it to 194
    // x 130.
    QCOMPARE(child<PictureBox>("screenPreview")->size(), QSize(194, 130));
    // The canvas is 128 pixels wide for both bitmap sizes: 8 cells of 16 or 16 cells of 8.
    QCOMPARE(work()->canvas().size(), QSize(128, 128));
    QVERIFY(!child<PictureBox>("bitmapStore")->isVisibleTo(window_.get()));
    QCOMPARE(child<QLabel>("currentColour")->palette().color(QPalette::Window), QColor(0, 0, 0));

    // The 8 x 8 grid: lines at 14, 30, ..., 126 and none at the edges.
    const QColor foreground = window_->palette().color(QPalette::WindowText);
    const QImage& canvas = work()->canvas();
    // 50 lies between the grid lines at 46 and 62, so each probe meets the line under test and no
    // crossing one.
    for (int i : {14, 30, 126}) {
        QCOMPARE(canvas.pixelColor(i, 50), foreground);
        QCOMPARE(canvas.pixelColor(50, i), foreground);
    }
    // 13 and 15 are the neighbours of the line at 14, which shows that it is one pixel wide; 0 and
    // 127 are the two edges.
    for (int i : {0, 13, 15, 127}) {
        QCOMPARE(canvas.pixelColor(i, 50), kBackground);
        QCOMPARE(canvas.pixelColor(50, i), kBackground);
    }
}

void BitmapMakerWindowTest::windowControlsAndMenus() {
    // One fixed size, no minimise or maximise button.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QVERIFY(!(window_->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));

    // The swatches: 12 x 12, stacked in index order; Dark Grey's swatch is not its pixel colour.
    const QColor swatches[4] = {QColor(0, 0, 0), QColor(68, 68, 4), QColor(204, 204, 204),
                                window_->palette().color(QPalette::Window)};
    // Starts below any valid position, so the strict comparison works for the first swatch as well
    // and then demands that each one lies lower than the one before.
    int lastY = -1;
    for (int i = 0; i < 4; ++i) {
        QLabel* box = swatch(i);
        QCOMPARE(box->palette().color(QPalette::Window), swatches[i]);
        QCOMPARE(box->size(), QSize(12, 12));
        QVERIFY(box->y() > lastY);
        lastY = box->y();
    }
    auto* help = child<QLabel>("helpLabel");
    QCOMPARE(help->palette().color(QPalette::Window), QColor(255, 255, 192));
    QCOMPARE(help->width(), help->height());
    QVERIFY(help->geometry().right() > child<QPushButton>("forgeButton")->geometry().right());
    QCOMPARE(child<QPushButton>("forgeButton")->text(), QStringLiteral("FORGE!"));
    QCOMPARE(child<QLabel>("dataLabel")->text(), QStringLiteral("Data:"));
    QCOMPARE(child<QGroupBox>("previewFrame")->title(), QStringLiteral("Preview on screen"));

    // The menus, their order and shortcuts.
    QStringList menus;
    // Turns each menu into one line of text. A submenu's entries follow its name after " > " and a
    // shortcut stands in brackets, so "New" with two entries becomes "New > 8x8 Bitmap > 16x16
    // Bitmap". An entry without a menu, such as "Quit", stays a bare name.
    for (QAction* top : window_->menuBar()->actions()) {
        QStringList items;
        if (top->menu()) {
            for (QAction* item : top->menu()->actions()) {
                QString entry = item->text();
                if (!item->shortcut().isEmpty()) entry += " [" + item->shortcut().toString() + "]";
                if (item->menu())
                    for (QAction* sub : item->menu()->actions())
                        entry += " > " + sub->text();
                items << entry;
            }
        }
        menus << top->text() + (items.isEmpty() ? QString() : ": " + items.join(" | "));
    }
    // "Recent" starts empty: the settings of each test start empty.
    QCOMPARE(menus, (QStringList{"File: New > 8x8 Bitmap > 16x16 Bitmap | Save as... | Load... | "
                                 "Recent",
                                 "Tools: &Pixel Tool [Ctrl+P] | &Line Tool [Ctrl+L] | "
                                 "&Rectangle tool [Ctrl+R] | &Circle tool [Ctrl+C]",
                                 "Quit"}));
}

// The cell is the pointer position divided by the cell size, rounded down: at 16 pixels 15 gives 0
// and 16 gives 1, at 8 pixels 127 gives 15. The two-pixel shift at which an 8 x 8 bitmap is drawn
// doesn't enter into it.
void BitmapMakerWindowTest::clicksPaintTheCellUnderThePointer_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("8: 15,15") << 8 << QPoint(15, 15) << QPoint(0, 0);
    QTest::newRow("8: 16,16") << 8 << QPoint(16, 16) << QPoint(1, 1);
    QTest::newRow("8: 127,0") << 8 << QPoint(127, 0) << QPoint(7, 0);
    QTest::newRow("16: 7,8") << 16 << QPoint(7, 8) << QPoint(0, 1);
    QTest::newRow("16: 127,127") << 16 << QPoint(127, 127) << QPoint(15, 15);
}

void BitmapMakerWindowTest::clicksPaintTheCellUnderThePointer() {
    QFETCH(int, size);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, cell);
    // Choosing the size gives a fresh White bitmap, so exactly one Black pixel is expected
    // afterwards.
    trigger(size == 8 ? "File>New>8x8 Bitmap" : "File>New>16x16 Bitmap");
    // Any button paints.
    PictureBox* box = work();
    QTest::mouseClick(box, Qt::RightButton, {}, pointer + QPoint(box->border(), box->border()));
    Bitmap expected(size);
    expected.set(cell.x(), cell.y(), Grey::Black);
    QVERIFY(window_->maker().bitmap() == expected);
}

void BitmapMakerWindowTest::workAreaShowsTheEnlargedBitmapAndPreview() {
    clickCell(1, 0);
    // Held by reference, so the checks after the change to 16 x 16 see the repainted canvas and
    // not a copy of the old one.
    const QImage& canvas = work()->canvas();
    // 8 x 8: cell (1, 0) is drawn two pixels up and left, at x 14..29, y -2..13.
    QCOMPARE(canvas.pixelColor(15, 0), QColor(0, 0, 0));
    // The last pixel of the cell before the grid lines at 30 and 14.
    QCOMPARE(canvas.pixelColor(29, 13), QColor(0, 0, 0));
    QCOMPARE(canvas.pixelColor(13, 5), kBackground);
    QCOMPARE(canvas.pixelColor(31, 5), kBackground);
    QCOMPARE(canvas.pixelColor(20, 15), kBackground);
    const QColor foreground = window_->palette().color(QPalette::WindowText);
    QCOMPARE(canvas.pixelColor(14, 5), foreground); // the grid is drawn over the bitmap
    // The preview holds the bitmap at twice its size in its top-left corner.
    const QImage& preview = child<PictureBox>("screenPreview")->canvas();
    // Cell (1, 0) fills x 2 to 3 and y 0 to 1 of the preview. This and the next probe are its
    // opposite corners, and the two after them belong to the cells on its left and right.
    QCOMPARE(preview.pixelColor(2, 0), QColor(0, 0, 0));
    QCOMPARE(preview.pixelColor(3, 1), QColor(0, 0, 0));
    QCOMPARE(preview.pixelColor(1, 1), kBackground);
    QCOMPARE(preview.pixelColor(4, 0), kBackground);
    // The hidden store holds it at 1:1.
    QCOMPARE(child<PictureBox>("bitmapStore")->canvas().pixelColor(1, 0), QColor(0, 0, 0));

    trigger("File>New>16x16 Bitmap");
    clickCell(2, 1);
    QCOMPARE(canvas.pixelColor(16, 8), QColor(0, 0, 0)); // no offset for 16 x 16
    // Cell (2, 1) spans x 16 to 23 and y 8 to 15. Its last column and row are covered by grid
    // lines, so (22, 14) is the last painted pixel that can be seen.
    QCOMPARE(canvas.pixelColor(22, 14), QColor(0, 0, 0));
    QCOMPARE(canvas.pixelColor(23, 12), foreground);
    QCOMPARE(canvas.pixelColor(15, 10), foreground);
}

void BitmapMakerWindowTest::toolsFromMenusAndShortcuts() {
    const struct {
        Qt::Key key;
        const char* label;
    } keys[] = {{Qt::Key_L, "Line Tool"},
                {Qt::Key_R, "Rectangle Tool"},
                {Qt::Key_C, "Circle Tool"},
                {Qt::Key_P, "Pixel Tool"}};
    // Pixel Tool is selected at the start, so beginning with the Line Tool and ending with P makes
    // every key press change the label.
    for (const auto& k : keys) {
        QTest::keyClick(window_.get(), k.key, Qt::ControlModifier);
        QCOMPARE(child<QLabel>("toolLabel")->text(), QString::fromLatin1(k.label));
    }

    trigger("Tools>&Line Tool");
    clickCell(1, 6);
    clickCell(6, 6);
    trigger("Tools>&Rectangle tool");
    // The menu entry writes "tool" in lower case, the label "Tool", so the label can't simply be
    // copied from the entry.
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Rectangle Tool"));
    clickCell(0, 0);
    clickCell(2, 2);
    Bitmap expected(8);
    // The line runs from (1, 6) to (6, 6), both clicked cells included.
    for (int x = 1; x <= 6; ++x)
        expected.set(x, 6, Grey::Black);
    // The four sides of the square from (0, 0) to (2, 2). Corners are set twice, which does no
    // harm, and the middle cell (1, 1) stays White because a rectangle is an outline.
    for (int i = 0; i <= 2; ++i)
        for (const auto& [x, y] : {std::pair{i, 0}, {i, 2}, {0, i}, {2, i}})
            expected.set(x, y, Grey::Black);
    QVERIFY(window_->maker().bitmap() == expected);

    trigger("Tools>&Circle tool");
    clickCell(5, 2);
    QVERIFY(window_->maker().bitmap() == expected); // a circle's first click paints nothing
    clickCell(5, 3);                                // distance 1: radius 0, the centre alone
    expected.set(5, 2, Grey::Black);
    QVERIFY(window_->maker().bitmap() == expected);
    // The second click completes the figure and brings the tool back to waiting for a first point,
    // so a further click would begin a new circle.
    QVERIFY(window_->maker().WaitingFirstPoint);
}

void BitmapMakerWindowTest::swatchesSelectTheColour() {
    const QColor values[4] = {QColor(0, 0, 0), QColor(68, 68, 68), QColor(204, 204, 204),
                              QColor(248, 248, 248)};
    const Grey greys[4] = {Grey::Black, Grey::DarkGrey, Grey::LightGrey, Grey::White};
    // Painted before any swatch is clicked: it shows that drawing starts with Black and, in the
    // last check, that later colour changes leave painted pixels alone.
    clickCell(0, 0);
    // Starts with Dark Grey and comes back to Black at the end, so each swatch click really
    // changes the colour. The cells used are (2, 1), (3, 1), (4, 1) and then (1, 1).
    for (int i : {1, 2, 3, 0}) {
        clickSwatch(i);
        QCOMPARE(child<QLabel>("currentColour")->palette().color(QPalette::Window), values[i]);
        clickCell(i + 1, 1);
        QVERIFY(window_->maker().bitmap().at(i + 1, 1) == greys[i]);
    }
    QVERIFY(window_->maker().bitmap().at(0, 0) == Grey::Black);
}

void BitmapMakerWindowTest::forgeShowsTheRecordText() {
    auto* forge = child<QPushButton>("forgeButton");
    QTest::mouseClick(forge, Qt::LeftButton);
    // A blank bitmap has no bit set in the first two lines and every bit in the third, the line
    // that marks White pixels.
    QCOMPARE(dataText(), QStringLiteral("#BITM [NAME 8\n0000000000000000\n0000000000000000\n"
                                        "FFFFFFFFFFFFFFFF"));
    clickCell(0, 0);
    clickSwatch(1);
    clickCell(7, 0);
    clickSwatch(2);
    clickCell(0, 7);
    QTest::mouseClick(forge, Qt::LeftButton);
    // The second click has to replace the text; appending would show the record twice.
    QTest::mouseClick(forge, Qt::LeftButton);
    // Two digits make one row of 8 pixels, the leftmost in the highest bit. Black at (0, 0) sets
    // 80 in lines one and two, Dark Grey at (7, 0) adds 01 to line two alone, giving 81, and Light
    // Grey at (0, 7) sets 80 in the last row of line one alone. All three are missing from the
    // White line: 7E and 7F.
    QCOMPARE(dataText(), QStringLiteral("#BITM [NAME 8\n8000000000000080\n8100000000000000\n"
                                        "7EFFFFFFFFFFFF7F"));
    QVERIFY(child<QPlainTextEdit>("recordText")->isReadOnly());
}

void BitmapMakerWindowTest::newBitmapKeepsTextAndPendingPoint() {
    clickCell(3, 3);
    QTest::mouseClick(child<QPushButton>("forgeButton"), Qt::LeftButton);
    const QString text = dataText();
    trigger("Tools>&Line Tool");
    // This point belongs to the 8 x 8 bitmap, yet the first click after "New" is taken as the end
    // of the line and not as a new start.
    clickCell(1, 1); // first point, kept through "New"
    trigger("File>New>16x16 Bitmap");
    // QCOMPARE wants both sides to have the same type, hence the explicit int16_t.
    QCOMPARE(window_->maker().BitmapSize, int16_t(16));
    QVERIFY(window_->maker().bitmap() == Bitmap(16));
    QCOMPARE(dataText(), text);
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Line Tool"));
    const QColor foreground = window_->palette().color(QPalette::WindowText);
    const QImage& canvas = work()->canvas();
    // With 8-pixel cells and no shift the lines are at 7, 15 and so on up to 127, the canvas edge;
    // y = 60 lies between the lines at 55 and 63.
    for (int i : {7, 15, 127})
        QCOMPARE(canvas.pixelColor(i, 60), foreground);
    // 6 and 8 are next to the first line, while 14 and 30 are where the 8 x 8 grid had its lines,
    // so the old grid must be gone.
    for (int i : {6, 8, 14, 30})
        QCOMPARE(canvas.pixelColor(i, 60), kBackground);
    const QImage& preview = child<PictureBox>("screenPreview")->canvas();
    // Cell (3, 3), painted before "New", stood at (6, 6) in the preview; it has to be wiped there
    // as well.
    QCOMPARE(preview.pixelColor(6, 6), kBackground);

    clickCell(4, 1);
    // The line joins the point kept from before, (1, 1), with the click at (4, 1).
    Bitmap expected(16);
    for (int x = 1; x <= 4; ++x)
        expected.set(x, 1, Grey::Black);
    QVERIFY(window_->maker().bitmap() == expected);
}

void BitmapMakerWindowTest::screenChoiceSetsThePreviewWidth() {
    auto* screen = child<QComboBox>("screenChoice");
    auto* preview = child<PictureBox>("screenPreview");
    clickCell(0, 0);
    screen->setFocus();
    // With no item chosen the first Down selects item 0. Its width is the starting one, so the
    // size stays as it was.
    QTest::keyClick(screen, Qt::Key_Down); // "96x64 screen"
    QCOMPARE(preview->size(), QSize(194, 130));
    QTest::keyClick(screen, Qt::Key_Down); // "128x64 screen"
    QCOMPARE(preview->size(), QSize(258, 130));
    QCOMPARE(preview->canvas().pixelColor(0, 0), QColor(0, 0, 0)); // content stays
    screen->lineEdit()->selectAll();
    QTest::keyClicks(screen->lineEdit(), QStringLiteral("200x64"));
    QTest::keyClick(screen->lineEdit(), Qt::Key_Return);
    // Typed text with Return neither resizes the preview nor, as the count shows, becomes a new
    // item of the list.
    QCOMPARE(preview->size(), QSize(258, 130));
    QCOMPARE(screen->count(), 2);
    // The chosen item is still the 128 one despite the typed text, so a single Up leads to the 96
    // item.
    QTest::keyClick(screen, Qt::Key_Up);
    QCOMPARE(preview->size(), QSize(194, 130));
}

// `width` is expected both before and after the typing. In most rows the typed text names the item
// that is not chosen, so wrongly picking it would show as a changed width.
void BitmapMakerWindowTest::typedScreenTextChangesNothing_data() {
    QTest::addColumn<int>("downs"); // items chosen with the arrow key before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // how the typing ends
    QTest::addColumn<int>("width");
    QTest::newRow("start, other text") << 0 << "200x64"
                                       << "Return" << 194;
    QTest::newRow("start, the 128 item's text") << 0 << "128x64 screen"
                                                << "Return" << 194;
    QTest::newRow("start, with Enter") << 0 << "128x64 screen"
                                       << "Enter" << 194;
    QTest::newRow("128 chosen, the 96 item's text") << 2 << "96x64 screen"
                                                    << "Return" << 258;
    // Leaving the box: Qt's editable combo box picks the item whose text was typed.
    QTest::newRow("start, click on the Data box") << 0 << "128x64 screen"
                                                  << "click Data" << 194;
    QTest::newRow("start, click on FORGE!") << 0 << "128x64 screen"
                                            << "click FORGE" << 194;
    QTest::newRow("start, Tab") << 0 << "128x64 screen"
                                << "Tab" << 194;
    QTest::newRow("128 chosen, Tab") << 2 << "96x64 screen"
                                     << "Tab" << 258;
}

void BitmapMakerWindowTest::typedScreenTextChangesNothing() {
    QFETCH(int, downs);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(int, width);
    auto* screen = child<QComboBox>("screenChoice");
    auto* preview = child<PictureBox>("screenPreview");
    screen->setFocus();
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(screen, Qt::Key_Down);
    // Makes sure the arrow keys led to the stated starting point; without this a row could pass
    // for the wrong reason.
    QCOMPARE(preview->width(), width);
    screen->lineEdit()->selectAll();
    QTest::keyClicks(screen->lineEdit(), typed);
    if (leave == "Return" || leave == "Enter") {
        const Qt::Key key = leave == "Return" ? Qt::Key_Return : Qt::Key_Enter;
        QTest::keyClick(screen->lineEdit(), key);
        // The key is sent to the box as well as to its line edit, because neither widget's
        // handling of it may pick the item.
        QTest::keyClick(screen, key);
    } else if (leave == "Tab") {
        QTest::keyClick(screen->lineEdit(), Qt::Key_Tab);
    } else {
        // The cast gives both branches of the conditional the common type QWidget*, as RecordBox
        // and QPushButton don't convert to each other.
        QTest::mouseClick(leave == "click Data"
                              ? static_cast<QWidget*>(child<RecordBox>("recordText"))
                              : child<QPushButton>("forgeButton"),
                          Qt::LeftButton);
    }
    // Without this, a click or Tab that failed to move the focus would never put the leaving of
    // the box to the test.
    if (leave != "Return" && leave != "Enter") QVERIFY(!screen->hasFocus());
    QCOMPARE(preview->size(), QSize(width, 130));
    // The typed text stays visible even though it has no effect on the preview.
    QCOMPARE(screen->currentText(), typed);
    QCOMPARE(screen->count(), 2);
    // Picking the other item still works afterwards.
    screen->setFocus();
    // From the start two Downs are needed to pass the 96 item and reach the 128 one; with 128
    // chosen one Up leads to 96. In both cases the preview ends at the other width.
    if (downs == 0) {
        QTest::keyClick(screen, Qt::Key_Down);
        QTest::keyClick(screen, Qt::Key_Down);
    } else {
        QTest::keyClick(screen, Qt::Key_Up);
    }
    QCOMPARE(preview->width(), downs == 0 ? 258 : 194);
}

void BitmapMakerWindowTest::helpBox() {
    QTest::mouseClick(child<QLabel>("helpLabel"), Qt::LeftButton);
    QCOMPARE(dialogs_->messages.size(), size_t(1));
    const auto& message = dialogs_->messages[0];
    QCOMPARE(message.kind, QStringLiteral("information"));
    QCOMPARE(message.title, QStringLiteral("Help"));
    // Counting the parts fixes the separator too: plain line feeds would leave a single part.
    const QStringList lines = message.text.split("\r\n");
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("Select a colour, then click the pixels to paint them."));
    QCOMPARE(lines[1], QStringLiteral("You can use other painting methods by selecting a tool. For "
                                      "other tools that are not the Pixel tool, click on a pixel, "
                                      "then on the other. Don't click and drag."));
    QCOMPARE(lines[2], QStringLiteral("When you're finished, click the FORGE button. The bitmap's "
                                      "Data will show up."));
    QCOMPARE(lines[3], QStringLiteral("You can save your bitmap for future use. Not just that, you "
                                      "can load an external bitmap into the program. Just select a "
                                      "resolution from 'File>New' and load the bitmap. You can use "
                                      "any bitmap."));
    // The last line is required to be there, but its wording isn't fixed by this test.
    QVERIFY(!lines[4].isEmpty());
}

void BitmapMakerWindowTest::copyInTheDataBoxKeepsTheRecordsLineEnds() {
    clickCell(0, 0);
    auto* record = child<RecordBox>("recordText");
    QTest::mouseClick(child<QPushButton>("forgeButton"), Qt::LeftButton);
    // Taken from forgeRecord() directly, with its CR LF line ends, since the text read from the
    // box would have lost them.
    const QString text = QString::fromStdString(forgeRecord(window_->maker().bitmap()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();

    // In the Data box Ctrl+C copies: all of the record when nothing is selected, else the
    // selection.
    QTest::mouseClick(record->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(record->hasFocus());
    QTest::keyClick(record, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), text);
    // Ctrl+C is also the shortcut of the Circle tool. An unchanged label proves that the box took
    // the key before the window's menu did.
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Pixel Tool"));
    // From the start of the text two Shift+Down select the first two lines including the line end
    // of the second, which is why the expected copy ends with CR LF.
    QTest::keyClick(record, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(record, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(record, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(record, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("#BITM [NAME 8\r\n8000000000000000\r\n"));
    QVERIFY(text.startsWith(clipboard->text()));
    // The box's own copy command, as its context menu runs it, gives the same.
    clipboard->clear();
    record->copy();
    QCOMPARE(clipboard->text(), QStringLiteral("#BITM [NAME 8\r\n8000000000000000\r\n"));
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Pixel Tool"));

    // Everywhere else Ctrl+C is the Circle tool: painting on the work area leaves the Data box.
    clickCell(3, 3);
    QVERIFY(!record->hasFocus());
    // Sent to whichever widget has the focus after the click, as a key press by the user would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Circle Tool"));
    // The clipboard still holds the earlier copy, so the shortcut selected the tool and copied
    // nothing.
    QCOMPARE(clipboard->text(), QStringLiteral("#BITM [NAME 8\r\n8000000000000000\r\n"));
    trigger("Tools>&Pixel Tool");
    QTest::mouseClick(child<QPushButton>("forgeButton"), Qt::LeftButton);
    // Filling the Data box by the button doesn't move the focus into it, so Ctrl+C goes on
    // selecting the Circle tool.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(child<QLabel>("toolLabel")->text(), QStringLiteral("Circle Tool"));
}

void BitmapMakerWindowTest::captionsAreTheWindowsOwnTexts() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Glyphsmith! v1.1"));
    // The caption handed to the platform's window, which could differ from the widget's own title
    // if something were appended on the way.
    QCOMPARE(window_->windowHandle()->title(), QStringLiteral("Glyphsmith! v1.1"));
    // A display name of the application's own is what platforms append to every caption
    // ("Help — Glyphsmith"); without one the display name follows the application's name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const QString displayName = QGuiApplication::applicationDisplayName();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed name to the tests that follow.
    QCoreApplication::setApplicationName(name);
    QCOMPARE(displayName, QStringLiteral("probe"));
}

// The three targets differ in what lies under the pointer, such as an editable text line in the
// screen choice. A drop must load the picture on all of them and not end up as text in a control.
void BitmapMakerWindowTest::droppedPictureLoadsAsLoadDoes_data() {
    QTest::addColumn<QString>("target"); // the control the file is dropped on
    QTest::newRow("work area") << "workArea";
    QTest::newRow("Data box") << "recordText";
    QTest::newRow("screen choice") << "screenChoice";
}

void BitmapMakerWindowTest::droppedPictureLoadsAsLoadDoes() {
    QFETCH(QString, target);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(QColor(204, 204, 204));
    picture.setPixelColor(1, 0, QColor(0, 0, 0));
    QVERIFY(picture.save(file("drop.png")));
    // Compared after the drop: the path offered as text must not have been inserted into the box.
    const QString text = window_->findChild<QComboBox*>("screenChoice")->currentText();

    // The drop goes to the innermost widget under the pointer, as a real drop does.
    QWidget* control = child<QWidget>(qPrintable(target));
    // For the Data box or the screen choice this can be an inner widget, such as the viewport or
    // the line edit, instead of the named control.
    QWidget* widget = window_->childAt(control->mapTo(window_.get(), control->rect().center()));
    QVERIFY(widget);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file("drop.png"))});
    data.setText(file("drop.png")); // file managers offer the path as text too
    const QPoint pos = widget->rect().center();
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    // Enter comes before drop, as in a real drag; a target that turned down the enter event would
    // not be offered the drop.
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &drop);
    QVERIFY(drop.isAccepted());

    Bitmap expected(8);
    expected.clear(Grey::LightGrey);
    expected.set(1, 0, Grey::Black);
    // Polls for the result, so the test also holds when the loading is done after the drop event
    // has returned. The 20 x 20 picture is cut to its top-left 8 x 8 pixels.
    QTRY_VERIFY(window_->maker().bitmap() == expected);
    QCOMPARE(work()->canvas().pixelColor(16, 0), QColor(0, 0, 0)); // shown at once
    QCOMPARE(child<QComboBox>("screenChoice")->currentText(), text);
    QVERIFY(dialogs_->messages.empty());
    QCOMPARE(window_->recentPictures(), QStringList{file("drop.png")});

    // A file that is no picture is refused as "Load..." refuses it.
    writeFile("junk.png", {1, 2, 3});
    // Replaces the earlier URL in the same data object; the text still names the first picture, so
    // the URL has to decide what is loaded.
    data.setUrls({QUrl::fromLocalFile(file("junk.png"))});
    QDragEnterEvent enterJunk(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enterJunk);
    QDropEvent junk(pos, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &junk);
    QTRY_COMPARE(dialogs_->messages.size(), size_t(1));
    QVERIFY(window_->maker().bitmap() == expected);
    QCOMPARE(dialogs_->messages[0].text, QStringLiteral("Unable to read file!"));
    QCOMPARE(window_->recentPictures(), QStringList{file("drop.png")});
}

void BitmapMakerWindowTest::dropOfAnythingElseIsRefused() {
    QImage picture(8, 8, QImage::Format_RGB32);
    // Both files are valid pictures, all Black, so loading either by mistake would show against
    // the White bitmap expected at the end.
    picture.fill(QColor(0, 0, 0));
    QVERIFY(picture.save(file("a.bmp")));
    QVERIFY(picture.save(file("b.bmp")));
    QMimeData text, twoFiles, remote;
    text.setText(QStringLiteral("some text"));
    twoFiles.setUrls({QUrl::fromLocalFile(file("a.bmp")), QUrl::fromLocalFile(file("b.bmp"))});
    // A URL that names no local file is refused even though its path ends like a picture's.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.bmp"))});
    for (QMimeData* data : {&text, &twoFiles, &remote}) {
        QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(work(), &enter);
        QVERIFY(!enter.isAccepted());
        // Sent although the enter event was refused, so that the drop handler has to turn the data
        // down by itself.
        QDropEvent drop(QPoint(40, 40), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(work(), &drop);
    }
    // Gives a load that was merely queued the chance to run before the test concludes that nothing
    // happened.
    QCoreApplication::processEvents();
    QVERIFY(window_->maker().bitmap() == Bitmap(8));
    QVERIFY(dialogs_->messages.empty());
}

void BitmapMakerWindowTest::windowKeepsItsPlaceBetweenRuns() {
    const QSize size = window_->size();
    window_->move(140, 90);
    // The window system may carry out the move later, so the position is polled before closing;
    // otherwise the old place might be stored.
    QTRY_COMPARE(window_->pos(), QPoint(140, 90));
    // "Quit" closes the window, and the place must be in the settings by then, as the next window
    // is built while this one still exists.
    trigger("Quit");
    openWindow();
    QCOMPARE(window_->pos(), QPoint(140, 90));
    QCOMPARE(window_->size(), size);
    // Closing by the window manager's close button keeps the place too.
    window_->move(60, 30);
    QTRY_COMPARE(window_->pos(), QPoint(60, 30));
    QVERIFY(window_->close());
    openWindow();
    QCOMPARE(window_->pos(), QPoint(60, 30));
}

void BitmapMakerWindowTest::fileDialogsKeepTheirFoldersBetweenRuns() {
    QVERIFY(QDir(dir_->path()).mkpath("pictures"));
    QVERIFY(QDir(dir_->path()).mkpath("saved"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    QVERIFY(picture.save(file("pictures/in.bmp")));

    // Used in order by the four commands below: a load, a save, and two empty names that act as
    // cancelled dialogs.
    dialogs_->fileAnswers = {file("pictures/in.bmp"), file("saved/out"), "", ""};
    trigger("File>Load...");
    trigger("File>Save as...");
    trigger("File>Load..."); // cancelled: the folder stays
    trigger("File>Save as...");
    // The first load and the first save get no folder, even though the load came before the save:
    // each dialog remembers its own. The later two get the folders of the files used before.
    QCOMPARE(dialogs_->folders, (QStringList{"", "", file("pictures"), file("saved")}));
    QVERIFY(QFile::exists(file("saved/out.bmp")));

    trigger("Quit");
    // No answers are left in the queue, so both dialogs below are cancelled; the folders they were
    // offered are recorded all the same. The reversed order shows again that the two are kept
    // apart.
    dialogs_->folders.clear();
    openWindow();
    trigger("File>Save as...");
    trigger("File>Load...");
    QCOMPARE(dialogs_->folders, (QStringList{file("saved"), file("pictures")}));
}

void BitmapMakerWindowTest::recentPicturesTheLatestFirst() {
    QAction* recent = window_->findChild<QMenu*>("recentMenu")->menuAction();
    QCOMPARE(recent->text(), QStringLiteral("Recent"));
    QVERIFY(!recent->isEnabled());
    QStringList latestFirst;
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("r%1.bmp").arg(i);
        saveMarked(name, i);
        dialogs_->fileAnswers = {file(name)};
        trigger("File>Load...");
        // Mirrors the rule under test: each newly loaded picture goes to the front.
        latestFirst.prepend(file(name));
    }
    QVERIFY(recent->isEnabled());
    // Ten pictures were loaded and eight are kept, so r9 down to r2 remain and r1 and r0 have
    // dropped out.
    QCOMPARE(window_->recentPictures(), latestFirst.mid(0, 8));
    // The entry shows its rank as a mnemonic and the bare file name; the full path is found in the
    // tool tip.
    QCOMPARE(recentMenuTexts().first(), QStringLiteral("&1 r9.bmp"));
    QCOMPARE(recentMenuTexts().last(), QStringLiteral("&8 r2.bmp"));
    QCOMPARE(window_->findChild<QMenu*>("recentMenu")->actions().first()->toolTip(),
             file("r9.bmp"));

    // A second load of a picture moves it up; it is listed once.
    dialogs_->fileAnswers = {file("r5.bmp")};
    // r5 was fifth. It moves to the front, and r9 to r6 each go down one place.
    trigger("File>Load...");
    QCOMPARE(window_->recentPictures(),
             (QStringList{file("r5.bmp"), file("r9.bmp"), file("r8.bmp"), file("r7.bmp"),
                          file("r6.bmp"), file("r4.bmp"), file("r3.bmp"), file("r2.bmp")}));

    // An entry loads its picture as "Load..." does, and comes first.
    trigger("File>Recent>&4 r7.bmp");
    QTRY_VERIFY(showsMarked(7));
    QCOMPARE(window_->recentPictures().mid(0, 4),
             (QStringList{file("r7.bmp"), file("r5.bmp"), file("r9.bmp"), file("r8.bmp")}));
    QCOMPARE(recentMenuTexts().size(), 8);

    // A refused load lists nothing.
    writeFile("junk.bmp", {'B', 'M', 1, 2});
    dialogs_->fileAnswers = {file("junk.bmp")};
    trigger("File>Load...");
    // The refused file is not listed and the list stays as it was, although the refusal itself was
    // reported.
    QCOMPARE(window_->recentPictures().first(), file("r7.bmp"));
    QCOMPARE(window_->recentPictures().size(), 8);

    // A picture gone since, or no picture any more, is reported and dropped from the list.
    QVERIFY(QFile::remove(file("r8.bmp")));
    // This file still exists but holds four letters instead of a picture, as opposed to r8, which
    // is gone.
    writeFile("r9.bmp", {'n', 'o', 'n', 'e'});
    // The refused junk file has left a message, and the counts below start from zero.
    dialogs_->messages.clear();
    trigger("File>Recent>&4 r8.bmp");
    QTRY_COMPARE(dialogs_->messages.size(), size_t(1));
    // r9 is third both before and after r8 behind it has been dropped, so its number is unchanged.
    trigger("File>Recent>&3 r9.bmp");
    QTRY_COMPARE(dialogs_->messages.size(), size_t(2));
    for (const auto& message : dialogs_->messages)
        QCOMPARE(message.text, QStringLiteral("Unable to read file!"));
    QVERIFY(showsMarked(7));
    QCOMPARE(window_->recentPictures(),
             (QStringList{file("r7.bmp"), file("r5.bmp"), file("r6.bmp"), file("r4.bmp"),
                          file("r3.bmp"), file("r2.bmp")}));
    // The remaining entries are numbered afresh from 1, without gaps.
    QCOMPARE(recentMenuTexts(), (QStringList{"&1 r7.bmp", "&2 r5.bmp", "&3 r6.bmp", "&4 r4.bmp",
                                             "&5 r3.bmp", "&6 r2.bmp"}));
}

void BitmapMakerWindowTest::recentPicturesKeptBetweenRuns() {
    saveMarked("a&b.bmp", 1);
    saveMarked("c.bmp", 2);
    dialogs_->fileAnswers = {file("a&b.bmp"), file("c.bmp")};
    trigger("File>Load...");
    trigger("File>Load...");
    trigger("Quit");
    // In the settings file of the test's own folder.
    QVERIFY(QSettings().fileName().startsWith(settingsDir_.path()));
    QVERIFY(QFile::exists(QSettings().fileName()));

    openWindow();
    QVERIFY(window_->maker().bitmap() == Bitmap(8)); // only the list is kept, not the bitmap
    QCOMPARE(window_->recentPictures(), (QStringList{file("c.bmp"), file("a&b.bmp")}));
    // The ampersand in the file name is doubled in the menu, where a single one would mark the
    // next letter as a mnemonic; the stored path keeps it single.
    QCOMPARE(recentMenuTexts(), (QStringList{"&1 c.bmp", "&2 a&&b.bmp"}));
    trigger("File>Recent>&2 a&&b.bmp");
    QTRY_VERIFY(showsMarked(1));
    // Closed before the list is edited below, so that what the window stores on closing can't
    // overwrite the edited list.
    QVERIFY(window_->close());

    // A list edited by hand is read as the rules allow: no empty entry, each once, eight.
    QStringList edited{"", file("c.bmp"), file("c.bmp")};
    for (int i = 0; i < 10; ++i)
        edited << file(QStringLiteral("x%1.bmp").arg(i));
    QSettings().setValue("recentPictures", edited);
    openWindow();
    // None of the x files exists, so the list is taken over at the start without looking for the
    // files; a missing one is noticed when it is chosen.
    QCOMPARE(window_->recentPictures().size(), 8);
    QCOMPARE(window_->recentPictures().mid(0, 2), (QStringList{file("c.bmp"), file("x0.bmp")}));
}

void BitmapMakerWindowTest::saveThenLoadRestoresEveryPixel_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("8x8") << 8;
    QTest::newRow("16x16") << 16;
}

void BitmapMakerWindowTest::saveThenLoadRestoresEveryPixel() {
    QFETCH(int, size);
    trigger(size == 8 ? "File>New>8x8 Bitmap" : "File>New>16x16 Bitmap");
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Row 0 runs 0, 1, 2, 3 and row 1 runs 2, 3, 0, 1. Every row holds all four greys and
            // differs from the next one, so swapped or mirrored rows would be noticed.
            const int grey = (x + 2 * y) % 4;
            clickSwatch(grey);
            clickCell(x, y);
        }
    }
    // Kept as a copy, since "New" replaces the window's bitmap before the file is loaded back.
    const Bitmap drawn = window_->maker().bitmap();
    dialogs_->fileAnswers = {file("pic")};
    trigger("File>Save as...");
    QVERIFY(dialogs_->filters.last().contains("(*.bmp)"));
    QVERIFY(QFile::exists(file("pic.bmp")));
    QImage saved(file("pic.bmp"));
    QCOMPARE(saved.size(), QSize(size, size));
    QCOMPARE(saved.pixelColor(0, 0), QColor(0, 0, 0));
    // Pixel (3, 0) has grey 3, White, and is saved as 248, the value that maps back to itself
    // exactly.
    QCOMPARE(saved.pixelColor(3, 0), QColor(248, 248, 248));
    QFile raw(file("pic.bmp"));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Offset 28 holds the bits per pixel, read from the raw file because QImage may convert a
    // picture while loading it.
    QCOMPARE(int(raw.readAll().at(28)), 24);

    trigger(size == 8 ? "File>New>8x8 Bitmap" : "File>New>16x16 Bitmap");
    // Without this check a load that did nothing would pass, as the drawn bitmap would still be
    // there.
    QVERIFY(window_->maker().bitmap() == Bitmap(size));
    dialogs_->fileAnswers = {file("pic.bmp")};
    trigger("File>Load...");
    QVERIFY(window_->maker().bitmap() == drawn);
    QVERIFY(dialogs_->messages.empty());
    QTest::mouseClick(child<QPushButton>("forgeButton"), Qt::LeftButton);
    QCOMPARE(dataText(), shown(drawn));
    // The work area is refreshed with the loaded bitmap.
    const int c = cellSize(size), o = workAreaOffset(size);
    // The point lies 3 pixels inside the drawn corner of cell (1, 0), clear of the grid lines;
    // that cell has grey 1, Dark Grey.
    QCOMPARE(work()->canvas().pixelColor(o + c + 3, o + 3), QColor(68, 68, 68));
}

void BitmapMakerWindowTest::saveAlwaysAppendsTheSuffix() {
    // The name already ends in .bmp and gets a second suffix: nothing is stripped or recognised.
    dialogs_->fileAnswers = {file("pic.bmp")};
    trigger("File>Save as...");
    QVERIFY(QFile::exists(file("pic.bmp.bmp")));
    QVERIFY(!QFile::exists(file("pic.bmp")));
    trigger("File>Save as..."); // cancelled
    // Hidden files are counted too, so neither the cancelled save nor a leftover temporary file
    // can go unnoticed.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(dialogs_->messages.empty());
}

void BitmapMakerWindowTest::failedSaveIsReportedAndKeepsTheOldFile() {
    dialogs_->fileAnswers = {file("pic")};
    trigger("File>Save as...");
    QFile first(file("pic.bmp"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray old = first.readAll();
    first.close();

    // Changes the bitmap, so a save that went through would leave bytes different from the old
    // ones.
    clickCell(2, 2);
    poku::setSaveFaultHook([](poku::SaveStage stage) { return stage == poku::SaveStage::Sync; });
    // Two failures of different kinds: the first save is stopped by the hook, the second names a
    // folder that doesn't exist and fails with no hook set.
    dialogs_->fileAnswers = {file("pic"), file("missing/pic")};
    trigger("File>Save as...");
    poku::setSaveFaultHook({});
    trigger("File>Save as...");
    QCOMPARE(dialogs_->messages.size(), size_t(2));
    for (const auto& message : dialogs_->messages) {
        QCOMPARE(message.kind, QStringLiteral("warn"));
        QCOMPARE(message.text, QStringLiteral("Unable to write file!"));
    }
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), old);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void BitmapMakerWindowTest::loadRefusalsLeaveTheBitmap() {
    clickCell(4, 4);
    const Bitmap before = window_->maker().bitmap();
    QFile junk(file("junk.bmp"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("BM this is no picture");
    junk.close();
    QFile truncated(file("truncated.bmp"));
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The file stops after the first 6 bytes of the file header.
    truncated.write(QByteArray("BM\x46\x00\x00\x00", 6));
    truncated.close();

    // Five answers and three messages: the junk, missing and truncated files are reported, while
    // "" and the bare ".bmp" load nothing and say nothing.
    dialogs_->fileAnswers = {file("junk.bmp"), file("nothing.bmp"), file("truncated.bmp"), "",
                             ".bmp"};
    for (int i = 0; i < 5; ++i)
        trigger("File>Load...");
    QVERIFY(window_->maker().bitmap() == before);
    QCOMPARE(dialogs_->messages.size(), size_t(3));
    for (const auto& message : dialogs_->messages) {
        QCOMPARE(message.kind, QStringLiteral("warn"));
        QCOMPARE(message.text, QStringLiteral("Unable to read file!"));
    }
}

// A row of 8 pixels takes 24 bytes and one of 16 takes 48, so cutting 8 * 24 from the 8 x 8 file
// leaves its 54 header bytes, and 8 * 48 is half of the larger file's rows. The whole files show
// that the damage, not the way of writing them, causes the refusal.
void BitmapMakerWindowTest::loadRefusesACutShortBmp_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cut");    // bytes taken off the end
    QTest::addColumn<int>("offset"); // a new pixel-data offset, 0 to keep the file's own
    QTest::addColumn<bool>("refused");
    QTest::newRow("8x8 whole") << 8 << 0 << 0 << false;
    QTest::newRow("8x8 one byte short") << 8 << 1 << 0 << true;
    QTest::newRow("8x8 one row short") << 8 << 24 << 0 << true;
    QTest::newRow("8x8 headers only") << 8 << 8 * 24 << 0 << true;
    QTest::newRow("8x8 offset past the end") << 8 << 0 << 4000 << true;
    QTest::newRow("16x16 whole") << 16 << 0 << 0 << false;
    QTest::newRow("16x16 one byte short") << 16 << 1 << 0 << true;
    QTest::newRow("16x16 half the rows") << 16 << 8 * 48 << 0 << true;
}

void BitmapMakerWindowTest::loadRefusesACutShortBmp() {
    QFETCH(int, size);
    QFETCH(int, cut);
    QFETCH(int, offset);
    QFETCH(bool, refused);
    // Decode other pictures first, so that memory a reader leaves undefined holds old pixels.
    for (int i = 0; i < 4; ++i) {
        QImage other(64, 64, QImage::Format_RGB32);
        // The colour differs each time and never equals a grey of the test, so leftover pixels
        // could not pass for the expected picture.
        other.fill(QColor(i * 60, 10, 200));
        QVERIFY(other.save(file("other.bmp")));
        QVERIFY(!QImage(file("other.bmp")).isNull());
    }
    trigger(size == 8 ? "File>New>8x8 Bitmap" : "File>New>16x16 Bitmap");
    // A marked pixel makes the old bitmap differ from a blank one, so a refusal that cleared it
    // would be caught.
    clickCell(1, 1);
    const Bitmap before = window_->maker().bitmap();
    // Uses the greys 0 to 2 and no White, so rows that were left blank by the loading would be
    // told from real ones.
    Bitmap picture(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.set(x, y, static_cast<Grey>((x + y) % 3));
    std::vector<uint8_t> bytes = encodeBmp(picture);
    bytes.resize(bytes.size() - static_cast<size_t>(cut));
    // The offset field is at bytes 10 to 13, lowest byte first: 4000 becomes A0 0F 00 00, far past
    // the 246 bytes of the file.
    if (offset != 0)
        for (int i = 0; i < 4; ++i)
            bytes[10 + static_cast<size_t>(i)] = static_cast<uint8_t>(offset >> (8 * i));
    writeFile("damaged.bmp", bytes);

    dialogs_->fileAnswers = {file("damaged.bmp")};
    trigger("File>Load...");
    if (refused) {
        QVERIFY(window_->maker().bitmap() == before);
        QCOMPARE(dialogs_->messages.size(), size_t(1));
        QCOMPARE(dialogs_->messages[0].kind, QStringLiteral("warn"));
        QCOMPARE(dialogs_->messages[0].text, QStringLiteral("Unable to read file!"));
    } else {
        QVERIFY(window_->maker().bitmap() == picture);
        QVERIFY(dialogs_->messages.empty());
    }
}

void BitmapMakerWindowTest::loadCutsAndMapsPictures() {
    // A 64 x 64 picture: only its top-left 8 x 8 pixels are used.
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(QColor(0, 0, 0));
    big.setPixelColor(0, 0, QColor(200, 0, 0));     // d 67: Dark Grey
    big.setPixelColor(1, 0, QColor(255, 255, 0));   // d 170: Light Grey
    big.setPixelColor(2, 0, QColor(250, 250, 230)); // d 243: White
    big.setPixelColor(3, 0, QColor(1, 0, 0));       // d 0: Black
    QVERIFY(big.save(file("big.png")));
    dialogs_->fileAnswers = {file("big.png")};
    trigger("File>Load...");
    Bitmap expected(8);
    // The rest of the corner is Black like the picture, (3, 0) included, as its sum of 1 rounds
    // down to 0.
    expected.clear(Grey::Black);
    expected.set(0, 0, Grey::DarkGrey);
    expected.set(1, 0, Grey::LightGrey);
    expected.set(2, 0, Grey::White);
    QVERIFY(window_->maker().bitmap() == expected);

    // A picture smaller than the bitmap leaves the rest White.
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(QColor(204, 204, 204));
    QVERIFY(small.save(file("small.bmp")));
    // Queued before "New", which asks for no file, so the answer is still there for "Load...".
    dialogs_->fileAnswers = {file("small.bmp")};
    trigger("File>New>16x16 Bitmap");
    trigger("File>Load...");
    // A new Bitmap is White, so just the 3 x 2 covered pixels have to be set.
    Bitmap light(16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            light.set(x, y, Grey::LightGrey);
    QVERIFY(window_->maker().bitmap() == light);
    QVERIFY(dialogs_->messages.empty());
}

void BitmapMakerWindowTest::quitClosesAtOnce() {
    // Leaves an unsaved change, so closing without any message shows that "Quit" doesn't ask about
    // it.
    clickCell(1, 1);
    trigger("Quit");
    QVERIFY(!window_->isVisible());
    QVERIFY(dialogs_->messages.empty());
}

// Draws a scene with three tools and colours and saves a picture of the window for people to look
// at. The checks cover the writing of the file, not what it shows.
void BitmapMakerWindowTest::screenshot() {
    trigger("File>New>16x16 Bitmap");
    trigger("Tools>&Circle tool");
    clickCell(7, 7);
    clickCell(7, 12);
    clickSwatch(1);
    trigger("Tools>&Rectangle tool");
    clickCell(5, 5);
    clickCell(9, 9);
    clickSwatch(2);
    trigger("Tools>&Line Tool");
    clickCell(0, 15);
    clickCell(15, 0);
    QTest::mouseClick(child<QPushButton>("forgeButton"), Qt::LeftButton);
    // POKU_BINARY_DIR has to be a string literal, as it is joined with the following one at
    // compile time.
    const QString folder = QStringLiteral(POKU_BINARY_DIR "/screenshots");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(window_->grab().save(folder + "/glyphsmith.png"));
}

void BitmapMakerWindowTest::commandLine_data() {
    // Words beginning with @ stand for files that commandLine() creates or names in the test's
    // folder, whose path isn't known here. `out` is compared exactly, except that a usage text is
    // matched by its beginning; `err` need merely occur in the error text.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The record has no line end after its last line, so the command adds one; this also separates
    // the records of two files.
    const QString blank8 = QString::fromStdString(forgeRecord(Bitmap(8))) + "\r\n";
    const QString blank16 = QString::fromStdString(forgeRecord(Bitmap(16))) + "\r\n";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: glyphsmith"
                          << "";
    QTest::newRow("forge") << QStringList{"forge", "@white"} << 0 << blank8 << "";
    QTest::newRow("two files") << QStringList{"forge", "@white", "@white"} << 0 << blank8 + blank8
                               << "";
    QTest::newRow("size 16") << QStringList{"forge", "--size", "16", "@white"} << 0 << blank16
                             << "";
    QTest::newRow("size=16") << QStringList{"forge", "--size=16", "@white"} << 0 << blank16 << "";
    QTest::newRow("bad size") << QStringList{"forge", "--size", "12", "@white"} << 1 << ""
                              << "--size";
    QTest::newRow("no size") << QStringList{"forge", "--size"} << 1 << ""
                             << "--size";
    QTest::newRow("unknown flag") << QStringList{"forge", "--big", "@white"} << 1 << ""
                                  << "--big";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 1 << ""
                                    << "--frobnicate";
    QTest::newRow("unknown command") << QStringList{"draw"} << 1 << ""
                                     << "draw";
    QTest::newRow("no files") << QStringList{"forge"} << 1 << ""
                              << "FILE";
    // The first file is readable, yet no output is expected: one bad file holds back the records
    // of all. Exit code 2 stands for unreadable files, 1 for wrong usage.
    QTest::newRow("cut short") << QStringList{"forge", "@white", "@cut"} << 2 << ""
                               << "Unable to read file!";
    QTest::newRow("unreadable") << QStringList{"forge", "@white", "@missing"} << 2 << ""
                                << "Unable to read file!";
}

void BitmapMakerWindowTest::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QImage white(4, 4, QImage::Format_RGB32);
    // Pure white maps to White, and so do the pixels this 4 x 4 picture leaves uncovered, so the
    // record equals that of a blank bitmap at either size.
    white.fill(QColor(255, 255, 255));
    QVERIFY(white.save(file("white.png")));
    for (QString& arg : args) {
        if (arg == "@white") arg = file("white.png");
        if (arg == "@missing") arg = file("missing.bmp");
        if (arg == "@cut") {
            std::vector<uint8_t> bytes = encodeBmp(Bitmap(8));
            // One byte short of the 246 is enough for the file to be refused.
            bytes.pop_back();
            writeFile("cut.bmp", bytes);
            arg = file("cut.bmp");
        }
    }
    QString outText, errText;
    QTextStream outStream(&outText), errStream(&errText);
    QCOMPARE(runCommandLine(args, outStream, errStream), exitCode);
    outStream.flush();
    errStream.flush();
    if (exitCode != 0) {
        // A failing command leaves the standard output empty, so a caller that redirects it never
        // gets half a result.
        QVERIFY2(outText.isEmpty(), qPrintable(outText));
        QVERIFY2(errText.contains(err), qPrintable(errText));
        QCOMPARE(errText.count('\n'), 1); // one clear line
    } else if (out.startsWith("usage")) {
        QVERIFY2(outText.startsWith(out), qPrintable(outText));
    } else {
        QCOMPARE(outText, out);
        QVERIFY(errText.isEmpty());
    }
}

void BitmapMakerWindowTest::commandLineBinary() {
    const QString binary = QStringLiteral(POKU_BINARY_DIR "/glyphsmith/glyphsmith");
    // The program is a build product of its own; where it's absent the test is skipped instead of
    // failing.
    if (!QFile::exists(binary)) QSKIP("the glyphsmith program is not built");
    Bitmap bitmap(8);
    bitmap.set(0, 0, Grey::Black);
    bitmap.set(7, 0, Grey::DarkGrey);
    bitmap.set(0, 7, Grey::LightGrey);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(248, 248, 248));
    picture.setPixelColor(0, 0, QColor(0, 0, 0));
    picture.setPixelColor(7, 0, QColor(68, 68, 68));
    picture.setPixelColor(0, 7, QColor(204, 204, 204));
    QVERIFY(picture.save(file("example.bmp")));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // no display is needed
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(env);
    process.start(binary, {"forge", file("example.bmp")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // Compared as raw bytes, so a translation of the CR LF line ends on the way out would show.
    // The record is the one the window test gives for the same three pixels, plus a final line
    // end.
    QCOMPARE(process.readAllStandardOutput(),
             QByteArray("#BITM [NAME 8\r\n8000000000000080\r\n"
                        "8100000000000000\r\n7EFFFFFFFFFFFF7F\r\n"));
    process.start(binary, {"forge", file("none.bmp")});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("Unable to read file!"));
}

void BitmapMakerWindowTest::commandLineOpensAPicture() {
    const QString binary = QStringLiteral(POKU_BINARY_DIR "/glyphsmith/glyphsmith");
    if (!QFile::exists(binary)) QSKIP("the glyphsmith program is not built");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    QVERIFY(picture.save(file("start.bmp")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The window needs a platform to open on, and the offscreen one works without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir_->filePath("config")); // no settings of the user's
    QProcess process;
    process.setProcessEnvironment(env);
    // The picture is passed by its bare name, which the program must resolve against this folder.
    process.setWorkingDirectory(dir_->path());

    // A file that exists opens the window, which runs until it is closed.
    process.start(binary, {"start.bmp"});
    QVERIFY(process.waitForStarted());
    // Still running after 1.5 seconds means that a window is open; a command-line run would have
    // ended by then.
    QVERIFY(!process.waitForFinished(1500));
    process.kill();
    // Waits for the end of the killed program, as a QProcess can't be started again while it is
    // running.
    QVERIFY(process.waitForFinished());

    // Anything else is still the command line's: a usage error, no window.
    process.start(binary, {"start"});
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("'start'"));
}

void BitmapMakerWindowTest::startUpFromArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("window");       // else the command line
    // Mark 5 is the Black pixel (5, 0) of the picture; -1 means that the bitmap must still be
    // blank.
    QTest::addColumn<int>("result");        // window: the mark shown (-1 none); else the exit code
    QTest::addColumn<QStringList>("texts"); // the messages shown
    const QStringList none, unreadable{"Unable to read file!"};
    QTest::newRow("nothing") << QStringList{} << true << -1 << none;
    QTest::newRow("a picture") << QStringList{"@start.bmp"} << true << 5 << none;
    QTest::newRow("a relative name") << QStringList{"start.bmp"} << true << 5 << none;
    // A file that is there but no picture: the window opens and says so.
    QTest::newRow("no picture") << QStringList{"@text.bmp"} << true << -1 << unreadable;
    // Anything else is the command line's, as a mistyped command is.
    QTest::newRow("missing file") << QStringList{"@missing.bmp"} << false << int(kExitUsage)
                                  << none;
    QTest::newRow("two pictures") << QStringList{"@start.bmp", "@start.bmp"} << false
                                  << int(kExitUsage) << none;
    // A file of that name exists, but the command has precedence and then complains that no files
    // follow it.
    QTest::newRow("a file named forge") << QStringList{"forge"} << false << int(kExitUsage) << none;
    QTest::newRow("a file named like an option")
        << QStringList{"-start.bmp"} << false << int(kExitUsage) << none;
    QTest::newRow("help") << QStringList{"--help"} << false << int(kExitDone) << none;
    QTest::newRow("forge a picture")
        << QStringList{"forge", "@start.bmp"} << false << int(kExitDone) << none;
}

void BitmapMakerWindowTest::startUpFromArguments() {
    QFETCH(QStringList, args);
    QFETCH(bool, window);
    QFETCH(int, result);
    QFETCH(QStringList, texts);
    saveMarked("start.bmp", 5);
    // The awkwardly named files really exist, so these rows show that a command or option name
    // decides before any look at the disk.
    saveMarked("-start.bmp", 5);
    saveMarked("forge", 5);
    writeFile("text.bmp", {'t', 'e', 'x', 't'});
    std::vector<std::string> words;
    for (const QString& arg : args)
        words.push_back((arg.startsWith('@') ? file(arg.mid(1)) : arg).toStdString());
    poku::test::Argv argv("glyphsmith", words);
    const QString oldFolder = QDir::currentPath();
    // The bare "start.bmp" is found through the working directory, as it would be when typed in a
    // shell.
    QVERIFY(QDir::setCurrent(dir_->path()));
    // Qualified because the local variable hides the function's name from its own declaration
    // onwards.
    const bool startsWindow = glyphsmith::startsWindow(argv.argc(), argv.argv());
    if (startsWindow) {
        // The window made by init() goes first, so that what is checked below comes from the
        // start-up code alone. The new one isn't shown here; the call after it has to do that.
        window_.reset();
        window_ = std::make_unique<BitmapMakerWindow>(*dialogs_);
        // The qualified name picks the program's own function; the plain one would be this class's
        // openWindow().
        glyphsmith::openWindow(*window_, argv.argc(), argv.argv());
    }
    // Put back before the first comparison, since a failing one returns at once and would leave
    // later tests in a folder that is about to be removed.
    QVERIFY(QDir::setCurrent(oldFolder));
    QCOMPARE(startsWindow, window);
    if (!window) {
        // As main runs the command line: the arguments after the program's name.
        QStringList commandLine;
        for (int i = 1; i < argv.argc(); ++i)
            commandLine << QString::fromLocal8Bit(argv.argv()[i]);
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(runCommandLine(commandLine, out, err), result);
        return;
    }
    QVERIFY(window_->isVisible());
    // A negative result asks for a blank bitmap, which also holds when the named file was no
    // picture.
    QCOMPARE(result < 0 ? window_->maker().bitmap() == Bitmap(8) : showsMarked(result), true);
    QStringList shown;
    for (const auto& message : dialogs_->messages)
        shown << message.text;
    QCOMPARE(shown, texts);
    // The relative name given on the command line is stored as a full path, so the entry still
    // works from another working directory. An unreadable file isn't listed.
    QCOMPARE(window_->recentPictures(),
             result < 0 ? QStringList{} : QStringList{file("start.bmp")}); // by its full name
}

QTEST_MAIN(BitmapMakerWindowTest)
#include "main_window_uitest.moc"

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
    return (uint32_t(30 * t + 10) << 16) | 0x8040u;
}

Picture tiles() {
    Picture p(80, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            p.at(x, y) = tileColour((y / 20) * 4 + x / 20);
    return p;
}

// A window showing the tiles of `tiles()` at zoom 1, on screen.
struct Window {
    ScriptedDialogs dialogs;
    AnimationDialog form{dialogs};

    Window() {
        form.openTiles(tiles(), 4, 2, 1, 1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    template <class T> T* child(const char* name) { return form.findChild<T*>(name); }
    QPlainTextEdit* memo() { return child<QPlainTextEdit>("Memo3"); }
    QString event() { return child<QLabel>("Panel1")->text(); }
    QString step() { return child<QLineEdit>("StepEdit")->text(); }
    QString time() { return child<QLineEdit>("TimeEdit")->text(); }
    QString pauseCaption() { return child<QPushButton>("PauseButton")->text(); }
    const QImage& surface() { return child<VamSurface>("VamSurface")->canvas(); }
    void type(const char* edit, const QString& text) {
        auto* e = child<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
};

QRgb rgb(uint32_t scan) {
    return 0xFF000000u | scan;
}

} // namespace

class UanimTest : public QObject {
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

void UanimTest::startsIdle() {
    Window w;
    QCOMPARE(w.form.windowTitle(), QString("Tile animation"));
    QCOMPARE(w.form.size(), QSize(745, 465));
    QCOMPARE(w.child<QLineEdit>("DelayEdit")->text(), QString("10"));
    QCOMPARE(w.child<QComboBox>("ZoomBox")->currentText(), QString("1"));
    QCOMPARE(w.child<QComboBox>("ZoomBox")->count(), 8);
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    QVERIFY(!w.form.timerActive());
    QCOMPARE(w.event(), QString());
    QCOMPARE(w.surface().pixel(5, 5), w.form.palette().color(QPalette::Button).rgb());
}

void UanimTest::playShowsEachEntryForItsDelay() {
    Window w;
    w.form.setProgramText("0,10\n1,5");
    w.click("PlayButton");
    QVERIFY(w.form.timerActive());
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QCOMPARE(w.step(), QString("0"));
    for (int tick = 1; tick <= 16; ++tick) {
        w.form.Timer1Timer();
        const bool second = tick >= 11 && tick <= 15;
        QCOMPARE(w.event(), QString(second ? "Tile #1 until 15" : "Tile #0 until 10"));
        QCOMPARE(w.time(), QString::number(tick == 16 ? 0 : tick - 1));
    }
}

void UanimTest::pauseContinueAndStop() {
    Window w;
    w.form.setProgramText("2,10");
    w.click("PlayButton");
    w.click("PauseButton");
    QVERIFY(!w.form.timerActive());
    QCOMPARE(w.pauseCaption(), QString("Continue -->"));
    w.click("PauseButton");
    QVERIFY(w.form.timerActive());
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    w.click("PauseButton");
    w.click("StopButton");
    QVERIFY(!w.form.timerActive());
    QCOMPARE(w.pauseCaption(), QString("| | Pause"));
    QCOMPARE(w.event(), QString());
    QCOMPARE(w.step(), QString());
    QVERIFY(!w.form.machine().ready());
}

void UanimTest::compileErrorSelectsTheLine() {
    Window w;
    w.form.setProgramText("0,10\n\n9,10\n1,1");
    w.click("PlayButton");
    QVERIFY(!w.form.timerActive());
    QCOMPARE(w.dialogs.warnings(), QStringList{"Maximum tile index overflow @line 3"});
    const QTextCursor c = w.memo()->textCursor();
    QCOMPARE(c.selectedText(), QString("9,10"));
    QCOMPARE(c.selectionStart(), w.memo()->document()->findBlockByNumber(2).position());
    QCOMPARE(w.form.programText(), QString("0,10\n\n9,10\n1,1")); // never changed
}

void UanimTest::nextStepAndNextTime() {
    Window w;
    w.form.setProgramText("0,10\n1,10\n2,25");
    w.click("NextStepButton");
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QVERIFY(!w.form.timerActive());
    w.click("NextStepButton");
    w.click("NextStepButton");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.time(), QString("20"));
    w.click("NextStepButton");
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    QCOMPARE(w.time(), QString("0"));
    w.click("NextTimeButton");
    QCOMPARE(w.form.machine().vamtime(), 1);
}

void UanimTest::typedStepAndTime() {
    Window w;
    w.form.setProgramText("0,10\n1,10\n2,25");
    w.type("StepEdit", "5");
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.form.machine().vamtime(), 20);
    QVERIFY(!w.form.timerActive());

    w.type("StepEdit", "-1");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));

    w.type("TimeEdit", "50");
    QCOMPARE(w.form.machine().vamtime(), 5);
    QCOMPARE(w.event(), QString("Tile #0 until 10"));
    w.type("TimeEdit", "30");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    w.type("TimeEdit", "abc");
    QCOMPARE(w.event(), QString("Tile #2 until 45"));
    QCOMPARE(w.form.machine().vamtime(), 30);
}

void UanimTest::zoomAndSurfacePixels() {
    Window w;
    auto* zoom = w.child<QComboBox>("ZoomBox");
    for (const char* ignored : {"0", "17", "x"}) {
        zoom->setEditText(ignored);
        QCOMPARE(w.form.machine().vamzoom(), 1);
    }
    zoom->setEditText("12");
    QCOMPARE(w.form.machine().vamzoom(), 12);
    zoom->setCurrentIndex(1);
    QCOMPARE(w.form.machine().vamzoom(), 2);

    w.form.setProgramText("5,10");
    w.click("PlayButton");
    const poku::VamFrame f = w.form.machine().frame();
    QCOMPARE(f.image.width(), 40);
    QCOMPARE(f.image.height(), 40);
    const QImage& s = w.surface();
    const int midy = (f.image.top + f.image.bottom) / 2;
    QCOMPARE(s.pixel(f.image.left, midy), rgb(tileColour(5)));
    QCOMPARE(s.pixel(f.image.right - 1, f.image.bottom - 1), rgb(tileColour(5)));
    QCOMPARE(s.pixel(f.image.left - 1, midy), qRgb(192, 192, 192));
    QCOMPARE(s.pixel(f.image.right, midy), qRgb(192, 192, 192));
    QCOMPARE(s.pixel(f.image.left - 2, midy), qRgb(255, 0, 0));
    QCOMPARE(s.pixel(f.image.right + 1, midy), qRgb(255, 0, 0));
    QCOMPARE(s.pixel(f.image.left - 3, midy), w.form.palette().color(QPalette::Button).rgb());
}

void UanimTest::negativeTileShowsNoImage() {
    Window w;
    w.form.setProgramText("3,1\n-1,1");
    w.click("NextStepButton");
    const poku::VamFrame f = w.form.machine().frame();
    const QPoint mid((f.image.left + f.image.right) / 2, (f.image.top + f.image.bottom) / 2);
    QCOMPARE(w.surface().pixel(mid), rgb(tileColour(3)));
    w.click("NextStepButton");
    QCOMPARE(w.event(), QString("Tile #65535 until 2"));
    QCOMPARE(w.surface().pixel(mid), w.form.palette().color(QPalette::Button).rgb());
    QCOMPARE(w.surface().pixel(f.image.left - 2, mid.y()), qRgb(255, 0, 0));
}

void UanimTest::clickInsertsALineAtTheCaret() {
    Window w;
    w.form.setProgramText("0,10\n1,10\n2,10");
    w.click("PlayButton");
    QVERIFY(w.form.timerActive());
    w.memo()->setTextCursor(QTextCursor(w.memo()->document()->findBlockByNumber(2)));
    w.child<QLineEdit>("DelayEdit")->setText("no number");

    TileView& view = w.form.tileView();
    const poku::CellGeometry cell = view.tileLayout().cell(1, 1); // tile 5
    const QPoint onTile((cell.image.left + cell.image.right) / 2,
                        (cell.image.top + cell.image.bottom) / 2);
    QTest::mouseClick(view.PaintBox1, Qt::LeftButton, {}, onTile);
    QCOMPARE(w.form.programText(), QString("0,10\n1,10\n5,10\n2,10"));
    QVERIFY(!w.form.timerActive());
    QVERIFY(!w.form.machine().ready());

    // The lines around a tile count to it; outside every tile nothing is inserted.
    w.child<QLineEdit>("DelayEdit")->setText("7");
    w.memo()->setTextCursor(QTextCursor(w.memo()->document()->findBlockByNumber(0)));
    QTest::mouseClick(view.PaintBox1, Qt::LeftButton, {}, QPoint(cell.red().left, onTile.y()));
    QCOMPARE(w.form.programText(), QString("5,7\n0,10\n1,10\n5,10\n2,10"));
    const QString before = w.form.programText();
    QTest::mouseClick(view.PaintBox1, Qt::LeftButton, {}, QPoint(view.PaintBox1->width() - 1, 1));
    QCOMPARE(w.form.programText(), before);
}

void UanimTest::storeAndLoadProgram() {
    QTemporaryDir dir;
    const QString path = dir.filePath("prog.txt");
    Window w;
    w.form.setProgramText("0,10\n\n2,25");
    w.dialogs.fileAnswers = {path};
    w.click("StoreButton");
    QFile stored(path);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("0,10\r\n\r\n2,25\r\n"));
    QCOMPARE(w.dialogs.fileFilters, QStringList{"Textfile (*.txt *.TXT)"});

    QFile other(dir.filePath("other.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("3,5\n4,6\r\n");
    other.close();
    w.click("PlayButton");
    QVERIFY(w.form.timerActive());
    w.dialogs.fileAnswers = {other.fileName()};
    w.click("LoadButton");
    QCOMPARE(w.form.programText(), QString("3,5\n4,6"));
    QVERIFY(!w.form.timerActive());

    // Cancelled dialogs change nothing.
    w.click("LoadButton");
    w.click("StoreButton");
    QCOMPARE(w.form.programText(), QString("3,5\n4,6"));
    QVERIFY(w.dialogs.messages.empty());
}

void UanimTest::fileFailuresAreReported() {
    QTemporaryDir dir;
    Window w;
    w.form.setProgramText("1,1");
    w.dialogs.fileAnswers = {dir.filePath("missing.txt"), dir.filePath("no/dir/p.txt")};
    w.click("LoadButton");
    w.click("StoreButton");
    QCOMPARE(w.dialogs.warnings(), (QStringList{"Unable to read file!", "Unable to write file!"}));
    QCOMPARE(w.form.programText(), QString("1,1"));
    QVERIFY(!QFile::exists(dir.filePath("no/dir/p.txt")));
}

namespace {

// The main window's two views: a destination preview and a source view with a 4 x 2 grid.
struct MainViews {
    TileView destination, source;
    MainViews() {
        destination.setpicture(tiles());
        source.setpicture(tiles());
        source.tilecols = 4;
        source.tilerows = 2;
        source.zoomx = source.zoomy = 2;
    }
};

} // namespace

void UanimTest::okReplacesTheLinkData() {
    struct Case {
        QString text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"0,10\n1,10\n2,25", {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {"3,200\n4,100", {0x03, 0xC8, 0x04, 0x2C}},
        {"", {}},
    };
    for (const Case& c : cases) {
        MainViews views;
        ScriptedDialogs dialogs;
        AnimationDialog form(dialogs);
        ConverterState state;
        state.anim = {2, {9, 9}};
        bool viewCopied = false;
        dialogs.modalScripts.push_back([&](QDialog* d) {
            auto* f = static_cast<AnimationDialog*>(d);
            const TileView& v = f->tileView();
            viewCopied = v.loaded == 1 && v.tilecols == 4 && v.tilerows == 2 && v.zoomx == 2 &&
                         v.zoomy == 2 && v.picture == views.destination.picture;
            f->setProgramText(c.text);
            f->findChild<QPushButton*>("OkButton")->click();
            return f->result();
        });
        QVERIFY(poku::ui::editAnimation(form, state, dialogs, views.destination, views.source));
        QVERIFY(viewCopied);
        QCOMPARE(state.anim.animsize, c.bytes.size());
        QCOMPARE(state.anim.animdata, c.bytes);
        QCOMPARE(form.programText(), c.text);
        QCOMPARE(form.tileView().loaded, 0);
        QVERIFY(!form.timerActive());
        QVERIFY(!form.machine().ready());
    }
}

void UanimTest::okWithAnErrorKeepsTheWindowOpen() {
    MainViews views;
    ScriptedDialogs dialogs;
    AnimationDialog form(dialogs);
    ConverterState state;
    bool stayed = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* f = static_cast<AnimationDialog*>(d);
        f->show();
        f->setProgramText("0,10\n1,0");
        f->findChild<QPushButton*>("OkButton")->click();
        stayed = f->isVisible() && f->result() != QDialog::Accepted;
        f->findChild<QPushButton*>("CancelButton")->click();
        return f->result();
    });
    QVERIFY(!poku::ui::editAnimation(form, state, dialogs, views.destination, views.source));
    QVERIFY(stayed);
    QCOMPARE(dialogs.warnings(), QStringList{"Tile delay must be in 0..255 @line 2"});
    QCOMPARE(state.anim.animsize, 0);
}

void UanimTest::cancelRestoresTextAndLinkData() {
    MainViews views;
    ScriptedDialogs dialogs;
    AnimationDialog form(dialogs);
    form.setProgramText("1,5\n2,5");
    ConverterState state;
    state.anim = {2, {1, 5}};
    dialogs.modalScripts.push_back([](QDialog* d) {
        auto* f = static_cast<AnimationDialog*>(d);
        f->setProgramText("7,7");
        f->PlayClick();
        f->findChild<QPushButton*>("CancelButton")->click();
        return f->result();
    });
    QVERIFY(!poku::ui::editAnimation(form, state, dialogs, views.destination, views.source));
    QCOMPARE(form.programText(), QString("1,5\n2,5"));
    QCOMPARE(state.anim.animsize, 2);
    QCOMPARE(state.anim.animdata, (std::vector<uint8_t>{1, 5}));
    QVERIFY(!form.timerActive());
}

void UanimTest::withoutDestinationPictureNothingOpens() {
    TileView destination, source;
    ScriptedDialogs dialogs;
    AnimationDialog form(dialogs);
    ConverterState state;
    dialogs.modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
    QVERIFY(!poku::ui::editAnimation(form, state, dialogs, destination, source));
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

void UanimTest::failingHandlersAreReported() {
    const std::pair<const char*, const char*> cases[] = {{"LoadButton", "open failed"},
                                                         {"StoreButton", "save failed"}};
    for (auto [name, message] : cases) {
        ThrowingDialogs dialogs;
        AnimationDialog form(dialogs);
        form.setProgramText("1,5");
        form.findChild<QPushButton*>(name)->click();
        QCOMPARE(dialogs.warnings(), QStringList{message});
        QCOMPARE(form.programText(), QString("1,5"));
    }
}

void UanimTest::screenshot() {
    Window w;
    w.form.openTiles(tiles(), 4, 2, 2, 2);
    w.form.setProgramText("0,10\n5,10\n6,25");
    w.child<QComboBox>("ZoomBox")->setEditText("3");
    w.click("PlayButton");
    for (int i = 0; i < 12; ++i)
        w.form.Timer1Timer();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(w.form.grab().save(POKU_BINARY_DIR "/screenshots/animation_dialog.png"));
}

QTEST_MAIN(UanimTest)
#include "animation_dialog_test.moc"

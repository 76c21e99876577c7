// The pictures of the README and the help page: the main window with the sample scene, and each
// side window opened from its button and filled as a user would fill it. Written to
// screenshots/docs/ in the build folder; docs/ and pokuimg/res/Doc/ hold the committed copies.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/tile_view.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::childNamed;
using poku::ui::testing::ScriptedDialogs;

namespace {

const QString kFolder = QStringLiteral(POKU_BINARY_DIR "/screenshots/docs");
const QString kScene = QStringLiteral(POKU_SOURCE_DIR "/pokuimg/res/samples/scene.bmp");

class SilentShell : public Shell {
  public:
    bool open(const QUrl&) override { return true; }
};

// Show `window`, let it lay itself out, save its picture as NAME.png and check the file.
void save(QWidget& window, const QString& name) {
    window.show();
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage();
    QVERIFY(!picture.isNull());
    QVERIFY(QDir().mkpath(kFolder));
    const QString path = kFolder + "/" + name + ".png";
    QVERIFY2(picture.save(path), qPrintable(path));
    QCOMPARE(QImage(path).size(), picture.size());
}

} // namespace

class ScreenshotsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void mainWindow();
    void gammaWindow();
    void sequenceWindow();
    void charAssignmentWindow();
    void animationWindow();
    void cfxPaletteWindow();
    void attentionWindow();

  private:
    // Run `fill` on the side window the next button click opens, save it as `name`, close it.
    template <class Window>
    void onNextWindow(const QString& name, std::function<void(Window&)> fill);
    void cutIntoTiles();
    // A real click on the main window's button called `name`.
    void click(const char* name) {
        QTest::mouseClick(childNamed<QPushButton>(form_.get(), name), Qt::LeftButton);
    }
    QLineEdit* tileField(const char* name) { return childNamed<QLineEdit>(form_.get(), name); }
    QComboBox* list(const char* name) { return childNamed<QComboBox>(form_.get(), name); }
    template <class Dialog> QDialog* sideWindow() { return form_->findChild<Dialog*>(); }

    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<SilentShell> shell_;
    std::unique_ptr<MainWindow> form_;
    QDialog* shown_ = nullptr;
};

void ScreenshotsTest::init() {
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<SilentShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
    // The main window at its start size.
    form_->show();
    dialogs_->fileAnswers.push_back(kScene);
    click("loadSourceButton");
    QVERIFY(childNamed<TileView>(form_.get(), "sourceView")->hasPicture());
    shown_ = nullptr;
}

void ScreenshotsTest::cleanup() {
    QVERIFY(dialogs_->modalScripts.empty());
    QVERIFY2(dialogs_->warnings().isEmpty(), qPrintable(dialogs_->warnings().join('\n')));
    form_.reset();
    shell_.reset();
    dialogs_.reset();
}

template <class Window>
void ScreenshotsTest::onNextWindow(const QString& name, std::function<void(Window&)> fill) {
    dialogs_->modalScripts.push_back([this, name, fill](QDialog* d) {
        shown_ = d;
        auto* window = qobject_cast<Window*>(d);
        if (!window) return int(QDialog::Rejected);
        window->show();
        fill(*window);
        save(*window, name);
        window->hide();
        return int(QDialog::Rejected);
    });
}

// The scene cut into 8 x 4 tiles of 16 x 16 pixels, as for the char and animation windows.
void ScreenshotsTest::cutIntoTiles() {
    tileField("tileColsField")->setText("8");
    tileField("tileRowsField")->setText("4");
    QCOMPARE(tileField("tileWidthField")->text(), QString("16"));
}

void ScreenshotsTest::mainWindow() {
    // The scene in the start mode "7 Colors 3/3", both views magnified twice.
    QCOMPARE(list("colorModeList")->currentText(), QString("7 Colors 3/3"));
    click("zoomInButton");
    save(*form_, "mainwindow");
    for (auto* tabs : form_->findChildren<QTabWidget*>())
        if (tabs->count() == 2) tabs->setCurrentIndex(1);
    cutIntoTiles();
    list("spriteList")->setEditText("Create 8/8");
    save(*form_, "mainwindow-output");
}

void ScreenshotsTest::gammaWindow() {
    onNextWindow<GammaDialog>("gamma", [](GammaDialog& w) { testing::click(&w, "Root"); });
    click("gammaButton");
    QCOMPARE(shown_, sideWindow<GammaDialog>());
}

void ScreenshotsTest::sequenceWindow() {
    onNextWindow<SequenceDialog>("sequence", [](SequenceDialog& w) {
        testing::click(&w, "Process");
        QVERIFY(w.processed());
    });
    click("editSequenceButton");
    QCOMPARE(shown_, sideWindow<SequenceDialog>());
}

void ScreenshotsTest::charAssignmentWindow() {
    cutIntoTiles();
    onNextWindow<CharAssignDialog>("charassign", [](CharAssignDialog& w) {
        CharTable table = w.charTable();
        for (int c = 0; c < 8; ++c)
            table[size_t('A' + c)] = c; // "A" to "H": the top row of tiles
        w.setCharTable(table);
        // Row 65 "A" lies one row below the top row 64.
        QTest::mouseClick(w.findChild<QWidget*>("charTable"), Qt::LeftButton, {}, QPoint(50, 40));
    });
    click("editFontAssignButton");
    QCOMPARE(shown_, sideWindow<CharAssignDialog>());
}

void ScreenshotsTest::animationWindow() {
    cutIntoTiles();
    onNextWindow<AnimationDialog>("animation", [](AnimationDialog& w) {
        w.setProgramText("9,10\n10,10\n17,25\n18,10");
        w.findChild<QComboBox*>("zoomList")->setEditText("3");
        testing::click(&w, "Play -->");
        for (int tick = 0; tick < 12; ++tick)
            w.tick();
        testing::click(&w, "| | Pause");
    });
    click("editAnimationButton");
    QCOMPARE(shown_, sideWindow<AnimationDialog>());
}

void ScreenshotsTest::cfxPaletteWindow() {
    onNextWindow<CfxPaletteDialog>("cfxpalette", [](CfxPaletteDialog& w) {
        QVERIFY(w.selectedPalette() == CfxPaletteChoice::Real);
    });
    list("colorModeList")->setEditText("Grey CFX"); // opens on "real"
    QCOMPARE(shown_, sideWindow<CfxPaletteDialog>());
}

void ScreenshotsTest::attentionWindow() {
    // "CAT/Picture" in "7 Colors 3/3" with the "Rows" layout: two warnings before the export.
    list("outputFormatList")->setEditText("CAT/Picture");
    onNextWindow<WarningDialog>("attention", [](WarningDialog& w) {
        QCOMPARE(w.groupCaption(), QString("There are 2 warnings:"));
    });
    click("exportDestinationButton"); // "!-- Abort" writes nothing
    QCOMPARE(shown_, sideWindow<WarningDialog>());
}

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"

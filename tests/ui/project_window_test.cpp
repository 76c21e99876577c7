// The main window's project files and start values: save, reset and open give back every
// setting; a bad project changes nothing; the window starts from the state it was closed in; and
// pokuimg-cli converts a project the window saved into the window's own export, byte for byte.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/tile_view.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"
#include "widget_finders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::childNamed;
using poku::ui::testing::click;
using poku::ui::testing::readBytes;
using poku::ui::testing::ScriptedDialogs;

namespace {

// A Shell that answers false for every URL and starts nothing, so a window under test opens no
// outside program through it.
class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return false; }
};

// A small picture of greys with a coloured corner, so that every filter and mode shows.
QImage fixtureImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    // Red grows with x, green with y and blue along the diagonal, in whole numbers. In a 16 x 8
    // picture the last pixel (15, 7) gets 15*255/16 = 239, 7*255/8 = 223 and 22*127/24 = 116. Both
    // sizes must be above zero for the divisions.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 255) / w, (y * 255) / h, ((x + y) * 127) / (w + h)));
    // The ramps all start at 0, so this corner would be black without the extra colour.
    img.setPixel(0, 0, qRgb(40, 236, 9));
    return img;
}

template <class T = QWidget> T* control(const QObject& parent, const char* name) {
    return childNamed<T>(&parent, name);
}
QComboBox* list(const MainWindow& f, const char* name) {
    return control<QComboBox>(f, name);
}
void press(const QObject& parent, const char* name) {
    QTest::mouseClick(control<QPushButton>(parent, name), Qt::LeftButton);
}
// Space flips whatever state the box has, so the result depends on the state before, and a second
// call undoes the first.
void toggle(const MainWindow& f, const char* name) {
    QTest::keyClick(control<QCheckBox>(f, name), Qt::Key_Space);
}
// Types `text` into a list's text field as the user does.
void typeInto(QComboBox* box, const QString& text) {
    // Needs an editable list, because lineEdit() is null for any other. The old text is selected
    // first, so that the first key replaces it instead of adding to it.
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, text);
}
// The same for a plain field. No Return follows the text.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}
void trigger(const MainWindow& f, const char* action) {
    control<QAction>(f, action)->trigger();
}

// What the controls show, to compare two windows (or one before and after).
QStringList shownControls(const MainWindow& f) {
    QStringList shown;
    // findChildren() searches the whole object tree, and side windows are children of the main
    // window. Comparing window() leaves their controls out.
    for (auto* box : f.findChildren<QComboBox*>())
        if (box->window() == &f) shown << box->objectName() + "=" + box->currentText();
    for (auto* check : f.findChildren<QCheckBox*>())
        if (check->window() == &f)
            shown << check->objectName() + "=" + (check->isChecked() ? "1" : "0");
    // The scroll bars Qt makes inside scroll areas have no object name and hold a scroll position,
    // not a setting, so they are passed over. Here the name decides, not the window as above.
    for (auto* bar : f.findChildren<QScrollBar*>())
        if (!bar->objectName().isEmpty())
            shown << bar->objectName() + "=" + QString::number(bar->value());
    // These fields are asked for by name because a search for QLineEdit would also find the inner
    // text fields of the editable lists.
    for (const char* field :
         {"tileColsField", "tileRowsField", "tileWidthField", "tileHeightField"})
        shown << QString(field) + "=" + control<QLineEdit>(f, field)->text();
    shown << "panel=" + control<ColorPanel>(f, "backgroundColorPanel")->color().name();
    shown << "program=" + control<QPlainTextEdit>(f, "programEditor")->toPlainText();
    return shown;
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so each starts
// with an empty folder, an empty dialog script and a new window. The tests drive that window
// through its controls. A dialog is answered from queues in dialogs_, so its answers must be
// queued before the click or key that opens it.
class ProjectWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void commandsAndShortcuts();
    void saveResetOpenGivesEverythingBack();
    void badProjectChangesNothing();
    void missingPictureKeepsTheRest();
    void droppedProjectIsOpened();
    void startsFromTheStateItWasClosedIn();
    void commandLineConvertsTheWindowsProject_data();
    void commandLineConvertsTheWindowsProject();
    void framesAsTilesAreTheProjectsToo();

  private:
    MainWindow& window() { return *form_; }
    // Runs pokuimg-cli convert on the project and compares its output with the window's.
    void convertMatches(const QString& project, const QString& windowOutput);
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Loads a picture of w x h through "Load Src".
    void load(int w, int h, const QString& name = "picture.png");
    // Changes every kind of setting through the controls and side windows.
    void changeEverything();
    // "Save project..." and "Open project..." through their dialogs.
    void saveProject(const QString& file);
    void openProject(const QString& file);
    // "Export Dst" into `file`, accepting its warnings.
    void exportTo(const QString& file, const QStringList& names = {});

    // The order matters: the window is built on references to the dialogs and the shell, and
    // members are destroyed in reverse, so the window goes before the objects it was given.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<NoShell> shell_;
    std::unique_ptr<MainWindow> form_;
};

// The folder and the shell of the test before are replaced here, not in cleanup(). That relies on
// cleanup() having destroyed the window that was built on the old shell.
void ProjectWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<NoShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
}

// The window goes first, as it was built with a reference to the dialogs.
void ProjectWindowTest::cleanup() {
    form_.reset();
    dialogs_.reset();
}

// The file answer is queued before the press, and the width is checked right after it, so loading
// has to be finished when the click returns. A failed check leaves this helper only: the calling
// test is marked as failed but runs on.
void ProjectWindowTest::load(int w, int h, const QString& name) {
    QVERIFY(fixtureImage(w, h).save(path(name)));
    dialogs_->fileAnswers.push_back(path(name));
    press(window(), "loadSourceButton");
    QCOMPARE(window().document().sourceWidth(), w);
}

void ProjectWindowTest::saveProject(const QString& file) {
    dialogs_->fileAnswers.push_back(file);
    trigger(window(), "saveProjectAction");
}

void ProjectWindowTest::openProject(const QString& file) {
    dialogs_->fileAnswers.push_back(file);
    trigger(window(), "openProjectAction");
}

// The names answer the export's text questions in the order given, so a caller lists them in the
// order the window asks.
void ProjectWindowTest::exportTo(const QString& file, const QStringList& names) {
    for (const QString& n : names)
        dialogs_->textAnswers.push_back(n);
    // The "Attention!" window, when the settings have warnings, is answered "Export image -->".
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
    dialogs_->fileAnswers.push_back(file);
    press(window(), "exportDestinationButton");
    // An export without warnings leaves its modal script unused. Left in the queue, it would
    // answer the next dialog of the test, so the rest is dropped, together with scripts or names a
    // caller had queued earlier.
    dialogs_->modalScripts.clear();
    dialogs_->textAnswers.clear();
}

// Meant to run once on a new window, as the toggles flip the start values. Both callers load a 16
// x 8 picture first, which the two tile columns and the two assigned chars below rely on.
void ProjectWindowTest::changeEverything() {
    MainWindow& f = window();
    // The CFX palette asked for: a user colour picked, which selects "user".
    dialogs_->colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    // The click on the colour field asks for a colour and gets the one queued above. The script
    // then accepts the dialog by its return value, without pressing a button. "userColor2" counts
    // from one: the colour is found later at index 1 of the palette.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        QTest::mouseClick(control(*d, "userColor2"), Qt::LeftButton);
        return int(QDialog::Accepted);
    });
    // Choosing this mode opens the palette dialog, so the script and the colour have to be queued
    // by now.
    typeInto(list(f, "colorModeList"), "RGB CFX");
    typeInto(list(f, "ditheringList"), "3 Steps");
    typeInto(list(f, "bufferLayoutList"), "Columns");
    typeInto(list(f, "spriteList"), "Create 2/8");
    typeInto(list(f, "outputFormatList"), "C Source");
    toggle(f, "createBackgroundCheck");
    toggle(f, "transparentAsBackgroundCheck");
    toggle(f, "stabilizeCheck");
    toggle(f, "writeHeaderCheck");
    toggle(f, "appendFileCheck");
    toggle(f, "rleCheck");
    // The three bars are moved by different keys, by a page or by a single step. Their exact
    // values are not checked; the tests compare what is shown before and after.
    QTest::keyClick(control<QScrollBar>(f, "brightnessBar"), Qt::Key_PageDown);
    QTest::keyClick(control<QScrollBar>(f, "contrastMiddleBar"), Qt::Key_PageUp);
    QTest::keyClick(control<QScrollBar>(f, "blueOffsetBar"), Qt::Key_Down);
    dialogs_->colorAnswers.push_back(QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(control(f, "backgroundColorPanel"), Qt::LeftButton);
    // With the one row of the start grid this makes 2 x 1 tiles, each 16/2 = 8 pixels wide.
    typeInto(control<QLineEdit>(f, "tileColsField"), "2");
    // The gamma window: the "Root" curve, generated through.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        click(d, "Root");
        QTest::keyClick(control(*d, "useGammaCorrection"), Qt::Key_Space);
        // This button is found by its caption, so a new wording in the gamma window must be
        // followed here; otherwise no key is sent and the view stays as it was.
        for (auto* radio : d->findChildren<QRadioButton*>())
            if (radio->text() == "PC view") QTest::keyClick(radio, Qt::Key_Space);
        return int(QDialog::Accepted);
    });
    press(f, "gammaButton");
    // The sequence window: a BW sequence of its own.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        // The text is set as a whole, replacing the sequence shown, and the mode is switched
        // before OK takes over both.
        control<QPlainTextEdit>(*d, "sequenceEditor")->setPlainText("$0800\n$0000\n$F800");
        QTest::keyClick(control(*d, "bwMode"), Qt::Key_Space);
        click(d, "OK");
        return d->result();
    });
    press(f, "editSequenceButton");
    // The char assignment: codes 65 and 66 on the two tiles, linked.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        // The index is the char code and the value the tile. The two tiles are given in swapped
        // order, so a table rebuilt in rising order would not pass for this one. Two assigned
        // codes make the font count of 2 that is checked later.
        CharTable table = emptyCharTable();
        table[65] = 1;
        table[66] = 0;
        // The cast is unchecked, so this script must stay paired with the button that opens the
        // char assignment.
        static_cast<CharAssignDialog*>(d)->setCharTable(table);
        click(d, "OK");
        return d->result();
    });
    press(f, "editFontAssignButton");
    toggle(f, "linkFontCheck");
    // The animation program, linked.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        auto* editor = control<QPlainTextEdit>(*d, "programEditor");
        editor->setFocus();
        // Typed key by key, with Return between the two lines and none at the end. The program
        // reads "1,12\n0,30" when it is looked up after the project is opened again.
        QTest::keyClicks(editor, "1,12");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "0,30");
        press(*d, "okButton");
        return d->result();
    });
    press(f, "editAnimationButton");
    toggle(f, "linkAnimationCheck");
    // None of the changes may raise a warning, so that callers can take later warnings as coming
    // from their own steps.
    QVERIFY(dialogs_->warnings().isEmpty());
}

void ProjectWindowTest::commandsAndShortcuts() {
    MainWindow& f = window();
    const struct {
        const char* action;
        const char* text;
        const char* keys;
    } rows[] = {{"openProjectAction", "&Open project...", "Ctrl+Shift+O"},
                {"saveProjectAction", "&Save project...", "Ctrl+Shift+S"},
                {"resetAction", "&Reset to start values", ""}};
    auto* menu = control<QMenu>(f, "projectMenu");
    for (const auto& r : rows) {
        auto* a = control<QAction>(f, r.action);
        QCOMPARE(a->text(), QString(r.text));
        QCOMPARE(a->shortcut().toString(), QString(r.keys));
        QVERIFY(menu->actions().contains(a));
    }
    QCOMPARE(control<QPushButton>(f, "projectButton")->menu(), menu);
    // The shortcuts open the two file dialogs.
    f.show();
    // Qt runs a window's shortcuts only while that window is active, so the test activates it and
    // waits before it sends keys.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The focus is put on a button, as a text field might take the keys for its own editing.
    QWidget* neutral = control(f, "loadSourceButton");
    neutral->setFocus();
    QTest::keyClick(neutral, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(neutral, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The order of the captions shows that each shortcut reached its own command.
    QCOMPARE(dialogs_->fileCaptions, (QStringList{"Open project", "Save project"}));
    // The help page lists them with the others.
    const QByteArray help = readBytes(POKU_SOURCE_DIR "/pokuimg/res/Doc/OKUImg.htm");
    // The table row is matched as exact markup, so a change to the caption or shortcut has to be
    // made in the help page and here alike.
    QVERIFY(help.contains("<tr><td>Ctrl+Shift+O</td><td>Open project...</td></tr>"));
    QVERIFY(help.contains("<tr><td>Ctrl+Shift+S</td><td>Save project...</td></tr>"));
}

// Compares the window at four points: after loading, after the changes, after the reset (equal to
// the first) and after opening the project (equal to the second). Two exports, one before the
// reset and one at the end, then have to agree byte for byte.
void ProjectWindowTest::saveResetOpenGivesEverythingBack() {
    MainWindow& f = window();
    load(16, 8);
    const QStringList start = shownControls(f);
    // Taken after the picture is loaded. Reset keeps the picture, so the whole settings can be
    // compared with these afterwards.
    const app::WindowSettings startSettings = f.currentSettings();
    changeEverything();
    // Exported before saving, because the name "Scene" typed here becomes part of the settings and
    // has to get into the project.
    exportTo(path("first.c"), {"Scene"});
    const QStringList changed = shownControls(f);
    const app::WindowSettings settings = f.currentSettings();
    // Without a difference here the comparisons after reset and open would hold even if neither
    // did anything.
    QVERIFY(changed != start);
    // These follow from the side windows' scripts: "PC view" leaves view false, and the BW
    // sequence has mode 0.
    QVERIFY(settings.gamma.generate && !settings.gamma.view);
    QCOMPARE(settings.sequence.mode, 0);
    QCOMPARE(f.document().fontLink().fontCount, uint8_t(2));
    QCOMPARE(f.document().settings().cfxPalette[1], 0x123456u);
    QCOMPARE(settings.names.image, std::optional<std::string>("Scene"));
    saveProject(path("all.json"));
    QVERIFY(QFileInfo::exists(path("all.json")));
    // The picture is stored beside the project, by its name.
    QVERIFY(readBytes(path("all.json")).contains("\"input\": \"picture.png\""));

    // Reset and open each apply everything at once and render the preview once.
    QSignalSpy renders(control<TileView>(f, "destinationView"), &TileView::pixelsRewritten);
    trigger(f, "resetAction");
    // Applying the settings one by one would redraw the view several times, which this count would
    // show.
    QCOMPARE(renders.count(), 1);
    QCOMPARE(shownControls(f), start);
    app::WindowSettings reset = f.currentSettings();
    QCOMPARE(reset.input, startSettings.input); // the picture stays
    QVERIFY(reset == startSettings);
    // The start values of the window are those of a default-made ConversionSettings, so a changed
    // default moves both together.
    QVERIFY(f.document().state().settings == ConversionSettings());

    // Drops the reset's render, so that the next count belongs to opening alone.
    renders.clear();
    openProject(path("all.json"));
    QCOMPARE(renders.count(), 1);
    QCOMPARE(dialogs_->warnings(), QStringList());
    QCOMPARE(shownControls(f), changed);
    // The controls alone do not show the gamma, the sequence or the kept names, so the settings
    // are compared as well.
    QVERIFY(f.currentSettings() == settings);
    // The side windows show it: the gamma appliance, the palette's user colours, the program.
    auto* gamma = f.findChild<GammaDialog*>();
    QVERIFY(gamma->useGammaCorrection() && gamma->generatesCalc() && !gamma->fromCalcView());
    QCOMPARE(f.findChild<CfxPaletteDialog*>()->userColors()[1], toTColor(QColor(0x12, 0x34, 0x56)));
    QCOMPARE(f.findChild<AnimationDialog*>()->programText(), QString("1,12\n0,30"));
    // The export offers the kept name.
    exportTo(path("second.c"));
    // No name is given this time: equal bytes mean that "Scene" came back from the project.
    QCOMPARE(readBytes(path("second.c")), readBytes(path("first.c")));
}

void ProjectWindowTest::badProjectChangesNothing() {
    MainWindow& f = window();
    load(16, 8);
    // A value that none of the projects below asks for. The cases with a valid "dither" of 0 or 1
    // beside a bad key would change it if a project were applied in part.
    typeInto(list(f, "ditheringList"), "7 Steps");
    const QStringList before = shownControls(f);
    // The messages are compared by their beginning, so the detail after it may vary. In the tile
    // case 3 columns do not divide a width of 16, although 1 row divides the height of 8.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"not json", "Invalid project file! "},
        {R"({"format": "pokuimg-project", "version": 1, "dither": 1, "colors": "12 Colors"})",
         "Invalid project file! colors: --colors must be"},
        {R"({"format": "pokuimg-project", "version": 1, "dither": 0, "tiles": "3x1"})",
         "Invalid project file! tiles: 3x1 tiles do not divide the 16 x 8 picture"},
        {R"({"format": "pokuimg-project", "version": 2})", "Invalid project file! version"},
    };
    for (const auto& c : cases) {
        testing::writeBytes(path("bad.json"), c.text);
        // Cleared for each case, so that the single warning counted below comes from this project.
        dialogs_->messages.clear();
        openProject(path("bad.json"));
        QCOMPARE(dialogs_->warnings().size(), 1);
        QVERIFY2(dialogs_->warnings().first().startsWith(c.message),
                 qPrintable(dialogs_->warnings().first()));
        QCOMPARE(shownControls(f), before);
        // The document is checked beside the controls, as one could change without the other.
        QCOMPARE(f.document().settings().dithering, Dithering::SevenSteps);
    }
    // Unknown keys are named and passed over; the rest applies.
    testing::writeBytes(
        path("newer.json"),
        R"({"format": "pokuimg-project", "version": 1, "sparkle": 3, "dither": 0})");
    dialogs_->messages.clear();
    openProject(path("newer.json"));
    QCOMPARE(dialogs_->warnings(),
             QStringList{"Keys this window has no use for were ignored: sparkle"});
    // The valid key of the same project was applied in spite of the warning.
    QCOMPARE(list(f, "ditheringList")->currentText(), QString("No dithering"));
}

void ProjectWindowTest::missingPictureKeepsTheRest() {
    MainWindow& f = window();
    load(16, 8);
    testing::writeBytes(path("gone.json"), R"({"format": "pokuimg-project", "version": 1,
        "input": "gone.png", "colors": "bw", "tiles": "2x2"})");
    openProject(path("gone.json"));
    // The project names the picture without a folder; the warning gives the full path, looked up
    // beside the project.
    QCOMPARE(dialogs_->warnings(),
             QStringList{path("gone.png") + ": File not found or invalid format!"});
    QCOMPARE(list(f, "colorModeList")->currentText(), QString("BW 1/1"));
    QCOMPARE(f.document().sourceWidth(), 16);
    // The grid is applied to the picture already loaded: 16 x 8 in 2 x 2 tiles gives a tile width
    // of 16/2 = 8.
    QCOMPARE(f.document().tileGrid(), (TileCounts{2, 2}));
    QCOMPARE(control<QLineEdit>(f, "tileWidthField")->text(), QString("8"));
}

void ProjectWindowTest::droppedProjectIsOpened() {
    QVERIFY(fixtureImage(24, 8).save(path("drop.png")));
    testing::writeBytes(path("drop.JSON"), R"({"format": "pokuimg-project", "version": 1,
        "input": "drop.png", "colors": "grey", "tiles": "3x1"})");
    // The drag events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData mime;
    // The upper-case ending shows that a project is recognised whatever the case of its extension.
    mime.setUrls({QUrl::fromLocalFile(path("drop.JSON"))});
    MainWindow& f = window();
    const QPoint at = f.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &drop);
    QCOMPARE(dialogs_->warnings(), QStringList());
    QCOMPARE(f.document().sourceWidth(), 24);
    QCOMPARE(control<QLabel>(f, "sourceSizeLabel")->text(), QString("Src Dim: 24 x 8"));
    // No picture was loaded before, so the grid of 3 x 1 fits only the 24 x 8 picture that the
    // project brought with it.
    QCOMPARE(f.document().tileGrid(), (TileCounts{3, 1}));
    QCOMPARE(list(f, "colorModeList")->currentText(), QString("Grey 1/2"));
    // The recent list names the picture, not the project that was dropped.
    QCOMPARE(f.recentPictures(), QStringList{path("drop.png")});
}

void ProjectWindowTest::startsFromTheStateItWasClosedIn() {
    const QString file = path("kept/pokuimg.conf");
    QStringList closed;
    {
        // Declared before the window, so it is destroyed after the window that was given its
        // address. The two blocks share the file but no object, so the second can learn the state
        // from the file alone.
        KeptSettings kept(file);
        MainWindow first(*dialogs_, *shell_);
        first.keepSettingsIn(&kept);
        typeInto(list(first, "colorModeList"), "Grey 1/2");
        typeInto(list(first, "ditheringList"), "No dithering");
        QTest::keyClick(control<QCheckBox>(first, "rleCheck"), Qt::Key_Space);
        closed = shownControls(first);
        // The state is compared as it was just before closing.
        QVERIFY(first.close());
    }
    {
        KeptSettings kept(file);
        MainWindow second(*dialogs_, *shell_);
        second.keepSettingsIn(&kept);
        QCOMPARE(shownControls(second), closed);
        QVERIFY(!second.document().hasSource()); // the picture is not kept
        // A stored state that is no project, or one that does not apply, is passed over.
        for (const char* stale : {"{ broken", R"({"format": "pokuimg-project", "version": 1,
                                                  "colors": "99 Colors"})"}) {
            kept.setWindowState(stale);
            MainWindow third(*dialogs_, *shell_);
            // Taken before the stored state is offered, so that the same window serves as its own
            // reference.
            const QStringList fresh = shownControls(third);
            third.keepSettingsIn(&kept);
            QCOMPARE(shownControls(third), fresh);
        }
    }
    // Opening a bad project warns, but a stored state that cannot be used is dropped without a
    // message.
    QVERIFY(dialogs_->messages.empty());
}

// Each row sets the window up through its controls; the window exports, saves its project, and
// the command line converts that project into the same bytes.
void ProjectWindowTest::commandLineConvertsTheWindowsProject_data() {
    using Setup = std::function<void(ProjectWindowTest&, MainWindow&)>;
    // The setup is stored as a function and called later, when the row's own window exists and its
    // picture is loaded.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("start values") << Setup([](ProjectWindowTest&, MainWindow&) {}) << QStringList();
    QTest::newRow("everything, C source")
        << Setup([](ProjectWindowTest& t, MainWindow&) { t.changeEverything(); })
        << QStringList{"Scene"};
    QTest::newRow("grey 4 tiles, pascal, RLE, gamma file view")
        << Setup([](ProjectWindowTest& t, MainWindow& f) {
               typeInto(list(f, "colorModeList"), "4 Colors 3/2 ");
               typeInto(list(f, "outputFormatList"), "Pascal Source");
               // Four columns and two rows cut the 16 x 8 picture into eight tiles of 4 x 4
               // pixels.
               typeInto(control<QLineEdit>(f, "tileRowsField"), "2");
               typeInto(control<QLineEdit>(f, "tileColsField"), "4");
               QTest::keyClick(control<QCheckBox>(f, "rleCheck"), Qt::Key_Space);
               t.dialogs_->modalScripts.push_back([](QDialog* d) {
                   click(d, "Half Sin");
                   click(d, "PC <--> Calc");
                   QTest::keyClick(control(*d, "useGammaCorrection"), Qt::Key_Space);
                   return int(QDialog::Accepted);
               });
               press(f, "gammaButton");
           })
        << QStringList{"grey_tiles"};
    QTest::newRow("user sequence, assembler, sprites") << Setup([](ProjectWindowTest& t,
                                                                   MainWindow& f) {
        t.dialogs_->modalScripts.push_back([](QDialog* d) {
            control<QPlainTextEdit>(*d, "sequenceEditor")->setPlainText("$0800\n$0000\n$F800");
            click(d, "OK");
            return d->result();
        });
        // The sequence is entered before the mode that uses it is chosen.
        press(f, "editSequenceButton");
        typeInto(list(f, "colorModeList"), "User sequence");
        typeInto(list(f, "spriteList"), "Create 4/8");
        typeInto(list(f, "outputFormatList"), "ASM Source");
    }) << QStringList{"sprites"};
    QTest::newRow("grey CFX, real palette, CAT picture")
        << Setup([](ProjectWindowTest& t, MainWindow& f) {
               // This mode opens the palette dialog too; it is accepted as it stands.
               t.dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
               typeInto(list(f, "colorModeList"), "Grey CFX");
               typeInto(list(f, "bufferLayoutList"), "Columns");
               typeInto(list(f, "outputFormatList"), "CAT/Picture");
           })
        << QStringList{"PICT"};
    QTest::newRow("BW tiles, CAT/MLC names, font and program")
        << Setup([](ProjectWindowTest& t, MainWindow& f) {
               typeInto(list(f, "colorModeList"), "BW 1/1");
               typeInto(list(f, "outputFormatList"), "CAT/MLC");
               typeInto(control<QLineEdit>(f, "tileColsField"), "2");
               t.dialogs_->modalScripts.push_back([](QDialog* d) {
                   auto* editor = control<QPlainTextEdit>(*d, "programEditor");
                   editor->setPlainText("0,5\n1,7\n");
                   press(*d, "okButton");
                   return d->result();
               });
               // The program is accepted in its window before it is linked. The font is linked
               // without its window having been opened in this row.
               press(f, "editAnimationButton");
               QTest::keyClick(control<QCheckBox>(f, "linkAnimationCheck"), Qt::Key_Space);
               QTest::keyClick(control<QCheckBox>(f, "linkFontCheck"), Qt::Key_Space);
           })
        << QStringList{"ITEM", "Left", "Right"};
}

void ProjectWindowTest::commandLineConvertsTheWindowsProject() {
    // QFETCH needs the very type of the column, so this must stay the same as Setup in the data
    // function.
    QFETCH(std::function<void(ProjectWindowTest&, MainWindow&)>, setup);
    QFETCH(QStringList, names);
    MainWindow& f = window();
    load(16, 8, "scene.png");
    setup(*this, f);
    exportTo(path("window.out"), names);
    QVERIFY(QFileInfo::exists(path("window.out")));
    // The project goes into a folder of its own, so the picture has to be stored as a relative
    // path that leads up and out of it.
    QVERIFY(QDir().mkpath(path("project")));
    saveProject(path("project/p.json"));
    QVERIFY(readBytes(path("project/p.json")).contains("\"input\": \"../scene.png\""));
    // Joined into one string, so that a failure prints the text of the warnings.
    QCOMPARE(dialogs_->warnings().join("|"), QString());

    convertMatches(path("project/p.json"), path("window.out"));
}

void ProjectWindowTest::convertMatches(const QString& project, const QString& windowOutput) {
    QProcess cli;
    // The program runs in the folder above the one a row's project is in. Taken from here,
    // "../scene.png" would lead outside the test folder, so it has to be resolved from the
    // project's own place.
    cli.setWorkingDirectory(path("."));
    cli.start(POKU_BINARY_DIR "/pokuimg/pokuimg-cli",
              {"convert", "--project", project, "-o", path("cli.out")});
    // Also false when the program could not be started, not just after 30 seconds.
    QVERIFY(cli.waitForFinished(30000));
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    QCOMPARE(readBytes(path("cli.out")), readBytes(windowOutput));
}

void ProjectWindowTest::framesAsTilesAreTheProjectsToo() {
    // Three frames of 8 x 8 loaded as tiles, with the program of their delays.
    std::vector<test::GifFrame> frames;
    // Each frame is one flat colour, 8 x 8 = 64 pixels of index 1, 2 or 3, with delays of 10, 20
    // and 30, so mixed-up frames or delays would show.
    for (int k = 0; k < 3; ++k)
        frames.push_back(
            {0, 0, 8, 8, std::vector<uint8_t>(64, static_cast<uint8_t>(k + 1)), 10 * (k + 1)});
    const QString gif = path("walk.gif");
    test::writeFileBytes(gif.toStdString(),
                         test::composeGif(8, 8, {0x000000, 0xFFFFFF, 0x808080, 0x404040}, frames));
    MainWindow& f = window();
    dialogs_->fileAnswers.push_back(gif);
    press(f, "loadSourceButton"); // "Load all 3 frames as tiles?" is answered yes
    QCOMPARE(f.document().tileGrid(), (TileCounts{3, 1}));
    typeInto(list(f, "colorModeList"), "Grey 1/2");
    exportTo(path("walk.img"));
    saveProject(path("walk.json"));
    const QByteArray text = readBytes(path("walk.json"));
    // The grid and the program both come from the frames, so the project stores this one mark in
    // place of them.
    QVERIFY(text.contains("\"frames\": true"));
    QVERIFY(!text.contains("\"tiles\"") && !text.contains("\"anim\""));
    convertMatches(path("walk.json"), path("walk.img"));

    // Opened again: the frames are the tiles and their program is linked.
    trigger(f, "resetAction");
    // With the grid back at one tile, the 3 x 1 grid below can come only from opening the project.
    QCOMPARE(f.document().tileGrid(), (TileCounts{1, 1}));
    openProject(path("walk.json"));
    QCOMPARE(dialogs_->warnings(), QStringList());
    QCOMPARE(f.document().tileGrid(), (TileCounts{3, 1}));
    QVERIFY(control<QCheckBox>(f, "linkAnimationCheck")->isChecked());
    QVERIFY(f.document().animLink().animSize > 0);
    exportTo(path("again.img"));
    // Equal bytes show that the reopened frames convert as they did at first.
    QCOMPARE(readBytes(path("again.img")), readBytes(path("walk.img")));
}

QTEST_MAIN(ProjectWindowTest)
#include "project_window_test.moc"

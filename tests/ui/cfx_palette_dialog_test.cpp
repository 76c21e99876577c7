// The CFX palette window: the three palettes, preselection, OK and Cancel alike, the user
// colours and how long they last; also a picture of the "Attention!" window.
#include "pokuimg/ui/cfx_palette_dialog.h"

#include "pokuimg/export/warnings.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::ScriptedDialogs;

namespace {

// The main window needs a Shell; this one refuses each request, so no test can start anything
// outside the program.
class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return false; }
};

// The tests also use these choices as row numbers: 0 is virtual, 1 real and 2 user. The casts here
// and the names in clickRow() depend on that order.
constexpr CfxPaletteChoice kVirtual = CfxPaletteChoice::Virtual;
constexpr CfxPaletteChoice kReal = CfxPaletteChoice::Real;
constexpr CfxPaletteChoice kUser = CfxPaletteChoice::User;

// The main window's colour mode list: the list that offers "RGB CFX".
QComboBox* colourList(QWidget& main) {
    for (auto* box : main.findChildren<QComboBox*>())
        if (box->findText("RGB CFX") >= 0) return box;
    // qFatal() ends the program, so the function needs no return value after it.
    qFatal("no colour list");
}

// Chooses a colour mode by typing its name into the list.
void chooseMode(QWidget& main, const QString& mode) {
    // Return is what applies the typed mode. For the CFX modes that opens the palette window
    // before this function returns, so a test has to queue its modal script first.
    QLineEdit* edit = colourList(main)->lineEdit();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, mode);
    QTest::keyClick(edit, Qt::Key_Return);
}

int selectedRow(const CfxPaletteDialog& d) {
    const std::optional<CfxPaletteChoice> choice = d.selectedPalette();
    // A new dialog has no row selected, which is reported as -1 so that it cannot be taken for row
    // 0.
    return choice ? static_cast<int>(*choice) : -1;
}

void clickRow(CfxPaletteDialog& d, int row) {
    const char* names[] = {"virtualPalette", "realPalette", "userPalette"};
    auto* radio = d.findChild<QRadioButton*>(names[row]);
    // A radio button reacts to clicks on its indicator and text only, and the middle of a wide one
    // can lie beyond both. The point 6 pixels from the left edge hits the indicator.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

void clickNamed(QWidget& w, const char* name) {
    QTest::mouseClick(w.findChild<QWidget*>(name), Qt::LeftButton);
}

} // namespace

class CfxPaletteDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void palettes();
    void choicesThroughTheMainWindow_data();
    void choicesThroughTheMainWindow();
    void userColours();
    void screenshots();
};

void CfxPaletteDialogTest::palettes() {
    // User colours keep red in the lowest byte, while the resulting palette has it in the highest.
    // The conversion swaps the outer bytes: 0x123456 becomes 0x563412. The other two choices
    // ignore these values.
    const std::array<uint32_t, 4> user = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456}; // TColors
    QCOMPARE(cfxPalette(kVirtual, user),
             (std::array<uint32_t, 4>{0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF}));
    QCOMPARE(cfxPalette(kReal, user),
             (std::array<uint32_t, 4>{0x000060, 0x009100, 0xFF6E00, 0xFAEB91}));
    QCOMPARE(cfxPalette(kUser, user),
             (std::array<uint32_t, 4>{0xFF0000, 0x00FF00, 0x0000FF, 0x563412}));
    ScriptedDialogs dialogs;
    CfxPaletteDialog dialog(dialogs);
    QCOMPARE(dialog.windowTitle(), QString("CFX palette"));
    // The user colours start as the real palette in the other byte order: 0x006EFF here is
    // 0xFF6E00 there. The comparison with kRealCfxPal checks that the two agree.
    QCOMPARE(dialog.userColors(),
             (std::array<uint32_t, 4>{0x600000, 0x009100, 0x006EFF, 0x91EBFA}));
    QCOMPARE(cfxPalette(kUser, dialog.userColors()), kRealCfxPal);
    QCOMPARE(selectedRow(dialog), -1);
}

void CfxPaletteDialogTest::choicesThroughTheMainWindow_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("choose"); // -1: keep the preselection
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("palette");
    // "RGB CFX" preselects the virtual palette and "Grey CFX" the real one. The ok column has no
    // influence on the expected palette, since Cancel applies the selected row just as OK does.
    QTest::newRow("RGB CFX, OK at once") << "RGB CFX" << 0 << -1 << true << 0;
    QTest::newRow("Grey CFX, Cancel at once") << "Grey CFX" << 1 << -1 << false << 1;
    QTest::newRow("RGB CFX, real, Cancel") << "RGB CFX" << 0 << 1 << false << 1;
    QTest::newRow("Grey CFX, virtual, OK") << "Grey CFX" << 1 << 0 << true << 0;
    QTest::newRow("Grey CFX, user, OK") << "Grey CFX" << 1 << 2 << true << 2;
}

void CfxPaletteDialogTest::choicesThroughTheMainWindow() {
    QFETCH(QString, mode);
    QFETCH(int, preselected);
    QFETCH(int, choose);
    QFETCH(bool, ok);
    QFETCH(int, palette);
    ScriptedDialogs dialogs;
    NoShell shell;
    MainWindow main(dialogs, shell);
    // This is neither a row nor the -1 for no selection, so the comparison fails if the window
    // never opened.
    int seen = -2;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* dialog = static_cast<CfxPaletteDialog*>(d);
        dialog->show();
        seen = selectedRow(*dialog);
        if (choose >= 0) clickRow(*dialog, choose);
        clickNamed(*dialog, ok ? "okButton" : "cancelButton");
        return dialog->result();
    });
    chooseMode(main, mode);
    QCOMPARE(seen, preselected);
    // The window remains a child of the main window after it closes, so its user colours can still
    // be read here.
    const auto* dialog = main.findChild<CfxPaletteDialog*>();
    QCOMPARE(main.state().settings.cfxPalette,
             cfxPalette(static_cast<CfxPaletteChoice>(palette), dialog->userColors()));
}

void CfxPaletteDialogTest::userColours() {
    ScriptedDialogs dialogs;
    NoShell shell;
    MainWindow main(dialogs, shell);
    // A cancelled colour dialog changes nothing; a picked red selects "user".
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* dialog = static_cast<CfxPaletteDialog*>(d);
        dialog->show();
        // An empty answer is a cancelled colour dialog.
        dialogs.colorAnswers.push_back(std::nullopt);
        clickNamed(*dialog, "userColor1");
        // Returning early leaves "virtual" selected, and the check for row 2 after the window has
        // closed then fails.
        if (selectedRow(*dialog) != 0) return int(QDialog::Rejected); // still "virtual"
        dialogs.colorAnswers.push_back(QColor(255, 0, 0));
        clickNamed(*dialog, "userColor1");
        return int(QDialog::Accepted);
    });
    chooseMode(main, "RGB CFX");
    auto* palette = main.findChild<CfxPaletteDialog*>();
    QCOMPARE(selectedRow(*palette), 2);
    QCOMPARE(palette->userColors()[0], 0x0000FFu); // TColor red
    QCOMPARE(main.state().settings.cfxPalette[0], 0xFF0000u);
    // Only the first colour was picked; the second still has its initial value.
    QCOMPARE(main.state().settings.cfxPalette[1], 0x009100u);

    // Another mode keeps the palette; the next showing preselects again, "user" still holds red.
    chooseMode(main, "BW 1/1");
    QCOMPARE(main.state().settings.cfxPalette[0], 0xFF0000u);
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* dialog = static_cast<CfxPaletteDialog*>(d);
        dialog->show();
        // The mode decides the preselection each time, so "real" is selected here although "user"
        // was chosen last.
        if (selectedRow(*dialog) != 1) return int(QDialog::Rejected);
        clickRow(*dialog, 2);
        return int(QDialog::Accepted);
    });
    chooseMode(main, "Grey CFX");
    // The picked red is followed by the three initial user colours, which equal those of the real
    // palette.
    QCOMPARE(main.state().settings.cfxPalette,
             (std::array<uint32_t, 4>{0xFF0000, 0x009100, 0xFF6E00, 0xFAEB91}));
}

void CfxPaletteDialogTest::screenshots() {
    ScriptedDialogs dialogs;
    CfxPaletteDialog palette(dialogs);
    // A new dialog has no row selected, so one is chosen for the picture.
    palette.selectPalette(kReal);
    palette.show();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(palette.grab().save(POKU_BINARY_DIR "/screenshots/cfxpalette.png"));

    WarningDialog warning;
    WarningList list;
    // The text is given bare. The window's line adds ">>Warning: " in front and "!" at the end, as
    // the check below shows.
    addWarning(list, "CAT/Picture format doesn't support tiles");
    addWarning(list, "Maximum tile dimensions are 255x255");
    list.caption = "There are 2 warnings:";
    warning.setWarnings(list);
    warning.show();
    QCOMPARE(warning.groupCaption(), QString("There are 2 warnings:"));
    QCOMPARE(warning.warningLines().first(),
             QString(">>Warning: CAT/Picture format doesn't support tiles!"));
    QVERIFY(warning.grab().save(POKU_BINARY_DIR "/screenshots/attention.png"));
}

QTEST_MAIN(CfxPaletteDialogTest)
#include "cfx_palette_dialog_test.moc"

// The CFX palette window: the three palettes, preselection, OK and Cancel alike, the user
// colours and how long they last; also a picture of the "Attention!" window.
#include "pokuimg/ui/cfx_palette_dialog.h"

#include "pokuimg/export/warnings.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::ScriptedDialogs;

namespace {

class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return false; }
};

} // namespace

class UcfxpalTest : public QObject {
    Q_OBJECT

  private slots:
    void palettes();
    void choicesThroughTheMainWindow_data();
    void choicesThroughTheMainWindow();
    void userColours();
    void screenshots();
};

void UcfxpalTest::palettes() {
    const std::array<uint32_t, 4> user = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456}; // TColors
    QCOMPARE(cfxpalette(0, user),
             (std::array<uint32_t, 4>{0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF}));
    QCOMPARE(cfxpalette(1, user),
             (std::array<uint32_t, 4>{0x000060, 0x009100, 0xFF6E00, 0xFAEB91}));
    QCOMPARE(cfxpalette(2, user),
             (std::array<uint32_t, 4>{0xFF0000, 0x00FF00, 0x0000FF, 0x563412}));
    ScriptedDialogs dialogs;
    CfxPaletteDialog form(dialogs);
    QCOMPARE(form.windowTitle(), QString("CFX palette"));
    QCOMPARE(form.usercolors(), (std::array<uint32_t, 4>{0x600000, 0x009100, 0x006EFF, 0x91EBFA}));
    QCOMPARE(cfxpalette(2, form.usercolors()), kRealCfxPal);
    QCOMPARE(form.selected(), -1);
}

void UcfxpalTest::choicesThroughTheMainWindow_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("choose"); // -1: keep the preselection
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("palette");
    QTest::newRow("RGB CFX, OK at once") << "RGB CFX" << 0 << -1 << true << 0;
    QTest::newRow("Grey CFX, Cancel at once") << "Grey CFX" << 1 << -1 << false << 1;
    QTest::newRow("RGB CFX, real, Cancel") << "RGB CFX" << 0 << 1 << false << 1;
    QTest::newRow("Grey CFX, virtual, OK") << "Grey CFX" << 1 << 0 << true << 0;
    QTest::newRow("Grey CFX, user, OK") << "Grey CFX" << 1 << 2 << true << 2;
}

void UcfxpalTest::choicesThroughTheMainWindow() {
    QFETCH(QString, mode);
    QFETCH(int, preselected);
    QFETCH(int, choose);
    QFETCH(bool, ok);
    QFETCH(int, palette);
    ScriptedDialogs dialogs;
    NoShell shell;
    MainWindow main(dialogs, shell);
    int seen = -2;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* form = static_cast<CfxPaletteDialog*>(d);
        seen = form->selected();
        if (choose >= 0) form->select(choose);
        (ok ? form->okButton() : form->cancelButton())->click();
        return form->result();
    });
    main.ComboBox1->setEditText(mode);
    QCOMPARE(seen, preselected);
    QCOMPARE(main.state().settings.cfxpal, cfxpalette(palette, main.Form6->usercolors()));
}

void UcfxpalTest::userColours() {
    ScriptedDialogs dialogs;
    NoShell shell;
    MainWindow main(dialogs, shell);
    // A cancelled colour dialog changes nothing; a picked red selects "user".
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* form = static_cast<CfxPaletteDialog*>(d);
        dialogs.colorAnswers.push_back(std::nullopt);
        form->Panel12Click();
        if (form->selected() != 0) return int(QDialog::Rejected); // still "virtual"
        dialogs.colorAnswers.push_back(QColor(255, 0, 0));
        form->Panel12Click();
        return int(QDialog::Accepted);
    });
    main.ComboBox1->setEditText("RGB CFX");
    QCOMPARE(main.Form6->selected(), 2);
    QCOMPARE(main.Form6->usercolors()[0], 0x0000FFu); // TColor red
    QCOMPARE(main.state().settings.cfxpal[0], 0xFF0000u);
    QCOMPARE(main.state().settings.cfxpal[1], 0x009100u);

    // Another mode keeps the palette; the next showing preselects again, "user" still holds red.
    main.ComboBox1->setEditText("BW 1/1");
    QCOMPARE(main.state().settings.cfxpal[0], 0xFF0000u);
    dialogs.modalScripts.push_back([&](QDialog* d) {
        auto* form = static_cast<CfxPaletteDialog*>(d);
        if (form->selected() != 1) return int(QDialog::Rejected);
        form->select(2);
        return int(QDialog::Accepted);
    });
    main.ComboBox1->setEditText("Grey CFX");
    QCOMPARE(main.state().settings.cfxpal,
             (std::array<uint32_t, 4>{0xFF0000, 0x009100, 0xFF6E00, 0xFAEB91}));
}

void UcfxpalTest::screenshots() {
    ScriptedDialogs dialogs;
    CfxPaletteDialog palette(dialogs);
    palette.select(1);
    palette.show();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(palette.grab().save(POKU_BINARY_DIR "/screenshots/cfxpalette.png"));

    WarningDialog warning;
    WarningList list;
    addwarning(list, "CAT/Picture format doesn't support tiles");
    addwarning(list, "Maximum tile dimensions are 255x255");
    list.caption = "There are 2 warnings:";
    warning.setwarnings(list);
    warning.show();
    QCOMPARE(warning.caption(), QString("There are 2 warnings:"));
    QCOMPARE(warning.lines().first(),
             QString(">>Warning: CAT/Picture format doesn't support tiles!"));
    QVERIFY(warning.grab().save(POKU_BINARY_DIR "/screenshots/attention.png"));
}

QTEST_MAIN(UcfxpalTest)
#include "cfx_palette_dialog_test.moc"

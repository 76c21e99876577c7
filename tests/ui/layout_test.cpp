// Every window opens at a size where each control is fully visible and none overlaps another,
// and its minimum size keeps it so, with a small and a large application font.
#include "layout_check.h"
#include "scripted_dialogs.h"

#include "pokuimg/export/warnings.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/warning_dialog.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::ScriptedDialogs;

namespace {

class SilentShell : public Shell {
  public:
    bool open(const QUrl&) override { return true; }
};

// What a window needs to exist: the converter's shared state, scripted dialogs and a shell.
struct Fixture {
    ConverterState state;
    ScriptedDialogs dialogs;
    SilentShell shell;
};

// A picture of 4 x 2 tiles of 16 x 16 pixels for the windows that show tiles.
Picture tilePicture() {
    Picture p(64, 32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.at(x, y) = uint32_t((x / 16) * 60) << 16 | uint32_t((y / 16) * 120) << 8;
    return p;
}

using WindowFactory = std::function<std::unique_ptr<QWidget>(Fixture&)>;

struct Window {
    const char* name;
    WindowFactory make;
    bool sideWindow = false; // shown over the main window, centred on it
};

// The windows under test, each as the user first meets it. One line adds a window.
const Window kWindows[] = {
    {"main", [](Fixture& f) { return std::make_unique<MainWindow>(f.dialogs, f.shell); }},
    {"main, Special + Output",
     [](Fixture& f) {
         auto w = std::make_unique<MainWindow>(f.dialogs, f.shell);
         w->findChild<QTabWidget*>("settingsTabs")->setCurrentIndex(1);
         return w;
     }},
    {"gamma", [](Fixture& f) { return std::make_unique<GammaDialog>(f.state, f.dialogs); }, true},
    {"sequence", [](Fixture& f) { return std::make_unique<SequenceDialog>(f.state, f.dialogs); },
     true},
    {"char assignment",
     [](Fixture& f) {
         auto w = std::make_unique<CharAssignDialog>(f.dialogs);
         w->openTiles(tilePicture(), 4, 2, 2, 2);
         return w;
     },
     true},
    {"animation",
     [](Fixture& f) {
         auto w = std::make_unique<AnimationDialog>(f.dialogs);
         w->openTiles(tilePicture(), 4, 2, 2, 2);
         return w;
     },
     true},
    {"cfx palette", [](Fixture& f) { return std::make_unique<CfxPaletteDialog>(f.dialogs); }, true},
    {"attention",
     [](Fixture&) {
         auto w = std::make_unique<WarningDialog>();
         WarningList list;
         addWarning(list, "CAT/Picture format doesn't support tiles");
         addWarning(list, "Maximum tile dimensions are 255x255");
         list.caption = "There are 2 warnings:";
         w->setWarnings(list);
         return w;
     },
     true},
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QApplication::setFont(font_); }
    void windowsShowEveryControl_data();
    void windowsShowEveryControl();
    void sideWindowsOpenCentredOnTheirParent_data();
    void sideWindowsOpenCentredOnTheirParent();

  private:
    QFont font_ = QApplication::font();
};

void LayoutTest::windowsShowEveryControl_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("points");
    for (int points : {9, 13})
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::newRow(qPrintable(QString("%1, %2 pt").arg(kWindows[i].name).arg(points)))
                << i << points;
}

void LayoutTest::windowsShowEveryControl() {
    QFETCH(int, window);
    QFETCH(int, points);
    QApplication::setFont(QFont("DejaVu Sans", points));
    Fixture fixture;
    const std::unique_ptr<QWidget> w = kWindows[window].make(fixture);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    poku::ui::testing::checkLayout(w.get());
    if (QTest::currentTestFailed()) return;

    QVERIFY(w->minimumSize().isValid());
    w->resize(w->minimumSize());
    QCoreApplication::processEvents();
    QCOMPARE(w->size(), w->minimumSize().expandedTo(w->minimumSizeHint()));
    poku::ui::testing::checkLayout(w.get());
}

void LayoutTest::sideWindowsOpenCentredOnTheirParent_data() {
    QTest::addColumn<int>("window");
    for (int i = 0; i < int(std::size(kWindows)); ++i)
        if (kWindows[i].sideWindow) QTest::newRow(kWindows[i].name) << i;
}

void LayoutTest::sideWindowsOpenCentredOnTheirParent() {
    QFETCH(int, window);
    QWidget parent;
    parent.setGeometry(150, 120, 500, 360);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    Fixture fixture;
    const std::unique_ptr<QWidget> w = kWindows[window].make(fixture);
    w->setParent(&parent, w->windowFlags());
    auto centred = [&] {
        const QRect screen = parent.screen()->availableGeometry();
        if (!screen.contains(QRect(parent.geometry().center() - w->rect().center(), w->size())))
            return true; // pushed inside the screen instead
        const QPoint off = w->frameGeometry().center() - parent.frameGeometry().center();
        return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
    };

    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QPoint first = w->pos();
    QVERIFY(centred());
    // Moved away, by the user or by the window manager: the next showing is centred again.
    for (const QPoint shift : {QPoint(0, 20), QPoint(-40, 35)}) {
        w->hide();
        w->move(w->pos() + shift);
        w->show();
        QCOMPARE(w->pos(), first);
    }
    // It follows the parent.
    w->hide();
    parent.move(parent.pos() + QPoint(30, 40));
    w->show();
    QVERIFY(centred());
    QVERIFY(w->pos() != first || w->width() > parent.screen()->availableGeometry().width());
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"

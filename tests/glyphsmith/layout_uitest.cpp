// The bitmap maker's window opens at a size where every control is fully visible and none overlaps
// another, with a small and a large application font; its fixed size keeps it so.
#include "ui/layout_check.h"

#include "glyphsmith/dialogs.h"
#include "glyphsmith/main_window.h"

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace glyphsmith;

namespace {

class SilentDialogs : public Dialogs {
  public:
    void warn(QWidget*, const QString&) override {}
    void information(QWidget*, const QString&, const QString&) override {}
    QString openFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

class GlyphsmithLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup() { QApplication::setFont(font_); }
    void windowShowsEveryControl_data();
    void windowShowsEveryControl();

  private:
    QTemporaryDir settingsDir_;
    QFont font_ = QApplication::font();
};

void GlyphsmithLayoutTest::initTestCase() {
    QVERIFY(settingsDir_.isValid());
    configureApplication();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settingsDir_.path());
}

void GlyphsmithLayoutTest::windowShowsEveryControl_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("wideScreen"); // the preview at its wider size
    for (int points : {9, 13}) {
        QTest::newRow(qPrintable(QString("%1 pt").arg(points))) << points << false;
        QTest::newRow(qPrintable(QString("%1 pt, 128x64 screen").arg(points))) << points << true;
    }
}

void GlyphsmithLayoutTest::windowShowsEveryControl() {
    QFETCH(int, points);
    QFETCH(bool, wideScreen);
    QApplication::setFont(QFont("DejaVu Sans", points));
    SilentDialogs dialogs;
    BitmapMakerWindow window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (wideScreen) {
        auto* screen = window.findChild<QWidget*>("screenChoice");
        QVERIFY(screen);
        screen->setFocus();
        QTest::keyClick(screen, Qt::Key_Down);
        QTest::keyClick(screen, Qt::Key_Down);
        QCOMPARE(window.findChild<QWidget*>("screenPreview")->width(), 258);
    }
    poku::ui::testing::checkLayout(&window);
    // One fixed size: the window cannot be made smaller than what its controls need.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.width() >= window.minimumSizeHint().width());
    QVERIFY(window.height() >= window.minimumSizeHint().height());
}

QTEST_MAIN(GlyphsmithLayoutTest)
#include "layout_uitest.moc"

// The "Attention!" window: its two buttons, the keyboard and the close box, and the safe answer
// every showing starts on.
#include "pokuimg/export/warnings.h"
#include "pokuimg/ui/warning_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace poku;
using namespace poku::ui;

namespace {

// The messages are given without the ">>Warning: " in front and the "!" at the end, both of which
// the dialog's lines are expected to show. The caption is set by hand here and does not follow
// from the number of messages.
WarningList twoWarnings() {
    WarningList list;
    addWarning(list, "CAT/Picture format doesn't support tiles");
    addWarning(list, "Maximum tile dimensions are 255x255");
    list.caption = "There are 2 warnings:";
    return list;
}

// Searches all descendants by object name and gives null when there is none, so the names used in
// the tests must match those set in the dialog.
QPushButton* button(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(name);
}

// Shows the window as the export does, ready for the keyboard.
void showActive(WarningDialog& w) {
    // Key events are sent to the application's focus widget, which exists only once a window is
    // active; hence the wait after asking for activation.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

class WarningDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void showsTheWarnings();
    void answers_data();
    void answers();
    void everyShowingStartsOnAbort();
};

void WarningDialogTest::showsTheWarnings() {
    WarningDialog w;
    w.setWarnings(twoWarnings());
    showActive(w);
    QCOMPARE(w.windowTitle(), QString("Attention!"));
    QCOMPARE(w.groupCaption(), QString("There are 2 warnings:"));
    // Only the lines that contain the marker are compared, so the dialog may show other lines
    // around them.
    QCOMPARE(w.warningLines().filter(">>Warning"),
             QStringList({">>Warning: CAT/Picture format doesn't support tiles!",
                          ">>Warning: Maximum tile dimensions are 255x255!"}));
    QVERIFY(w.findChild<QPlainTextEdit*>("warningsText")->isReadOnly());
}

void WarningDialogTest::answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("Export image -->") << "exportButton" << int(QDialog::Accepted);
    QTest::newRow("!-- Abort") << "abortButton" << int(QDialog::Rejected);
    QTest::newRow("Return") << "Return" << int(QDialog::Rejected);
    QTest::newRow("Space") << "Space" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
    QTest::newRow("close box") << "close" << int(QDialog::Rejected);
    // Tab moves the focus from the abort button to the export button, and Space then presses it:
    // the one keyboard row here that accepts.
    QTest::newRow("Tab, then Space") << "Tab Space" << int(QDialog::Accepted);
}

void WarningDialogTest::answers() {
    QFETCH(QString, answer);
    QFETCH(int, result);
    WarningDialog w;
    w.setWarnings(twoWarnings());
    // Neither Accepted (1) nor Rejected (0), so the result compared at the end cannot simply be
    // the value a new dialog starts with.
    w.setResult(-1);
    showActive(w);
    // The answer's text selects the action: an object name ending in "Button" is clicked, "close"
    // closes the window, and anything else is a list of keys parted by spaces, where an unknown
    // word counts as Escape.
    if (answer.endsWith("Button")) {
        QTest::mouseClick(button(w, qPrintable(answer)), Qt::LeftButton);
    } else if (answer == "close") {
        w.close();
    } else {
        for (const QString& key : answer.split(' ')) {
            const Qt::Key k = key == "Return"  ? Qt::Key_Return
                              : key == "Space" ? Qt::Key_Space
                              : key == "Tab"   ? Qt::Key_Tab
                                               : Qt::Key_Escape;
            // The focus widget is asked for again at each key, because Tab has moved it before
            // Space is sent.
            QTest::keyClick(QApplication::focusWidget(), k);
        }
    }
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), result);
}

void WarningDialogTest::everyShowingStartsOnAbort() {
    WarningDialog w;
    w.setWarnings(twoWarnings());
    // One dialog is shown three times on purpose: from the second round on, the focus was last on
    // the export button, and each showing has to bring it back to abort.
    for (int showing = 0; showing < 3; ++showing) {
        showActive(w);
        QCOMPARE(QApplication::focusWidget(), button(w, "abortButton"));
        // Focus and default are checked apart, since Space presses the focused button while Return
        // goes to the default one.
        QVERIFY(button(w, "abortButton")->isDefault());
        QVERIFY(!button(w, "exportButton")->isDefault());
        // The user answers with "Export image -->"; that button then holds the focus.
        QTest::mouseClick(button(w, "exportButton"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    // Return at the next showing, say at an overwrite question, aborts.
    showActive(w);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

QTEST_MAIN(WarningDialogTest)
#include "warning_dialog_test.moc"

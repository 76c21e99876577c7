// The record choice of "Load Src": the record list only for several records, the grid started at
// a record's tiles in one row and OK only while it holds them, the mode list only where the
// record leaves its mode open.
#include "pokuimg/ui/record_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace poku::ui;

namespace {

template <class T> T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(name);
}

QPushButton* okButton(QWidget& w) {
    return child<QDialogButtonBox>(w, "recordButtons")->button(QDialogButtonBox::Ok);
}

// Types a value into a spin box as the user would.
void typeInto(QSpinBox* box, int value) {
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

class RecordChoiceDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void oneRecordShowsItsSummaryAndGrid();
    void severalRecordsEachStartTheirGrid();
};

void RecordChoiceDialogTest::oneRecordShowsItsSummaryAndGrid() {
    RecordChoiceDialog d(nullptr, {{"OKU Image, BW 1/1, 6 tiles", 6, {}}});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(!child<QListWidget>(d, "recordList")->isVisible());
    QVERIFY(!child<QComboBox>(d, "modeList")->isVisible());
    QCOMPARE(d.record(), 0);
    QCOMPARE(d.tileCols(), 6);
    QCOMPARE(d.tileRows(), 1);
    QCOMPARE(d.mode(), -1);
    QVERIFY(okButton(d)->isEnabled());
    // 3 x 1 does not hold the six tiles; 3 x 2 does.
    typeInto(child<QSpinBox>(d, "tileColsBox"), 3);
    QVERIFY(!okButton(d)->isEnabled());
    typeInto(child<QSpinBox>(d, "tileRowsBox"), 2);
    QVERIFY(okButton(d)->isEnabled());
    QCOMPARE(d.tileCols(), 3);
    QCOMPARE(d.tileRows(), 2);
    QTest::mouseClick(okButton(d), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void RecordChoiceDialogTest::severalRecordsEachStartTheirGrid() {
    RecordChoiceDialog d(nullptr, {{"first", 4, {}}, {"second", 2, {"Grey 1/2", "4 Colors 3/2"}}});
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* list = child<QListWidget>(d, "recordList");
    QVERIFY(list->isVisible());
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QString("2: second"));
    typeInto(child<QSpinBox>(d, "tileColsBox"), 2);
    typeInto(child<QSpinBox>(d, "tileRowsBox"), 2);
    QVERIFY(okButton(d)->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(d.record(), 1);
    QCOMPARE(d.tileCols(), 2);
    QCOMPARE(d.tileRows(), 1);
    auto* modes = child<QComboBox>(d, "modeList");
    QVERIFY(modes->isVisible());
    QCOMPARE(modes->count(), 2);
    QCOMPARE(d.mode(), 0);
    modes->setCurrentIndex(1);
    QCOMPARE(d.mode(), 1);
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

QTEST_MAIN(RecordChoiceDialogTest)
#include "record_choice_dialog_test.moc"

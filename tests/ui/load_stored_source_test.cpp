// "Load Src" of exported files: a binary image file's chosen record, in the chosen grid, becomes
// the source; a bad file is refused with the reader's message; a cancelled choice changes nothing.
#include "pokuimg/export/image_header.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/record_choice_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/tile_view.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::childNamed;
using poku::ui::testing::ScriptedDialogs;

namespace {

class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return true; }
};

// Two "BW 1/1" records without background, tiles of 8 x 2: the first of two tiles (the top left
// pixel of tile 0 and the bottom right one of tile 1 set), the second of one blank tile.
QByteArray twoRecords() {
    Bytes out(kImgMagic, kImgMagic + 6);
    out.insert(out.end(), {2, 0});
    appendImageHeader(out, ImageHeader{0x08, 0, 8, 2, 2, 1, 2, 2, 4, 4, 44});
    appendImageHeader(out, ImageHeader{0x08, 0, 8, 2, 1, 1, 2, 2, 2, 2, 48});
    out.insert(out.end(), {0x00, 0x80, 0x01, 0x00, 0x00, 0x00});
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<int>(out.size()));
}

} // namespace

class LoadStoredSourceTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void chosenRecordBecomesTheSource();
    void badFileIsRefused();
    void cancelledChoiceChangesNothing();

  private:
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir_->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) qFatal("write");
        return path;
    }
    void pressLoad() {
        QTest::mouseClick(childNamed<QPushButton>(form_.get(), "loadSourceButton"), Qt::LeftButton);
    }
    TileView* source() { return childNamed<TileView>(form_.get(), "sourceView"); }
    QString field(const char* name) { return childNamed<QLineEdit>(form_.get(), name)->text(); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<NoShell> shell_;
    std::unique_ptr<MainWindow> form_;
};

void LoadStoredSourceTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<NoShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
    form_->show();
}

void LoadStoredSourceTest::cleanup() {
    form_.reset();
    shell_.reset();
    dialogs_.reset();
    dir_.reset();
}

void LoadStoredSourceTest::chosenRecordBecomesTheSource() {
    dialogs_->fileAnswers.push_back(write("two.img", twoRecords()));
    QStringList shown;
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        auto* choice = qobject_cast<RecordChoiceDialog*>(d);
        if (!choice) return int(QDialog::Rejected);
        auto* list = choice->findChild<QListWidget*>("recordList");
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        list->setCurrentRow(0);
        // The grid starts at the record's two tiles in one row; one column of two rows instead.
        choice->findChild<QSpinBox*>("tileColsBox")->setValue(1);
        choice->findChild<QSpinBox*>("tileRowsBox")->setValue(2);
        return int(QDialog::Accepted);
    });
    pressLoad();
    QVERIFY(dialogs_->warnings().isEmpty());
    QVERIFY(dialogs_->fileFilters.last().contains("*.img"));
    QVERIFY(dialogs_->fileFilters.last().contains("*.cat"));
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].startsWith("1: OKU Image, BW 1/1, tile 8x2"));
    QVERIFY(source()->hasPicture());
    const Picture& p = source()->picture();
    QCOMPARE(p.width, 8);
    QCOMPARE(p.height, 4);
    QCOMPARE(p.at(0, 0), 0x000000u);
    QCOMPARE(p.at(7, 3), 0x000000u); // tile 1 lies below tile 0
    QCOMPARE(p.at(1, 0), 0xFFFFFFu);
    QCOMPARE(field("tileColsField"), QString("1"));
    QCOMPARE(field("tileRowsField"), QString("2"));
}

void LoadStoredSourceTest::badFileIsRefused() {
    QByteArray cut = twoRecords();
    cut.chop(1);
    dialogs_->fileAnswers.push_back(write("cut.img", cut));
    pressLoad();
    QCOMPARE(dialogs_->warnings(),
             QStringList({"record 2: its data block of 2 bytes at offset 48 passes the end of "
                          "the file (49 bytes)"}));
    QVERIFY(!source()->hasPicture());
}

void LoadStoredSourceTest::cancelledChoiceChangesNothing() {
    dialogs_->fileAnswers.push_back(write("two.img", twoRecords()));
    pressLoad(); // the scripted window closes with Cancel
    QVERIFY(dialogs_->warnings().isEmpty());
    QVERIFY(!source()->hasPicture());
}

QTEST_MAIN(LoadStoredSourceTest)
#include "load_stored_source_test.moc"

// The Qt dialogs themselves: the text prompt wide enough for its caption, the picture dialogs'
// preview, and each file dialog opening in the folder it showed last.
#include "pokuimg/ui/dialogs.h"

#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/picture_preview.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace poku::ui;

namespace {

// Runs `drive` on the modal dialog that the next call opens, once it is shown.
void whenShown(std::function<void(QWidget*)> drive) {
    // The dialog call blocks in its own event loop, so the script has to be queued before that
    // call; the zero timer fires once that loop runs. The callback is copied into the timer, but
    // whatever it captures by reference must live until the dialog call returns, and it has to
    // close the dialog or the test stays blocked.
    QTimer::singleShot(0, [drive] {
        QWidget* dialog = nullptr;
        // The single = is an assignment: the wait ends as soon as there is an active modal widget.
        // If none appears before the timeout, drive is not called and the caller's variables keep
        // their starting values.
        if (QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()); }))
            drive(dialog);
    });
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the rows
// for the slot of the same name, which then runs once per row.
class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void textPromptShowsItsCaption_data();
    void textPromptShowsItsCaption();
    void pictureDialogsShowAPreview();
    void fileDialogsKeepTheirFolder();
    void keptSettingsLiveInTheUsersFolder();
};

void DialogsTest::textPromptShowsItsCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("item") << "CAT item name";
    QTest::newRow("long") << "A caption a good deal longer than the prompt's own width";
}

void DialogsTest::textPromptShowsItsCaption() {
    QFETCH(QString, caption);
    QtDialogs dialogs;
    int width = 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    whenShown([&](QWidget* d) {
        width = d->width();
        auto* edit = d->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString("MLCIMG1"));
        // Selecting everything makes the typed text replace the preset "MLCIMG1" instead of being
        // joined to it.
        edit->selectAll();
        QTest::keyClicks(edit, "SPRITES");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<QString> text = dialogs.askText(nullptr, caption, QString(), "MLCIMG1");
    QCOMPARE(text, std::optional<QString>("SPRITES"));
    // The caption in a bold title font and the title bar's buttons fit.
    QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 140,
             qPrintable(QString("%1 px wide").arg(width)));
}

void DialogsTest::pictureDialogsShowAPreview() {
    QTemporaryDir dir;
    const QString picture = dir.filePath("scene.png");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(qRgb(40, 200, 90));
    QVERIFY(image.save(picture));
    QFile text(dir.filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();

    QtDialogs dialogs;
    for (bool save : {false, true}) {
        // The "-" cannot be mistaken for the empty name expected for a text file, so the
        // comparison below also fails if the script gave up before its first click.
        QString shownForText = "-", shownForPicture, caption;
        whenShown([&](QWidget* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            auto* preview = files ? files->findChild<PicturePreview*>() : nullptr;
            auto* list = files ? files->findChild<QListView*>("listView") : nullptr;
            // Rejecting the dialog lets the blocked call return; the comparisons after it then
            // report the failure.
            if (!preview || !preview->isVisible() || !list) return files ? files->reject() : void();
            files->setDirectory(dir.path());
            // A click on a file in the list shows it in the preview, if it is a picture.
            auto clickOn = [&](const QString& name) {
                QModelIndex index;
                // The file dialog's model reads a folder in the background, so rows may turn up
                // some time after setDirectory. The rows are looked up anew on each try, below the
                // root index, which stands for the folder on show.
                const bool listed = QTest::qWaitFor([&] {
                    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                        const QModelIndex i = list->model()->index(row, 0, list->rootIndex());
                        if (i.data().toString() == name) index = i;
                    }
                    return index.isValid();
                });
                if (!listed) return;
                // The click goes to a position in the viewport, so the row must be scrolled into
                // view before its rectangle is asked for.
                list->scrollTo(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(index).center());
            };
            clickOn("notes.txt");
            shownForText = preview->shownFile();
            clickOn("scene.png");
            // The preview may follow the click with a delay. On a timeout shownForPicture stays
            // empty and the comparison below fails.
            if (QTest::qWaitFor([&] { return preview->shownFile() == picture; }))
                shownForPicture = preview->shownFile();
            caption = preview->findChild<QLabel*>("previewCaption")->text();
            QTest::keyClick(files->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
        });
        const QString chosen = save ? dialogs.savePicture(nullptr, "Store Dst", "Pictures (*)")
                                    : dialogs.openPicture(nullptr, "Load Src", "Pictures (*)");
        QCOMPARE(shownForText, QString());
        QCOMPARE(shownForPicture, picture);
        QCOMPARE(caption, QString("64 x 32"));
        QCOMPARE(chosen, picture);
    }
}

void DialogsTest::fileDialogsKeepTheirFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a"));
    QVERIFY(QDir(dir.path()).mkpath("b"));
    const QString file = dir.filePath("kept.conf");
    {
        // The inner block ends the first run: its settings object is gone before a second one
        // opens the same file, so the folder can only come from what was stored.
        KeptSettings kept(file);
        QtDialogs dialogs(&kept);
        whenShown([&](QWidget* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            files->setDirectory(dir.filePath("a"));
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            QTest::keyClicks(name, "out.gmc");
            QTest::keyClick(name, Qt::Key_Return);
        });
        QCOMPARE(dialogs.saveFile(nullptr, "Save curve", "Gamma (*.gmc)"),
                 dir.filePath("a/out.gmc"));
    }
    // A later run: the same dialog opens there, another one elsewhere.
    KeptSettings kept(file);
    QCOMPARE(kept.lastFolder("Save curve"), dir.filePath("a"));
    QtDialogs dialogs(&kept);
    QString shown;
    whenShown([&](QWidget* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        shown = files->directory().absolutePath();
        files->reject();
    });
    // A rejected dialog gives an empty name. The folder is kept per dialog caption, so "Load
    // curve" still has none although "Save curve" has one.
    QCOMPARE(dialogs.saveFile(nullptr, "Save curve", "Gamma (*.gmc)"), QString());
    QCOMPARE(shown, dir.filePath("a"));
    QCOMPARE(kept.lastFolder("Load curve"), QString());
}

void DialogsTest::keptSettingsLiveInTheUsersFolder() {
    // The user's configuration folder, here a scratch one.
    QTemporaryDir dir;
    // The path is global to the process and applies to settings objects created after the call, so
    // it has to be set before the first KeptSettings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    {
        KeptSettings kept;
        // Ten pictures go in, 0 to 9, then 3 again. The newest comes first and eight are kept: 3
        // moves to the top, followed by 9, 8, 7, 6, 5, 4 and 2, while 1 and 0 drop out.
        for (int i = 0; i < 10; ++i)
            kept.addRecentPicture(QString("/p/%1.bmp").arg(i));
        kept.addRecentPicture("/p/3.bmp"); // once, at the top
        kept.setLastFolder("Load Src", "/p");
    }
    QVERIFY(QFileInfo::exists(dir.filePath("pokuimg/pokuimg.ini")));
    KeptSettings again;
    QCOMPARE(again.recentPictures(), (QStringList{"/p/3.bmp", "/p/9.bmp", "/p/8.bmp", "/p/7.bmp",
                                                  "/p/6.bmp", "/p/5.bmp", "/p/4.bmp", "/p/2.bmp"}));
    QCOMPARE(again.lastFolder("Load Src"), QString("/p"));
    // No geometry was stored, which reads back as an empty array.
    QCOMPARE(again.windowGeometry(), QByteArray());
}

// Supplies main with the application object that widgets need. The class is declared in a source
// file, so its moc file has to be included after it.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

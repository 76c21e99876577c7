// The converter's start from its argument vector: --help and --version without a window, else
// the main window shown with the picture the first argument names.
#include "pokuimg/ui/start_up.h"

#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/tile_view.h"
#include "scripted_dialogs.h"
#include "tests/support/argv.h"
#include "widget_finders.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace poku::ui;
using poku::test::Argv;
using poku::ui::testing::childNamed;
using poku::ui::testing::ScriptedDialogs;
using poku::ui::testing::writeBytes;

namespace {

// Refuses each URL and starts nothing, so a test run opens no outside program whatever the window
// asks of its shell.
class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return false; }
};

// Argv is built from std::string words, while the test tables hold QStringList columns; an empty
// list gives an empty vector, so only the program name is passed.
std::vector<std::string> words(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added, so both names must change together.
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
    void windowOpensWithTheFirstArgument_data();
    void windowOpensWithTheFirstArgument();
};

void StartUpTest::answersWithoutAWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("answer"); // the start of the text; empty: the window opens
    QTest::newRow("help") << QStringList{"--help"} << "usage: pokuimg [FILE]";
    QTest::newRow("-h") << QStringList{"-h"} << "usage: pokuimg [FILE]";
    // This row holds the whole text with its line end, because an answer that begins with
    // "pokuimg" is compared in full and not just by its start.
    QTest::newRow("version") << QStringList{"--version"} << "pokuimg 2.0\n";
    QTest::newRow("nothing") << QStringList{} << "";
    QTest::newRow("a file") << QStringList{"pic.bmp"} << "";
    // Only as the one argument; anything else goes to the window as before.
    QTest::newRow("help and more") << QStringList{"--help", "pic.bmp"} << "";
    QTest::newRow("a file, then help") << QStringList{"pic.bmp", "--version"} << "";
    QTest::newRow("unknown option") << QStringList{"--helpme"} << "";
}

void StartUpTest::answersWithoutAWindow() {
    QFETCH(QStringList, args);
    QFETCH(QString, answer);
    Argv argv("pokuimg", words(args));
    const std::optional<std::string> text = answerWithoutWindow(argv.argc(), argv.argv());
    if (answer.isEmpty()) {
        QVERIFY(!text);
        return;
    }
    // QVERIFY leaves the slot when it fails, so the dereferences below run only on an optional
    // that holds a text.
    QVERIFY(text);
    QVERIFY2(QString::fromStdString(*text).startsWith(answer), text->c_str());
    // The usage rows begin with "usage:", so they skip this exact comparison and the help text may
    // grow after its first words.
    if (answer.startsWith("pokuimg")) QCOMPARE(QString::fromStdString(*text), answer);
}

void StartUpTest::windowOpensWithTheFirstArgument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("loadedWidth"); // 0: no picture
    QTest::addColumn<QStringList>("warnings");
    const QStringList none;
    const QStringList notFound{"File not found or invalid format!"};
    QTest::newRow("nothing") << QStringList{} << 0 << none;
    // A leading "@" stands for the temporary folder, whose path is not known until the test runs;
    // the test replaces it with the full path.
    QTest::newRow("a picture") << QStringList{"@wide.png"} << 48 << none;
    // Without the "@" the name stays relative and is found only because the test makes the
    // temporary folder the current one.
    QTest::newRow("a relative name") << QStringList{"wide.png"} << 48 << none;
    QTest::newRow("later arguments unread")
        << QStringList{"@wide.png", "@narrow.png", "--version"} << 48 << none;
    QTest::newRow("missing file") << QStringList{"@missing.bmp"} << 0 << notFound;
    QTest::newRow("no picture") << QStringList{"@text.bmp"} << 0 << notFound;
    // The window gives options no meaning of their own: the word is tried as a file name and ends
    // in the same warning as a missing file.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 0 << notFound;
    // The project names wide.png as its input, so the expected width is that of the picture; the
    // upper-case extension must be recognised too.
    QTest::newRow("a project") << QStringList{"@project.JSON"} << 48 << none;
}

void StartUpTest::windowOpensWithTheFirstArgument() {
    QFETCH(QStringList, args);
    QFETCH(int, loadedWidth);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The widths differ, 48 against 8, so the loaded width alone tells which of two named files
    // was read.
    QImage wide(48, 16, QImage::Format_RGB32), narrow(8, 16, QImage::Format_RGB32);
    wide.fill(Qt::darkGray);
    narrow.fill(Qt::lightGray);
    QVERIFY(wide.save(dir.filePath("wide.png")));
    QVERIFY(narrow.save(dir.filePath("narrow.png")));
    writeBytes(dir.filePath("text.bmp"), "no picture");
    writeBytes(dir.filePath("project.JSON"),
               R"({"format": "pokuimg-project", "version": 1, "input": "wide.png"})");
    // QFETCH made a local copy of the row's list, so rewriting the words here leaves the test
    // table as it was.
    for (QString& arg : args)
        if (arg.startsWith('@')) arg = dir.filePath(arg.mid(1));
    const QString oldFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    ScriptedDialogs dialogs;
    NoShell shell;
    KeptSettings kept(dir.filePath("kept/pokuimg.ini"));
    {
        MainWindow window(dialogs, shell);
        Argv argv("pokuimg", words(args));
        openWindow(window, &kept, argv.argc(), argv.argv());
        // The old folder comes back before the window is checked, since a failing check leaves the
        // slot at once and would carry the changed folder into later rows.
        QVERIFY(QDir::setCurrent(oldFolder));
        // The window opens whatever the file holds; a refusal is the loader's own message.
        QVERIFY(window.isVisible());
        QCOMPARE(dialogs.warnings(), warnings);
        auto* source = childNamed<TileView>(&window, "sourceView");
        QCOMPARE(source->hasPicture(), loadedWidth > 0);
        if (loadedWidth > 0) {
            QCOMPARE(source->picture().width, loadedWidth);
            QCOMPARE(childNamed<QLabel>(&window, "sourceSizeLabel")->text(),
                     QString("Src Dim: %1 x 16").arg(loadedWidth));
        }
        QVERIFY(window.close());
    }
    // The window kept its place and the picture it loaded, by its absolute name.
    QVERIFY(!kept.windowGeometry().isEmpty());
    // The settings are read after the block has closed and destroyed the window. For the project
    // row the list holds the picture and not the project file; a refused file leaves it empty.
    QCOMPARE(kept.recentPictures(),
             loadedWidth > 0 ? QStringList{dir.filePath("wide.png")} : QStringList{});
}

// The macro supplies main() with a QApplication, which widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"

// The sequence table window: processing into the four lists and the emulation test, the CMU
// files it saves and loads with their refusals, "OK", and the main window's command.
#include "base/atomic_file.h"
#include "pokuimg/ui/main_window.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::buttonOf;
using poku::ui::testing::click;
using poku::ui::testing::readBytes;
using poku::ui::testing::ScriptedDialogs;
using poku::ui::testing::writeBytes;

namespace {

// Reads the items in display order, so a comparison checks the order of the lines too. The name
// must be that of a QListWidget below `w`, because the pointer found is used unchecked.
QStringList listLines(QWidget* w, const char* name) {
    QStringList out;
    auto* list = w->findChild<QListWidget*>(name);
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList lines(const SequenceDialog& dialog) {
    QStringList out;
    for (const auto& l : dialog.editorLines())
        out << QString::fromStdString(l);
    return out;
}

// Compares each pixel with the top left one. An image without pixels counts as uniform, since
// neither loop runs.
bool uniform(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

// Replaces the editor's text by typing it, a line break as Return.
void setText(SequenceDialog& dialog, const QString& text) {
    auto* editor = dialog.findChild<QPlainTextEdit*>("sequenceEditor");
    // Select all and delete come first, so the typed text replaces what is there instead of
    // joining it. An empty `text` splits into one empty string, which types nothing and leaves the
    // editor empty.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    const QStringList typed = text.split('\n');
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, typed[i]);
    }
    // Guards against the editor altering the typed text. A failure here is recorded, but it leaves
    // this helper only; the calling test goes on.
    QCOMPARE(editor->toPlainText(), text);
}

// Picks the Mode with a click on its radio button: 0 "BW (C3/CB)", 1 "Grey (DB/D3)".
void setMode(SequenceDialog& dialog, int mode) {
    auto* radio = dialog.findChild<QRadioButton*>(mode == 0 ? "bwMode" : "greyMode");
    // The click goes near the left edge at half height, over the round indicator. The middle of a
    // radio button stretched wider than its label can lie outside the area that reacts.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    QVERIFY(radio->isChecked());
}

// Fills the Shell parameter of the main window's constructor and reports each attempt to open an
// address as failed.
class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return false; }
};

// The main window's colour mode list: the list that offers "User sequence".
QComboBox* colourList(QWidget& main) {
    for (auto* box : main.findChildren<QComboBox*>())
        if (box->findText("User sequence") >= 0) return box;
    // qFatal ends the whole test program, so callers never get a null list and the function needs
    // no return here.
    qFatal("no colour list");
}

// Chooses a colour mode by typing its name into the list.
void chooseMode(QComboBox* list, const QString& mode) {
    // Selecting the old text first makes the typed name replace it. The list must be editable, as
    // lineEdit() is null otherwise.
    QTest::keyClick(list->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(list->lineEdit(), mode);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    QCOMPARE(list->currentText(), mode);
}

// The file expected from saving the default sequence: 8 characters and 36 further bytes. The load
// tests reuse it whole, cut short or with a single byte changed, so a change here also moves what
// those rows exercise.
const QByteArray kDefault44 =
    QByteArray("ZRcemu10") + QByteArray::fromHex("03030701"
                                                 "0008000000F8"
                                                 "010000000300000802000010"
                                                 "07060302040100"
                                                 "FFFFFF05FFFFFF");

// One line for each step of $0400, that is 1 KB. The running sums of $0800, $0000, $F800 are
// $0800, $0800 and, past 16 bits, $0000. In the grey mode a step counts at its sum and again $0800
// higher, which gives layers at $0000, $0800 and $1000 with empty slots between them.
const QStringList kDefaultSubdivision = {"[$0000]: Layer #0", "[$0400]: <empty>",
                                         "[$0800]: Layer #1", "[$0C00]: <empty>",
                                         "[$1000]: Layer #2"};
// The number behind a layer is its weight. The sum $0000 occurs once and $0800 twice; with the
// second count $0800 higher, $0000 gets 1, $0800 gets 2 + 1 = 3 and $1000 gets 2.
const QStringList kDefaultLayers = {"Layer #0: 1", "Layer #1: 3", "Layer #2: 2"};
// The index is the total weight 6 less the weights of the layers whose digit is 1. The digit of
// layer #0 stands first and is the lowest bit, so 011 has the value 6 and gives 6 - 3 - 2 = 1.
// Index 3 has two masks, because 3 alone and 1 + 2 weigh the same.
const QStringList kDefaultColors = {"0: 111 (7)", "1: 011 (6)", "2: 110 (3)", "3: 010 (2), 101 (5)",
                                    "4: 001 (4)", "5: 100 (1)", "6: 000 (0)"};
// Weights adding up to 6 allow the levels 0 to 6, hence 7 colours. The five slots of the
// subdivision list make 5 KB, and its two empty ones are the 2 KB unused.
const QStringList kDefaultOverview = {
    "Colors   : 7", "Continuum: Yes",  "----------",           "Buffers: 2",          "Layers : 3",
    "Time   : 3",   "---------------", "Buffersize    : 5 KB", "Thereby unused: 2 KB"};

} // namespace

// Each test function builds its own state, scripted dialogs and window, so no sequence or message
// carries over from one to the next. The temporary folder is the exception: it is shared by the
// tests and their data rows.
class SequenceDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

  private slots:
    void firstShowProcessesTheDefaultSequence();
    void refusedRunKeepsTheListsItDidNotRebuild_data();
    void refusedRunKeepsTheListsItDidNotRebuild();
    void emulationTestShowsImpossibleColoursOrange();
    void listsShowWhatTheyHold();
    void saveWritesTheFortyFourByteFileAndLoadReadsItBack();
    void saveRefusals();
    void loadRefusalsLeaveTheEditorUnchanged_data();
    void loadRefusalsLeaveTheEditorUnchanged();
    void okAdoptsOnlyAContinuousSequence();
    void editCommand_data();
    void editCommand();
    void everyShowingMatchesTheUserSequence();
    void closeBoxKeepsTheUserSequence();
    void okRecomputesOnlyWhileTheListShowsUserSequence();
    void screenshot();
};

void SequenceDialogTest::firstShowProcessesTheDefaultSequence() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    QCOMPARE(dialog.windowTitle(), QString("Color emulation sequence table"));
    // Building the window does not process anything yet; the first show does, and it has finished
    // by the time show() returns.
    QVERIFY(dialog.firstShowPending());
    QCOMPARE(lines(dialog), QStringList({"$0800", "$0000", "$F800"}));
    QVERIFY(dialog.findChild<QRadioButton*>("greyMode")->isChecked());

    dialog.show();
    QVERIFY(!dialog.firstShowPending());
    QVERIFY(dialog.processed());
    QCOMPARE(listLines(&dialog, "subdivisionList"), kDefaultSubdivision);
    QCOMPARE(listLines(&dialog, "layerValuesList"), kDefaultLayers);
    QCOMPARE(listLines(&dialog, "colorsList"), kDefaultColors);
    QCOMPARE(listLines(&dialog, "overviewList"), kDefaultOverview);

    // Seven bars from black to white: the grey of bar c is c x 255 / 6, halves to even.
    QWidget* box = dialog.findChild<QWidget*>("emulationTest");
    const QImage test = box->grab().toImage();
    const double w = box->width() / 7.0;
    // Worked out: bar 1 is 42.5 and goes down to 42, bar 3 is 127.5 and goes up to 128, bar 5 is
    // 212.5 and goes down to 212.
    const int greys[] = {0, 42, 85, 128, 170, 212, 255};
    for (int c = 0; c < 7; ++c) {
        // Adding a half samples the middle of the bar, away from its edges, where rounding of the
        // fractional width could pick the neighbour.
        const QColor px = test.pixelColor(static_cast<int>((c + 0.5) * w), box->height() / 2);
        QCOMPARE(px, QColor(greys[c], greys[c], greys[c]));
    }

    // A second showing keeps the lists of the last run without processing again.
    setText(dialog, "$0400");
    dialog.hide();
    dialog.show();
    // "$0400" does not add up to zero, so processing it on this second show would have left a
    // warning here.
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(listLines(&dialog, "overviewList"), kDefaultOverview);
}

void SequenceDialogTest::refusedRunKeepsTheListsItDidNotRebuild_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("layersRebuilt");

    QTest::newRow("checksum") << "$0400" << 1 << "Invalid buffer sequence, cecksum must be 0!"
                              << false;
    // $0300 breaks the sum rule as well, so this row also fixes the order of the checks: the
    // multiple of $400 is tested before the sum.
    QTest::newRow("multiple")
        << "$0300" << 1 << "Invalid buffer sequence, sequence values must be multiples of $400!"
        << false;
    // $0800 + $F800 is zero in 16 bits, so without the blank the text would pass the sum check.
    // The same holds for the empty line in the next row.
    QTest::newRow("trailing blank") << "$0800 \n$F800" << 1 << "Invalid buffer sequence!" << false;
    QTest::newRow("empty line") << "$0800\n\n$F800" << 1 << "Invalid buffer sequence!" << false;
    QTest::newRow("empty editor") << "" << 1 << "Invalid buffer sequence!" << false;
    // Nine distinct slots: 0, 1, ..., 8 and back.
    QTest::newRow("nine layers")
        << "$0400\n$0400\n$0400\n$0400\n$0400\n$0400\n$0400\n$0400\n$E000" << 0
        << "Invalid buffer sequence, too much layers: 9!(8 allowed at most)" << false;
    // Eight layers worth 72 phases: refused while the masks are assigned, after the layer lists.
    QString heavy;
    for (int i = 0; i < 30; ++i)
        heavy += "$0000\n";
    // Five times $0400 is $1400, and $EC00 brings the sum back to zero. The 36 steps count twice
    // in the grey mode, which makes the 72 phases, more than the 64 that a colour index may reach.
    heavy += "$0400\n$0400\n$0400\n$0400\n$0400\n$EC00";
    QTest::newRow("colour index")
        << heavy << 1 << "Invalid buffer sequence, too high color index: 65!(64 allowed at most)"
        << true;
}

void SequenceDialogTest::refusedRunKeepsTheListsItDidNotRebuild() {
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(QString, message);
    QFETCH(bool, layersRebuilt);

    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    // A copy, not a reference, so that the comparison at the end would notice a change made in
    // place.
    const EmulationDescriptor before = state.modes.userSequence;
    QWidget* box = dialog.findChild<QWidget*>("emulationTest");
    const QImage lastGood = box->grab().toImage();
    // Without this check a blank picture before and after the refused run would pass the
    // comparison below.
    QVERIFY(!uniform(lastGood));

    setText(dialog, text);
    setMode(dialog, mode);
    click(&dialog, "Process");
    QCOMPARE(dialogs.warnings(), QStringList{message});
    QVERIFY(!dialog.processed());
    // The two layer lists must differ from the defaults exactly in the row that is refused late.
    // The colour list and the overview keep their defaults in that row too.
    QCOMPARE(listLines(&dialog, "subdivisionList") == kDefaultSubdivision, !layersRebuilt);
    QCOMPARE(listLines(&dialog, "layerValuesList") == kDefaultLayers, !layersRebuilt);
    QCOMPARE(listLines(&dialog, "colorsList"), kDefaultColors);
    QCOMPARE(listLines(&dialog, "overviewList"), kDefaultOverview);
    // The emulation test keeps showing the last completed run, as the lists do.
    QCOMPARE(box->grab().toImage(), lastGood);

    // "OK" on a refused sequence keeps the window open and the user sequence as it was.
    dialogs.messages.clear();
    // "OK" runs the sequence again by itself, which is why the same warning comes a second time.
    click(&dialog, "OK");
    QCOMPARE(dialogs.warnings(), QStringList{message});
    QVERIFY(dialog.isVisible());
    QVERIFY(state.modes.userSequence == before);
}

void SequenceDialogTest::emulationTestShowsImpossibleColoursOrange() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    setText(dialog, "$0000\n$0000\n$0000");
    setMode(dialog, 0);
    click(&dialog, "Process");
    // A sequence with gaps in its colours is not refused: the run completes without a message and
    // the gaps appear in the lists.
    QVERIFY(dialogs.messages.empty());
    // The three steps fall on one layer, which then weighs 3. With a single layer the index is
    // either 3 - 3 = 0 or 3 - 0 = 3, so nothing can produce 1 and 2.
    QCOMPARE(listLines(&dialog, "colorsList"),
             QStringList({"0: 1 (1)", "1: IMPOSSIBLE!", "2: IMPOSSIBLE!", "3: 0 (0)"}));
    QCOMPARE(listLines(&dialog, "overviewList").at(1), QString("Continuum: !NO!"));

    QWidget* box = dialog.findChild<QWidget*>("emulationTest");
    const QImage test = box->grab().toImage();
    const double w = box->width() / 4.0;
    const QColor expected[] = {QColor(0, 0, 0), QColor(255, 128, 0), QColor(255, 128, 0),
                               QColor(255, 255, 255)};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(test.pixelColor(static_cast<int>((c + 0.5) * w), 10), expected[c]);
}

void SequenceDialogTest::listsShowWhatTheyHold() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    // Eight layers, the most a sequence may have: the longest lines of every list.
    setText(dialog, "$0400\n$0400\n$0400\n$0400\n$0400\n$0400\n$0400\n$E400");
    // In the black and white mode a step counts once. Seven times $0400 and then $E400 visit the
    // slots $0400 to $1C00 and $0000, eight in all, and the sum is zero again.
    setMode(dialog, 0);
    click(&dialog, "Process");
    QVERIFY(dialogs.messages.empty());
    // The number is how many lines, from the top, must be in view without scrolling.
    const std::pair<const char*, int> lists[] = {
        {"subdivisionList", 8}, {"layerValuesList", 8}, {"colorsList", 8}, {"overviewList", 9}};
    for (auto [name, rows] : lists) {
        auto* list = dialog.findChild<QListWidget*>(name);
        QVERIFY2(list->count() >= std::min(rows, 8), name);
        QVERIFY2(!list->horizontalScrollBar()->isVisible(), name);
        const QRect view = list->viewport()->rect();
        // The width is checked for each line, the position for the first `rows` lines only; lines
        // after those may need scrolling.
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            QVERIFY2(list->fontMetrics().horizontalAdvance(text) < view.width(), qPrintable(text));
            if (i < rows)
                QVERIFY2(view.contains(list->visualItemRect(list->item(i))), qPrintable(text));
        }
    }
    QCOMPARE(listLines(&dialog, "layerValuesList").size(), 8);
    QCOMPARE(listLines(&dialog, "overviewList").size(), 9);
}

void SequenceDialogTest::saveWritesTheFortyFourByteFileAndLoadReadsItBack() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    const QString file = path("default.CMU");
    // The answer has to be queued before the click, because the file dialog is answered while the
    // click is being handled. An empty queue would mean cancel.
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Save sequence");
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(dialogs.fileFilters.last(), QString("Color emulation descriptor (*.CMU)"));
    // Compared as spaced hex digits so that a mismatch prints readable bytes.
    QCOMPARE(readBytes(file).toHex(' '), kDefault44.toHex(' '));

    // Moves the editor, the mode and the lists away from the defaults first; otherwise the checks
    // after loading would hold even if loading did nothing.
    setText(dialog, "$0000");
    setMode(dialog, 0);
    click(&dialog, "Process");
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Load sequence");
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(dialogs.fileFilters.last(), QString("Color emulation descriptor (*.cmu)"));
    QCOMPARE(lines(dialog), QStringList({"$0800", "$0000", "$F800"}));
    QCOMPARE(dialog.modeIndex(), 1);
    // No click on "Process" follows the load, so loading runs the sequence itself and fills the
    // lists.
    QVERIFY(dialog.processed());
    QCOMPARE(listLines(&dialog, "colorsList"), kDefaultColors);
    QCOMPARE(listLines(&dialog, "overviewList"), kDefaultOverview);

    // A mode byte of 2 or more selects "Grey (DB/D3)".
    QByteArray modeTwo = kDefault44;
    modeTwo[11] = 2;
    writeBytes(path("mode2.cmu"), modeTwo);
    // Starts from the other mode, so that index 1 afterwards must come from the file.
    setMode(dialog, 0);
    dialogs.fileAnswers.push_back(path("mode2.cmu"));
    click(&dialog, "Load sequence");
    QCOMPARE(dialog.modeIndex(), 1);
}

void SequenceDialogTest::saveRefusals() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();

    // No continuous spectrum: refused before the save dialog.
    setText(dialog, "$0000\n$0000\n$0000");
    setMode(dialog, 0);
    // This answer should stay unused. Had the save dialog opened, it would have supplied a path
    // and the file could appear. It is cleared afterwards so that no later dialog takes it.
    dialogs.fileAnswers.push_back(path("gap.cmu"));
    click(&dialog, "Save sequence");
    QCOMPARE(
        dialogs.warnings(),
        QStringList{
            "Cannot export this emulation sequence cause there is no continuous color spectrum!"});
    QVERIFY(!QFile::exists(path("gap.cmu")));
    dialogs.fileAnswers.clear();
    dialogs.messages.clear();

    // A refused run stops with its own message.
    setText(dialog, "$0400");
    click(&dialog, "Save sequence");
    QCOMPARE(dialogs.warnings(), QStringList{"Invalid buffer sequence, cecksum must be 0!"});
    // No caption has been recorded so far, which shows that neither refused save got as far as the
    // file dialog.
    QVERIFY(dialogs.fileCaptions.isEmpty());
    dialogs.messages.clear();

    // A failed write is reported and the old file stays whole.
    const QString file = path("kept.cmu");
    writeBytes(file, "old content");
    setText(dialog, "$0800\n$0000\n$F800");
    setMode(dialog, 1);
    // Makes the save fail at its write stage. The hook is not tied to this window, so it is
    // removed right after the click; left in place it would also break later saves.
    setSaveFaultHook([](SaveStage stage) { return stage == SaveStage::Write; });
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Save sequence");
    setSaveFaultHook({});
    QCOMPARE(dialogs.warnings(), QStringList{"Unable to write file!"});
    QCOMPARE(readBytes(file), QByteArray("old content"));
    // One match means that the failed save left no second file with "kept" in its name beside the
    // old one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter("kept").size(), 1);

    // Cancelling the save dialog writes nothing.
    dialogs.messages.clear();
    // The answer queue is empty by now, so the file dialog returns an empty name, which stands for
    // cancel.
    click(&dialog, "Save sequence");
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(readBytes(file), QByteArray("old content"));
}

void SequenceDialogTest::loadRefusalsLeaveTheEditorUnchanged_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty file") << QByteArray() << "Invalid file format!";
    // One byte less than the 8 characters and 4 bytes at the start of the file. Files too short
    // for that part get the format message, and files that end after it get the read message.
    QTest::newRow("11 bytes") << kDefault44.left(11) << "Invalid file format!";
    QByteArray foreign = kDefault44;
    foreign[7] = '1';
    QTest::newRow("wrong magic") << foreign << "Invalid file format!";
    QTest::newRow("ends in the sequence") << kDefault44.left(15) << "Unable to read file!";
    QTest::newRow("ends in the masks") << kDefault44.left(43) << "Unable to read file!";
    QByteArray announced = kDefault44;
    // Raises the announced number of sequence entries from 3 to 40 while the file keeps its
    // length, so reading runs past the end.
    announced[8] = 40;
    QTest::newRow("more entries announced") << announced << "Unable to read file!";
    // "-" is a marker for the test below, which then writes no file at all. The first row's empty
    // content, by contrast, creates a file of zero length.
    QTest::newRow("missing file") << QByteArray("-") << "Invalid file format!";
}

void SequenceDialogTest::loadRefusalsLeaveTheEditorUnchanged() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    // Typed but not processed, so the lists still hold the run of the first show. The last check
    // relies on that.
    setText(dialog, "$0000\n$0000");
    setMode(dialog, 0);

    const QString file = path("bad.cmu");
    // The rows share one folder and one file name, so a file left by the previous row would spoil
    // "missing file".
    QFile::remove(file);
    if (content != "-") writeBytes(file, content);
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Load sequence");
    QCOMPARE(dialogs.warnings(), QStringList{message});
    QCOMPARE(lines(dialog), QStringList({"$0000", "$0000"}));
    QCOMPARE(dialog.modeIndex(), 0);
    QCOMPARE(listLines(&dialog, "overviewList"), kDefaultOverview);
}

void SequenceDialogTest::okAdoptsOnlyAContinuousSequence() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    const EmulationDescriptor before = state.modes.userSequence;

    // A header of zeros loads as an empty editor, which processing refuses.
    writeBytes(path("zeros.cmu"), QByteArray("ZRcemu10") + QByteArray(4, '\0'));
    dialogs.fileAnswers.push_back(path("zeros.cmu"));
    click(&dialog, "Load sequence");
    // Unlike the refused loads, this file is read completely and replaces the editor's text. The
    // warning comes from the run that follows.
    QCOMPARE(dialogs.warnings(), QStringList{"Invalid buffer sequence!"});
    QVERIFY(lines(dialog).isEmpty());
    dialogs.messages.clear();

    setText(dialog, "$0000\n$0000\n$0000");
    setMode(dialog, 0);
    click(&dialog, "OK");
    QCOMPARE(
        dialogs.warnings(),
        QStringList{
            "Cannot use this emulation sequence cause there is no continuous color spectrum!"});
    QVERIFY(dialog.isVisible());
    QVERIFY(state.modes.userSequence == before);

    setText(dialog, "$0800\n$0000\n$F800");
    // The mode is still black and white from the refused attempt above; this time the lines are
    // the continuous default sequence.
    click(&dialog, "OK");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const EmulationDescriptor& user = state.modes.userSequence;
    QCOMPARE(int(user.steps), 3);
    QCOMPARE(int(user.mode), 0);
    // In this mode a step counts once: $0800 weighs 2 and $0000 weighs 1. Two layers with a total
    // of 3 give the colours 0 to 3.
    QCOMPARE(int(user.layerCount), 2);
    QCOMPARE(int(user.colorCount), 4);
    QCOMPARE(user.sequence[2], uint16_t(0xF800));
}

void SequenceDialogTest::editCommand_data() {
    QTest::addColumn<bool>("userSequenceListed");
    QTest::addColumn<int>("colormode");

    // The script adopts a sequence of four colours in both rows. The colour mode follows it to 4
    // when the list shows the user sequence, and otherwise stays at 7.
    QTest::newRow("user sequence listed") << true << 4;
    QTest::newRow("another scheme listed") << false << 7;
}

void SequenceDialogTest::editCommand() {
    QFETCH(bool, userSequenceListed);
    QFETCH(int, colormode);

    ConverterState state;
    // The scheme of the entry the colour list shows: "User sequence" or "7 Colors 3/3".
    state.settings.scheme = userSequenceListed ? kUserSequenceIndex : 4;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    setText(dialog, "$1000\n$f000"); // whatever the user typed last time
    setMode(dialog, 0);
    dialog.hide();

    QStringList shown;
    int shownMode = -1;
    // The script runs inside editSequenceTable, in place of the modal loop, so it has to show the
    // window itself. Capturing by reference works because the locals outlive that call.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        shown = lines(dialog);
        shownMode = dialog.modeIndex();
        setText(dialog, "$0800\n$0000\n$f800");
        setMode(dialog, 0);
        click(d, "OK");
        return d->result();
    });
    // "OK" is clicked in both rows, yet the result is true only where the user sequence is listed.
    // It therefore tells the caller whether the current colour mode is affected, not whether the
    // window was accepted.
    QCOMPARE(editSequenceTable(dialog, state, dialogs, userSequenceListed), userSequenceListed);
    QCOMPARE(shown, QStringList({"$0800", "$0000", "$F800"})); // "7 Colors 3/3"
    QCOMPARE(shownMode, 1);                                    // and its mode, "Grey (DB/D3)"
    QVERIFY(dialogs.messages.empty());
    // The sequence is stored in both rows, whether or not the colour list shows it.
    QCOMPARE(int(state.modes.userSequence.colorCount), 4);
    QCOMPARE(colorModeNumber(state.settings, state.modes), colormode);

    // Next time the editor shows the adopted sequence in upper case, in its own mode.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        shown = lines(dialog);
        shownMode = dialog.modeIndex();
        d->close();
        return d->result();
    });
    // The close box gives false in both rows, also when the user sequence is listed.
    QVERIFY(!editSequenceTable(dialog, state, dialogs, userSequenceListed));
    QCOMPARE(shown, QStringList({"$0800", "$0000", "$F800"}));
    QCOMPARE(shownMode, 0);
}

void SequenceDialogTest::everyShowingMatchesTheUserSequence() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    const EmulationDescriptor before = state.modes.userSequence;

    // A run of another sequence in the other mode, then the close box.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        setText(dialog, "$0000\n$0000\n$0000");
        setMode(dialog, 0);
        click(d, "Process");
        d->close();
        return d->result();
    });
    // The abandoned run leaves foreign text, lists and test bars in the window object, which the
    // next showing reuses.
    QVERIFY(!editSequenceTable(dialog, state, dialogs, true));

    // The next showing shows the user sequence throughout: editor, Mode, lists, test bars...
    QStringList shown, colors, overview;
    QImage bars;
    bool greyChecked = false;
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        shown = lines(dialog);
        greyChecked = d->findChild<QRadioButton*>("greyMode")->isChecked();
        colors = listLines(d, "colorsList");
        overview = listLines(d, "overviewList");
        bars = d->findChild<QWidget*>("emulationTest")->grab().toImage();
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editSequenceTable(dialog, state, dialogs, true));
    QCOMPARE(shown, QStringList({"$0800", "$0000", "$F800"}));
    QVERIFY(greyChecked);
    QCOMPARE(colors, kDefaultColors);
    QCOMPARE(overview, kDefaultOverview);
    const double w = bars.width() / 7.0;
    // 1.5 widths is the middle of bar 1, whose grey is 255 / 6 = 42.5, rounded to 42. The
    // abandoned run would show orange there.
    QCOMPARE(bars.pixelColor(static_cast<int>(1.5 * w), 10), QColor(42, 42, 42));
    // ... so that "OK" at once keeps the user sequence exactly.
    QVERIFY(state.modes.userSequence == before);
    QVERIFY(dialogs.messages.empty());
}

void SequenceDialogTest::closeBoxKeepsTheUserSequence() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    const EmulationDescriptor before = state.modes.userSequence;
    const int colormode = colorModeNumber(state.settings, state.modes);

    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        // Four steps on one layer would give five colours, unlike the default's seven, so an
        // adoption by mistake would be visible in the descriptor.
        setText(dialog, "$0000\n$0000\n$0000\n$0000");
        setMode(dialog, 0);
        click(d, "Process");
        d->close();
        return d->result();
    });
    QVERIFY(!editSequenceTable(dialog, state, dialogs, true));
    QVERIFY(state.modes.userSequence == before);
    QCOMPARE(colorModeNumber(state.settings, state.modes), colormode);
}

void SequenceDialogTest::okRecomputesOnlyWhileTheListShowsUserSequence() {
    ScriptedDialogs dialogs;
    NoShell shell;
    MainWindow main(dialogs, shell);
    QComboBox* colours = colourList(main);
    // "User sequence", then "RGB": the colour list no longer shows the user sequence.
    chooseMode(colours, "User sequence");
    chooseMode(colours, "RGB");
    // Recorded as the reference: adopting a sequence while "RGB" is listed must not move this
    // number.
    const int rgb = colorModeNumber(main.state().settings, main.state().modes);

    auto adoptBw = [&](QDialog* d) {
        d->show();
        // The script receives a plain QDialog, while the helpers need the sequence window. The
        // cast is unchecked and relies on "Edit Sequence Table" opening that window.
        auto& w = static_cast<SequenceDialog&>(*d);
        setText(w, "$0800\n$0000\n$F800");
        setMode(w, 0); // four colours
        click(d, "OK");
        return d->result();
    };
    dialogs.modalScripts.push_back(adoptBw);
    click(&main, "Edit Sequence Table");
    // An empty queue proves that the button opened the window and the script ran; otherwise the
    // checks below would test nothing.
    QVERIFY(dialogs.modalScripts.empty());
    QCOMPARE(int(main.state().modes.userSequence.colorCount), 4);
    QCOMPARE(colorModeNumber(main.state().settings, main.state().modes),
             rgb); // still "RGB", as the list says
    QCOMPARE(colours->currentText(), QString("RGB"));

    // Choosing "User sequence" then takes the new scheme; with it listed, "OK" applies at once.
    chooseMode(colours, "User sequence");
    QCOMPARE(colorModeNumber(main.state().settings, main.state().modes), 4);
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        auto& w = static_cast<SequenceDialog&>(*d);
        // The window comes up with the sequence adopted before, so changing the mode is enough:
        // the weights go from 1 and 2 to 1, 3 and 2, and the colours from 4 to 7.
        setMode(w, 1); // the same lines in grey: seven colours
        click(d, "OK");
        return d->result();
    });
    click(&main, "Edit Sequence Table");
    // The list was not touched after "OK", so the new number shows that the main window recomputed
    // its mode by itself.
    QCOMPARE(colorModeNumber(main.state().settings, main.state().modes), 7);
}

void SequenceDialogTest::screenshot() {
    ConverterState state;
    ScriptedDialogs dialogs;
    SequenceDialog dialog(state, dialogs);
    dialog.show();
    // Saving a picture does not create missing folders. It goes to the build folder, not the
    // temporary one, so it is still there after the run.
    QVERIFY(QDir().mkpath(POKU_BINARY_DIR "/screenshots"));
    QVERIFY(dialog.grab().save(POKU_BINARY_DIR "/screenshots/sequence_dialog.png"));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(SequenceDialogTest)
#include "sequence_dialog_test.moc"

/*
 * Lets the user edit an emulation sequence as text, see what it yields, exchange it through CMU
 * files and adopt it into the converter's state. Typed, loaded and handed-in sequences all go
 * through one processing step, which reads the editor and the mode, fills the lists and stores the
 * analysis. Saving and adopting run that step again, so they work on the text as it stands, and go
 * on only if its colours form a continuous spectrum. A function at the end runs the dialog modally
 * and puts the earlier sequence back unless it was accepted.
 */
#include "pokuimg/ui/sequence_dialog.h"

#include "pokuimg/ui/fixed_size.h"
#include "pokuimg/ui/guarded.h"

#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/ui/dialogs.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <new>

namespace poku::ui {
namespace {

const char* const kCannotUse =
    "Cannot use this emulation sequence cause there is no continuous color spectrum!";
const char* const kCannotExport =
    "Cannot export this emulation sequence cause there is no continuous color spectrum!";
const char* const kSaveFilter = "Color emulation descriptor (*.CMU)";
const char* const kOpenFilter = "Color emulation descriptor (*.cmu)";

// The list has no parent yet; it gets one when groupOf puts it into a layout. The font is set here
// because fitList measures with it.
QListWidget* makeList(const char* name, const QColor& text, const QColor& back, bool bold) {
    auto* list = new QListWidget;
    list->setObjectName(name);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(bold);
    list->setFont(font);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, text);
    list->setPalette(pal);
    return list;
}

// Fixes a list's size to show `rows` lines as wide as `widest` without scrolling sideways, with
// room for the vertical scroll bar that longer lists bring.
void fitList(QListWidget* list, const QString& widest, int rows) {
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->addItem(widest);
    const int lineWidth = list->sizeHintForColumn(0);
    const int lineHeight = list->sizeHintForRow(0);
    list->clear();
    const int frame = 2 * list->frameWidth();
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setFixedSize(lineWidth + bar + frame + 4, rows * lineHeight + frame);
}

// A group box with `content` filling it below the caption.
QGroupBox* groupOf(const char* caption, QWidget* content) {
    // Adding the content to the layout makes the box its parent, and so its owner.
    auto* box = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

EmulationTestBox::EmulationTestBox(const SequenceAnalysis& analysis, QWidget* parent)
    : QWidget(parent), analysis_(analysis) {
    setObjectName("emulationTest");
    setFixedSizeByDesign(this, QSize(265, 160));
}

void EmulationTestBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintEmulationTest(painter, analysis_, width(), height());
}

// Draws one vertical bar for each colour index from 0 to maxIndex, running from black to white,
// and paints nothing until a sequence has been processed and has colours.
void paintEmulationTest(QPainter& painter, const SequenceAnalysis& a, int width, int height) {
    if (!a.processed || a.colorCount == 0) return;
    const int bars = a.maxIndex + 1;
    const double w = static_cast<double>(width) / bars;
    // The step brings the last bar to 255; with maxIndex 7, bar 3 gets 3 * 36.43, rounded to 109.
    // A single colour gets step 0, which avoids dividing by zero.
    const double g = a.maxIndex > 0 ? 255.0 / a.maxIndex : 0.0;
    for (int c = 0; c < bars && c < static_cast<int>(a.colorMask.size()); ++c) {
        // Both edges are rounded from the exact position, so one bar's right edge is the next
        // one's left and no gaps appear. At width 265 with 8 bars, bar 3 runs from 99 to 132, as
        // 132.5 rounds to the even number.
        const int left = static_cast<int>(roundHalfToEven(c * w));
        const int right = static_cast<int>(roundHalfToEven((c + 1) * w));
        QColor color(255, 128, 0); // an impossible colour
        // A mask of 255 keeps the orange, which cannot be mistaken for a grey step.
        if (a.colorMask[c] != 255) {
            const int grey = static_cast<int>(roundHalfToEven(c * g));
            color = QColor(grey, grey, grey);
        }
        painter.fillRect(QRect(left, 0, right - left, height), color);
    }
}

// Creates the editor, the mode buttons, the test picture and the lists without parents; the grid
// layout at the end takes them in. Nothing is processed here: that waits for showSequence or the
// first showing.
SequenceDialog::SequenceDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent)
    : SideDialog(parent), state_(state), dialogs_(dialogs) {
    setObjectName("sequenceDialog");
    setWindowTitle("Color emulation sequence table");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    sequenceEditor_ = new QPlainTextEdit;
    sequenceEditor_->setObjectName("sequenceEditor");
    sequenceEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sequenceEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont memoFont("Courier");
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setBold(true);
    sequenceEditor_->setFont(memoFont);
    QPalette memoPal = sequenceEditor_->palette();
    memoPal.setColor(QPalette::Base, Qt::black);
    memoPal.setColor(QPalette::Text, QColor(0, 255, 0));
    sequenceEditor_->setPalette(memoPal);
    // Start text for a dialog that is shown without a sequence handed in.
    setEditorLines({"$0800", "$0000", "$F800"});

    // Wide enough for any sequence value, with its scroll bar.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sequenceEditor_);
    sequenceEditor_->setFixedWidth(
        QFontMetrics(sequenceEditor_->font()).horizontalAdvance("-$FFFF") + bar +
        2 * sequenceEditor_->frameWidth() + 2 * int(sequenceEditor_->document()->documentMargin()) +
        8);

    auto* modeBox = new QGroupBox("Mode");
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeGroup_ = new QButtonGroup(this);
    const std::pair<const char*, const char*> modes[] = {{"BW (C3/CB)", "bwMode"},
                                                         {"Grey (DB/D3)", "greyMode"}};
    // The loop index becomes the button's id, and modeIndex and setModeIndex rely on it: 0 is BW,
    // 1 is Grey. Reordering the table would change the meaning of the stored mode.
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(modes[i].first);
        radio->setObjectName(modes[i].second);
        modeGroup_->addButton(radio, i);
        modeLayout->addWidget(radio);
    }
    setModeIndex(1);

    // Given shownAnalysis_ and not analysis_, so that a failed run does not disturb the picture.
    emulationTest_ = new EmulationTestBox(shownAnalysis_, nullptr);
    const QColor yellow(255, 255, 0), navy(0, 0, 128);
    subdivisionList_ = makeList("subdivisionList", yellow, navy, false);
    layerValuesList_ = makeList("layerValuesList", yellow, navy, false);
    colorsList_ = makeList("colorsList", yellow, navy, false);
    overviewList_ = makeList("overviewList", navy, Qt::white, true);
    // The widest line each list can hold: eight layers, 64 colour indices, 64 KB of buffers.
    fitList(subdivisionList_, "[$FC00]: Layer #7", 8);
    fitList(layerValuesList_, "Layer #7: 64", 8);
    fitList(colorsList_, "63: 11111111 (255), 11111111 (255)", 8);
    fitList(overviewList_, "Thereby unused: 66 KB", 9);

    struct Command {
        const char* caption;
        std::function<void(SequenceDialog&)> handler;
    };
    const Command commands[] = {
        {"Save sequence", &SequenceDialog::saveSequence},
        {"Load sequence", &SequenceDialog::loadSequence},
        {"Process", [](SequenceDialog& d) { d.processLines(); }},
        {"OK", &SequenceDialog::adoptSequence},
    };
    auto* buttons = new QHBoxLayout;
    for (const Command& c : commands) {
        auto* b = new QPushButton(c.caption);
        // In a dialog, push buttons are auto-default, so Enter could press one of them unasked.
        b->setAutoDefault(false);
        // The handler is copied into the lambda because the commands array ends with the
        // constructor.
        connect(b, &QPushButton::clicked, this, [this, handler = c.handler] {
            guarded(dialogs_, this, [this, &handler] { handler(*this); });
        });
        buttons->addWidget(b);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(groupOf("Buffer Sequence", sequenceEditor_), 0, 0, 2, 1);
    grid->addWidget(modeBox, 2, 0);
    auto* test = groupOf("Emulation test", emulationTest_);
    // Centres the test picture, which has a fixed size and does not fill its group box.
    test->layout()->setAlignment(emulationTest_, Qt::AlignCenter);
    grid->addWidget(test, 0, 1, 1, 2);
    grid->addWidget(groupOf("Overview", overviewList_), 0, 3);
    grid->addWidget(groupOf("Subdivision", subdivisionList_), 1, 1);
    grid->addWidget(groupOf("Layer values", layerValuesList_), 1, 2);
    grid->addWidget(groupOf("Colors", colorsList_), 1, 3);
    grid->addLayout(buttons, 2, 1, 1, 3, Qt::AlignBottom);
    // The window keeps the size its content asks for, whatever the font.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Splits the text at line breaks and drops one empty part at the end, so a final line break does
// not count as a line: "$0800\n" gives one line. Empty lines further up are kept.
std::vector<std::string> SequenceDialog::editorLines() const {
    const QString text = sequenceEditor_->toPlainText();
    std::vector<std::string> out;
    if (text.isEmpty()) return out;
    QStringList parts = text.split('\n');
    if (parts.back().isEmpty()) parts.removeLast();
    for (const QString& line : parts)
        out.push_back(line.toStdString());
    return out;
}

void SequenceDialog::setEditorLines(const std::vector<std::string>& lines) {
    QStringList parts;
    for (const auto& line : lines)
        parts << QString::fromStdString(line);
    sequenceEditor_->setPlainText(parts.join('\n'));
}

int SequenceDialog::modeIndex() const {
    // Anything but the BW button counts as Grey, even the -1 of a group with nothing checked;
    // setModeIndex follows the same rule.
    return modeGroup_->checkedId() == 0 ? 0 : 1;
}

void SequenceDialog::setModeIndex(int index) {
    modeGroup_->button(index == 0 ? 0 : 1)->setChecked(true);
}

void SequenceDialog::showList(QListWidget* list,
                              const std::optional<std::vector<std::string>>& lines) {
    // No value means that the run did not get as far as this list, which then keeps its old lines;
    // an empty vector does clear it.
    if (!lines) return;
    list->clear();
    for (const auto& line : *lines)
        list->addItem(QString::fromStdString(line));
}

// Runs the editor's text through processSequence and shows the result. On failure it has already
// warned the user, so callers just stop.
bool SequenceDialog::processLines() {
    // Cleared first, so that a sequence processed before the dialog appears is not processed again
    // by showEvent.
    firstShowPending_ = false;
    SequenceRun run = processSequence(editorLines(), modeIndex());
    // Also takes the analysis of a failed run, so analysis_ is to be used only after this method
    // has returned true.
    analysis_ = run.analysis;
    // The emulation test keeps showing the last completed run, as the lists do.
    if (run.ok()) shownAnalysis_ = run.analysis;
    showList(subdivisionList_, run.subdivision);
    showList(layerValuesList_, run.layerValues);
    showList(colorsList_, run.colors);
    showList(overviewList_, run.overview);
    emulationTest_->update();
    if (!run.ok()) {
        dialogs_.warn(this, QString::fromStdString(run.status.message));
        return false;
    }
    return true;
}

void SequenceDialog::saveSequence() {
    // Processed afresh, so that the file holds what the editor shows now and not the result of an
    // earlier run.
    if (!processLines()) return;
    // A run can succeed without a continuous spectrum: its results are shown, but it cannot be
    // exported.
    if (!analysis_.continuum) {
        dialogs_.warn(this, kCannotExport);
        return;
    }
    const QString path = dialogs_.saveFile(this, "Save sequence", kSaveFilter);
    if (path.isEmpty()) return;
    Status saved = writeCmu(path.toStdString(), analysis_.descriptor());
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void SequenceDialog::loadSequence() {
    const QString path = dialogs_.openFile(this, "Load sequence", kOpenFilter);
    if (path.isEmpty()) return;
    Result<CmuContent> content = readCmu(path.toStdString());
    // The editor and mode are still untouched here, so an unreadable file costs the user nothing.
    if (!content) {
        dialogs_.warn(this, QString::fromStdString(content.message));
        return;
    }
    setEditorLines(content->lines);
    setModeIndex(content->mode);
    // The result is not needed: a failed run warns by itself, and the loaded text stays in the
    // editor to be corrected.
    processLines();
}

// Stores the sequence and closes the dialog as accepted. If processing fails or the spectrum has
// gaps, the dialog stays open and the state keeps its sequence.
void SequenceDialog::adoptSequence() {
    if (!processLines()) return;
    if (!analysis_.continuum) {
        dialogs_.warn(this, kCannotUse);
        return;
    }
    state_.modes.userSequence = analysis_.descriptor();
    accept();
}

void SequenceDialog::showEvent(QShowEvent* event) {
    SideDialog::showEvent(event);
    // Still pending only if nothing was processed before the first showing; the start text then
    // gets its results here.
    if (firstShowPending_) guarded(dialogs_, this, [this] { processLines(); });
}

// The step count is capped at kMaxSequence before the values are read. Mode and text are both set
// before processing, which reads them back from the controls.
void SequenceDialog::showSequence(const EmulationDescriptor& sequence) {
    setEditorLines(
        sequenceLines(sequence.sequence.data(), std::min<int>(sequence.steps, kMaxSequence)));
    setModeIndex(sequence.mode);
    processLines();
}

// Returns true only if the dialog was accepted and the user sequence is listed; the colour mode
// then switches to Emulated.
bool editSequenceTable(SequenceDialog& dialog, ConverterState& state, Dialogs& dialogs,
                       bool userSequenceListed) {
    const EmulationDescriptor remembered = state.modes.userSequence;
    dialog.showSequence(state.modes.userSequence);
    if (dialogs.runModal(&dialog) != QDialog::Accepted) {
        // After anything but OK the sequence from before the dialog is put back.
        state.modes.userSequence = remembered;
        return false;
    }
    // The accepted sequence stays in the state here too; only the colour mode is left alone.
    if (!userSequenceListed) return false;
    state.settings.colorMode = ColorMode::Emulated; // the user scheme's colours
    return true;
}

} // namespace poku::ui

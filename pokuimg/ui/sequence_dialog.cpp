#include "pokuimg/ui/sequence_dialog.h"

#include "pokuimg/ui/guarded.h"

#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/ui/dialogs.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <new>

namespace poku::ui {
namespace {

const char* const kCannotUse =
    "Cannot use this emulation sequence cause there is no continuous color spectrum!";
const char* const kCannotExport =
    "Cannot export this emulation sequence cause there is no continuous color spectrum!";
const char* const kSaveFilter = "Color emulation descriptor (*.CMU)";
const char* const kOpenFilter = "Color emulation descriptor (*.cmu)";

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

// A group box at `geometry` of the window, `content` filling it below the caption.
void groupOf(QWidget* window, const char* caption, QWidget* content, const QRect& geometry) {
    auto* box = new QGroupBox(caption, window);
    box->setGeometry(geometry);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(5, 2, 5, 5);
    layout->addWidget(content);
}

} // namespace

EmulationTestBox::EmulationTestBox(const SequenceAnalysis& analysis, QWidget* parent)
    : QWidget(parent), analysis_(analysis) {
    setObjectName("PaintBox1");
    setFixedSize(265, 160);
}

void EmulationTestBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintemulationtest(painter, analysis_, width(), height());
}

void paintemulationtest(QPainter& painter, const SequenceAnalysis& a, int W, int H) {
    if (!a.processed || a.colorcount == 0) return;
    const int bars = a.maxindex + 1;
    const double w = static_cast<double>(W) / bars;
    const double g = a.maxindex > 0 ? 255.0 / a.maxindex : 0.0;
    for (int c = 0; c < bars && c < static_cast<int>(a.colormask.size()); ++c) {
        const int left = static_cast<int>(roundeven(c * w));
        const int right = static_cast<int>(roundeven((c + 1) * w));
        QColor color(255, 128, 0); // an impossible colour
        if (a.colormask[c] != 255) {
            const int grey = static_cast<int>(roundeven(c * g));
            color = QColor(grey, grey, grey);
        }
        painter.fillRect(QRect(left, 0, right - left, H), color);
    }
}

SequenceDialog::SequenceDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs) {
    setObjectName("Form3");
    setWindowTitle("Color emulation sequence table");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont memoFont("Courier");
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setBold(true);
    Memo1->setFont(memoFont);
    QPalette memoPal = Memo1->palette();
    memoPal.setColor(QPalette::Base, Qt::black);
    memoPal.setColor(QPalette::Text, QColor(0, 255, 0));
    Memo1->setPalette(memoPal);
    setlines({"$0800", "$0000", "$F800"});

    auto* modeBox = new QGroupBox("Mode", this);
    modeBox->setGeometry(4, 236, 122, 65);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->setContentsMargins(6, 2, 6, 2);
    modeLayout->setSpacing(0);
    RadioGroup1 = new QButtonGroup(this);
    const char* modeNames[] = {"BW (C3/CB)", "Grey (DB/D3)"};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(modeNames[i]);
        radio->setObjectName(QString("ModeItem%1").arg(i));
        RadioGroup1->addButton(radio, i);
        modeLayout->addWidget(radio);
    }
    setmodeindex(1);

    PaintBox1 = new EmulationTestBox(analysis_, nullptr);
    const QColor yellow(255, 255, 0), navy(0, 0, 128);
    ListBox1 = makeList("ListBox1", yellow, navy, false);
    ListBox2 = makeList("ListBox2", yellow, navy, false);
    ListBox3 = makeList("ListBox3", yellow, navy, false);
    ListBox4 = makeList("ListBox4", navy, Qt::white, true);

    struct Command {
        const char* caption;
        QRect geometry;
        void (SequenceDialog::*handler)();
    };
    const Command commands[] = {
        {"Save sequence", QRect(130, 277, 114, 24), &SequenceDialog::Button1Click},
        {"Load sequence", QRect(248, 277, 114, 24), &SequenceDialog::Button2Click},
        {"Process", QRect(366, 277, 114, 24), &SequenceDialog::Button3Click},
        {"OK", QRect(484, 277, 114, 24), &SequenceDialog::Button4Click},
    };
    for (const Command& c : commands) {
        auto* b = new QPushButton(c.caption, this);
        b->setGeometry(c.geometry);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, handler = c.handler] {
            guarded(dialogs_, this, [this, handler] { (this->*handler)(); });
        });
    }

    groupOf(this, "Buffer Sequence", Memo1, QRect(4, 2, 122, 232));
    groupOf(this, "Emulation test", PaintBox1, QRect(130, 2, 277, 182));
    groupOf(this, "Overview", ListBox4, QRect(411, 2, 187, 182));
    groupOf(this, "Subdivision", ListBox1, QRect(130, 186, 170, 88));
    groupOf(this, "Layer values", ListBox2, QRect(304, 186, 108, 88));
    groupOf(this, "Colors", ListBox3, QRect(416, 186, 182, 88));
    setFixedSize(602, 305);
}

std::vector<std::string> SequenceDialog::lines() const {
    const QString text = Memo1->toPlainText();
    std::vector<std::string> out;
    if (text.isEmpty()) return out;
    QStringList parts = text.split('\n');
    if (parts.back().isEmpty()) parts.removeLast();
    for (const QString& line : parts)
        out.push_back(line.toStdString());
    return out;
}

void SequenceDialog::setlines(const std::vector<std::string>& lines) {
    QStringList parts;
    for (const auto& line : lines)
        parts << QString::fromStdString(line);
    Memo1->setPlainText(parts.join('\n'));
}

int SequenceDialog::modeindex() const {
    return RadioGroup1->checkedId() == 0 ? 0 : 1;
}

void SequenceDialog::setmodeindex(int index) {
    RadioGroup1->button(index == 0 ? 0 : 1)->setChecked(true);
}

void SequenceDialog::showList(QListWidget* list, const std::optional<std::vector<std::string>>& lines) {
    if (!lines) return;
    list->clear();
    for (const auto& line : *lines)
        list->addItem(QString::fromStdString(line));
}

bool SequenceDialog::Button6Click() {
    firstshow_ = false;
    SequenceRun run = processsequence(lines(), modeindex());
    analysis_ = run.analysis;
    showList(ListBox1, run.subdivision);
    showList(ListBox2, run.layervalues);
    showList(ListBox3, run.colors);
    showList(ListBox4, run.overview);
    PaintBox1->update();
    if (!run.ok()) {
        dialogs_.warn(this, QString::fromStdString(run.refusal));
        return false;
    }
    return true;
}

void SequenceDialog::Button3Click() {
    Button6Click();
    PaintBox1->update();
}

void SequenceDialog::Button1Click() {
    if (!Button6Click()) return;
    if (!analysis_.continuum) {
        dialogs_.warn(this, kCannotExport);
        return;
    }
    const QString path = dialogs_.saveFile(this, "Save sequence", kSaveFilter);
    if (path.isEmpty()) return;
    Status saved = writeCmu(path.toStdString(), analysis_.descriptor());
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void SequenceDialog::Button2Click() {
    const QString path = dialogs_.openFile(this, "Load sequence", kOpenFilter);
    if (path.isEmpty()) return;
    Result<CmuContent> content = readCmu(path.toStdString());
    if (!content) {
        dialogs_.warn(this, QString::fromStdString(content.message));
        return;
    }
    setlines(content->lines);
    setmodeindex(content->mode);
    Button3Click();
}

void SequenceDialog::Button4Click() {
    if (!Button6Click()) return;
    if (!analysis_.continuum) {
        dialogs_.warn(this, kCannotUse);
        return;
    }
    state_.modes.usersequence = analysis_.descriptor();
    accept();
}

void SequenceDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (firstshow_) guarded(dialogs_, this, [this] { Button3Click(); });
}

bool editSequenceTable(SequenceDialog& form, ConverterState& state, Dialogs& dialogs) {
    const EmulationDescriptor remembered = state.modes.usersequence;
    const EmulationDescriptor& user = state.modes.usersequence;
    form.setlines(sequenceLines(user.sequence.data(), std::min<int>(user.steps, kMaxSequence)));
    if (dialogs.runModal(&form) != QDialog::Accepted) {
        state.modes.usersequence = remembered;
        return false;
    }
    if (state.settings.seqindex != kUserSequenceIndex) return false;
    state.settings.colormode = state.modes.usersequence.colorcount;
    return true;
}

} // namespace poku::ui

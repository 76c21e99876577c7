// The tile animation window and its opening from the main window.
#include "pokuimg/ui/animation_dialog.h"

#include "pokuimg/anim/vam_file.h"
#include "pokuimg/io/qimage_convert.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/guarded.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/tile_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace poku::ui {
namespace {

const char* const kFilter = "Textfile (*.txt *.TXT)";
const char* const kNoTiles = "No tiles loaded!";

QGroupBox* groupOf(const char* caption, QWidget* content) {
    auto* box = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(content);
    return box;
}

QPushButton* button(const char* caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QFont courier(int pixels, bool bold) {
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor buttonFace(const QWidget* w) {
    return w->palette().color(QPalette::Button);
}

QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// One-pixel outline lying inside r.
void outline(QPainter& painter, const Rect& r, const QColor& color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left, r.top, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.top, 1, r.height()), color);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), color);
}

QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

VamSurface::VamSurface(QWidget* parent) : QWidget(parent) {
    setObjectName("VamSurface");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
}

void VamSurface::clear() {
    if (canvas_.size() != size()) canvas_ = QImage(size(), QImage::Format_RGB32);
    canvas_.fill(buttonFace(this));
    update();
}

void VamSurface::draw(const VamFrame& frame, const QImage& tiles) {
    if (canvas_.size() != size()) clear();
    QPainter painter(&canvas_);
    outline(painter, frame.red(), QColor(255, 0, 0));
    outline(painter, frame.silver(), QColor(192, 192, 192));
    const QRect source = qrect(frame.source);
    if (frame.hasImage && !tiles.isNull() && tiles.rect().contains(source)) {
        painter.drawImage(qrect(frame.image), tiles, source);
    } else if (frame.image.width() > 0 && frame.image.height() > 0) {
        painter.fillRect(qrect(frame.image), buttonFace(this));
    }
    update();
}

void VamSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (canvas_.isNull())
        painter.fillRect(rect(), buttonFace(this));
    else
        painter.drawImage(0, 0, canvas_);
}

void VamSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clear();
    emit resized();
}

AnimationDialog::AnimationDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), machine_(*this) {
    setObjectName("Form5");
    setWindowTitle("Tile animation");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    Memo3 = new QPlainTextEdit;
    Memo3->setObjectName("Memo3");
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3->setFont(courier(11, false));
    QPalette memoPal = Memo3->palette();
    memoPal.setColor(QPalette::Base, QColor(0, 0, 128));
    memoPal.setColor(QPalette::Text, QColor(255, 255, 0));
    Memo3->setPalette(memoPal);

    Panel1 = new QLabel;
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(courier(20, true));
    QPalette panelPal = Panel1->palette();
    panelPal.setColor(QPalette::Window, Qt::black);
    panelPal.setColor(QPalette::WindowText, QColor(0, 192, 0));
    Panel1->setPalette(panelPal);
    Panel1->setMinimumHeight(30);

    Edit1 = new QLineEdit;
    Edit1->setObjectName("StepEdit");
    Edit2 = new QLineEdit;
    Edit2->setObjectName("TimeEdit");
    Edit3 = new QLineEdit("10");
    Edit3->setObjectName("DelayEdit");

    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName("ZoomBox");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({"1", "2", "3", "4", "5", "6", "8", "10"});
    ComboBox1->setEditText("1");

    PlayButton = button("Play -->", "PlayButton");
    PauseButton = button(kPauseCaption, "PauseButton");
    StopButton = button("[ ] Stop", "StopButton");
    NextStepButton = button("Next Step >>", "NextStepButton");
    NextTimeButton = button("Next Time >>", "NextTimeButton");
    auto* load = button("Load program", "LoadButton");
    auto* store = button("Store program", "StoreButton");
    auto* ok = button("OK", "OkButton");
    auto* cancel = button("Cancel", "CancelButton");

    Surface = new VamSurface;
    Frame11 = new TileView(nullptr, &dialogs_);
    Frame11->setObjectName("Frame11");

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(kTickMilliseconds);

    // Every handler runs guarded: no exception leaves an event.
    auto handle = [this](auto&& handler) { guarded(dialogs_, this, handler); };
    connect(Memo3, &QPlainTextEdit::textChanged, this,
            [this, handle] { handle([this] { machine_.programChanged(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this, handle](const QString& text) {
        if (!machine_.vamquiet()) handle([&] { machine_.stepChanged(text.toStdString()); });
    });
    connect(Edit2, &QLineEdit::textChanged, this, [this, handle](const QString& text) {
        if (!machine_.vamquiet()) handle([&] { machine_.timeChanged(text.toStdString()); });
    });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this, handle](const QString& text) {
        handle([&] { machine_.setZoom(text.toStdString()); });
    });
    struct Command {
        QPushButton* button;
        void (AnimationDialog::*handler)();
    };
    const Command commands[] = {
        {PlayButton, &AnimationDialog::PlayClick},
        {PauseButton, &AnimationDialog::PauseClick},
        {StopButton, &AnimationDialog::StopClick},
        {NextStepButton, &AnimationDialog::NextStepClick},
        {NextTimeButton, &AnimationDialog::NextTimeClick},
        {load, &AnimationDialog::LoadClick},
        {store, &AnimationDialog::StoreClick},
        {ok, &AnimationDialog::OkClick},
    };
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this,
                [this, handle, h = c.handler] { handle([this, h] { (this->*h)(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(Timer1, &QTimer::timeout, this, [this, handle] { handle([this] { Timer1Timer(); }); });
    connect(Surface, &VamSurface::resized, this,
            [this, handle] { handle([this] { machine_.vamsurface(); }); });
    connect(Frame11, &TileView::paintBoxMouseDown, this,
            [this, handle](int x, int y, Qt::MouseButton) {
                handle([&] { Frame11PaintBox1MouseDown(x, y); });
            });

    // Machine status: the event panel, step and time, and the five machine buttons.
    auto* status = new QGroupBox("Machine status");
    auto* statusLayout = new QGridLayout(status);
    statusLayout->addWidget(groupOf("Event", Panel1), 0, 0, 1, 2);
    statusLayout->addWidget(groupOf("Step #", Edit1), 1, 0);
    statusLayout->addWidget(groupOf("Time in 1s/50", Edit2), 1, 1);
    auto* machineButtons = new QGridLayout;
    machineButtons->addWidget(PlayButton, 0, 0);
    machineButtons->addWidget(PauseButton, 0, 1);
    machineButtons->addWidget(StopButton, 0, 2);
    machineButtons->addWidget(NextStepButton, 1, 0);
    machineButtons->addWidget(NextTimeButton, 1, 1);
    statusLayout->addLayout(machineButtons, 2, 0, 1, 2);

    auto* fileButtons = new QGridLayout;
    fileButtons->addWidget(load, 0, 0);
    fileButtons->addWidget(store, 0, 1);
    fileButtons->addWidget(ok, 1, 0);
    fileButtons->addWidget(cancel, 1, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(groupOf("Surface View x", ComboBox1));
    options->addWidget(groupOf("Default delay in 1s/50", Edit3));

    auto* left = new QVBoxLayout;
    left->addWidget(groupOf("VAM Program", Memo3), 1);
    left->addLayout(fileButtons);

    auto* middle = new QVBoxLayout;
    middle->addWidget(status);
    middle->addLayout(options);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(groupOf("VAM Surface", Surface), 1);
    right->addWidget(groupOf("Tiles", Frame11), 1);

    auto* grid = new QHBoxLayout(this);
    grid->addLayout(left, 0);
    grid->addLayout(middle, 0);
    grid->addLayout(right, 1);
    Memo3->setFixedWidth(150);
    status->setFixedWidth(300);
    setFixedSize(745, 465);
    grid->activate();
    machine_.programChanged();
}

void AnimationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void AnimationDialog::openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows, int32_t zoomx,
                       int32_t zoomy) {
    Frame11->picture = picture;
    Frame11->tilecols = tilecols;
    Frame11->tilerows = tilerows;
    Frame11->zoomx = zoomx;
    Frame11->zoomy = zoomy;
    Frame11->loaded = 1;
    Frame11->layout();
    tiles_ = io::imageFromPicture(picture);
    machine_.setTileGrid({picture.width, picture.height, tilecols, tilerows, 1});
    machine_.programChanged();
}

void AnimationDialog::closeTiles() {
    machine_.resetvam();
    Frame11->loaded = 0;
    Frame11->picture = Picture();
    Frame11->layout();
    tiles_ = QImage();
    machine_.setTileGrid({0, 0, 1, 1, 1});
    machine_.vamsurface();
}

void AnimationDialog::PlayClick() {
    machine_.play();
}
void AnimationDialog::PauseClick() {
    machine_.pause();
}
void AnimationDialog::StopClick() {
    machine_.stop();
}
void AnimationDialog::NextStepClick() {
    machine_.nextStep();
}
void AnimationDialog::NextTimeClick() {
    machine_.nextTime();
}
void AnimationDialog::Timer1Timer() {
    machine_.tick();
}

void AnimationDialog::OkClick() {
    if (machine_.accept()) accept();
}

void AnimationDialog::LoadClick() {
    const QString path = dialogs_.openFile(this, "Load program", kFilter);
    if (path.isEmpty()) return;
    Result<std::vector<std::string>> lines = readVamProgram(localPath(path));
    if (!lines) {
        dialogs_.warn(this, QString::fromStdString(lines.message));
        return;
    }
    QStringList text;
    for (const std::string& line : *lines)
        text << latin1(line);
    setProgramText(text.join('\n'));
}

void AnimationDialog::StoreClick() {
    const QString path = dialogs_.saveFile(this, "Store program", kFilter);
    if (path.isEmpty()) return;
    Status saved = writeVamProgram(localPath(path), programLines());
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void AnimationDialog::Frame11PaintBox1MouseDown(int x, int y) {
    const int tile = Frame11->tilexy(x, y, true);
    if (tile < 0) return;
    const std::string line = insertedline(tile, Edit3->text().toStdString());
    // A new line at the caret's line: the caret's line and those after it move down.
    QTextCursor at(Memo3->textCursor().block());
    at.insertText(latin1(line) + '\n');
}

QString AnimationDialog::programText() const {
    return Memo3->toPlainText();
}

void AnimationDialog::setProgramText(const QString& text) {
    Memo3->setPlainText(text);
}

std::vector<std::string> AnimationDialog::programLines() const {
    // One line per text block, so that line numbers and blocks always agree; the empty block
    // after a final line break is no line.
    std::vector<std::string> lines;
    const QTextDocument* doc = Memo3->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!b.next().isValid() && b.length() <= 1) break;
        lines.push_back(b.text().toLatin1().toStdString());
    }
    return lines;
}

bool AnimationDialog::timerActive() const {
    return Timer1->isActive();
}

void AnimationDialog::showError(const std::string& message) {
    dialogs_.warn(this, latin1(message));
}

void AnimationDialog::selectProgramText(int line, LineSpan span) {
    // The editor counts one character per line break where the span counts two.
    const QTextBlock block = Memo3->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    const int start =
        static_cast<int>(std::clamp<int64_t>(span.offset - line, 0, block.position()));
    const int length = static_cast<int>(std::clamp<int64_t>(span.length, 0, block.length() - 1));
    QTextCursor cursor(Memo3->document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    Memo3->setFocus();
    Memo3->setTextCursor(cursor);
}

void AnimationDialog::setTimer(bool running) {
    if (running)
        Timer1->start();
    else
        Timer1->stop();
}

void AnimationDialog::setPauseCaption(const std::string& caption) {
    PauseButton->setText(latin1(caption));
}
void AnimationDialog::setEventText(const std::string& text) {
    Panel1->setText(latin1(text));
}
void AnimationDialog::setStepText(const std::string& text) {
    Edit1->setText(latin1(text));
}
void AnimationDialog::setTimeText(const std::string& text) {
    Edit2->setText(latin1(text));
}
int AnimationDialog::surfaceWidth() const {
    return Surface->width();
}
int AnimationDialog::surfaceHeight() const {
    return Surface->height();
}
void AnimationDialog::clearSurface() {
    Surface->clear();
}
void AnimationDialog::drawSurface(const VamFrame& frame) {
    Surface->draw(frame, tiles_);
}

bool editAnimation(AnimationDialog& form, ConverterState& state, Dialogs& dialogs,
                   const TileView& destination, const TileView& source) {
    if (!destination.loaded || destination.picture.empty()) {
        dialogs.warn(destination.window(), kNoTiles);
        return false;
    }
    form.openTiles(destination.picture, source.tilecols, source.tilerows, source.zoomx,
                   source.zoomy);
    const QString remembered = form.programText();
    form.setResult(QDialog::Rejected);
    const bool accepted = dialogs.runModal(&form) == QDialog::Accepted;
    if (accepted) state.anim = form.machine().linkdata();
    form.machine().resetvam();
    if (!accepted) form.setProgramText(remembered);
    form.closeTiles();
    return accepted;
}

} // namespace poku::ui

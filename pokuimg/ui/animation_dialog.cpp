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
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace poku::ui {
namespace {

const char* const kFilter = "Textfile (*.txt *.TXT)";
const char* const kNoTiles = "No tiles loaded!";
// The window's size at the start when the font asks for no more.
constexpr QSize kDesignSize(745, 465);

// Adding the content to the box's layout makes the box its parent, so the box deletes it. The box
// itself has no parent until the caller puts it in a layout.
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
    // Push buttons in a QDialog are auto-default, so Return in the zoom, step or time field would
    // otherwise click one of them.
    b->setAutoDefault(false);
    return b;
}

// The size is in pixels, so it does not follow the screen's font resolution. The style hint asks
// for another typewriter face where Courier is missing.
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

// Rect's right and bottom lie one past the last pixel, while QRect's own are inclusive; building
// from width and height avoids the difference.
QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// One-pixel outline lying inside r.
void outline(QPainter& painter, const Rect& r, const QColor& color) {
    // An empty rectangle has no edge to draw. Otherwise the right edge is the column before
    // r.right: left 10 and right 14 paint columns 10 and 13.
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left, r.top, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), color);
    painter.fillRect(QRect(r.left, r.top, 1, r.height()), color);
    painter.fillRect(QRect(r.right - 1, r.top, 1, r.height()), color);
}

// One byte becomes one character, and programLines converts back the same way, so character
// positions in the editor match byte positions in the machine's lines.
QString latin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

VamSurface::VamSurface(QWidget* parent) : QWidget(parent) {
    setObjectName("surface");
    // Qt no longer erases the background before painting, so paintEvent must cover the whole
    // widget; it can because the canvas is kept at the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void VamSurface::clear() {
    if (canvas_.size() != size()) canvas_ = QImage(size(), QImage::Format_RGB32);
    canvas_.fill(buttonFace(this));
    update();
}

// Each frame is painted over what the canvas already holds; nothing is erased except when the size
// no longer fits. Only the canvas changes here, and update() asks for the paint event that shows
// it.
void VamSurface::draw(const VamFrame& frame, const QImage& tiles) {
    if (canvas_.size() != size()) clear();
    QPainter painter(&canvas_);
    outline(painter, frame.red(), QColor(255, 0, 0));
    outline(painter, frame.silver(), QColor(192, 192, 192));
    const QRect source = qrect(frame.source);
    // The tile is copied only when its source rectangle lies wholly inside the tile picture. A
    // frame without an image, a null picture or a source reaching past the edge gets a blank area
    // in the button colour instead.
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
    // The canvas takes the new size before the signal goes out, so the machine, which answers
    // through vamsurface, draws on a canvas that fits. The old drawing is lost at this point.
    clear();
    emit resized();
}

// machine_ receives the dialog as its view while the widget pointers are still unset, so the
// view's methods may be used only once the widgets exist. The order is therefore widgets,
// connections, layouts, and the first call into the machine last. Widgets are created without a
// parent and get one when the layouts take them in.
AnimationDialog::AnimationDialog(Dialogs& dialogs, QWidget* parent)
    : SideDialog(parent), dialogs_(dialogs), machine_(*this) {
    setObjectName("animationDialog");
    setWindowTitle("Tile animation");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    programEditor_ = new QPlainTextEdit;
    programEditor_->setObjectName("programEditor");
    programEditor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    programEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    programEditor_->setFont(courier(11, false));
    QPalette memoPal = programEditor_->palette();
    memoPal.setColor(QPalette::Base, QColor(0, 0, 128));
    memoPal.setColor(QPalette::Text, QColor(255, 255, 0));
    programEditor_->setPalette(memoPal);

    eventPanel_ = new QLabel;
    eventPanel_->setObjectName("eventPanel");
    eventPanel_->setAlignment(Qt::AlignCenter);
    // A label normally leaves its background unpainted; without this the black Window colour set
    // below would not show.
    eventPanel_->setAutoFillBackground(true);
    eventPanel_->setFont(courier(20, true));
    QPalette panelPal = eventPanel_->palette();
    panelPal.setColor(QPalette::Window, Qt::black);
    panelPal.setColor(QPalette::WindowText, QColor(0, 192, 0));
    eventPanel_->setPalette(panelPal);
    eventPanel_->setMinimumHeight(30);

    stepEdit_ = new QLineEdit;
    stepEdit_->setObjectName("stepEdit");
    timeEdit_ = new QLineEdit;
    timeEdit_->setObjectName("timeEdit");
    delayEdit_ = new QLineEdit("10");
    delayEdit_->setObjectName("delayEdit");

    zoomList_ = new QComboBox;
    zoomList_->setObjectName("zoomList");
    zoomList_->setEditable(true);
    // A typed zoom is used but does not become a new item of the list.
    zoomList_->setInsertPolicy(QComboBox::NoInsert);
    zoomList_->addItems({"1", "2", "3", "4", "5", "6", "8", "10"});
    zoomList_->setEditText("1");

    auto* play = button("Play -->", "playButton");
    pauseButton_ = button(kPauseCaption, "pauseButton");
    auto* stop = button("[ ] Stop", "stopButton");
    auto* nextStep = button("Next Step >>", "nextStepButton");
    auto* nextTime = button("Next Time >>", "nextTimeButton");
    auto* load = button("Load program", "loadButton");
    auto* store = button("Store program", "storeButton");
    auto* ok = button("OK", "okButton");
    auto* cancel = button("Cancel", "cancelButton");

    surface_ = new VamSurface;
    tileView_ = new TileView(nullptr, &dialogs_);
    tileView_->setObjectName("tileView");
    tileView_->setMinimumSize(200, 150);

    tickTimer_ = new QTimer(this);
    tickTimer_->setObjectName("tickTimer");
    tickTimer_->setInterval(kTickMilliseconds);

    // Every handler runs guarded: no exception leaves an event.
    auto handle = [this](auto&& handler) { guarded(dialogs_, this, handler); };
    // The signal also comes when setProgramText replaces the text, so loading a program or
    // restoring the remembered one notifies the machine just as typing does.
    connect(programEditor_, &QPlainTextEdit::textChanged, this,
            [this, handle] { handle([this] { machine_.programChanged(); }); });
    // setStepText changes this field too and so raises the same signal. While vamquiet() holds,
    // the change is not handed back to the machine as if the user had typed it. The time field
    // below follows the same rule.
    connect(stepEdit_, &QLineEdit::textChanged, this, [this, handle](const QString& text) {
        if (!machine_.vamquiet()) handle([&] { machine_.stepChanged(text.toStdString()); });
    });
    connect(timeEdit_, &QLineEdit::textChanged, this, [this, handle](const QString& text) {
        if (!machine_.vamquiet()) handle([&] { machine_.timeChanged(text.toStdString()); });
    });
    // A typed zoom applies when it is complete (Return or leaving the box), a pick at once.
    connect(zoomList_->lineEdit(), &QLineEdit::editingFinished, this, [this, handle] {
        handle([this] { machine_.setZoom(zoomList_->currentText().toStdString()); });
    });
    connect(zoomList_, &QComboBox::textActivated, this, [this, handle](const QString& text) {
        handle([&] { machine_.setZoom(text.toStdString()); });
    });
    struct Command {
        QPushButton* button;
        std::function<void()> handler;
    };
    const Command commands[] = {
        {play, [this] { machine_.play(); }},         {pauseButton_, [this] { machine_.pause(); }},
        {stop, [this] { machine_.stop(); }},         {nextStep, [this] { machine_.nextStep(); }},
        {nextTime, [this] { machine_.nextTime(); }}, {load, [this] { loadProgram(); }},
        {store, [this] { storeProgram(); }},         {ok, [this] { acceptProgram(); }},
    };
    // Each connection keeps its own copy of the handler, because the table is gone when the
    // constructor returns. Cancel is left out of the table and goes straight to reject().
    for (const Command& c : commands)
        connect(c.button, &QPushButton::clicked, this, [handle, h = c.handler] { handle(h); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(tickTimer_, &QTimer::timeout, this, [this, handle] { handle([this] { tick(); }); });
    // This runs after the surface has cleared itself for its new size, so the machine can draw
    // afresh.
    connect(surface_, &VamSurface::resized, this,
            [this, handle] { handle([this] { machine_.vamsurface(); }); });
    // The mouse button is ignored: whichever button the view reports inserts a line.
    connect(
        tileView_, &TileView::paintBoxMouseDown, this,
        [this, handle](int x, int y, Qt::MouseButton) { handle([&] { insertTileLine(x, y); }); });

    // Machine status: the event panel, step and time, and the five machine buttons.
    auto* status = new QGroupBox("Machine status");
    auto* statusLayout = new QGridLayout(status);
    statusLayout->addWidget(groupOf("Event", eventPanel_), 0, 0, 1, 2);
    statusLayout->addWidget(groupOf("Step #", stepEdit_), 1, 0);
    statusLayout->addWidget(groupOf("Time in 1s/50", timeEdit_), 1, 1);
    auto* machineButtons = new QGridLayout;
    machineButtons->addWidget(play, 0, 0);
    machineButtons->addWidget(pauseButton_, 0, 1);
    machineButtons->addWidget(stop, 0, 2);
    machineButtons->addWidget(nextStep, 1, 0);
    machineButtons->addWidget(nextTime, 1, 1);
    statusLayout->addLayout(machineButtons, 2, 0, 1, 2);

    auto* fileButtons = new QGridLayout;
    fileButtons->addWidget(load, 0, 0);
    fileButtons->addWidget(store, 0, 1);
    fileButtons->addWidget(ok, 1, 0);
    fileButtons->addWidget(cancel, 1, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(groupOf("Surface View x", zoomList_));
    options->addWidget(groupOf("Default delay in 1s/50", delayEdit_));

    auto* left = new QVBoxLayout;
    left->addWidget(groupOf("VAM Program", programEditor_), 1);
    left->addLayout(fileButtons);

    auto* middle = new QVBoxLayout;
    middle->addWidget(status);
    middle->addLayout(options);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(groupOf("VAM Surface", surface_), 1);
    right->addWidget(groupOf("Tiles", tileView_), 1);

    // Installing this layout on the dialog makes the dialog the parent of the groups and buttons
    // in the nested layouts, and so their owner. Only the right column stretches, so extra width
    // goes to the surface and the tiles.
    auto* grid = new QHBoxLayout(this);
    grid->addLayout(left, 0);
    grid->addLayout(middle, 0);
    grid->addLayout(right, 1);
    programEditor_->setMinimumWidth(150);
    // Texts the machine writes later must not ask for a larger window: the pause button holds
    // either caption, the event panel its longest text.
    pauseButton_->setMinimumWidth(std::max(pauseButton_->sizeHint().width(),
                                           QPushButton(kContinueCaption).sizeHint().width()));
    eventPanel_->setMinimumWidth(
        QFontMetrics(eventPanel_->font()).horizontalAdvance("Tile #65535 until 65535") + 8);
    // With the Ignored policy the label's current text no longer influences the width; the minimum
    // set above decides alone, and a longer event text cannot push the window wider.
    eventPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Width and height are each the larger of the two: a minimum hint of 800x400 opens at 800x465.
    resize(minimumSizeHint().expandedTo(kDesignSize));
    // This stays last: the machine may now call back into the view, and the widgets those methods
    // use exist.
    machine_.programChanged();
}

AnimationDialog::~AnimationDialog() {
    // The zoom box loses the focus while the window's parts are destroyed; its "editing
    // finished" must not reach the machine then.
    zoomList_->lineEdit()->disconnect(this);
}

// The view and tileImage_ are filled from the same picture, so a tile clicked in the view is the
// one drawSurface copies. Both are in place before the machine learns the grid and is told to
// start over with the program.
void AnimationDialog::openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows,
                                int32_t zoomx, [[maybe_unused]] int32_t zoomy) {
    tileView_->setPicture(picture, tilecols, tilerows, zoomx);
    tileImage_ = io::imageFromPicture(picture);
    machine_.setTileGrid({picture.width, picture.height, tilecols, tilerows, 1});
    machine_.programChanged();
}

// The machine is reset before its tiles go away. Once tileImage_ is null, a frame that still gets
// drawn shows a blank tile area, because VamSurface::draw tests for that.
void AnimationDialog::closeTiles() {
    machine_.resetvam();
    tileView_->clear();
    tileImage_ = QImage();
    machine_.setTileGrid({0, 0, 1, 1, 1});
    machine_.vamsurface();
}

void AnimationDialog::tick() {
    machine_.tick();
}

void AnimationDialog::acceptProgram() {
    // The two accepts differ: the machine's decides whether the program is usable, and the
    // dialog's then closes the window with the Accepted result that editAnimation looks for. On
    // false the window stays open.
    if (machine_.accept()) accept();
}

// The editor is changed only after the whole file has been read, so a cancelled choice or a failed
// read leaves the current program in place.
void AnimationDialog::loadProgram() {
    const QString path = dialogs_.openFile(this, "Load program", kFilter);
    if (path.isEmpty()) return;
    Result<std::vector<std::string>> lines = readVamProgram(localPath(path));
    if (!lines) {
        dialogs_.warn(this, QString::fromStdString(lines.message));
        return;
    }
    // Every line of the file becomes an editor line: a final line break opens no line of its
    // own, so a last line that is empty needs one.
    QStringList text;
    for (const std::string& line : *lines)
        text << latin1(line);
    // The lines "a" and "" join to "a\n", whose empty last block programLines would drop, leaving
    // one line. The extra break makes "a\n\n", which reads back as both lines.
    setProgramText(text.join('\n') + (!text.isEmpty() && text.last().isEmpty() ? "\n" : ""));
}

void AnimationDialog::storeProgram() {
    const QString path = dialogs_.saveFile(this, "Store program", kFilter);
    if (path.isEmpty()) return;
    // The file gets the same lines the machine reads from the editor, without an extra one for a
    // final line break.
    Status saved = writeVamProgram(localPath(path), programLines());
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void AnimationDialog::insertTileLine(int x, int y) {
    const int tile = tileView_->tileAt(x, y, true);
    // A negative number means the click hit no tile, and the program is left alone.
    if (tile < 0) return;
    const std::string line = insertedline(tile, delayEdit_->text().toStdString());
    // A new line at the caret's line: the caret's line and those after it move down.
    QTextCursor at(programEditor_->textCursor().block());
    // This separate cursor stands at the start of the caret's line. The editor's own caret moves
    // down with the text behind the insertion, so repeated clicks stack in click order: tile 3,
    // then tile 5, puts 3 above 5.
    at.insertText(latin1(line) + '\n');
}

QString AnimationDialog::programText() const {
    return programEditor_->toPlainText();
}

void AnimationDialog::setProgramText(const QString& text) {
    programEditor_->setPlainText(text);
}

std::vector<std::string> AnimationDialog::programLines() const {
    // One line per text block, so that line numbers and blocks always agree; the empty block
    // after a final line break is no line.
    std::vector<std::string> lines;
    const QTextDocument* doc = programEditor_->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A block's length counts its separator, so an empty block has length 1. Only the last
        // block is tested, which keeps blank lines inside the program: "a\n\nb\n" gives "a", ""
        // and "b", and an empty editor gives no lines.
        if (!b.next().isValid() && b.length() <= 1) break;
        lines.push_back(b.text().toLatin1().toStdString());
    }
    return lines;
}

bool AnimationDialog::timerActive() const {
    return tickTimer_->isActive();
}

void AnimationDialog::showError(const std::string& message) {
    dialogs_.warn(this, latin1(message));
}

void AnimationDialog::selectProgramText(int line, LineSpan span) {
    // The editor counts one character per line break where the span counts two.
    const QTextBlock block = programEditor_->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    const int start =
        static_cast<int>(std::clamp<int64_t>(span.offset - line, 0, block.position()));
    // The block's length includes its separator; leaving that out ends the selection at the line's
    // last character.
    const int length = static_cast<int>(std::clamp<int64_t>(span.length, 0, block.length() - 1));
    QTextCursor cursor(programEditor_->document());
    // The first call sets the anchor and the second moves only the position, which selects the
    // text between them.
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    programEditor_->setFocus();
    programEditor_->setTextCursor(cursor);
}

void AnimationDialog::setTimer(bool running) {
    // Starting a timer that already runs restarts its interval, so the next tick then comes a full
    // interval after this call.
    if (running)
        tickTimer_->start();
    else
        tickTimer_->stop();
}

void AnimationDialog::setPauseCaption(const std::string& caption) {
    pauseButton_->setText(latin1(caption));
}
void AnimationDialog::setEventText(const std::string& text) {
    eventPanel_->setText(latin1(text));
}
void AnimationDialog::setStepText(const std::string& text) {
    // Changing the text raises textChanged within this call, so the vamquiet() test in the
    // connected handler is evaluated before setText returns.
    stepEdit_->setText(latin1(text));
}
void AnimationDialog::setTimeText(const std::string& text) {
    timeEdit_->setText(latin1(text));
}
int AnimationDialog::surfaceWidth() const {
    // The size is read from the widget at each call, so the machine gets the current one after a
    // resize.
    return surface_->width();
}
int AnimationDialog::surfaceHeight() const {
    return surface_->height();
}
void AnimationDialog::clearSurface() {
    surface_->clear();
}
void AnimationDialog::drawSurface(const VamFrame& frame) {
    // The machine's frame holds only rectangles and flags for the tile; the pixels come from the
    // dialog's own image.
    surface_->draw(frame, tileImage_);
}

bool editAnimation(AnimationDialog& dialog, ConverterState& state, Dialogs& dialogs,
                   const TileView& destination, const TileView& source) {
    // hasPicture() is tested first so that picture() is asked only when there is one.
    if (!destination.hasPicture() || destination.picture().empty()) {
        dialogs.warn(destination.window(), kNoTiles);
        return false;
    }
    dialog.openTiles(destination.picture(), source.tileCols(), source.tileRows(), source.zoom(),
                     source.zoom());
    // The dialog object outlives each run and its editor keeps its text, so the program as it
    // stood before this run is saved for a cancel.
    const QString remembered = dialog.programText();
    // An Accepted left from an earlier run must not count for this one.
    dialog.setResult(QDialog::Rejected);
    const bool accepted = dialogs.runModal(&dialog) == QDialog::Accepted;
    // The link data has to be taken before resetvam below, while the machine still holds the
    // accepted program.
    if (accepted) state.anim = dialog.machine().linkdata();
    dialog.machine().resetvam();
    // Restoring the text raises textChanged and so calls programChanged; it therefore happens
    // after the reset and before closeTiles clears the tiles and resets the machine once more.
    if (!accepted) dialog.setProgramText(remembered);
    dialog.closeTiles();
    return accepted;
}

} // namespace poku::ui

// Controls, menus and event handlers of the bitmap maker's window.
#include "glyphsmith/main_window.h"

#include "base/atomic_file.h"
#include "base/recent_list.h"
#include "glyphsmith/model/bmp_file.h"
#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_box.h"
#include "glyphsmith/picture_load.h"
#include "glyphsmith/record_box.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

namespace glyphsmith {

namespace {

const QColor kBoxBackground(248, 248, 248);
const QString kBitmapFilter = QStringLiteral("Bitmap files (*.bmp)");
const QString kPictureFilter = QStringLiteral(
    "Bitmap files (*.bmp);;All pictures (*.bmp *.png *.gif *.jpg *.jpeg);;All files (*)");
// Indexed by the screen choice: 0 is the 96x64 screen, 1 the 128x64 one. A screen pixel is drawn 2
// wide and 2 high, plus 2 that the canvas sizes below take off again: 2 * 96 + 2 = 194, 2 * 128 +
// 2 = 258, 2 * 64 + 2 = 130.
constexpr int kPreviewWidths[2] = {194, 258};
constexpr int kPreviewHeight = 130;

// Settings keys: the window's place, the folder each file dialog last showed, and the pictures
// loaded last.
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kLoadFolderKey = QStringLiteral("dialogs/loadFolder");
const QString kSaveFolderKey = QStringLiteral("dialogs/saveFolder");
const QString kRecentKey = QStringLiteral("recentPictures");

QColor toQColor(Grey grey) {
    const Rgb c = greyColour(grey);
    return QColor(c.r, c.g, c.b);
}

// The automatic fill is needed as well as the palette: without it a child widget does not paint
// its own Window colour.
void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// An unset key gives an empty string, which the file dialogs take as the platform's choice of
// folder.
QString lastFolder(const QString& key) {
    return QSettings().value(key).toString();
}

// Keeps the folder as an absolute path, so it still holds when the program is next started from
// another directory.
void rememberFolder(const QString& key, const QString& chosenFile) {
    QSettings().setValue(key, QFileInfo(chosenFile).absolutePath());
}

// The one local file a drag carries, or nothing.
QString draggedFile(const QMimeData* data) {
    // An empty result covers a drag without URLs, one with several files and one with a remote
    // URL; callers need only test for empty.
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    return urls.front().toLocalFile();
}

} // namespace

// Must run before the window is constructed: the QSettings objects here are made without arguments
// and find their store by these organization and application names.
void configureApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("glyphsmith"));
    QCoreApplication::setApplicationName(QStringLiteral("glyphsmith"));
    QGuiApplication::setDesktopFileName(QStringLiteral("glyphsmith"));
}

// The order of the steps matters. The menus take the actions made before them, showRecentPictures
// needs the menu from createMenus, and showCurrentColour and drawGrid need widgets from
// createControls. The window flags leave a title and a close button, without minimize or maximize.
BitmapMakerWindow::BitmapMakerWindow(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("bitmapMakerWindow"));
    setWindowTitle(QStringLiteral("Glyphsmith! v1.1"));
    setAcceptDrops(true);
    createActions();
    createControls();
    createMenus();
    // One fixed size: whatever the controls need in the platform's fonts.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Settles the fixed size now, so that restoreGeometry works on a window that already has its
    // final size. On a first start the stored value is empty and restoreGeometry changes nothing.
    layout()->activate();
    restoreGeometry(QSettings().value(kGeometryKey).toByteArray());
    // The stored list is tidied before the menu is built from it, since settings can hold
    // anything.
    recentPictures_ = QSettings().value(kRecentKey).toStringList();
    poku::recent::tidy(recentPictures_);
    showRecentPictures();
    showCurrentColour();
    drawGrid();
}

QString BitmapMakerWindow::helpText() {
    return QStringLiteral(
        "Select a colour, then click the pixels to paint them.\r\n"
        "You can use other painting methods by selecting a tool. For other tools that are not the "
        "Pixel tool, click on a pixel, then on the other. Don't click and drag.\r\n"
        "When you're finished, click the FORGE button. The bitmap's Data will show up.\r\n"
        "You can save your bitmap for future use. Not just that, you can load an external bitmap "
        "into the program. Just select a resolution from 'File>New' and load the bitmap. You can "
        "use any bitmap.\r\n"
        "Glyphsmith! v1.1 - four-grey bitmaps for MLC programs, drawn with Qt.");
}

bool BitmapMakerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the screen choice and its edit field only: a screen is chosen by picking an
    // item, never by typing an item's text.
    if (event->type() == QEvent::KeyPress) {
        // Returning true swallows the key, so neither the combo box nor its edit field sees Return
        // or Enter.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (event->type() == QEvent::FocusOut && watched == screenChoice_) {
        // On focus loss the combo box selects the item matching the typed text; with the edit
        // field's signals blocked it only sees the focus go.
        const QSignalBlocker blocker(screenChoice_->lineEdit());
        // The event is delivered by hand while the blocker is alive. Returning the result tells Qt
        // that it has been handled, so it is not delivered a second time with signals on. The call
        // goes through QObject, where event() is public.
        return static_cast<QObject*>(screenChoice_)->event(event);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The counterpart of restoreGeometry in the constructor. The Quit action comes through here too,
// as it calls close().
void BitmapMakerWindow::closeEvent(QCloseEvent* event) {
    QSettings().setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void BitmapMakerWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here gets no drop, so the user sees at once that it is refused.
    if (!draggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void BitmapMakerWindow::dropEvent(QDropEvent* event) {
    // The name is taken out now and copied into the queued call, because the event and its data
    // are gone by the time that call runs.
    const QString fileName = draggedFile(event->mimeData());
    if (fileName.isEmpty()) return;
    event->acceptProposedAction();
    // After the drop has ended: the source's drag must not wait on a refusal's message box.
    QMetaObject::invokeMethod(
        this, [this, fileName] { loadPicture(fileName); }, Qt::QueuedConnection);
}

// Makes the actions with the window as their parent; createMenus places them afterwards. Each
// handler calls the same method that carries out the step, so a handler holds no logic of its own.
void BitmapMakerWindow::createActions() {
    new8x8Action_ = new QAction(QStringLiteral("8x8 Bitmap"), this);
    new8x8Action_->setObjectName(QStringLiteral("new8x8BitmapAction"));
    connect(new8x8Action_, &QAction::triggered, this, [this] { newBitmap(8); });
    new16x16Action_ = new QAction(QStringLiteral("16x16 Bitmap"), this);
    new16x16Action_->setObjectName(QStringLiteral("new16x16BitmapAction"));
    connect(new16x16Action_, &QAction::triggered, this, [this] { newBitmap(16); });
    saveAsAction_ = new QAction(QStringLiteral("Save as..."), this);
    saveAsAction_->setObjectName(QStringLiteral("saveAsAction"));
    connect(saveAsAction_, &QAction::triggered, this, [this] { saveBitmap(); });
    loadAction_ = new QAction(QStringLiteral("Load..."), this);
    loadAction_->setObjectName(QStringLiteral("loadAction"));
    connect(loadAction_, &QAction::triggered, this, [this] { loadBitmap(); });

    // One row per entry of toolActions_, in menu order. The loop below runs over toolActions_, so
    // the two must grow together.
    const struct {
        const char* text;
        const char* name;
        QKeySequence keys;
        int tool;
    } tools[] = {
        {"&Pixel Tool", "pixelToolAction", QKeySequence(Qt::CTRL | Qt::Key_P), PixelTool},
        {"&Line Tool", "lineToolAction", QKeySequence(Qt::CTRL | Qt::Key_L), LineTool},
        {"&Rectangle tool", "rectangleToolAction", QKeySequence(Qt::CTRL | Qt::Key_R),
         RectangleTool},
        // Ctrl+C stays the Circle tool's everywhere but in the record box, where it copies.
        {"&Circle tool", "circleToolAction", QKeySequence(Qt::CTRL | Qt::Key_C), CircleTool},
    };
    for (size_t i = 0; i < toolActions_.size(); ++i) {
        auto* action = new QAction(QString::fromLatin1(tools[i].text), this);
        action->setObjectName(QString::fromLatin1(tools[i].name));
        action->setShortcut(tools[i].keys);
        // Copied to a local so that the handler keeps the value itself; the table is gone once
        // this function returns.
        const int tool = tools[i].tool;
        connect(action, &QAction::triggered, this, [this, tool] { selectTool(tool); });
        toolActions_[i] = action;
    }

    // "Quit" ends the program at once: nothing is ever asked before closing.
    quitAction_ = new QAction(QStringLiteral("Quit"), this);
    quitAction_->setObjectName(QStringLiteral("quitAction"));
    // Goes through close() rather than ending the event loop, so closeEvent still stores the
    // window's place.
    connect(quitAction_, &QAction::triggered, this, [this] { close(); });
}

// Needs the actions from createActions. A shortcut works only once its action belongs to a widget,
// so adding the tools to the menu is also what makes their keys work.
void BitmapMakerWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QMenu* newMenu = file->addMenu(QStringLiteral("New"));
    newMenu->setObjectName(QStringLiteral("newMenu"));
    newMenu->addAction(new8x8Action_);
    newMenu->addAction(new16x16Action_);
    file->addAction(saveAsAction_);
    file->addAction(loadAction_);
    // Left empty here; showRecentPictures fills it and fills it anew after each change. Menus hide
    // tool tips by default, and the entries carry their full path in one.
    recentMenu_ = file->addMenu(QStringLiteral("Recent"));
    recentMenu_->setObjectName(QStringLiteral("recentMenu"));
    recentMenu_->setToolTipsVisible(true);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("toolsMenu"));
    for (QAction* action : toolActions_)
        tools->addAction(action);

    // Sits in the menu bar itself, beside the menus, so one click quits.
    menuBar()->addAction(quitAction_);
}

// Creates the widgets first, then arranges them in layouts at the end. Sizes are computed from
// font metrics where text must fit, because the window cannot be resized by the user.
void BitmapMakerWindow::createControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    workArea_ = new PictureBox(QSize(kWorkAreaSize, kWorkAreaSize), kBoxBackground, true, central);
    workArea_->setObjectName(QStringLiteral("workArea"));
    // Painting takes the focus from the Data box, so that Ctrl+C is the Circle tool's again.
    workArea_->setFocusPolicy(Qt::ClickFocus);
    connect(workArea_, &PictureBox::pointerDown, this,
            [this](QPoint pos, Qt::MouseButton) { paintAt(pos); });

    // Holds the bitmap at one canvas pixel per bitmap pixel and is never shown; redrawViews
    // enlarges from it. It starts at 8 x 8 without a call of newBitmap, so this must match the
    // size that maker_ starts with.
    bitmapStore_ = new PictureBox(QSize(8, 8), kBoxBackground, false, central);
    bitmapStore_->setObjectName(QStringLiteral("bitmapStore"));
    bitmapStore_->hide();

    toolLabel_ = new QLabel(QString::fromStdString(toolName(maker_.CurrentTool)), central);
    toolLabel_->setObjectName(QStringLiteral("toolLabel"));

    // The legend wraps after each grey's name; each swatch sits level with its line.
    swatchLegend_ = new QLabel(
        QStringLiteral("- Black             - Dark Grey       - Light Grey      - White"), central);
    swatchLegend_->setObjectName(QStringLiteral("swatchLegend"));
    swatchLegend_->setWordWrap(true);
    swatchLegend_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics = swatchLegend_->fontMetrics();
    // At least 14, so that a 12 pixel swatch has a gap to the next one even with a small font.
    const int lineHeight = std::max(metrics.lineSpacing(), 14);
    // Just wide enough for the longest name, which makes the run of spaces in the text the place
    // where a line breaks.
    const int legendWidth = metrics.horizontalAdvance(QStringLiteral("- Light Grey")) + 6;
    swatchLegend_->setFixedSize(
        legendWidth, std::max(swatchLegend_->heightForWidth(legendWidth), 4 * lineHeight));
    auto* swatchGrid = new QGridLayout;
    swatchGrid->setSpacing(0);
    swatchGrid->setHorizontalSpacing(6);
    // The position is the colour index: swatch i calls selectColour(i). Colours, object names and
    // the legend's lines must therefore keep the same order.
    const QColor swatchColours[4] = {QColor(0, 0, 0), QColor(68, 68, 4), QColor(204, 204, 204),
                                     palette().color(QPalette::Window)};
    const char* swatchNames[4] = {"blackSwatch", "darkGreySwatch", "lightGreySwatch",
                                  "whiteSwatch"};
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new ClickLabel(central);
        swatch->setObjectName(QString::fromLatin1(swatchNames[i]));
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        setBackground(swatch, swatchColours[i]);
        swatch->setFixedSize(12, 12);
        swatch->setProperty("fixedSizeByDesign", true); // an empty box, whatever the font
        connect(swatch, &ClickLabel::clicked, this, [this, i] { selectColour(i); });
        swatches_[static_cast<size_t>(i)] = swatch;
        swatchGrid->setRowMinimumHeight(i, lineHeight);
        swatchGrid->addWidget(swatch, i, 0, Qt::AlignVCenter);
    }
    swatchGrid->addWidget(swatchLegend_, 0, 1, 4, 1, Qt::AlignTop);

    currentColour_ = new QLabel(central);
    currentColour_->setObjectName(QStringLiteral("currentColour"));
    currentColour_->setFrameStyle(QFrame::Box | QFrame::Plain);
    currentColour_->setFixedSize(24, 24);
    currentColour_->setProperty("fixedSizeByDesign", true);

    forgeButton_ = new QPushButton(QStringLiteral("FORGE!"), central);
    forgeButton_->setObjectName(QStringLiteral("forgeButton"));
    QFont forgeFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    // Lets Qt pick another sans serif face where the named family is not installed.
    forgeFont.setStyleHint(QFont::SansSerif);
    forgeButton_->setFont(forgeFont);
    forgeButton_->setMinimumSize(200, 48);
    connect(forgeButton_, &QPushButton::clicked, this, [this] { generateRecord(); });

    screenChoice_ = new QComboBox(central);
    screenChoice_->setObjectName(QStringLiteral("screenChoice"));
    screenChoice_->setEditable(true);
    screenChoice_->setInsertPolicy(QComboBox::NoInsert);
    screenChoice_->addItem(QStringLiteral("96x64 screen"));
    screenChoice_->addItem(QStringLiteral("128x64 screen"));
    // Adding the first item to an empty combo box selects it, so the selection is taken back. This
    // must precede setEditText, because changing the index also rewrites the edit field.
    screenChoice_->setCurrentIndex(-1);
    screenChoice_->setEditText(QStringLiteral("(default)"));
    screenChoice_->setMinimumWidth(160);
    screenChoice_->lineEdit()->setAcceptDrops(false); // a dropped file goes to the window
    // The activated signal comes from the user's choice only, not from the index changes made
    // above.
    connect(screenChoice_, &QComboBox::activated, this, [this](int index) { chooseScreen(index); });
    // Both objects need the filter: the edit field receives the typed keys, while eventFilter
    // treats the loss of focus on the combo box itself.
    screenChoice_->installEventFilter(this);
    screenChoice_->lineEdit()->installEventFilter(this);

    // A small square, as tall as its "?" needs.
    helpLabel_ = new ClickLabel(QStringLiteral("?"), central);
    helpLabel_->setObjectName(QStringLiteral("helpLabel"));
    helpLabel_->setAlignment(Qt::AlignCenter);
    setBackground(helpLabel_, QColor(255, 255, 192));
    const QSize helpHint = helpLabel_->sizeHint();
    // The largest of the three gives a square that fits the text: a hint of 10 x 19 makes 19 x 19,
    // a hint of 8 x 14 makes 16 x 16.
    const int helpSide = std::max({16, helpHint.width(), helpHint.height()});
    helpLabel_->setFixedSize(helpSide, helpSide);
    connect(helpLabel_, &ClickLabel::clicked, this, [this] { showHelp(); });

    // The frame is wide enough for the wider screen from the start.
    previewFrame_ = new QGroupBox(QStringLiteral("Preview on screen"), central);
    previewFrame_->setObjectName(QStringLiteral("previewFrame"));
    screenPreview_ = new PictureBox(QSize(kPreviewWidths[0] - 2, kPreviewHeight - 2),
                                    kBoxBackground, true, previewFrame_);
    screenPreview_->setObjectName(QStringLiteral("screenPreview"));
    auto* previewLayout = new QGridLayout(previewFrame_);
    previewLayout->addWidget(screenPreview_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    previewLayout->setColumnMinimumWidth(0, kPreviewWidths[1]);
    previewLayout->setRowMinimumHeight(0, kPreviewHeight);

    dataLabel_ = new QLabel(QStringLiteral("Data:"), central);
    dataLabel_->setObjectName(QStringLiteral("dataLabel"));
    recordText_ = new RecordBox(central);
    recordText_->setObjectName(QStringLiteral("recordText"));
    QFont dataFont(QStringLiteral("Courier New"));
    dataFont.setPointSizeF(9.75);
    dataFont.setStyleHint(QFont::TypeWriter);
    recordText_->setFont(dataFont);
    // Room for a 16 x 16 record, four lines of 64 digits, without scrolling.
    const QFontMetrics dataMetrics(dataFont);
    // Frame and document margin both count twice, once for each side.
    const int textMargins = 2 * (recordText_->frameWidth() +
                                 static_cast<int>(recordText_->document()->documentMargin()));
    // The record's font has a fixed pitch, so 64 times one digit measures a full line. The last 8
    // are slack against wrapping.
    recordText_->setMinimumWidth(dataMetrics.horizontalAdvance(QString(64, QLatin1Char('F'))) +
                                 textMargins + 8);
    recordText_->setFixedHeight(4 * dataMetrics.lineSpacing() + textMargins + 4);

    // The top row holds the work area, the tool column, the forge column and the help label. The
    // stretches take up spare room, which keeps the controls at the top and the help label at the
    // right edge.
    auto* toolColumn = new QVBoxLayout;
    toolColumn->addWidget(toolLabel_);
    toolColumn->addLayout(swatchGrid);
    toolColumn->addWidget(currentColour_);
    toolColumn->addStretch();
    auto* forgeColumn = new QVBoxLayout;
    forgeColumn->addWidget(forgeButton_);
    forgeColumn->addWidget(screenChoice_, 0, Qt::AlignLeft);
    forgeColumn->addStretch();
    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(16);
    topRow->addWidget(workArea_, 0, Qt::AlignTop);
    topRow->addLayout(toolColumn);
    topRow->addLayout(forgeColumn);
    topRow->addStretch();
    topRow->addWidget(helpLabel_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(topRow);
    column->addWidget(previewFrame_, 0, Qt::AlignLeft);
    column->addWidget(dataLabel_);
    column->setSpacing(6);
    column->addWidget(recordText_);
}

// The position is in work area pixels; maker_ turns it into a change of the bitmap according to
// the current tool. The views are then redrawn whole, since one click may change many pixels.
void BitmapMakerWindow::paintAt(QPoint workAreaPos) {
    maker_.pointerDown(workAreaPos.x(), workAreaPos.y());
    redrawViews();
}

void BitmapMakerWindow::selectColour(int index) {
    maker_.selectColour(index);
    showCurrentColour();
}

void BitmapMakerWindow::showHelp() {
    dialogs_.information(this, QStringLiteral("Help"), helpText());
}

void BitmapMakerWindow::chooseScreen(int index) {
    // The guard keeps the index within the two entries of kPreviewWidths. Index 1 gives a canvas
    // of 256 x 128.
    if (index < 0 || index > 1) return;
    screenPreview_->setCanvasSize(QSize(kPreviewWidths[index] - 2, kPreviewHeight - 2));
}

// Nothing else fills the box: after painting, loading or starting a new bitmap it still shows the
// earlier record until the button is clicked again.
void BitmapMakerWindow::generateRecord() {
    recordText_->setPlainText(QString::fromStdString(forgeRecord(maker_.bitmap())));
}

// The hidden store must take the new size before the next redrawViews, which writes n x n pixels
// into it. The views are cleared rather than redrawn from the bitmap, and clearing wipes the grid,
// so that is drawn again last.
void BitmapMakerWindow::newBitmap(int n) {
    maker_.newBitmap(n);
    bitmapStore_->setCanvasSize(QSize(maker_.BitmapSize, maker_.BitmapSize));
    bitmapStore_->clear();
    screenPreview_->clear();
    workArea_->clear();
    drawGrid();
}

void BitmapMakerWindow::selectTool(int tool) {
    maker_.selectTool(tool);
    // The label is read back from maker_, so it shows the tool actually in force.
    toolLabel_->setText(QString::fromStdString(toolName(maker_.CurrentTool)));
}

// An empty name means cancelled. The folder is remembered before writing, so it is kept even if
// the write fails. The suffix is added here because the dialog returns the name as typed: "ball"
// is written as "ball.bmp".
void BitmapMakerWindow::saveBitmap() {
    const QString name = dialogs_.saveFile(this, kBitmapFilter, lastFolder(kSaveFolderKey));
    if (name.isEmpty()) return;
    rememberFolder(kSaveFolderKey, name);
    const QString fileName = name + QStringLiteral(".bmp");
    if (!poku::saveFileAtomic(QFile::encodeName(fileName).toStdString(), encodeBmp(maker_.bitmap()),
                              poku::TempName::Dot))
        dialogs_.warn(this, QStringLiteral("Unable to write file!"));
    redrawViews();
}

void BitmapMakerWindow::loadBitmap() {
    const QString name = dialogs_.openFile(this, kPictureFilter, lastFolder(kLoadFolderKey));
    // A bare ".bmp" has no name before the suffix and counts as cancelled, without a message.
    if (name.isEmpty() || name == QStringLiteral(".bmp")) return;
    rememberFolder(kLoadFolderKey, name);
    loadPicture(name);
}

// The common path of the Load action, the recent pictures and dropped files. The picture is read
// at the current bitmap size, which loading does not change. Failure to read and refusal by maker_
// give the same warning; in both cases the views and the recent list are left alone. The result
// lets openRecentPicture drop a dead entry.
bool BitmapMakerWindow::loadPicture(const QString& fileName) {
    const auto loaded = loadPictureFile(fileName, maker_.BitmapSize);
    if (!loaded || !maker_.replaceBitmap(*loaded)) {
        dialogs_.warn(this, QStringLiteral("Unable to read file!"));
        return false;
    }
    redrawViews();
    rememberPicture(fileName);
    return true;
}

void BitmapMakerWindow::rememberPicture(const QString& fileName) {
    // Stored as an absolute path, so the entry does not depend on the working directory of a later
    // run.
    poku::recent::putFirst(recentPictures_, QFileInfo(fileName).absoluteFilePath());
    QSettings().setValue(kRecentKey, recentPictures_);
    showRecentPictures();
}

// Rebuilds the whole menu from recentPictures_, so call it after each change of the list. clear()
// deletes the old entries, as the menu owns them.
void BitmapMakerWindow::showRecentPictures() {
    recentMenu_->clear();
    for (qsizetype i = 0; i < recentPictures_.size(); ++i) {
        const QString path = recentPictures_[i];
        QString name = QFileInfo(path).fileName();
        // A single "&" in a menu text marks the access key, so one in a file name is doubled:
        // "a&b.bmp" shows as intended when passed as "a&&b.bmp".
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The number is put in first and the name last, so a "%1" within a file name is not
        // replaced. For i = 0 and "ball.bmp" the text is "&1 ball.bmp", with 1 as its access key.
        QAction* entry = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(path);
        entry->setData(path);
        // Once the menu is done with the entry: loading rebuilds the menu, deleting the entry.
        connect(
            entry, &QAction::triggered, this, [this, path] { openRecentPicture(path); },
            Qt::QueuedConnection);
    }
    // An empty list greys out the submenu instead of opening an empty one.
    recentMenu_->menuAction()->setEnabled(!recentPictures_.isEmpty());
}

void BitmapMakerWindow::openRecentPicture(const QString& fileName) {
    if (loadPicture(fileName)) return;
    // Gone, or no picture any more: loadPicture has said so, and the list forgets it.
    poku::recent::remove(recentPictures_, fileName);
    QSettings().setValue(kRecentKey, recentPictures_);
    showRecentPictures();
}

// Copies the bitmap into the hidden store, then enlarges the store into the work area and the
// preview. The store must be written first, because both views read their colours from it.
void BitmapMakerWindow::redrawViews() {
    const int n = maker_.BitmapSize;
    QImage& store = bitmapStore_->canvas();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            store.setPixelColor(x, y, toQColor(maker_.bitmap().at(x, y)));

    // Nearest-neighbour enlargement: each bitmap pixel becomes a c x c block.
    const int c = cellSize(n), o = workAreaOffset(n);
    {
        // The enclosing block ends this painter before drawGrid opens its own: an image can have
        // only one active painter at a time.
        QPainter painter(&workArea_->canvas());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                painter.fillRect(o + x * c, o + y * c, c, c, store.pixelColor(x, y));
    }
    // The blocks just painted may cover the grid lines, so the grid goes on top afterwards.
    drawGrid();
    {
        // Two by two pixels per bitmap pixel, from the top left corner: a 16 x 16 bitmap takes up
        // 32 x 32 of the canvas.
        QPainter painter(&screenPreview_->canvas());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                painter.fillRect(2 * x, 2 * y, 2, 2, store.pixelColor(x, y));
    }
    // Painting on a canvas changes only the image; update() asks each widget to show it.
    bitmapStore_->update();
    workArea_->update();
    screenPreview_->update();
}

void BitmapMakerWindow::drawGrid() {
    const QColor foreground = palette().color(QPalette::WindowText);
    QPainter painter(&workArea_->canvas());
    // Each position is used twice, for a vertical and a horizontal line one pixel thick across the
    // full work area; the same positions serve because the bitmap is square.
    for (int i : gridLines(maker_.BitmapSize)) {
        painter.fillRect(i, 0, 1, kWorkAreaSize, foreground);
        painter.fillRect(0, i, kWorkAreaSize, 1, foreground);
    }
    painter.end();
    workArea_->update();
}

// Call this after any change of maker_'s colour; the box does not follow it by itself.
void BitmapMakerWindow::showCurrentColour() {
    setBackground(currentColour_, toQColor(maker_.CurrentColour));
}

} // namespace glyphsmith

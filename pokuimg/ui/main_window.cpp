// The main window: controls and their start states, the handlers, loading a new source, the
// tile-grid fields, the pipette, the filters, copy/store/export and the help banner.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/guarded.h"

#include "base/picture.h"
#include "base/usable_cores.h"
#include "pokuimg/io/clipboard.h"
#include "pokuimg/io/frame_sheet.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/picture_memory.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/artwork.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/export_prompts_qt.h"
#include "pokuimg/ui/filter_scroll_bar.h"
#include "pokuimg/ui/fixed_size.h"
#include "pokuimg/ui/frame_loading.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/kept_settings.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/resource_paths.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/stored_source.h"
#include "pokuimg/ui/tile_view.h"
#include "pokuimg/ui/warning_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <new>

namespace poku::ui {

namespace {

// One thread per processor this process may use, at most 8: the preview render is bound by
// memory long before that.
int previewThreads() {
    return std::min(usableCores(), 8);
}

constexpr const char* kNoImage = "No image loaded!";
constexpr const char* kNoHelp = "Unable to open help file!";
constexpr const char* kNoWebPage = "Unable to open web page!";
constexpr const char* kPictureFilter =
    "Pictures (*.bmp *.BMP *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF);;"
    "Windows bitmaps (*.bmp *.BMP);;"
    "OKU Image and CAT files (*.img *.IMG *.cat *.CAT);;All files (*)";
constexpr const char* kBitmapFilter = "Windows bitmap (*.bmp *.BMP)";

// Banner geometry: the right picture is 117 x 55; the highlights 62 wide.
constexpr int kButtonsWidth = 117;
constexpr int kBannerHeight = 55;
constexpr int kHighlightSplit = 57;
constexpr int kHelpSplit = 55;

// The window's start size where the platform's font lets the controls fit into it.
constexpr QSize kDesignSize(700, 460);
// The filter bars' shortest length: long enough that a drag of one pixel moves a few steps.
constexpr int kFilterBarLength = 128;

// Object names of the filter bars, left to right as the icons show them, in the order of
// kFilterRanges; each "x" button is the bar's name + "Reset".
const char* const kFilterBarNames[6] = {"brightnessBar", "contrastBar",    "contrastMiddleBar",
                                        "redOffsetBar",  "greenOffsetBar", "blueOffsetBar"};

// Row i shows entry i of the document's quick info, see showQuickInfo. The order here has to
// follow the order of that array; the captions take no part in the matching.
struct QuickInfoRow {
    const char* caption;
    const char* name; // object name of the value label
};
const QuickInfoRow kQuickInfo[6] = {
    {"Linesize", "lineSizeValue"},   {"Layer size", "layerSizeValue"},
    {"Tile Size", "tileSizeValue"},  {"Tiles", "tileCountValue"},
    {"Sprites", "spriteCountValue"}, {"Image size", "imageSizeValue"},
};

// The order carries meaning for applyTileField: indexes 0 and 1 are counts, 2 and 3 are sizes in
// pixels, the even ones belong to the columns and the odd ones to the rows. Moving a row breaks
// that arithmetic.
struct TileFieldRow {
    const char* caption;
    const char* name;
};
// Cols and width are partners, and so are rows and height: field i's partner is (i + 2) % 4.
const TileFieldRow kTileFields[4] = {
    {"Tile cols", "tileColsField"},
    {"Tile rows", "tileRowsField"},
    {"Tile width", "tileWidthField"},
    {"Tile height", "tileHeightField"},
};

// Hands the widget back with its own type, so that making, naming and storing it fit into one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button that shows its action's text and triggers it.
QPushButton* buttonFor(QAction* action, const char* name, QWidget* parent) {
    // The text is copied once, so a later change of the action's text does not reach the button.
    // The click goes through the action, which means that button, shortcut and menu entry all end
    // in the one guarded handler that createActions connected.
    auto* button = named(new QPushButton(action->text(), parent), name);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

// Builds an editable list with `text` chosen. It is called while the window is being built, before
// connectControls, so choosing the start text runs no handler and tells the document nothing. The
// start texts therefore have to agree with the document's start settings.
QComboBox* makeList(const std::vector<std::string>& items, const QString& text, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setCompleter(nullptr); // typed text stays exactly as typed
    for (const auto& item : items)
        box->addItem(QString::fromStdString(item));
    // The item shown is the current one, so that the arrow keys step on from it.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Needed for a text that is no item: findText then gives -1, which leaves no current item and
    // an empty edit line, and this puts the text back in.
    box->setEditText(text);
    return box;
}

// Reads the edit line and not the chosen item, so that text typed by hand reaches the parsers as
// well.
std::string listText(const QComboBox* box) {
    return box->currentText().toStdString();
}

// Sets both roles because a line edit draws its text with Text and a label with WindowText; the
// tile fields and the quick info figures share this helper. The other colours of the widget's
// palette stay as they are.
void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QGroupBox* group(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    return g;
}

// Returns the layout with its own type, so that a grid or box layout can be made, tightened and
// stored in one go.
template <class L> L* tight(L* layout) {
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

} // namespace

QString tileQuotientText(double q, const QLocale& locale) {
    // Works on a copy because the caller's locale is const. Without the group separator 12345.5
    // becomes "12345.50"; 100 / 3 becomes "33.33", or "33,33" where the locale has a decimal
    // comma.
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(q, 'f', 2);
}

// The order of the steps in the body matters. The actions come before the panels, because buttons
// and menus are made from them. The signals are connected after all controls have their start
// values, so that setting those runs no handler.
MainWindow::MainWindow(Dialogs& dialogs, Shell& shell, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), shell_(shell),
      helpFile_(helpPagePath(QCoreApplication::applicationFilePath())),
      readmeFile_(readmePath(QCoreApplication::applicationDirPath())) {
    setObjectName("mainWindow");
    setWindowTitle("OKU Image 2.0");
    pipette_ = pipetteCursor();

    // Both views are made without a parent. createViews puts them into their frames, and from then
    // on they belong to the window's widget tree.
    sourceView_ = named(new TileView(nullptr, &dialogs_), "sourceView");
    destinationView_ = named(new TileView(nullptr, &dialogs_), "destinationView");

    // Must come before the banner, views and control panel: buttonFor reads the text of the action
    // it is given and connects to it.
    createActions();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(createBanner());
    root->addWidget(createViews(), 1);
    root->addWidget(createControlPanel());
    // The layout keeps every control whole: it is the window's minimum size, and the start size
    // is the design size or what the platform's font needs, whichever is larger.
    resize(minimumSizeHint().expandedTo(kDesignSize));
    setAcceptDrops(true);

    connectControls();
    createSideWindows();
}

MainWindow::~MainWindow() {
    // The source view paints the document's picture, which goes before the views do.
    sourceView_->showLent(nullptr);
}

// The height of 67 is the picture height of 55 plus the margins of 6 above and below. The title
// and the button picture have fixed widths, and the fill between them takes the rest.
QWidget* MainWindow::createBanner() {
    auto* banner = new QWidget(this);
    banner->setFixedHeight(67);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    bannerTitle_ = named(new QLabel(banner), "bannerTitle");
    bannerTitle_->setPixmap(bannerTitle());
    bannerTitle_->setFixedSize(398, kBannerHeight);
    bannerFill_ = named(new QLabel(banner), "bannerFill");
    bannerFill_->setPixmap(bannerFill());
    bannerFill_->setScaledContents(true);
    bannerFill_->setFixedHeight(kBannerHeight);
    bannerFill_->setMinimumWidth(0);
    // Ignored makes the layout disregard the width of the fill's pixmap. Otherwise that width
    // would count towards the minimum width of the window.
    bannerFill_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bannerButtons_ = named(new QLabel(banner), "bannerButtons");
    bannerButtons_->setPixmap(bannerButtons());
    bannerButtons_->setFixedSize(kButtonsWidth, kBannerHeight);
    // Without tracking, Qt reports moves only while a button is held, and the highlights could not
    // follow the bare pointer. The moves and presses arrive in eventFilter.
    bannerButtons_->setMouseTracking(true);
    bannerButtons_->installEventFilter(this);
    helpHighlight_ = named(new QLabel(bannerButtons_), "helpHighlight");
    helpHighlight_->setPixmap(bannerHighlight(false));
    helpHighlight_->setGeometry(0, 0, 62, kBannerHeight);
    helpHighlight_->hide();
    webHighlight_ = named(new QLabel(bannerButtons_), "webHighlight");
    webHighlight_->setPixmap(bannerHighlight(true));
    // The two highlights overlap: the left one covers x from 0 to 61, the right one starts at 117
    // - 62 = 55. They are therefore shown one at a time, see highlightBannerButton.
    webHighlight_->setGeometry(kButtonsWidth - 62, 0, 62, kBannerHeight);
    webHighlight_->hide();
    // The highlights let the pointer through to the picture below.
    helpHighlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
    webHighlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(bannerTitle_);
    row->addWidget(bannerFill_, 1);
    row->addWidget(bannerButtons_);
    return banner;
}

QWidget* MainWindow::createViews() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    viewSplitter_ = named(new QSplitter(Qt::Horizontal, area), "viewSplitter");
    viewSplitter_->setHandleWidth(3);
    viewSplitter_->setOpaqueResize(true);
    // Together with the minimum width of the two groups this keeps a drag of the handle from
    // making a view vanish.
    viewSplitter_->setChildrenCollapsible(false);
    // Wraps a view in a titled group. The plain one-pixel frame belongs to the panel, so the
    // view's own frame is turned off, and the inner margin of 1 keeps the view from painting over
    // the line.
    auto viewGroup = [this](const QString& title, const char* name, TileView* view) {
        auto* g = named(new QGroupBox(title, viewSplitter_), name);
        auto* panel = new QFrame(g);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(1, 1, 1, 1);
        view->setParent(panel);
        view->setFrameShape(QFrame::NoFrame);
        inner->addWidget(view);
        auto* outer = tight(new QVBoxLayout(g));
        outer->addWidget(panel);
        g->setMinimumWidth(40);
        return g;
    };
    sourceGroup_ = viewGroup("Source", "sourceGroup", sourceView_);
    destinationGroup_ = viewGroup("Destination", "destinationGroup", destinationView_);
    viewSplitter_->addWidget(sourceGroup_);
    viewSplitter_->addWidget(destinationGroup_);
    // The filter sees the splitter's resize events and shares the new width out by the remembered
    // ratio, see applySplitRatio.
    viewSplitter_->installEventFilter(this);
    row->addWidget(viewSplitter_, 1);
    row->addWidget(createFilter());
    return area;
}

QWidget* MainWindow::createFilter() {
    auto* g = group("Filter", this);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(3);
    QFont bold = font();
    bold.setBold(true);
    // Each column is as wide as the widest value its label can show.
    const int valueWidth = fontMetrics().horizontalAdvance("-255") + 2;
    // The index i stands for the same filter throughout: icon, entry of kFilterRanges, object
    // name, grid column, and the Filter value that applyFilter casts it to. These orders have to
    // be changed together.
    for (int i = 0; i < 6; ++i) {
        auto* icon = new QLabel(g);
        icon->setPixmap(filterIcon(i));
        setFixedSizeByDesign(icon, QSize(16, 16));
        grid->addWidget(icon, 0, i, Qt::AlignHCenter);
        auto* bar = named(new FilterScrollBar(kFilterRanges[i].minimum, kFilterRanges[i].maximum,
                                              kFilterRanges[i].start, g),
                          kFilterBarNames[i]);
        bar->setMinimumHeight(kFilterBarLength);
        filterBars_[i] = bar;
        grid->addWidget(bar, 1, i, Qt::AlignHCenter);
        auto* value = new QLabel(QString::number(kFilterRanges[i].start), g);
        value->setObjectName(QString::fromLatin1(kFilterBarNames[i]) + "Value");
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumWidth(valueWidth);
        filterValues_[i] = value;
        // Keeps the figure in step with the bar, for drags, resets and values set by code alike.
        // It is separate from applyFilter, which connectControls attaches to the same signal, and
        // shows the new value even when the document refuses it.
        connect(bar, &QScrollBar::valueChanged, value, [value](int v) { value->setNum(v); });
        grid->addWidget(value, 2, i);
        auto* reset = new QPushButton("x", g);
        reset->setObjectName(QString::fromLatin1(kFilterBarNames[i]) + "Reset");
        reset->setFont(bold);
        setFixedSizeByDesign(reset, QSize(16, 16));
        filterResetButtons_[i] = reset;
        grid->addWidget(reset, 3, i, Qt::AlignHCenter);
    }
    // Row 1 holds the bars, so spare height makes them longer while icons, figures and buttons
    // keep their size.
    grid->setRowStretch(1, 1);
    QFont big = bold;
    // A font whose size was given in pixels reports a point size of -1, so the scaling falls back
    // to pixels. Both ways enlarge by 1.4: 10 points become 14, and 10 pixels become 10 * 7 / 5 =
    // 14.
    if (bold.pointSizeF() > 0)
        big.setPointSizeF(bold.pointSizeF() * 1.4);
    else
        big.setPixelSize(bold.pixelSize() * 7 / 5);
    zoomInButton_ = buttonFor(zoomInAction_, "zoomInButton", g);
    zoomOutButton_ = buttonFor(zoomOutAction_, "zoomOutButton", g);
    for (auto* b : {zoomInButton_, zoomOutButton_})
        b->setFont(big);
    gammaButton_ = buttonFor(gammaAction_, "gammaButton", g);
    // The grid has six columns, one for each filter bar. The zoom buttons take three each and the
    // gamma button takes the whole row below.
    grid->addWidget(zoomInButton_, 4, 0, 1, 3);
    grid->addWidget(zoomOutButton_, 4, 3, 1, 3);
    grid->addWidget(gammaButton_, 5, 0, 1, 6);
    return g;
}

QWidget* MainWindow::createControlPanel() {
    auto* g = group("Control Panel", this);
    // As high as its tallest page needs; the views take what the window has beyond it.
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = tight(new QHBoxLayout(g));
    auto* left = named(new QTabWidget(g), "settingsTabs");
    left->addTab(createColorsTab(), "Buffer + Colors");
    left->addTab(createOutputTab(), "Special + Output");
    auto* middle = named(new QTabWidget(g), "infoTabs");
    middle->addTab(createInfoTab(), "Info");
    auto* right = named(new QTabWidget(g), "commandTabs");
    right->addTab(createCommandsTab(), "Commands");
    // Every tab shows its whole caption: no scroll buttons, no eliding.
    for (auto* tabs : {left, middle, right}) {
        tabs->tabBar()->setUsesScrollButtons(false);
        tabs->tabBar()->setElideMode(Qt::ElideNone);
    }
    row->addWidget(left);
    row->addWidget(middle);
    row->addWidget(right);
    // Takes the spare width, so that the three tab groups stay together at the left when the
    // window grows.
    row->addStretch(1);
    return g;
}

QWidget* MainWindow::createColorsTab() {
    auto* page = new QWidget;
    auto* grid = tight(new QGridLayout(page));

    auto* background = group("Background", page);
    auto* bl = tight(new QVBoxLayout(background));
    backgroundColorPanel_ = named(new ColorPanel(background), "backgroundColorPanel");
    backgroundColorPanel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    backgroundColorPanel_->setFixedSize(65, 57);
    // The panel shows the background colour itself, so that its colour dialog starts there.
    backgroundColorPanel_->setColor(fromTColor(document_.settings().bkColor));
    backgroundColorPanel_->setCursor(Qt::PointingHandCursor);
    createBackgroundCheck_ = named(new QCheckBox("Create BK", background), "createBackgroundCheck");
    // A box set by code does not send clicked, the signal that connectControls listens to. The
    // start state here must match what the document starts with.
    createBackgroundCheck_->setChecked(true);
    transparentAsBackgroundCheck_ =
        named(new QCheckBox("Transparent pixels as background", background),
              "transparentAsBackgroundCheck");
    transparentAsBackgroundCheck_->setChecked(true);
    bl->addWidget(backgroundColorPanel_, 0, Qt::AlignHCenter);
    bl->addWidget(createBackgroundCheck_);
    bl->addWidget(transparentAsBackgroundCheck_);
    bl->addStretch(1);

    auto* colors = group("Colors", page);
    auto* cl = tight(new QVBoxLayout(colors));
    // The start text is set without telling the document, see makeList. The same holds for the
    // dithering, layout and sprite lists.
    colorModeList_ = named(makeList(colorModeItems(), "7 Colors 3/3", colors), "colorModeList");
    editSequenceButton_ = buttonFor(sequenceTableAction_, "editSequenceButton", colors);
    stabilizeCheck_ = named(new QCheckBox("Use stabilisation", colors), "stabilizeCheck");
    cl->addWidget(colorModeList_);
    cl->addWidget(editSequenceButton_);
    cl->addWidget(stabilizeCheck_);

    auto* dithering = group("Dithering", page);
    auto* dl = tight(new QVBoxLayout(dithering));
    ditheringList_ = named(makeList(ditheringItems(), "1 Step", dithering), "ditheringList");
    dl->addWidget(ditheringList_);
    dl->addStretch(1);

    auto* layout = group("Buffer Layout", page);
    auto* ll = tight(new QVBoxLayout(layout));
    bufferLayoutList_ = named(makeList(layoutItems(), "Rows", layout), "bufferLayoutList");
    ll->addWidget(bufferLayoutList_);
    ll->addStretch(1);

    // The background group spans both rows. The colours span the two columns above dithering and
    // buffer layout, and these two columns share the spare width equally.
    grid->addWidget(background, 0, 0, 2, 1);
    grid->addWidget(colors, 0, 1, 1, 2);
    grid->addWidget(dithering, 1, 1);
    grid->addWidget(layout, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* MainWindow::createOutputTab() {
    auto* page = new QWidget;
    auto* grid = tight(new QGridLayout(page));

    auto* tiles = group("Tiles", page);
    auto* tl = tight(new QGridLayout(tiles));
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(kTileFields[i].caption, tiles);
        tileFields_[i] = named(new QLineEdit(tiles), kTileFields[i].name);
        // Room for five digits, a "???" or a quotient like "33.33".
        tileFields_[i]->setMinimumWidth(tileFields_[i]->fontMetrics().horizontalAdvance("000000") +
                                        12);
        // Equal minimum and maximum fix the width, so a long text scrolls inside the field and
        // does not widen the panel.
        tileFields_[i]->setMaximumWidth(tileFields_[i]->minimumWidth());
        tl->addWidget(label, i, 0);
        tl->addWidget(tileFields_[i], i, 1);
    }

    auto* sprites = group("Sprites", page);
    auto* sl = tight(new QVBoxLayout(sprites));
    spriteList_ = named(makeList(spriteItems(), "Create 1/8", sprites), "spriteList");
    sl->addWidget(spriteList_);

    auto* fontGroup = group("Font", page);
    auto* fl = tight(new QVBoxLayout(fontGroup));
    linkFontCheck_ = named(new QCheckBox("Link font data", fontGroup), "linkFontCheck");
    editFontAssignButton_ = buttonFor(fontAssignAction_, "editFontAssignButton", fontGroup);
    fl->addWidget(linkFontCheck_);
    fl->addWidget(editFontAssignButton_);

    auto* anim = group("Image Animation", page);
    auto* al = tight(new QVBoxLayout(anim));
    linkAnimationCheck_ = named(new QCheckBox("link animation data", anim), "linkAnimationCheck");
    editAnimationButton_ = buttonFor(animationAssignAction_, "editAnimationButton", anim);
    al->addWidget(linkAnimationCheck_);
    al->addWidget(editAnimationButton_);

    auto* output = group("Output Format", page);
    auto* ol = tight(new QVBoxLayout(output));
    // The controls of this group and the two link boxes have no change handler. exportDestination
    // reads them at the moment of the export, so they can be changed freely without a new preview.
    outputFormatList_ =
        named(makeList(outputFormatItems(), "OKU Image", output), "outputFormatList");
    writeHeaderCheck_ = named(new QCheckBox("Write Header", output), "writeHeaderCheck");
    writeHeaderCheck_->setChecked(true);
    appendFileCheck_ = named(new QCheckBox("Append file", output), "appendFileCheck");
    appendFileCheck_->setChecked(true);
    rleCheck_ = named(new QCheckBox("RLE compression", output), "rleCheck");
    ol->addWidget(outputFormatList_);
    ol->addWidget(writeHeaderCheck_);
    ol->addWidget(appendFileCheck_);
    ol->addWidget(rleCheck_);

    grid->addWidget(tiles, 0, 0, 2, 1);
    grid->addWidget(fontGroup, 0, 1);
    grid->addWidget(anim, 1, 1);
    grid->addWidget(sprites, 0, 2);
    grid->addWidget(output, 1, 2);
    return page;
}

QWidget* MainWindow::createInfoTab() {
    auto* page = new QWidget;
    auto* outer = tight(new QVBoxLayout(page));
    auto* info = group("Quick info", page);
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(4, 0, 4, 2);
    grid->setVerticalSpacing(0);
    // The columns are as wide as the widest text they can show, so that the boxes beside them
    // stay where they are whatever the figures.
    sourceSizeLabel_ = named(new QLabel("Src Dim: -", info), "sourceSizeLabel");
    sourceSizeLabel_->setMinimumWidth(
        sourceSizeLabel_->fontMetrics().horizontalAdvance("Src Dim: 65535 x 65535"));
    grid->addWidget(sourceSizeLabel_, 0, 0, 1, 2);
    // Grid row 0 is taken by the source size across both columns, hence i + 1.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(kQuickInfo[i].caption, info), i + 1, 0);
        quickInfoValues_[i] = named(new QLabel("-", info), kQuickInfo[i].name);
        quickInfoValues_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The sample text is the largest signed 32-bit number with its unit.
        quickInfoValues_[i]->setFixedWidth(
            quickInfoValues_[i]->fontMetrics().horizontalAdvance("2147483647B"));
        grid->addWidget(quickInfoValues_[i], i + 1, 1);
    }
    outer->addWidget(info);
    outer->addStretch(1);
    return page;
}

QWidget* MainWindow::createCommandsTab() {
    auto* page = new QWidget;
    auto* outer = tight(new QVBoxLayout(page));
    auto* box = group("Command Box", page);
    auto* bl = tight(new QVBoxLayout(box));
    loadSourceButton_ = buttonFor(loadSourceAction_, "loadSourceButton", box);
    insertSourceButton_ = buttonFor(insertSourceAction_, "insertSourceButton", box);
    copyDestinationButton_ = buttonFor(copyDestinationAction_, "copyDestinationButton", box);
    storeDestinationButton_ = buttonFor(storeDestinationAction_, "storeDestinationButton", box);
    exportDestinationButton_ = buttonFor(exportDestinationAction_, "exportDestinationButton", box);
    // The pictures loaded last, to load again.
    recentButton_ = named(new QPushButton("&Recent", box), "recentButton");
    recentMenu_ = named(new QMenu(recentButton_), "recentMenu");
    recentButton_->setMenu(recentMenu_);
    // There is nothing to offer yet. showRecentPictures enables the button as soon as the list has
    // an entry and disables it again when the list runs empty.
    recentButton_->setEnabled(false);
    // Project files and the start values, beside the recent pictures.
    projectButton_ = named(new QPushButton("&Project", box), "projectButton");
    projectMenu_ = named(new QMenu(projectButton_), "projectMenu");
    // The menu holds the window's own actions, not copies, so the entries run the same guarded
    // handlers as the shortcuts.
    projectMenu_->addAction(openProjectAction_);
    projectMenu_->addAction(saveProjectAction_);
    projectMenu_->addSeparator();
    projectMenu_->addAction(resetAction_);
    projectButton_->setMenu(projectMenu_);
    for (auto* b : {loadSourceButton_, insertSourceButton_, copyDestinationButton_,
                    storeDestinationButton_, exportDestinationButton_})
        bl->addWidget(b);
    auto* lastRow = new QHBoxLayout;
    lastRow->setSpacing(2);
    lastRow->addWidget(recentButton_);
    lastRow->addWidget(projectButton_);
    bl->addLayout(lastRow);
    outer->addWidget(box);
    outer->addStretch(1);
    return page;
}

void MainWindow::createSideWindows() {
    // The gamma window keeps a reference to sideState_ for its whole life. The commands therefore
    // assign the document's state to this one object before they open a side window, and must not
    // replace the object itself.
    gammaDialog_ = new GammaDialog(sideState_, dialogs_, this);
    sequenceDialog_ = new SequenceDialog(sideState_, dialogs_, this);
    charAssignDialog_ = new CharAssignDialog(dialogs_, this);
    // Lets the font window put a sheet it has made into the main window as the new source. It gets
    // back the destination picture to work with, or null when the sheet or its grid was not taken.
    charAssignDialog_->setSourceMaker([this](Picture sheet, int cols, int rows) {
        return showFontSheet(std::move(sheet), cols, rows);
    });
    animationDialog_ = new AnimationDialog(dialogs_, this);
    cfxPaletteDialog_ = new CfxPaletteDialog(dialogs_, this);
    warningDialog_ = new WarningDialog(this);
}

void MainWindow::createActions() {
    // Window-wide shortcuts; a focused text field keeps its own Ctrl+C and Ctrl+V (it claims
    // them before the window's shortcuts see them).
    auto action = [this](const char* name, const QString& text, void (MainWindow::*command)(),
                         const QList<QKeySequence>& keys = {}) {
        auto* a = named(new QAction(text, this), name);
        // An empty list, the default, simply leaves the action without a shortcut.
        a->setShortcuts(keys);
        // The command is run through guarded, so an exception ends in a warning whichever button,
        // key or menu entry triggered the action.
        connect(a, &QAction::triggered, this,
                [this, command] { guarded([&] { (this->*command)(); }); });
        // Qt watches a shortcut only when its action has been added to a widget. Without this line
        // the keys of the actions that sit in no menu would do nothing.
        addAction(a);
        return a;
    };
    loadSourceAction_ = action("loadSourceAction", "&Load Src", &MainWindow::loadSource,
                               {QKeySequence(Qt::CTRL | Qt::Key_O)});
    insertSourceAction_ =
        action("insertSourceAction", "&Insert Src", &MainWindow::insertFromClipboard,
               {QKeySequence(Qt::CTRL | Qt::Key_V)});
    copyDestinationAction_ =
        action("copyDestinationAction", "&Copy Dst", &MainWindow::copyDestination,
               {QKeySequence(Qt::CTRL | Qt::Key_C)});
    storeDestinationAction_ =
        action("storeDestinationAction", "&Store Dst", &MainWindow::storeDestination,
               {QKeySequence(Qt::CTRL | Qt::Key_S)});
    exportDestinationAction_ =
        action("exportDestinationAction", "&Export Dst", &MainWindow::exportDestination,
               {QKeySequence(Qt::CTRL | Qt::Key_E)});
    // Many keyboards have "+" as the shifted "=", so Ctrl and "=" is accepted too and the user
    // need not hold Shift.
    zoomInAction_ =
        action("zoomInAction", "+", &MainWindow::zoomIn,
               {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOutAction_ = action("zoomOutAction", "-", &MainWindow::zoomOut,
                            {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    gammaAction_ = action("gammaAction", "&Gamma", &MainWindow::showGammaDialog);
    sequenceTableAction_ =
        action("sequenceTableAction", "Edit Se&quence Table", &MainWindow::editSequenceTable);
    fontAssignAction_ =
        action("fontAssignAction", "Edit &Assign Table", &MainWindow::editFontAssignTable);
    animationAssignAction_ = action("animationAssignAction", "Edit Assign &Table",
                                    &MainWindow::editAnimationAssignTable);
    helpAction_ = action("helpAction", "Help", &MainWindow::openHelp, {QKeySequence(Qt::Key_F1)});
    webPageAction_ = action("webPageAction", "Web page", &MainWindow::openWebPage);
    saveProjectAction_ =
        action("saveProjectAction", "&Save project...", &MainWindow::saveProjectFile,
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    openProjectAction_ =
        action("openProjectAction", "&Open project...", &MainWindow::openProjectFile,
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)});
    resetAction_ = action("resetAction", "&Reset to start values", &MainWindow::resetToStartValues);
}

void MainWindow::connectControls() {
    // Connects a signal to a handler without arguments; the handler reads the new value from the
    // control itself. The boxes use clicked, which comes from the user and not from setChecked, so
    // code that sets a box has to inform the document itself. currentTextChanged, valueChanged and
    // textChanged also come when code changes the value.
    auto on = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    on(backgroundColorPanel_, &ColorPanel::clicked, &MainWindow::pickBackgroundColor);
    on(createBackgroundCheck_, &QCheckBox::clicked, &MainWindow::setCreateBackground);
    on(transparentAsBackgroundCheck_, &QCheckBox::clicked, &MainWindow::setTransparentAsBackground);
    on(colorModeList_, &QComboBox::currentTextChanged, &MainWindow::selectColorMode);
    on(ditheringList_, &QComboBox::currentTextChanged, &MainWindow::selectDithering);
    on(spriteList_, &QComboBox::currentTextChanged, &MainWindow::selectSprites);
    on(bufferLayoutList_, &QComboBox::currentTextChanged, &MainWindow::selectBufferLayout);
    on(stabilizeCheck_, &QCheckBox::clicked, &MainWindow::setStabilize);
    // splitterMoved comes from dragging the handle and not from setSizes, so the rounded sizes
    // that applySplitRatio sets do not creep back into the ratio.
    on(viewSplitter_, &QSplitter::splitterMoved, &MainWindow::rememberSplitRatio);
    // The index is captured by value: the lambda runs long after this loop has ended.
    for (int i = 0; i < 6; ++i) {
        connect(filterBars_[i], &QScrollBar::valueChanged, this,
                [this, i] { guarded([&] { applyFilter(i); }); });
        connect(filterResetButtons_[i], &QPushButton::clicked, this,
                [this, i] { guarded([&] { resetFilter(i); }); });
    }
    for (int i = 0; i < 4; ++i)
        connect(tileFields_[i], &QLineEdit::textChanged, this,
                [this, i] { guarded([&] { applyTileField(i); }); });
    connect(sourceView_, &TileView::paintBoxMouseMove, this,
            [this](int x, int y, Qt::MouseButtons) { guarded([&] { trackPipette(x, y); }); });
    connect(sourceView_, &TileView::paintBoxMouseDown, this, [this](int x, int y, Qt::MouseButton) {
        guarded([&] { pickBackgroundFromSource(x, y); });
    });
}

// Handlers are called from Qt's event loop, which exceptions must not pass through. The ui::
// prefix is needed because this member hides the free function of the same name; without it the
// call would look up the member.
template <class F> void MainWindow::guarded(F&& f) {
    ui::guarded(dialogs_, this, std::forward<F>(f));
}

void MainWindow::warn(const QString& text) {
    dialogs_.warn(this, text);
}

// Returning true ends the handling of an event here, returning false lets the watched widget have
// it. Moves and presses on the banner are used up; the splitter still gets its resize.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bannerButtons_) {
        if (event->type() == QEvent::MouseMove) {
            // The position is relative to the button picture. While the mouse is grabbed it can
            // lie outside the picture, even at negative values, and highlightBannerButton relies
            // on receiving such points.
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            guarded([&] { highlightBannerButton(p.x(), p.y()); });
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            guarded([&] { pressBannerButton(p.x(), p.y()); });
            return true;
        }
    }
    if (watched == viewSplitter_ && event->type() == QEvent::Resize) {
        const bool handled = QWidget::eventFilter(watched, event);
        // The filter runs before the splitter's own resize handler, but width() is already the new
        // one, because Qt changes the geometry before it sends the event.
        guarded([this] { applySplitRatio(); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// The one local file `mime` carries, or nothing.
QString droppedFile(const QMimeData* mime) {
    // Several files at once count as nothing, as does an address that is not a local file. Both
    // callers take the empty string as "not for us".
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return QString();
    const QUrl url = mime->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // An event that is not accepted here makes Qt show the pointer as refusing, and no drop
    // follows.
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // The drop handler is called straight by Qt and not through a connected signal, so it has to
    // wrap the work in guarded itself.
    guarded([&] { openFile(path); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Without a place to keep things, as when keepSettingsIn was not called or was given null,
    // closing stores nothing.
    if (kept_) {
        kept_->setWindowGeometry(saveGeometry());
        // The settings without the picture: the next run starts from them.
        app::WindowSettings settings = currentSettings();
        // The picture's name and the note that it went in as frames belong together. Both are
        // dropped, or the next start would refer to a picture that it does not load.
        settings.input.reset();
        settings.frames = false;
        // The name "kept.json" is handed over here and again on reading in keepSettingsIn. Both
        // sides have to use the same one; the text itself goes into the kept settings and not into
        // a file of that name.
        kept_->setWindowState(
            QString::fromStdString(app::projectText(app::projectOf(settings, "kept.json"))));
    }
    QWidget::closeEvent(event);
}

// --- Kept between runs ----------------------------------------------------------------------

void MainWindow::keepSettingsIn(KeptSettings* kept) {
    // The pointer is borrowed: the window does not delete it, and uses it again in closeEvent and
    // whenever the recent list changes. The object must therefore live until the window is closed,
    // or be taken away with a null pointer.
    kept_ = kept;
    if (!kept_) return;
    const QByteArray geometry = kept_->windowGeometry();
    // A place from a run with a larger font is held to what the controls need now.
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        resize(size().expandedTo(minimumSizeHint()));
    // The recent list is read before the settings, because the steps below return early when the
    // kept state is empty or unreadable, and the list should be there all the same.
    recentPictures_ = kept_->recentPictures();
    showRecentPictures();
    // The settings of the last run; a state that is not readable or does not apply is passed
    // over, and the window keeps its start values.
    const std::string state = kept_->windowState().toStdString();
    if (state.empty()) return;
    const Result<app::Project> project = app::parseProject(state);
    if (!project) return;
    Result<app::WindowSettings> settings = app::settingsOfProject(*project, "kept.json");
    if (!settings) return;
    // Cleared on reading as well as on writing, so that a stored state which does name a picture
    // still does not load one at the start.
    settings->input.reset();
    settings->frames = false;
    (void)applySettings(*settings, std::nullopt);
}

void MainWindow::rememberPicture(const QString& path) {
    // An absolute path still works when the next run starts in another folder, and a file opened
    // once by a relative and once by its full name gives one and the same entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The list is held in the window as well as in the kept settings, so that the menu works
    // within a run even when nothing is kept.
    recent::putFirst(recentPictures_, absolute);
    if (kept_) kept_->addRecentPicture(absolute);
    showRecentPictures();
}

void MainWindow::showRecentPictures() {
    // The menu is rebuilt from the list after each change. clear() deletes the entries the menu
    // owns, and their connections go with them.
    recentMenu_->clear();
    for (qsizetype i = 0; i < recentPictures_.size(); ++i) {
        const QString path = recentPictures_[i];
        QString name = QFileInfo(path).fileName();
        // A menu reads a single "&" as the mark of a shortcut letter; doubled, it shows as itself,
        // so the file "a&b.png" becomes "a&&b.png" here.
        name.replace('&', "&&");
        // The first entry reads "&1 sheet.png", so that the digit selects it from the keyboard.
        // The number goes in before the name, so a "%1" inside a file name is left alone.
        QAction* entry = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(path);
        entry->setData(path);
        // The path is captured by value, so the entry does not depend on its place in the list,
        // which changes when another picture is opened.
        connect(entry, &QAction::triggered, this,
                [this, path] { guarded([&] { openRecentPicture(path); }); });
    }
    recentMenu_->setToolTipsVisible(true);
    recentButton_->setEnabled(!recentPictures_.isEmpty());
}

void MainWindow::openRecentPicture(const QString& path) {
    if (openPicture(path)) return;
    // Gone or no picture any more: the loader has said so; the list forgets it.
    recent::remove(recentPictures_, path);
    if (kept_) kept_->removeRecentPicture(path);
    showRecentPictures();
}

// --- Loading a new source -------------------------------------------------------------------

void MainWindow::loadSource() {
    const QString name = dialogs_.openPicture(this, "Load Src", kPictureFilter);
    // An empty name means that the file dialog was cancelled.
    if (name.isEmpty()) return;
    openPicture(name);
}

// Tries three ways in turn: an exported file is decoded with its own grid, a file of several
// frames may go in as tiles, and the rest is loaded as a single picture. False means that nothing
// was shown; then the source file name and the recent list stay untouched.
bool MainWindow::openPicture(const QString& path) {
    if (isStoredFileName(path)) {
        // An exported file: the chosen record, decoded, in the chosen grid.
        std::optional<StoredSource> stored =
            chooseStoredSource(this, dialogs_, path, document_.state());
        if (!stored || !sourceView_->showLoaded(std::move(stored->picture))) return false;
        // First resets the grid to one tile, and then the two fields set the stored grid. The
        // other order would lose the grid again.
        showNewSource();
        setTileField(0, QString::number(stored->grid.cols));
        setTileField(1, QString::number(stored->grid.rows));
    } else if (!loadFramesAsTiles(localPath(path))) {
        // A file of several frames may go in as tiles, as the user answers; else one picture.
        if (!sourceView_->loadFile(path)) return false;
        showNewSource();
    }
    // Has to follow showNewSource, which clears the name. An exported file is left without one,
    // although it does enter the recent list.
    if (!isStoredFileName(path) && document_.hasSource()) sourceFile_ = path;
    rememberPicture(path);
    return true;
}

bool MainWindow::loadFramesAsTiles(const std::string& path) {
    // A plain bitmap holds one picture: not read whole only to count its frames.
    if (io::DirectBmpFile(path).ok()) return false;
    std::optional<Result<io::FrameSheet>> frames = askForFrames(dialogs_, this, path);
    // There are two levels of answer. An empty optional means that the frames are not to be used
    // as tiles, and the caller loads one picture. A failed result inside it is reported here and
    // returns true, because the file has been dealt with and must not be loaded a second way.
    if (!frames) return false;
    if (!*frames) {
        warn(io::kLoadFileMessage);
        return true;
    }
    io::FrameSheet& sheet = **frames;
    if (!sourceView_->showLoaded(std::move(sheet.sheet))) return true;
    showNewSource();
    // Set after showNewSource, which resets the flag for each new source.
    sourceFrames_ = true;
    // Each frame becomes a column of a single row. For 8 frames the field gets "8", and
    // applyTileField derives the tile width as the sheet's width divided by 8.
    setTileField(0, QString::number(sheet.frames));
    const TileCounts grid = document_.tileGrid();
    // applyTileField refuses a grid by colouring a field and returns nothing, so success is read
    // off the document. Without the expected grid a program that numbers the frames would not fit
    // the tiles, and none is linked.
    if (grid != TileCounts{sheet.frames, 1}) return true;
    // The program of the frames' delays, as if typed into the animation window and confirmed.
    std::optional<AnimLink> link =
        acceptFrameProgram(*animationDialog_, sheet.delays, destinationView_->picture(), grid.cols,
                           grid.rows, sourceView_->zoom());
    if (!link) return true;
    document_.setAnimLink(std::move(*link));
    // The link and the text it was made from are stored together, here as in
    // editAnimationAssignTable, so that the two do not drift apart.
    linkedProgram_ = animationDialog_->programText().toStdString();
    // Sends no clicked signal and needs none: the export reads the box when it runs.
    linkAnimationCheck_->setChecked(true);
    return true;
}

const Picture* MainWindow::showFontSheet(Picture sheet, int cols, int rows) {
    // Null tells the font window that its sheet was not shown or that the grid was refused. In the
    // second case the sheet nevertheless stays as the new source.
    if (!sourceView_->showLoaded(std::move(sheet))) return nullptr;
    showNewSource();
    setTileField(0, QString::number(cols));
    setTileField(1, QString::number(rows));
    if (document_.tileGrid() != TileCounts{cols, rows}) return nullptr;
    // The pointer refers to the picture inside the destination view. It must not be used after the
    // next source has replaced that picture.
    return &destinationView_->picture();
}

void MainWindow::insertFromClipboard() {
    // When the clipboard gives no picture, the present source and its grid stay as they are.
    if (sourceView_->loadClipboard()) showNewSource();
}

void MainWindow::setTileField(int field, const QString& text) {
    // The field's change handler runs also when the text stays the same.
    if (tileFields_[field]->text() == text)
        applyTileField(field);
    else
        tileFields_[field]->setText(text);
}

void MainWindow::showNewSource() {
    // The caller names the file the source came from once it is shown.
    sourceFile_.clear();
    sourceFrames_ = false;
    // The document keeps the source picture and the source view paints it from there.
    const Result<app::Effect> loaded = document_.loadSource(sourceView_->releasePicture());
    if (!loaded) {
        // The view has already given its picture away, so it is cleared before the message appears
        // and does not go on pointing at something that was refused.
        sourceView_->clear();
        showChanges(loaded);
        return;
    }
    // From here on the view paints a picture it does not own. The document must not drop its
    // source while the view still shows it; the destructor cuts this tie first for that reason.
    sourceView_->showLent(&document_.source());
    const int W = document_.sourceWidth(), H = document_.sourceHeight();
    sourceSizeLabel_->setText(QString("Src Dim: %1 x %2").arg(W).arg(H));
    // Each call also fills the partner field. For a picture of 320 x 200 the "1" in the columns
    // writes "320" into the width. The later call for the width finds the text unchanged, runs the
    // handler directly and arrives at 320 / 320 = 1 column again.
    setTileField(0, "1");
    setTileField(1, "1");
    setTileField(2, QString::number(W));
    setTileField(3, QString::number(H));
    // The destination shows the whole preview in one frame.
    destinationView_->setPicture(io::allocatePicture(
        W, H, 0x00FFFFFF, io::memoryThreads(static_cast<size_t>(W) * H * sizeof(uint32_t)),
        io::PageSize::Small));
    // Comes last, because a preview is rendered into the destination picture that has just been
    // allocated with the size of the new source.
    showChanges(loaded);
}

// --- What a command changed -----------------------------------------------------------------

void MainWindow::showChanges(const app::Effect& effect) {
    // Carries out what a command of the document asks for, in a fixed order. The palette is chosen
    // first, since it must be settled before the preview is drawn, and the preview comes last, so
    // that it is rendered once with everything in place.
    if (effect.palette != PaletteRequest::None) {
        const auto preset = effect.palette == PaletteRequest::Virtual ? CfxPaletteChoice::Virtual
                                                                      : CfxPaletteChoice::Real;
        document_.setCfxPalette(chooseCfxPalette(*cfxPaletteDialog_, dialogs_, preset));
    }
    if (effect.grid) {
        // The grid is read back from the document and not passed along, so the view shows what was
        // really taken.
        const TileCounts grid = document_.tileGrid();
        sourceView_->setTileGrid(grid.cols, grid.rows);
    }
    if (effect.geometry) showQuickInfo();
    if (effect.preview) renderPreview();
}

void MainWindow::showChanges(const Result<app::Effect>& effect) {
    // A command that failed has no effect to show: its message is reported, and neither the grid,
    // the figures nor the preview are touched.
    if (effect)
        showChanges(*effect);
    else
        warn(QString::fromStdString(effect.message));
}

void MainWindow::showQuickInfo() {
    const QuickInfo info = document_.quickInfo();
    for (int i = 0; i < 6; ++i) {
        quickInfoValues_[i]->setText(QString::fromStdString(info[i].text));
        // Black is set as explicitly as red. A label keeps its palette, so a figure that was red
        // once would otherwise stay red after it had become valid.
        setTextColor(quickInfoValues_[i], info[i].red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void MainWindow::renderPreview() {
    // Settings can be changed before a picture is loaded. The document has them by then, and the
    // first preview uses them.
    if (!destinationView_->hasPicture()) return;
    // The document renders straight into the picture of the view, through changePixels, so the
    // view knows that its pixels have changed. The status of the render comes back through the
    // same call.
    const Status st = destinationView_->changePixels(
        [this](Picture& preview) { return document_.renderPreview(preview, previewThreads()); });
    if (!st) warn(QString::fromStdString(st.message));
}

// --- Commands -------------------------------------------------------------------------------

void MainWindow::copyDestination() {
    if (!destinationView_->hasPicture()) {
        warn(kNoImage);
        return;
    }
    io::storeClipboardPicture(destinationView_->picture());
}

bool MainWindow::confirmSaveName(QString& name, const char* caption, const char* extension) {
    // The name is changed in place, so the caller saves under the completed one. "pic" and "pic."
    // both become "pic.bmp", while "pic.png" has a suffix and stays. The suffix goes on before the
    // check below, so that the question concerns the file that would really be written.
    if (QFileInfo(name).suffix().isEmpty())
        name += (name.endsWith('.') ? "" : ".") + QString(extension);
    const QFileInfo target(name);
    // A link whose target is gone does not count as existing, hence the second test. Nothing is
    // asked for a free name, and the answer is then true.
    return !(target.exists() || target.isSymLink()) ||
           dialogs_.ask(
               this, caption,
               QString("%1 already exists.\nDo you want to replace it?").arg(target.fileName()));
}

void MainWindow::storeDestination() {
    if (!destinationView_->hasPicture()) return;
    QString name = dialogs_.savePicture(this, "Store Dst", kBitmapFilter);
    // The empty name of a cancelled dialog has to be caught first, or confirmSaveName would turn
    // it into ".bmp".
    if (name.isEmpty() || !confirmSaveName(name, "Store Dst", "bmp")) return;
    const Status st = io::saveBmpFile(localPath(name), destinationView_->picture());
    if (!st) warn(QString::fromStdString(st.message));
}

void MainWindow::exportDestination() {
    ExportControls c;
    // The choices are gathered afresh from the controls for each export. The document does not
    // hold them between exports.
    c.outputFormat = outputFormatFromText(listText(outputFormatList_));
    c.writeHeader = writeHeaderCheck_->isChecked();
    c.appendFile = appendFileCheck_->isChecked();
    c.rle = rleCheck_->isChecked();
    c.linkFont = linkFontCheck_->isChecked();
    c.linkAnim = linkAnimationCheck_->isChecked();
    QtExportPrompts windowPrompts(this, dialogs_, *warningDialog_);
    // The names come from the last export (or a project) and are kept for the next.
    app::NamingPrompts prompts(windowPrompts, exportNames_);
    // The export's build renders the preview again when there is one.
    if (!destinationView_->hasPicture()) {
        // An export is attempted without a picture too. There is no preview to render into, so
        // none is passed.
        document_.exportImage(c, prompts);
        return;
    }
    // The export writes into the picture shown, so it has to run inside changePixels like an
    // ordinary render. The prompts may open windows while this call is still under way.
    destinationView_->changePixels([&](Picture& preview) {
        // The export's geometry becomes the document's: the quick info shows it.
        if (document_.exportImage(c, prompts, &preview).geometry) showQuickInfo();
    });
}

// --- Controls -------------------------------------------------------------------------------

void MainWindow::pickBackgroundColor() {
    const std::optional<QColor> c = dialogs_.pickColor(this, backgroundColorPanel_->color());
    // No value means that the dialog was cancelled; the panel and the document then keep their
    // colour.
    if (!c || !c->isValid()) return;
    backgroundColorPanel_->setColor(*c);
    showChanges(document_.setBackgroundColor(toTColor(*c)));
}

void MainWindow::setTransparentAsBackground() {
    // clicked is sent after the box has changed, so isChecked() is already the new state.
    showChanges(document_.setTransparentAsBackground(transparentAsBackgroundCheck_->isChecked()));
}

void MainWindow::setCreateBackground() {
    showChanges(document_.setBackground(createBackgroundCheck_->isChecked()));
}

void MainWindow::selectColorMode() {
    // The list can be edited, so this runs for each typed character as well as for a chosen item.
    // colorModeFromText has to cope with half-typed text, and so do the matching parsers of the
    // next three handlers.
    showChanges(document_.setColorMode(colorModeFromText(listText(colorModeList_))));
}

void MainWindow::selectDithering() {
    showChanges(document_.setDithering(ditheringFromText(listText(ditheringList_))));
}

void MainWindow::selectSprites() {
    showChanges(document_.setSprites(spritesFromText(listText(spriteList_))));
}

void MainWindow::selectBufferLayout() {
    showChanges(document_.setLayout(layoutFromText(listText(bufferLayoutList_))));
}

void MainWindow::setStabilize() {
    showChanges(document_.setStabilize(stabilizeCheck_->isChecked()));
}

void MainWindow::applyFilter(int bar) {
    // The number is used as an array index and cast to a Filter, so it is checked before either.
    if (bar < 0 || bar >= static_cast<int>(kFilterCount)) return;
    showChanges(document_.setFilter(static_cast<Filter>(bar), filterBars_[bar]->value()));
}

void MainWindow::resetFilter(int bar) {
    if (bar < 0 || bar >= static_cast<int>(kFilterCount)) return;
    // The reset goes through the bar: its signal updates the figure beside it and runs
    // applyFilter, which informs the document and draws the preview. Calling the document from
    // here too would do the work twice.
    filterBars_[bar]->setValue(kFilterRanges[bar].start); // no change, no signal
}

// --- Zoom -----------------------------------------------------------------------------------

void MainWindow::zoomIn() {
    // The two views are zoomed together, so the limit is tested on the destination alone.
    if (!destinationView_->hasPicture() || destinationView_->zoom() >= kMaxZoom) return;
    const int zoom = destinationView_->zoom() + 1;
    // A zoom whose grid the 16-bit view sizes cannot hold is not taken.
    if (!sourceView_->zoomFits(zoom) || !destinationView_->zoomFits(zoom)) return;
    sourceView_->setZoom(zoom);
    destinationView_->setZoom(zoom);
}

// Needs no test for the fit, since a smaller zoom makes the grid smaller.
void MainWindow::zoomOut() {
    if (!destinationView_->hasPicture() || destinationView_->zoom() <= kMinZoom) return;
    const int zoom = destinationView_->zoom() - 1;
    sourceView_->setZoom(zoom);
    destinationView_->setZoom(zoom);
}

// --- Tile fields ----------------------------------------------------------------------------

void MainWindow::applyTileField(int field) {
    if (field < 0 || field > 3) return;
    // Pairs 0 with 2 and 1 with 3, in both directions: (0 + 2) % 4 = 2 and (2 + 2) % 4 = 0. The
    // count and the size of one axis are thus always partners.
    const int partner = (field + 2) % 4;
    // Writing the partner's text below sends textChanged, which calls this method again for the
    // partner. The field that started it is marked busy at that moment, and this test ends the
    // second call; otherwise the two fields would keep rewriting each other.
    if (!document_.hasSource() || tileFieldBusy_[partner]) return;
    QLineEdit* own = tileFields_[field];
    QLineEdit* other = tileFields_[partner];
    const bool columns = field % 2 == 0; // cols and width set columns, rows and height rows
    const bool isCount = field < 2;
    const int dimension = columns ? document_.sourceWidth() : document_.sourceHeight();

    // The field may still be red from an earlier refusal in which it was the partner. Now that its
    // text comes from the user or from a new source, it goes back to black.
    setTextColor(own, Qt::black);
    tileFieldBusy_[field] = true;
    // Lowers the flag on each way out, the early returns and exceptions included. A flag left up
    // would make the partner field ignore its input from then on.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{tileFieldBusy_[field]};

    // The partner shows the other side of the grid, or in red why the text is not taken.
    auto partnerShows = [other](const QString& text, bool taken) {
        setTextColor(other, taken ? Qt::black : Qt::red);
        other->setText(text);
    };
    bool ok = false;
    const int a = own->text().toInt(&ok);
    // toInt also fails for an empty text and for a number too large for an int. Zero and negative
    // numbers are caught here before the division.
    if (!ok || a < 1) return partnerShows("???", false);
    const double q = double(dimension) / a;
    // The tiles must divide the picture without a rest. With a width of 100, "3" columns give
    // 33.33 and are shown in red as the reason, while "4" columns give 25 and go on.
    if (q != std::floor(q)) return partnerShows(tileQuotientText(q, QLocale::system()), false);
    // The grid is held as counts. If the size was typed, the quotient is the count: a tile width
    // of 25 in a picture 100 wide makes 4 columns.
    const int count = isCount ? a : int(q);
    const TileCounts now = document_.tileGrid();
    // Replaces the axis that was edited; the other keeps the count the document has, whatever its
    // fields show at the moment.
    const TileCounts grid = columns ? TileCounts{count, now.rows} : TileCounts{now.cols, count};
    // So many tiles that the view's 16-bit size cannot hold the grid: not taken either.
    const Result<app::Effect> taken = sourceView_->tileGridFits(grid.cols, grid.rows)
                                          ? document_.setTileGrid(grid)
                                          : Result<app::Effect>::failure(ErrorCode::Refused);
    // The document keeps its former grid when the new one is refused, so the views and the preview
    // remain consistent with it. Only the partner field shows the refusal.
    if (!taken) return partnerShows("???", false);
    // The partner is written while the busy flag is still up, before the effect is shown, so its
    // change signal ends at the test above.
    partnerShows(QString::number(int(q)), true);
    showChanges(taken);
}

// --- Pipette --------------------------------------------------------------------------------

void MainWindow::trackPipette(int x, int y) {
    if (!sourceView_->hasPicture()) return;
    const bool onTile = sourceView_->tileAt(x, y, false) != -1;
    // Moves come in quick succession. The cursor is touched just when the pointer enters or leaves
    // a tile.
    if (onTile == pipetteShown_) return;
    pipetteShown_ = onTile;
    if (onTile)
        sourceView_->paintBox()->setCursor(pipette_);
    else
        sourceView_->paintBox()->unsetCursor();
}

void MainWindow::pickBackgroundFromSource(int x, int y) {
    // Uses the same tile test as trackPipette, so a click takes a colour exactly where the pipette
    // is shown. A click on the gaps or beside the grid does nothing.
    if (!sourceView_->hasPicture() || sourceView_->tileAt(x, y, false) == -1) return;
    const std::optional<TileLayout::Point> p = sourceView_->pixelAt(x, y);
    // A transparent pixel has no colour of its own to take.
    if (!p || sourceView_->picture().transparentAt(p->x, p->y)) return;
    // The picture and the settings store red and blue in opposite order. The swap comes before
    // both uses, so that the panel and the document receive the same colour.
    const uint32_t tcolor = swapRedBlue(sourceView_->picture().at(p->x, p->y));
    backgroundColorPanel_->setColor(fromTColor(tcolor));
    showChanges(document_.setBackgroundColor(tcolor));
}

// --- Help banner ----------------------------------------------------------------------------

void MainWindow::highlightBannerButton(int x, int y) {
    const bool inside = x >= 0 && x < kButtonsWidth && y >= 0 && y < kBannerHeight;
    if (inside) {
        helpHighlight_->setVisible(x < kHighlightSplit);
        webHighlight_->setVisible(x >= kHighlightSplit);
        // The mouse is grabbed while the pointer is over the picture, so that the move which
        // leaves it still arrives here and can hide the highlight. The flag keeps the grab and its
        // release paired: one grab on entering, one release on leaving.
        if (!bannerCaptured_) {
            bannerCaptured_ = true;
            bannerButtons_->grabMouse();
        }
    } else {
        helpHighlight_->hide();
        webHighlight_->hide();
        if (bannerCaptured_) {
            bannerCaptured_ = false;
            bannerButtons_->releaseMouse();
        }
    }
}

void MainWindow::pressBannerButton(int x, int y) {
    // The highlight and the grab go before the action runs. The action may open a warning, which
    // could not be clicked while the banner still held the mouse.
    helpHighlight_->hide();
    webHighlight_->hide();
    if (bannerCaptured_) {
        bannerCaptured_ = false;
        bannerButtons_->releaseMouse();
    }
    // While the mouse is grabbed, a press outside the picture arrives here as well. It ends the
    // grab above, but must not open a page.
    if (y < 0 || y >= kBannerHeight || x < 0 || x >= kButtonsWidth) return;
    if (x < kHelpSplit)
        helpAction_->trigger();
    else
        webPageAction_->trigger();
}

void MainWindow::openHelp() {
    // The file is checked first, so that the shell is not asked to open a page that is missing. A
    // missing file and a shell that fails give the same message.
    const bool opened =
        QFileInfo(helpFile_).isFile() && shell_.open(QUrl::fromLocalFile(helpFile_));
    if (!opened) warn(kNoHelp);
}

void MainWindow::openWebPage() {
    const QString address = QString::fromLatin1(kWebPageAddress);
    // A web address takes precedence. Without one the local readme page stands in, and a message
    // appears if that cannot be opened either.
    if (!address.isEmpty()) {
        shell_.open(QUrl(address));
        return;
    }
    const bool opened = !readmeFile_.isEmpty() && QFileInfo(readmeFile_).isFile() &&
                        shell_.open(QUrl::fromLocalFile(readmeFile_));
    if (!opened) warn(kNoWebPage);
}

// --- Splitter -------------------------------------------------------------------------------

void MainWindow::applySplitRatio() {
    const int w = viewSplitter_->width();
    // The handle takes its share off first, and the limit of 0 guards against a splitter narrower
    // than its handle.
    const int available = std::max(w - viewSplitter_->handleWidth(), 0);
    const int source = int(std::nearbyint(available * splitRatio_)); // halves to even
    // The second size is the remainder and is not rounded by itself, so the two always add up.
    // With a width of 504, a handle of 3 and a ratio of 0.5, 250.5 rounds to 250 and leaves 251.
    viewSplitter_->setSizes({source, available - source});
}

void MainWindow::rememberSplitRatio() {
    const QList<int> sizes = viewSplitter_->sizes();
    // Before the first layout both sizes can be 0, and the division below would have no meaning.
    // The former ratio is kept in that case.
    if (sizes.size() != 2 || sizes[0] + sizes[1] <= 0) return;
    // Stored as a share and not in pixels, so it holds for later window widths: 300 and 200 give
    // 0.6, whatever the size was when the handle was moved.
    splitRatio_ = double(sizes[0]) / (sizes[0] + sizes[1]);
}

// --- Side windows ---------------------------------------------------------------------------
// Each side window edits sideState_, a copy of the document's state; the window commits what
// it may have changed and shows the result only where the side window asks for it.

void MainWindow::showGammaDialog() {
    sideState_ = document_.state();
    const bool accepted = editGamma(*gammaDialog_, sideState_, dialogs_);
    // A cancelled window has put the curve back but keeps the rest of its choices.
    const ConversionSettings& s = sideState_.settings;
    // Passed on after a cancel too, when the curve is the restored one, so that the other choices
    // are kept. The preview is drawn again after an "OK" alone.
    const app::Effect effect = document_.setGamma(sideState_.gamma, s.gammaGenerate, s.gammaView);
    if (accepted) showChanges(effect);
}

void MainWindow::editSequenceTable() {
    const bool userSequenceListed =
        listText(colorModeList_) == colorModeItems().back(); // "User sequence"
    sideState_ = document_.state();
    // The side window edits sideState_ directly, so the former sequence is copied beforehand;
    // afterwards there would be nothing left to compare with.
    const EmulationDescriptor before = sideState_.modes.userSequence;
    const bool recompute =
        ui::editSequenceTable(*sequenceDialog_, sideState_, dialogs_, userSequenceListed);
    if (!recompute && sideState_.modes.userSequence == before) return;
    const app::Effect effect = document_.setUserSequence(sideState_.modes.userSequence);
    // A sequence that changed without a request to recompute is stored in the document, but the
    // preview on screen stays as it is.
    if (recompute) showChanges(effect);
}

void MainWindow::editFontAssignTable() {
    sideState_ = document_.state();
    // The window is given both views to work on. When it returns false, the document keeps its
    // former font link, whatever has been edited in sideState_.
    if (editAssignTable(*charAssignDialog_, sideState_, dialogs_, *destinationView_,
                        *sourceView_)) {
        document_.setFontLink(sideState_.font);
        // A table made from a font is meant to be linked.
        if (charAssignDialog_->madeFromFont()) linkFontCheck_->setChecked(true);
    }
}

void MainWindow::editAnimationAssignTable() {
    sideState_ = document_.state();
    if (editAnimation(*animationDialog_, sideState_, dialogs_, *destinationView_, *sourceView_)) {
        // A cancelled window leaves both the link and the stored program text as they were, so the
        // two still belong together.
        document_.setAnimLink(sideState_.anim);
        linkedProgram_ = animationDialog_->programText().toStdString();
    }
}

} // namespace poku::ui

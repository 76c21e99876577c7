// The main window: controls and their start states, the handlers, loading a new source, the
// tile-grid fields, the pipette, the filters, copy/store/export and the help banner.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/guarded.h"

#include "base/picture.h"
#include "pokuimg/core/render.h"
#include "pokuimg/export/driver.h"
#include "pokuimg/io/clipboard.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/ui/artwork.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/export_prompts_qt.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/resource_paths.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/warning_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <new>

namespace poku::ui {

namespace {

constexpr const char* kNoImage = "No image loaded!";
constexpr const char* kNoHelp = "Unable to open help file!";
constexpr const char* kPictureFilter =
    "Pictures (*.bmp *.BMP *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF);;"
    "Windows bitmaps (*.bmp *.BMP);;All files (*)";
constexpr const char* kBitmapFilter = "Windows bitmap (*.bmp *.BMP)";

// Banner geometry: the right picture is 117 x 55; the highlights 62 wide.
constexpr int kButtonsWidth = 117;
constexpr int kBannerHeight = 55;
constexpr int kHighlightSplit = 57;
constexpr int kHelpSplit = 55;

struct FilterBar {
    const char* name;
    int minimum, maximum, start;
    int32_t ConversionSettings::*field;
};
// Left to right: ScrollBar5, ScrollBar4, ScrollBar3, ScrollBar2, ScrollBar1, ScrollBar6.
const FilterBar kFilterBars[6] = {
    {"ScrollBar5", -255, 255, 0, &ConversionSettings::brightness},
    {"ScrollBar4", -255, 255, 0, &ConversionSettings::contrast},
    {"ScrollBar3", 0, 512, 256, &ConversionSettings::contrastmid},
    {"ScrollBar2", -255, 255, 0, &ConversionSettings::redoffset},
    {"ScrollBar1", -255, 255, 0, &ConversionSettings::greenoffset},
    {"ScrollBar6", -255, 255, 0, &ConversionSettings::blueoffset},
};

const char* const kInfoCaptions[6] = {"Linesize", "Layer size", "Tile Size",
                                      "Tiles",    "Sprites",    "Image size"};

QComboBox* listbox(const std::vector<std::string>& items, const QString& text, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setCompleter(nullptr); // typed text stays exactly as typed
    for (const auto& item : items)
        box->addItem(QString::fromStdString(item));
    // The item shown is the current one, so that the arrow keys step on from it.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
    return box;
}

int listindex(const QComboBox* box, const std::vector<std::string>& items) {
    return itemindex(items, box->currentText().toStdString());
}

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

template <class L> L* tight(L* layout) {
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

// The README that stands in for the web page.
QString readmepath() { return readmePath(QCoreApplication::applicationDirPath()); }

} // namespace

QString helpfilepath(const QString& programPath) { return helpPagePath(programPath); }

QString quotienttext(double q, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(q, 'f', 2);
}

MainWindow::MainWindow(Dialogs& dialogs, Shell& shell, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), shell_(shell),
      helpfile_(helpfilepath(QCoreApplication::applicationFilePath())) {
    setWindowTitle("OKU Image 2.0");
    QFont f("MS Sans Serif");
    f.setPointSize(8);
    setFont(f);
    // FormCreate: the pipette becomes the view's second cursor.
    pipette_ = pipetteCursor();

    Frame11 = new TileView(nullptr, &dialogs_);
    Frame21 = new TileView(nullptr, &dialogs_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(createBanner());
    root->addWidget(createViews(), 1);
    root->addWidget(createControlPanel());
    setMinimumSize(645, 382);
    resize(645, 382);

    connectControls();
    createSideWindows();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::createBanner() {
    auto* banner = new QWidget(this);
    banner->setFixedHeight(67);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    Image1 = new QLabel(banner);
    Image1->setPixmap(bannerTitle());
    Image1->setFixedSize(398, kBannerHeight);
    Image2 = new QLabel(banner);
    Image2->setPixmap(bannerFill());
    Image2->setScaledContents(true);
    Image2->setFixedHeight(kBannerHeight);
    Image2->setMinimumWidth(0);
    Image2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Image9 = new QLabel(banner);
    Image9->setPixmap(bannerButtons());
    Image9->setFixedSize(kButtonsWidth, kBannerHeight);
    Image9->setMouseTracking(true);
    Image9->installEventFilter(this);
    Image10 = new QLabel(Image9);
    Image10->setPixmap(bannerHighlight(false));
    Image10->setGeometry(0, 0, 62, kBannerHeight);
    Image10->hide();
    Image11 = new QLabel(Image9);
    Image11->setPixmap(bannerHighlight(true));
    Image11->setGeometry(kButtonsWidth - 62, 0, 62, kBannerHeight);
    Image11->hide();
    // The highlights let the pointer through to the picture below.
    Image10->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image11->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(Image1);
    row->addWidget(Image2, 1);
    row->addWidget(Image9);
    return banner;
}

QWidget* MainWindow::createViews() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Horizontal, area);
    Splitter1->setHandleWidth(3);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    auto viewgroup = [this](const QString& title, TileView* frame) {
        auto* g = new QGroupBox(title, Splitter1);
        auto* panel = new QFrame(g);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(1, 1, 1, 1);
        frame->setParent(panel);
        frame->setFrameShape(QFrame::NoFrame);
        inner->addWidget(frame);
        auto* outer = tight(new QVBoxLayout(g));
        outer->addWidget(panel);
        g->setMinimumWidth(40);
        return g;
    };
    GroupBoxSource = viewgroup("Source", Frame11);
    GroupBoxDestination = viewgroup("Destination", Frame21);
    Splitter1->addWidget(GroupBoxSource);
    Splitter1->addWidget(GroupBoxDestination);
    Splitter1->installEventFilter(this);
    row->addWidget(Splitter1, 1);
    row->addWidget(createFilter());
    return area;
}

QWidget* MainWindow::createFilter() {
    auto* g = group("Filter", this);
    g->setFixedWidth(132);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 6; ++i) {
        auto* icon = new QLabel(g);
        icon->setPixmap(filterIcon(i));
        icon->setFixedSize(16, 16);
        grid->addWidget(icon, 0, i, Qt::AlignHCenter);
        auto* bar = new QScrollBar(Qt::Vertical, g);
        bar->setObjectName(kFilterBars[i].name);
        bar->setRange(kFilterBars[i].minimum, kFilterBars[i].maximum);
        bar->setValue(kFilterBars[i].start);
        bar->setPageStep(16);
        bar->setTracking(true);
        bar->setFixedSize(16, 60);
        filterbars[i] = bar;
        grid->addWidget(bar, 1, i, Qt::AlignHCenter);
        auto* x = new QPushButton("x", g);
        x->setFont(bold);
        x->setFixedSize(16, 16);
        resetbuttons[i] = x;
        grid->addWidget(x, 2, i, Qt::AlignHCenter);
    }
    QFont big = bold;
    big.setPointSize(11);
    Button16 = new QPushButton("+", g);
    Button17 = new QPushButton("-", g);
    for (auto* b : {Button16, Button17}) {
        b->setFont(big);
        b->setFixedHeight(22);
    }
    Button7 = new QPushButton("Gamma", g);
    Button7->setFixedHeight(22);
    grid->addWidget(Button16, 3, 0, 1, 3);
    grid->addWidget(Button17, 3, 3, 1, 3);
    grid->addWidget(Button7, 4, 0, 1, 6);
    grid->setRowStretch(5, 1);
    return g;
}

QWidget* MainWindow::createControlPanel() {
    auto* g = group("Control Panel", this);
    // 174 high at the design font; taller where the platform's controls need it.
    g->setMinimumHeight(174);
    g->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = tight(new QHBoxLayout(g));
    auto* left = new QTabWidget(g);
    left->setMinimumWidth(383);
    left->addTab(createColorsTab(), "Buffer + Colors");
    left->addTab(createOutputTab(), "Special + Output");
    auto* middle = new QTabWidget(g);
    middle->setMinimumWidth(130);
    middle->addTab(createInfoTab(), "Info");
    auto* right = new QTabWidget(g);
    right->setMinimumWidth(127);
    right->addTab(createCommandsTab(), "Commands");
    row->addWidget(left);
    row->addWidget(middle);
    row->addWidget(right);
    row->addStretch(1);
    return g;
}

QWidget* MainWindow::createColorsTab() {
    auto* page = new QWidget;
    auto* grid = tight(new QGridLayout(page));

    auto* background = group("Background", page);
    auto* bl = tight(new QVBoxLayout(background));
    Panel1 = new ColorPanel(background);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setFixedSize(65, 57);
    Panel1->setColor(QColor(0, 255, 0)); // lime
    Panel1->setCursor(Qt::PointingHandCursor);
    CheckBox1 = new QCheckBox("Create BK", background);
    CheckBox1->setChecked(true);
    bl->addWidget(Panel1, 0, Qt::AlignHCenter);
    bl->addWidget(CheckBox1);
    bl->addStretch(1);

    auto* colors = group("Colors", page);
    auto* cl = tight(new QVBoxLayout(colors));
    ComboBox1 = listbox(colorModeItems(), "7 Colors 3/3", colors);
    Button3 = new QPushButton("Edit Sequence Table", colors);
    CheckBox8 = new QCheckBox("Use stabilisation", colors);
    cl->addWidget(ComboBox1);
    cl->addWidget(Button3);
    cl->addWidget(CheckBox8);

    auto* dithering = group("Dithering", page);
    auto* dl = tight(new QVBoxLayout(dithering));
    ComboBox2 = listbox(ditheringItems(), "1 Step", dithering);
    dl->addWidget(ComboBox2);

    auto* layout = group("Buffer Layout", page);
    auto* ll = tight(new QVBoxLayout(layout));
    ComboBox5 = listbox(layoutItems(), "Rows", layout);
    ll->addWidget(ComboBox5);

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
    const char* captions[4] = {"Tile cols", "Tile rows", "Tile width", "Tile height"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(captions[i], tiles);
        Edits[i] = new QLineEdit(tiles);
        Edits[i]->setFixedWidth(44);
        tl->addWidget(label, i, 0);
        tl->addWidget(Edits[i], i, 1);
    }

    auto* sprites = group("Sprites", page);
    auto* sl = tight(new QVBoxLayout(sprites));
    ComboBox3 = listbox(spriteItems(), "Create 1/8", sprites);
    sl->addWidget(ComboBox3);

    auto* fontgroup = group("Font", page);
    auto* fl = tight(new QVBoxLayout(fontgroup));
    CheckBox2 = new QCheckBox("Link font data", fontgroup);
    Button1 = new QPushButton("Edit Assign Table", fontgroup);
    fl->addWidget(CheckBox2);
    fl->addWidget(Button1);

    auto* anim = group("Image Animation", page);
    auto* al = tight(new QVBoxLayout(anim));
    CheckBox3 = new QCheckBox("link animation data", anim);
    Button2 = new QPushButton("Edit Assign Table", anim);
    al->addWidget(CheckBox3);
    al->addWidget(Button2);

    auto* output = group("Output Format", page);
    auto* ol = tight(new QVBoxLayout(output));
    ol->setSpacing(0);
    ComboBox4 = listbox(outputFormatItems(), "OKU Image", output);
    CheckBox4 = new QCheckBox("Write Header", output);
    CheckBox4->setChecked(true);
    CheckBox5 = new QCheckBox("Append file", output);
    CheckBox5->setChecked(true);
    CheckBox6 = new QCheckBox("RLE compression", output);
    ol->addWidget(ComboBox4);
    ol->addWidget(CheckBox4);
    ol->addWidget(CheckBox5);
    ol->addWidget(CheckBox6);

    grid->addWidget(tiles, 0, 0, 2, 1);
    grid->addWidget(fontgroup, 0, 1);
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
    LabelSrcDim = new QLabel("Src Dim: -", info);
    grid->addWidget(LabelSrcDim, 0, 0, 1, 2);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(kInfoCaptions[i], info), i + 1, 0);
        InfoValues[i] = new QLabel("-", info);
        InfoValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(InfoValues[i], i + 1, 1);
    }
    outer->addWidget(info);
    return page;
}

QWidget* MainWindow::createCommandsTab() {
    auto* page = new QWidget;
    auto* outer = tight(new QVBoxLayout(page));
    auto* box = group("Command Box", page);
    auto* bl = tight(new QVBoxLayout(box));
    Button6 = new QPushButton("Load Src", box);
    Button4 = new QPushButton("Insert Src", box);
    Button8 = new QPushButton("Copy Dst", box);
    Button15 = new QPushButton("Store Dst", box);
    Button5 = new QPushButton("Export Dst", box);
    for (auto* b : {Button6, Button4, Button8, Button15, Button5}) {
        b->setFixedHeight(19);
        bl->addWidget(b);
    }
    outer->addWidget(box);
    return page;
}

void MainWindow::createSideWindows() {
    Form2 = new GammaDialog(state_, dialogs_, this);
    Form3 = new SequenceDialog(state_, dialogs_, this);
    Form4 = new CharAssignDialog(dialogs_, this);
    Form5 = new AnimationDialog(dialogs_, this);
    Form6 = new CfxPaletteDialog(dialogs_, this);
    Form7 = new WarningDialog(this);
}

void MainWindow::connectControls() {
    auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Button6, &QPushButton::clicked, &MainWindow::Button6Click);
    on(Button4, &QPushButton::clicked, &MainWindow::Button4Click);
    on(Button8, &QPushButton::clicked, &MainWindow::Button8Click);
    on(Button15, &QPushButton::clicked, &MainWindow::Button15Click);
    on(Button5, &QPushButton::clicked, &MainWindow::Button5Click);
    on(Panel1, &ColorPanel::clicked, &MainWindow::Panel1Click);
    on(CheckBox1, &QCheckBox::clicked, &MainWindow::CheckBox1Click);
    on(ComboBox1, &QComboBox::currentTextChanged, &MainWindow::ComboBox1Change);
    on(ComboBox2, &QComboBox::currentTextChanged, &MainWindow::ComboBox2Change);
    on(ComboBox3, &QComboBox::currentTextChanged, &MainWindow::ComboBox3Change);
    on(ComboBox5, &QComboBox::currentTextChanged, &MainWindow::ComboBox5Change);
    on(CheckBox8, &QCheckBox::clicked, &MainWindow::CheckBox8Click);
    on(Button16, &QPushButton::clicked, &MainWindow::Button16Click);
    on(Button17, &QPushButton::clicked, &MainWindow::Button17Click);
    on(Button7, &QPushButton::clicked, &MainWindow::Button7Click);
    on(Button3, &QPushButton::clicked, &MainWindow::Button3Click);
    on(Button1, &QPushButton::clicked, &MainWindow::Button1Click);
    on(Button2, &QPushButton::clicked, &MainWindow::Button2Click);
    for (int i = 0; i < 6; ++i) {
        connect(filterbars[i], &QScrollBar::valueChanged, this,
                [this, i] { guarded([this, i] { ScrollBarChange(i); }); });
        connect(resetbuttons[i], &QPushButton::clicked, this,
                [this, i] { guarded([this, i] { ResetClick(i); }); });
    }
    for (int i = 0; i < 4; ++i)
        connect(Edits[i], &QLineEdit::textChanged, this,
                [this, i] { guarded([this, i] { EditChange(i); }); });
    connect(Frame11, &TileView::paintBoxMouseMove, this, [this](int x, int y, Qt::MouseButtons) {
        guarded([this, x, y] { Frame11PaintBox1MouseMove(x, y); });
    });
    connect(Frame11, &TileView::paintBoxMouseDown, this, [this](int x, int y, Qt::MouseButton) {
        guarded([this, x, y] { Frame11PaintBox1MouseDown(x, y); });
    });
    connect(Splitter1, &QSplitter::splitterMoved, this,
            [this] { guarded([this] { Splitter1Moved(); }); });
}

template <class F> void MainWindow::guarded(F&& f) {
    ui::guarded(dialogs_, this, std::forward<F>(f));
}

void MainWindow::warn(const QString& text) {
    dialogs_.warn(this, text);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image9) {
        if (event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            QPoint p = m->position().toPoint();
            guarded([this, p] { Image9MouseMove(p.x(), p.y()); });
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            QPoint p = m->position().toPoint();
            guarded([this, p] { FormMouseDown(p.x(), p.y()); });
            return true;
        }
    }
    if (watched == Splitter1 && event->type() == QEvent::Resize) {
        bool handled = QWidget::eventFilter(watched, event);
        guarded([this] { FormResize(); });
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Loading a new source -------------------------------------------------------------------

void MainWindow::Button6Click() {
    QString name = dialogs_.openFile(this, "Load Src", kPictureFilter);
    if (name.isEmpty()) return;
    if (Frame11->loadfile(name)) gotnewdst();
}

void MainWindow::Button4Click() {
    if (Frame11->loadclipboard()) gotnewdst();
}

void MainWindow::seteditfield(int field, const QString& text) {
    // The field's change handler runs also when the text stays the same.
    if (Edits[field]->text() == text)
        EditChange(field);
    else
        Edits[field]->setText(text);
}

void MainWindow::gotnewdst() {
    const int W = Frame11->picture.width;
    const int H = Frame11->picture.height;
    LabelSrcDim->setText(QString("Src Dim: %1 x %2").arg(W).arg(H));
    seteditfield(0, "1");
    seteditfield(1, "1");
    seteditfield(2, QString::number(W));
    seteditfield(3, QString::number(H));
    Frame21->source = Frame11->picture;
    Frame21->setpicture(Picture(W, H, 0x00FFFFFF));
    calcsize();
    updatedst();
}

// --- Geometry and rendering -----------------------------------------------------------------

GeometryControls MainWindow::geometrycontrols() const {
    GeometryControls c;
    c.spriteIndex = listindex(ComboBox3, spriteItems());
    c.layoutIndex = listindex(ComboBox5, layoutItems());
    c.stabilize = CheckBox8->isChecked();
    return c;
}

void MainWindow::calcsize() {
    if (!Frame11->loaded) return;
    const QuickInfo info = poku::calcsize(state_.settings, state_.modes, Frame11->picture.width,
                                          Frame11->picture.height, Frame11->tilecols,
                                          Frame11->tilerows, geometrycontrols());
    for (int i = 0; i < 6; ++i) {
        InfoValues[i]->setText(QString::fromStdString(info[i].text));
        setTextColor(InfoValues[i], info[i].red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void MainWindow::updatedst() {
    if (Frame21->loaded) {
        Status st = poku::render(state_.settings, state_.modes, state_.gamma, Frame21->source,
                                 Frame21->picture, Frame21->rendercols, Frame21->renderrows);
        if (!st) warn(QString::fromStdString(st.message));
    }
    Frame21->refresh();
}

// --- Commands -------------------------------------------------------------------------------

void MainWindow::Button8Click() {
    if (!Frame21->loaded) {
        warn(kNoImage);
        return;
    }
    io::storeClipboardPicture(Frame21->picture);
}

void MainWindow::Button15Click() {
    if (!Frame21->loaded) return;
    QString name = dialogs_.saveFile(this, "Store Dst", kBitmapFilter);
    if (name.isEmpty()) return;
    Status st = io::saveBmpFile(localPath(name), Frame21->picture);
    if (!st) warn(QString::fromStdString(st.message));
}

void MainWindow::Button5Click() {
    ExportControls c;
    c.outputFormat = ComboBox4->currentText().toStdString();
    c.writeheader = CheckBox4->isChecked();
    c.appendfile = CheckBox5->isChecked();
    c.rle = CheckBox6->isChecked();
    c.linkfont = CheckBox2->isChecked();
    c.linkanim = CheckBox3->isChecked();
    c.geometry = geometrycontrols();
    QtExportPrompts prompts(this, dialogs_, *Form7);
    static const Picture none;
    poku::Button5Click(state_, Frame21->loaded ? Frame21->source : none, Frame21->rendercols,
                       Frame21->renderrows, c, prompts,
                       Frame21->loaded ? &Frame21->picture : nullptr);
    Frame21->refresh();
}

void MainWindow::Panel1Click() {
    std::optional<QColor> c = dialogs_.pickColor(this, Panel1->color());
    if (!c || !c->isValid()) return;
    Panel1->setColor(*c);
    state_.settings.bkcolor = toTColor(*c);
    updatedst();
}

void MainWindow::CheckBox1Click() {
    state_.settings.background = CheckBox1->isChecked() ? 1 : 0;
    calcsize();
    updatedst();
}

void MainWindow::getcfxpal(int preset) {
    state_.settings.cfxpal =
        chooseCfxPalette(*Form6, dialogs_, static_cast<CfxPaletteChoice>(preset));
}

void MainWindow::ComboBox1Change() {
    switch (poku::ComboBox1Change(state_.settings, state_.modes,
                                  listindex(ComboBox1, colorModeItems()))) {
    case ColorModeEffect::Nothing:
        return;
    case ColorModeEffect::PaletteVirtual:
        getcfxpal(0);
        break;
    case ColorModeEffect::PaletteReal:
        getcfxpal(1);
        break;
    case ColorModeEffect::Recompute:
        break;
    }
    calcsize();
    updatedst();
}

void MainWindow::ComboBox2Change() {
    if (poku::ComboBox2Change(state_.settings, listindex(ComboBox2, ditheringItems()))) updatedst();
}

void MainWindow::ComboBox3Change() {
    if (listindex(ComboBox3, spriteItems()) != -1) calcsize();
}

void MainWindow::ComboBox5Change() {
    calcsize();
}

void MainWindow::CheckBox8Click() {
    calcsize();
}

void MainWindow::ScrollBarChange(int bar) {
    if (bar < 0 || bar > 5) return;
    state_.settings.*kFilterBars[bar].field = filterbars[bar]->value();
    updatedst();
}

void MainWindow::ResetClick(int bar) {
    if (bar < 0 || bar > 5) return;
    filterbars[bar]->setValue(kFilterBars[bar].start); // no change, no signal
}

// --- Zoom -----------------------------------------------------------------------------------

void MainWindow::Button16Click() {
    if (!Frame21->loaded || Frame21->zoomx >= kMaxZoom) return;
    const int zoom = Frame21->zoomx + 1;
    // A zoom whose grid the 16-bit view sizes cannot hold is not taken.
    TileGrid src = Frame11->grid(), dst = Frame21->grid();
    src.zoom = dst.zoom = zoom;
    if (!gridFits(src) || !gridFits(dst)) return;
    Frame21->zoomx = Frame21->zoomy = Frame11->zoomx = Frame11->zoomy = zoom;
    Frame11->layout();
    Frame21->layout();
}

void MainWindow::Button17Click() {
    if (!Frame21->loaded || Frame21->zoomx <= kMinZoom) return;
    const int zoom = Frame21->zoomx - 1;
    Frame21->zoomx = Frame21->zoomy = Frame11->zoomx = Frame11->zoomy = zoom;
    Frame11->layout();
    Frame21->layout();
}

// --- Tile fields ----------------------------------------------------------------------------

void MainWindow::EditChange(int field) {
    if (field < 0 || field > 3) return;
    const int partner = (field + 2) % 4;
    if (!Frame11->loaded || busy_[partner]) return;
    QLineEdit* own = Edits[field];
    QLineEdit* other = Edits[partner];
    const bool columns = field % 2 == 0; // Edit1 and Edit3 set columns, Edit2 and Edit4 rows
    const bool iscount = field < 2;
    const int dimension = columns ? Frame11->picture.width : Frame11->picture.height;

    setTextColor(own, Qt::black);
    busy_[field] = true;
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{busy_[field]};

    bool ok = false;
    const int a = own->text().toInt(&ok);
    if (!ok || a < 1) {
        setTextColor(other, Qt::red);
        other->setText("???");
        return;
    }
    const double q = double(dimension) / a;
    if (q != std::floor(q)) {
        setTextColor(other, Qt::red);
        other->setText(quotienttext(q, QLocale::system()));
        return;
    }
    const int count = iscount ? a : int(q);
    TileGrid g = Frame11->grid();
    (columns ? g.tilecols : g.tilerows) = count;
    if (!gridFits(g)) {
        // So many tiles that the view's 16-bit size cannot hold the grid: not taken.
        setTextColor(other, Qt::red);
        other->setText("???");
        return;
    }
    if (columns) {
        Frame11->tilecols = uint16_t(count);
        Frame21->rendercols = uint16_t(count);
    } else {
        Frame11->tilerows = uint16_t(count);
        Frame21->renderrows = uint16_t(count);
    }
    setTextColor(other, Qt::black);
    other->setText(QString::number(int(q)));
    calcsize();
    Frame11->layout();
}

// --- Pipette --------------------------------------------------------------------------------

void MainWindow::Frame11PaintBox1MouseMove(int x, int y) {
    if (!Frame11->loaded) return;
    const bool onTile = Frame11->tilexy(x, y, false) != -1;
    if (onTile == pipetteshown_) return;
    pipetteshown_ = onTile;
    if (onTile)
        Frame11->PaintBox1->setCursor(pipette_);
    else
        Frame11->PaintBox1->unsetCursor();
}

void MainWindow::Frame11PaintBox1MouseDown(int x, int y) {
    if (!Frame11->loaded || Frame11->tilexy(x, y, false) == -1) return;
    std::optional<TileLayout::Point> p = Frame11->pixelAt(x, y);
    if (!p) return;
    const uint32_t tcolor = swapRedBlue(Frame11->picture.at(p->x, p->y));
    Panel1->setColor(fromTColor(tcolor));
    state_.settings.bkcolor = tcolor;
    updatedst();
}

// --- Help banner ----------------------------------------------------------------------------

void MainWindow::Image9MouseMove(int x, int y) {
    const bool inside = x >= 0 && x < kButtonsWidth && y >= 0 && y < kBannerHeight;
    if (inside) {
        Image10->setVisible(x < kHighlightSplit);
        Image11->setVisible(x >= kHighlightSplit);
        if (!bannercapture_) {
            bannercapture_ = true;
            Image9->grabMouse();
        }
    } else {
        Image10->hide();
        Image11->hide();
        if (bannercapture_) {
            bannercapture_ = false;
            Image9->releaseMouse();
        }
    }
}

void MainWindow::FormMouseDown(int x, int y) {
    Image10->hide();
    Image11->hide();
    if (bannercapture_) {
        bannercapture_ = false;
        Image9->releaseMouse();
    }
    if (y < 0 || y >= kBannerHeight || x < 0 || x >= kButtonsWidth) return;
    if (x < kHelpSplit) {
        const bool opened =
            QFileInfo(helpfile_).isFile() && shell_.open(QUrl::fromLocalFile(helpfile_));
        if (!opened) warn(kNoHelp);
    } else {
        openwebpage();
    }
}

void MainWindow::openwebpage() {
    const QString address = QString::fromLatin1(kWebPageAddress);
    if (!address.isEmpty()) {
        shell_.open(QUrl(address));
        return;
    }
    const QString readme = readmepath();
    if (!readme.isEmpty()) shell_.open(QUrl::fromLocalFile(readme));
}

// --- Splitter -------------------------------------------------------------------------------

void MainWindow::FormResize() {
    const int w = Splitter1->width();
    const int available = std::max(w - Splitter1->handleWidth(), 0);
    const int source = int(std::nearbyint(available * splitratio_)); // halves to even
    Splitter1->setSizes({source, available - source});
}

void MainWindow::Splitter1Moved() {
    const QList<int> sizes = Splitter1->sizes();
    if (sizes.size() != 2 || sizes[0] + sizes[1] <= 0) return;
    splitratio_ = double(sizes[0]) / (sizes[0] + sizes[1]);
}

// --- Side windows ---------------------------------------------------------------------------

void MainWindow::Button7Click() {
    if (editGamma(*Form2, state_, dialogs_)) updatedst();
}

void MainWindow::Button3Click() {
    if (editSequenceTable(*Form3, state_, dialogs_)) {
        calcsize();
        updatedst();
    }
}

void MainWindow::Button1Click() {
    editAssignTable(*Form4, state_, dialogs_, *Frame21, *Frame11);
}

void MainWindow::Button2Click() {
    editAnimation(*Form5, state_, dialogs_, *Frame21, *Frame11);
}

} // namespace poku::ui

// Controls, menus and event handlers of the bitmap maker's window.
#include "glyphsmith/main_window.h"

#include "base/atomic_file.h"
#include "glyphsmith/model/bmp_file.h"
#include "glyphsmith/model/record.h"
#include "glyphsmith/picture_box.h"
#include "glyphsmith/picture_load.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace glyphsmith {

namespace {

const QColor kBoxBackground(248, 248, 248);
const QString kBitmapFilter = QStringLiteral("Bitmap files (*.bmp)");
const QString kPictureFilter = QStringLiteral(
    "Bitmap files (*.bmp);;All pictures (*.bmp *.png *.gif *.jpg *.jpeg);;All files (*)");
constexpr int kPreviewWidths[2] = {194, 258};
constexpr int kPreviewHeight = 130;

QColor toQColor(Grey grey) {
    const Rgb c = greyColour(grey);
    return QColor(c.r, c.g, c.b);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

BitmapMakerWindow::BitmapMakerWindow(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("Glyphsmith! v1.1"));
    createControls();
    createMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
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
    // Installed on the screen choice and its edit field only.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void BitmapMakerWindow::createControls() {
    auto* central = new QWidget(this);
    central->setFixedSize(560, 422);
    setCentralWidget(central);

    picWork = new PictureBox(QSize(kWorkAreaSize, kWorkAreaSize), kBoxBackground, true, central);
    picWork->setObjectName(QStringLiteral("picWork"));
    picWork->move(8, 8);
    connect(picWork, &PictureBox::pointerDown, this,
            [this](QPoint pos, Qt::MouseButton) { picWorkMouseDown(pos); });

    picBitmap = new PictureBox(QSize(8, 8), kBoxBackground, false, central);
    picBitmap->setObjectName(QStringLiteral("picBitmap"));
    picBitmap->hide();

    lblTool = new QLabel(QString::fromStdString(toolName(maker_.CurrentTool)), central);
    lblTool->setObjectName(QStringLiteral("lblTool"));
    lblTool->setGeometry(150, 8, 130, 16);

    lblLegend = new QLabel(
        QStringLiteral("- Black             - Dark Grey       - Light Grey      - White"), central);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    lblLegend->setWordWrap(true);
    const QFontMetrics metrics = lblLegend->fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    // Narrow enough that every "- name" of the legend takes a line of its own.
    lblLegend->setGeometry(168, 30, metrics.horizontalAdvance(QStringLiteral("- Light Grey")) + 6,
                           4 * lineHeight + 2);
    lblLegend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QColor swatchColours[4] = {QColor(0, 0, 0), QColor(68, 68, 4), QColor(204, 204, 204),
                                     palette().color(QPalette::Window)};
    for (int i = 0; i < 4; ++i) {
        auto* swatch = new ClickLabel(central);
        swatch->setObjectName(QStringLiteral("lblColour%1").arg(i));
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        setBackground(swatch, swatchColours[i]);
        swatch->setGeometry(150, 30 + i * lineHeight + (lineHeight - 12) / 2, 12, 12);
        connect(swatch, &ClickLabel::clicked, this, [this, i] { lblColourClick(i); });
        lblColour[static_cast<size_t>(i)] = swatch;
    }

    lblCurrent = new QLabel(central);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    lblCurrent->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCurrent->setGeometry(150, 36 + 4 * lineHeight, 24, 24);

    cmdForge = new QPushButton(QStringLiteral("FORGE!"), central);
    cmdForge->setObjectName(QStringLiteral("cmdForge"));
    QFont forgeFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    forgeFont.setStyleHint(QFont::SansSerif);
    cmdForge->setFont(forgeFont);
    cmdForge->setGeometry(296, 8, 200, 48);
    connect(cmdForge, &QPushButton::clicked, this, [this] { cmdForgeClick(); });

    cmbScreen = new QComboBox(central);
    cmbScreen->setObjectName(QStringLiteral("cmbScreen"));
    cmbScreen->setEditable(true);
    cmbScreen->setInsertPolicy(QComboBox::NoInsert);
    cmbScreen->addItem(QStringLiteral("96x64 screen"));
    cmbScreen->addItem(QStringLiteral("128x64 screen"));
    cmbScreen->setCurrentIndex(-1);
    cmbScreen->setEditText(QStringLiteral("(default)"));
    cmbScreen->setGeometry(296, 66, 160, 26);
    connect(cmbScreen, &QComboBox::activated, this, [this](int index) { cmbScreenClick(index); });
    // Only picking an item chooses a screen; typed text, even an item's own, does nothing.
    cmbScreen->installEventFilter(this);
    cmbScreen->lineEdit()->installEventFilter(this);

    lblHelp = new ClickLabel(QStringLiteral("?"), central);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setAlignment(Qt::AlignCenter);
    setBackground(lblHelp, QColor(255, 255, 192));
    lblHelp->setGeometry(central->width() - 8 - 16, 8, 16, 16);
    connect(lblHelp, &ClickLabel::clicked, this, [this] { lblHelpClick(); });

    fraPreview = new QGroupBox(QStringLiteral("Preview on screen"), central);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    fraPreview->setGeometry(8, 146, kPreviewWidths[1] + 16, kPreviewHeight + 30);
    picPrev = new PictureBox(QSize(kPreviewWidths[0] - 2, kPreviewHeight - 2), kBoxBackground, true,
                             fraPreview);
    picPrev->setObjectName(QStringLiteral("picPrev"));
    picPrev->move(8, 22);

    auto* lblData = new QLabel(QStringLiteral("Data:"), central);
    lblData->setGeometry(8, 312, 100, 16);
    txtDATA = new QPlainTextEdit(central);
    txtDATA->setObjectName(QStringLiteral("txtDATA"));
    txtDATA->setReadOnly(true);
    txtDATA->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtDATA->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont dataFont(QStringLiteral("Courier New"));
    dataFont.setPointSizeF(9.75);
    dataFont.setStyleHint(QFont::TypeWriter);
    txtDATA->setFont(dataFont);
    txtDATA->setGeometry(8, 330, 544, 84);
}

void BitmapMakerWindow::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    QMenu* newMenu = file->addMenu(QStringLiteral("New"));
    connect(newMenu->addAction(QStringLiteral("8x8 Bitmap")), &QAction::triggered, this,
            [this] { mnuNewClick(8); });
    connect(newMenu->addAction(QStringLiteral("16x16 Bitmap")), &QAction::triggered, this,
            [this] { mnuNewClick(16); });
    connect(file->addAction(QStringLiteral("Save as...")), &QAction::triggered, this,
            [this] { mnuSaveClick(); });
    connect(file->addAction(QStringLiteral("Load...")), &QAction::triggered, this,
            [this] { mnuLoadClick(); });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    const struct {
        const char* text;
        QKeySequence keys;
        int tool;
    } toolItems[] = {
        {"&Pixel Tool", QKeySequence(Qt::CTRL | Qt::Key_P), PixelTool},
        {"&Line Tool", QKeySequence(Qt::CTRL | Qt::Key_L), LineTool},
        {"&Rectangle tool", QKeySequence(Qt::CTRL | Qt::Key_R), RectangleTool},
        {"&Circle tool", QKeySequence(Qt::CTRL | Qt::Key_C), CircleTool},
    };
    for (const auto& item : toolItems) {
        QAction* action = tools->addAction(QString::fromLatin1(item.text));
        action->setShortcut(item.keys);
        const int tool = item.tool;
        connect(action, &QAction::triggered, this, [this, tool] { mnuToolClick(tool); });
    }

    // "Quit" ends the program at once: nothing is ever asked before closing.
    connect(menuBar()->addAction(QStringLiteral("Quit")), &QAction::triggered, this,
            [this] { close(); });
}

void BitmapMakerWindow::picWorkMouseDown(QPoint pos) {
    maker_.pointerDown(pos.x(), pos.y());
    refresh();
}

void BitmapMakerWindow::lblColourClick(int index) {
    maker_.selectColour(index);
    showCurrentColour();
}

void BitmapMakerWindow::lblHelpClick() {
    dialogs_.information(this, QStringLiteral("Help"), helpText());
}

void BitmapMakerWindow::cmbScreenClick(int index) {
    if (index < 0 || index > 1) return;
    picPrev->setCanvasSize(QSize(kPreviewWidths[index] - 2, kPreviewHeight - 2));
}

void BitmapMakerWindow::cmdForgeClick() {
    txtDATA->setPlainText(QString::fromStdString(forgeRecord(maker_.bitmap())));
}

void BitmapMakerWindow::mnuNewClick(int n) {
    maker_.newBitmap(n);
    picBitmap->setCanvasSize(QSize(maker_.BitmapSize, maker_.BitmapSize));
    picBitmap->clear();
    picPrev->clear();
    picWork->clear();
    drawGrid();
}

void BitmapMakerWindow::mnuToolClick(int tool) {
    maker_.selectTool(tool);
    lblTool->setText(QString::fromStdString(toolName(maker_.CurrentTool)));
}

void BitmapMakerWindow::mnuSaveClick() {
    const QString name = dialogs_.saveFile(this, kBitmapFilter);
    if (name.isEmpty()) return;
    const QString fileName = name + QStringLiteral(".bmp");
    if (!poku::saveFileAtomic(QFile::encodeName(fileName).toStdString(), encodeBmp(maker_.bitmap()),
                              poku::TempName::Dot))
        dialogs_.warn(this, QStringLiteral("Unable to write file!"));
    refresh();
}

void BitmapMakerWindow::mnuLoadClick() {
    const QString name = dialogs_.openFile(this, kPictureFilter);
    if (name.isEmpty() || name == QStringLiteral(".bmp")) return;
    const auto loaded = loadPictureFile(name, maker_.BitmapSize);
    if (!loaded || !maker_.replaceBitmap(*loaded)) {
        dialogs_.warn(this, QStringLiteral("Unable to read file!"));
        return;
    }
    refresh();
}

void BitmapMakerWindow::refresh() {
    const int n = maker_.BitmapSize;
    QImage& store = picBitmap->canvas();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            store.setPixelColor(x, y, toQColor(maker_.bitmap().at(x, y)));

    // Nearest-neighbour enlargement: each bitmap pixel becomes a c x c block.
    const int c = cellSize(n), o = workAreaOffset(n);
    {
        QPainter painter(&picWork->canvas());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                painter.fillRect(o + x * c, o + y * c, c, c, store.pixelColor(x, y));
    }
    drawGrid();
    {
        QPainter painter(&picPrev->canvas());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                painter.fillRect(2 * x, 2 * y, 2, 2, store.pixelColor(x, y));
    }
    picBitmap->update();
    picWork->update();
    picPrev->update();
}

void BitmapMakerWindow::drawGrid() {
    const QColor foreground = palette().color(QPalette::WindowText);
    QPainter painter(&picWork->canvas());
    for (int i : gridLines(maker_.BitmapSize)) {
        painter.fillRect(i, 0, 1, kWorkAreaSize, foreground);
        painter.fillRect(0, i, kWorkAreaSize, 1, foreground);
    }
    painter.end();
    picWork->update();
}

void BitmapMakerWindow::showCurrentColour() {
    setBackground(lblCurrent, toQColor(maker_.CurrentColour));
}

} // namespace glyphsmith

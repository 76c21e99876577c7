/*
 * Lets the user link character codes to tiles, editing a working table of 256 entries that becomes
 * font link data when OK is pressed. editAssignTable drives one session: it loads the tiles, fills
 * the table from the converter state, runs the window modally, stores the accepted font and
 * releases the tiles. The painted table holds no data of its own; it forwards painting and clicks
 * to the dialog, which combines the scroll position, the selected code and the tile view's grid. A
 * click in the table selects a code, and a click in the tile view then assigns a tile to it.
 */
#include "pokuimg/ui/char_assign_dialog.h"

#include "pokuimg/ui/font_maker.h"

#include "pokuimg/ui/fixed_size.h"
#include "pokuimg/ui/guarded.h"

#include "pokuimg/io/qimage_convert.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/tile_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <new>

namespace poku::ui {
namespace {

// The scroll bar's numbers in the constructor are derived from this height by hand, so a change
// here must be carried over there.
constexpr int kRowHeight = 32;
constexpr int kTileBox = 26;
const QColor kRed(255, 0, 0);
const QColor kLight(220, 220, 220);

// Windows-1252 at 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QPushButton* button(const char* caption) {
    auto* b = new QPushButton(caption);
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them by
    // accident; this turns that off.
    b->setAutoDefault(false);
    return b;
}

// The window's size at the start when the font asks for no more.
constexpr QSize kDesignSize(634, 387);

} // namespace

QString charText(int c) {
    if (c < 0x20 || c == 0x7F || c > 0xFF) return {};
    // Codes outside 0x80 to 0x9F have the same number in Windows-1252 and Unicode, so just this
    // range needs the table. For example 0x80 gives U+20AC, the euro sign, 0x81 gives an empty
    // string and 0xE9 stays U+00E9.
    if (c >= 0x80 && c < 0xA0) {
        const char16_t u = kCp1252High[c - 0x80];
        return u ? QString(QChar(u)) : QString();
    }
    return QString(QChar(static_cast<char16_t>(c)));
}

CharTableBox::CharTableBox(CharAssignDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName("charTable");
    setFixedSizeByDesign(this, QSize(293, 320));
    // Tells Qt not to erase the background before painting. The widget must then cover the whole
    // exposed area itself, which paintTable does with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CharTableBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    dialog_->paintTable(painter, event->rect());
}

void CharTableBox::mousePressEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    // The y passed on is relative to the widget; selectRowAt adds the scroll position.
    dialog_->runGuarded([&] { dialog_->selectRowAt(y); });
}

// sendEvent delivers at once and does not take ownership of the event. If the scroll value
// changes, the valueChanged connection repaints the table.
void CharTableBox::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the table as its scroll bar would.
    QApplication::sendEvent(dialog_->tableScroll_, event);
}

CharAssignDialog::CharAssignDialog(Dialogs& dialogs, QWidget* parent)
    : SideDialog(parent), dialogs_(dialogs) {
    setObjectName("charAssignDialog");
    setWindowTitle("Char assignment table");
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The member starts filled with zeros, and 0 is a real tile number, so the table has to be
    // emptied explicitly.
    charTable_ = emptyCharTable();

    // The column headings sit above the columns the table paints at x = 16, 89 and 140.
    auto* charset = new QGroupBox("Charset");
    auto* headings = new QWidget;
    int headingHeight = 0;
    for (auto [caption, x] :
         {std::pair{"Code", 16}, std::pair{"Char", 89}, std::pair{"Tile", 140}}) {
        auto* label = new QLabel(caption, headings);
        label->move(x, 0);
        label->resize(label->sizeHint());
        headingHeight = std::max(headingHeight, label->height());
    }
    // The labels are placed by hand, without a layout that could report a height, so the tallest
    // label sets it.
    headings->setFixedHeight(headingHeight);
    table_ = new CharTableBox(this);
    tableScroll_ = new QScrollBar(Qt::Vertical);
    tableScroll_->setObjectName("charTableScroll");
    // The full table is 256 x 32 = 8192 pixels high and 320 of them show, so the last position is
    // 8192 - 320 = 7872. A step is one row and a page eight rows. The start value 2048 is 64 x 32,
    // which puts code 64, the code selected at first, in the top row.
    tableScroll_->setRange(0, 7872);
    tableScroll_->setSingleStep(32);
    tableScroll_->setPageStep(256);
    tableScroll_->setValue(2048);
    // The table must exist with its fixed size before this line, so that the bar gets the same
    // height.
    tableScroll_->setFixedHeight(table_->height());
    connect(tableScroll_, &QScrollBar::valueChanged, this, [this] { table_->update(); });
    auto* charsetLayout = new QGridLayout(charset);
    charsetLayout->setHorizontalSpacing(2);
    charsetLayout->addWidget(headings, 0, 0);
    charsetLayout->addWidget(table_, 1, 0);
    charsetLayout->addWidget(tableScroll_, 1, 1);
    charsetLayout->setRowStretch(2, 1);

    auto* tilesGroup = new QGroupBox("Tiles");
    tileView_ = new TileView;
    tileView_->setObjectName("tileView");
    tileView_->setMinimumSize(281, 220);
    auto* tilesLayout = new QVBoxLayout(tilesGroup);
    tilesLayout->addWidget(tileView_);
    connect(tileView_, &TileView::paintBoxMouseDown, this,
            [this](int x, int y, Qt::MouseButton) { runGuarded([&] { assignTileAt(x, y); }); });
    connect(tileView_, &TileView::paintBoxMouseMove, this,
            [this](int x, int y, Qt::MouseButtons) { runGuarded([&] { showTileCursor(x, y); }); });

    auto* view = new QGroupBox("View");
    scaleTilesBox_ = new QCheckBox("Scale Tiles");
    scaleTilesBox_->setObjectName("scaleTiles");
    scaleTilesBox_->setChecked(true);
    connect(scaleTilesBox_, &QCheckBox::clicked, this, [this] { table_->update(); });
    auto* fromFont = button("Make from font...");
    fromFont->setObjectName("makeFromFontButton");
    connect(fromFont, &QPushButton::clicked, this,
            [this] { runGuarded([this] { makeFromFont(); }); });
    auto* viewLayout = new QHBoxLayout(view);
    viewLayout->addWidget(scaleTilesBox_);
    viewLayout->addStretch(1);
    viewLayout->addWidget(fromFont);

    auto* instructions = new QGroupBox("Instructions");
    auto* text = new QVBoxLayout(instructions);
    for (const char* line : {"Click a tile you want to associate with the selected char.",
                             "Click the button below to empty a char."})
        text->addWidget(new QLabel(line));

    auto* empty = button("<Empty>");
    auto* ok = button("OK");
    auto* cancel = button("Cancel");
    connect(empty, &QPushButton::clicked, this,
            [this] { runGuarded([this] { emptySelectedChar(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { runGuarded([this] { acceptTable(); }); });
    // Rejecting leaves font_ untouched. The edited table stays in the dialog, but editAssignTable
    // loads it afresh before the next run.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(empty);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(tilesGroup, 1);
    right->addWidget(view);
    right->addWidget(instructions);
    right->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->addWidget(charset);
    root->addLayout(right, 1);
    // The tile view takes what the window grows by; the table keeps its size.
    resize(minimumSizeHint().expandedTo(kDesignSize));
}

// The handlers that can fail go through here, so that an exception does not travel through Qt's
// event loop.
void CharAssignDialog::runGuarded(const std::function<void()>& handler) {
    guarded(dialogs_, this, handler);
}

int CharAssignDialog::scrollPosition() const {
    return tableScroll_->value();
}
bool CharAssignDialog::scaleTiles() const {
    return scaleTilesBox_->isChecked();
}

void CharAssignDialog::setCharTable(const CharTable& table) {
    charTable_ = table;
    table_->update();
}

void CharAssignDialog::openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows,
                                 int32_t zoomx, [[maybe_unused]] int32_t zoomy) {
    tileView_->setPicture(picture, tilecols, tilerows, zoomx);
    // Converted from the view's own picture, set just before, so that the rows and the tile view
    // show the same pixels. Rows paint from this image and need no conversion at each repaint.
    tileImage_ = io::imageFromPicture(tileView_->picture());
    madeFromFont_ = false;
    table_->update();
}

// Makes a tile sheet from a font, has it installed as the source, reloads the tiles and replaces
// the whole table. Without a source maker, or when the font choice or the sheet is turned down, it
// returns before the table is touched.
void CharAssignDialog::makeFromFont() {
    if (!sourceMaker_) return;
    std::optional<MadeFont> made = makeFontSheet(dialogs_, this);
    if (!made) return;
    // The grid is read before the sheet's picture is moved out in the next call; the list of codes
    // is not moved and is still used below.
    const int cols = made->sheet.columns, rows = made->sheet.rows;
    const Picture* shown = sourceMaker_(std::move(made->sheet.sheet), cols, rows);
    if (shown == nullptr) return;
    openTiles(*shown, static_cast<uint16_t>(cols), static_cast<uint16_t>(rows), tileView_->zoom(),
              tileView_->zoom());
    CharTable table = emptyCharTable();
    // Tile i of the sheet shows the character codes[i]. With codes 65 and 66, entry 65 gets tile 0
    // and entry 66 gets tile 1; codes not listed stay empty.
    for (size_t tile = 0; tile < made->sheet.codes.size(); ++tile)
        table[made->sheet.codes[tile]] = static_cast<int32_t>(tile);
    setCharTable(table);
    // Has to come after openTiles, which clears the flag.
    madeFromFont_ = true;
}

void CharAssignDialog::closeTiles() {
    tileView_->clear();
    tileView_->paintBox()->unsetCursor();
    tileImage_ = QImage();
}

// Paints one row with its top at y: code, character, framed tile and tile number. The font is the
// one paintTable has set on the painter.
void CharAssignDialog::paintRow(QPainter& painter, int c, int y) {
    const bool selected = c == selectedChar_;
    const bool odd = c % 2 != 0;
    const QColor back = selected ? (odd ? QColor(0, 0, 128) : QColor(0, 0, 160))
                                 : (odd ? QColor(24, 24, 24) : QColor(0, 0, 0));
    painter.fillRect(QRect(0, y, table_->width(), kRowHeight), back);

    auto text = [&](int x, const QColor& color, const QString& s) {
        painter.setPen(color);
        painter.drawText(QRect(x, y + 6, table_->width() - x, kRowHeight - 6),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    };
    // Two hex digits padded with a zero, so code 10 reads $0A.
    text(16, QColor(0, 192, 0), QString("$%1").arg(c, 2, 16, QChar('0')).toUpper());
    text(89, kLight, charText(c));

    const int cols = tileView_->tileCols(), rows = tileView_->tileRows();
    // The size of one tile in picture pixels. It is 0 when there is no grid, which avoids dividing
    // by zero, and the drawing below is then skipped.
    const int tw = cols > 0 ? tileView_->picture().width / cols : 0;
    const int th = rows > 0 ? tileView_->picture().height / rows : 0;
    const int32_t t = charTable_[c];
    int w = kTileBox, h = kTileBox;
    // Unscaled tiles keep their own size but are cut to 26 pixels per axis, and smaller ones are
    // centred. An 8 x 8 tile gets w = 8 and left = 140 + 9 = 149. An empty entry uses the full box
    // in either mode.
    if (t != kNoTile && !scaleTiles()) {
        w = std::min(tw, kTileBox);
        h = std::min(th, kTileBox);
    }
    const int left = 140 + (kTileBox - w) / 2;
    const int top = y + 3 + (kTileBox - h) / 2;
    const int right = left + w, bottom = top + h;
    painter.setPen(kRed);
    painter.setBrush(Qt::NoBrush);
    // Leaves a one-pixel gap around the tile. With left = 149 and w = 8 the frame runs from x =
    // 147 to 158, and the cross for an empty entry ends on the same corners.
    painter.drawRect(QRect(left - 2, top - 2, w + 3, h + 3));

    if (t == kNoTile) {
        painter.drawLine(left - 2, top - 2, right + 1, bottom + 1);
        painter.drawLine(left - 2, bottom + 1, right + 1, top - 2);
        text(180, kRed, "<empty>");
        return;
    }
    // Tiles are numbered row by row: with 16 columns, tile 37 is column 5 of row 2. A number
    // beyond the grid, possible when the font was made for a larger one, draws no picture but
    // still shows its number.
    const int col = cols > 0 ? t % cols : 0;
    const int row = cols > 0 ? t / cols : 0;
    if (t >= 0 && row < rows && !tileImage_.isNull() && tw > 0 && th > 0)
        painter.drawImage(QRect(left, top, w, h), tileImage_, QRect(col * tw, row * th, tw, th));
    text(180, kLight, QString("<#%1>").arg(t));
}

void CharAssignDialog::paintTable(QPainter& painter, const QRect& area) {
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.fillRect(area, Qt::black);
    const int scroll = scrollPosition();
    for (int c = 0; c < 256; ++c) {
        const int y = kRowHeight * c - scroll;
        // Skips rows outside the exposed area. QRect::bottom is the last row of pixels inside,
        // hence the different comparisons: at scroll 2048 and a height of 320, code 73 at y = 288
        // is painted and code 74 at y = 320 is not.
        if (y + kRowHeight <= area.top() || y > area.bottom()) continue;
        paintRow(painter, c, y);
    }
}

void CharAssignDialog::selectRowAt(int y) {
    // At scroll 2048 a click at y = 40 gives 2088 / 32 = 65. The clamp keeps the index inside the
    // 256-entry table, which the other methods use without checking.
    selectedChar_ = std::clamp((y + scrollPosition()) / kRowHeight, 0, 255);
    table_->update();
}

void CharAssignDialog::emptySelectedChar() {
    charTable_[selectedChar_] = kNoTile;
    table_->update();
}

// Converts the table first and closes the window just when that works. On failure the user sees
// the message and can go on editing, with font_ unchanged. The font is stored before accept,
// because editAssignTable reads it once the window has closed.
void CharAssignDialog::acceptTable() {
    Result<FontLink> font = fontLinkOfCharTable(charTable_);
    if (!font) {
        dialogs_.warn(this, QString::fromUtf8(font.message.c_str()));
        return;
    }
    font_ = std::move(*font);
    accept();
}

void CharAssignDialog::assignTileAt(int x, int y) {
    const int t = tileView_->tileAt(x, y, true);
    // A click that hits no tile changes nothing, so it cannot empty an entry by accident.
    if (t == -1) return;
    charTable_[selectedChar_] = t;
    table_->update();
}

void CharAssignDialog::showTileCursor(int x, int y) {
    // Uses the same test as assignTileAt, so the hand appears where a click would assign a tile.
    if (tileView_->tileAt(x, y, true) != -1)
        tileView_->paintBox()->setCursor(Qt::PointingHandCursor);
    else
        tileView_->paintBox()->unsetCursor();
}

bool editAssignTable(CharAssignDialog& dialog, ConverterState& state, Dialogs& dialogs,
                     const TileView& destination, const TileView& source) {
    if (!destination.hasPicture()) {
        dialogs.warn(destination.window(), "No tiles loaded!");
        return false;
    }
    // The picture comes from the destination, the grid and zoom from the source view.
    dialog.openTiles(destination.picture(), source.tileCols(), source.tileRows(), source.zoom(),
                     source.zoom());
    dialog.setCharTable(charTableOfFont(state.font));
    const bool accepted = dialogs.runModal(&dialog) == QDialog::Accepted;
    if (accepted) state.font = dialog.font();
    // Runs after either outcome to release the picture copies. It leaves the madeFromFont flag
    // alone, so the caller can still ask for it afterwards.
    dialog.closeTiles();
    return accepted;
}

} // namespace poku::ui

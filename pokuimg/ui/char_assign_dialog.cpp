#include "pokuimg/ui/char_assign_dialog.h"

#include "pokuimg/ui/guarded.h"

#include "pokuimg/io/qimage_convert.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/tile_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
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

constexpr int kRowHeight = 32;
constexpr int kTileBox = 26;
const QColor kRed(255, 0, 0);
const QColor kLight(220, 220, 220);

// Windows-1252 at 0x80 to 0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QPushButton* button(QWidget* parent, const char* caption, const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

} // namespace

QString charText(int c) {
    if (c < 0x20 || c == 0x7F || c > 0xFF) return {};
    if (c >= 0x80 && c < 0xA0) {
        const char16_t u = kCp1252High[c - 0x80];
        return u ? QString(QChar(u)) : QString();
    }
    return QString(QChar(static_cast<char16_t>(c)));
}

CharTableBox::CharTableBox(CharAssignDialog* form) : QWidget(form), form_(form) {
    setObjectName("PaintBox1");
    setFixedSize(293, 320);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CharTableBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    form_->PaintBox1Paint(painter, event->rect());
}

void CharTableBox::mousePressEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    form_->guardedhandler([&] { form_->PaintBox1MouseDown(y); });
}

void CharTableBox::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the table as its scroll bar would.
    if (auto* bar = form_->findChild<QScrollBar*>("ScrollBar1"))
        QApplication::sendEvent(bar, event);
}

CharAssignDialog::CharAssignDialog(Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName("Form4");
    setWindowTitle("Char assignment table");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(634, 387);
    chartable = emptychartable();

    auto* charset = new QGroupBox("Charset", this);
    charset->setGeometry(4, 0, 325, 383);
    const std::pair<const char*, int> headings[] = {{"Code", 16}, {"Char", 89}, {"Tile", 140}};
    for (auto [caption, x] : headings) {
        auto* label = new QLabel(caption, charset);
        label->move(8 + x, 20);
    }
    PaintBox1 = new CharTableBox(this);
    PaintBox1->setParent(charset);
    PaintBox1->move(8, 42);
    ScrollBar1 = new QScrollBar(Qt::Vertical, charset);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setGeometry(301, 42, 17, 320);
    ScrollBar1->setRange(0, 7872);
    ScrollBar1->setSingleStep(32);
    ScrollBar1->setPageStep(256);
    ScrollBar1->setValue(2048);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { PaintBox1->update(); });

    auto* tilesGroup = new QGroupBox("Tiles", this);
    tilesGroup->setGeometry(333, 0, 297, 246);
    Frame11 = new TileView(tilesGroup);
    Frame11->setObjectName("Frame11");
    Frame11->setGeometry(8, 18, 281, 220);
    connect(Frame11, &TileView::paintBoxMouseDown, this, [this](int x, int y, Qt::MouseButton) {
        guardedhandler([&] { Frame11PaintBox1MouseDown(x, y); });
    });
    connect(Frame11, &TileView::paintBoxMouseMove, this, [this](int x, int y, Qt::MouseButtons) {
        guardedhandler([&] { Frame11PaintBox1MouseMove(x, y); });
    });

    auto* view = new QGroupBox("View", this);
    view->setGeometry(333, 248, 297, 44);
    CheckBox2 = new QCheckBox("Scale Tiles", view);
    CheckBox2->setGeometry(10, 18, 200, 20);
    CheckBox2->setChecked(true);
    connect(CheckBox2, &QCheckBox::clicked, this,
            [this] { guardedhandler([this] { CheckBox2Click(); }); });

    auto* instructions = new QGroupBox("Instructions", this);
    instructions->setGeometry(333, 294, 297, 56);
    auto* text = new QVBoxLayout(instructions);
    text->setContentsMargins(6, 2, 2, 4);
    text->setSpacing(0);
    for (const char* line : {"Click a tile you want to associate with the selected char.",
                             "Click the button below to empty a char."}) {
        auto* label = new QLabel(line);
        QFont small = label->font();
        small.setPixelSize(10);
        label->setFont(small);
        text->addWidget(label);
    }

    connect(button(this, "<Empty>", QRect(333, 356, 95, 25)), &QPushButton::clicked, this,
            [this] { guardedhandler([this] { Button1Click(); }); });
    connect(button(this, "OK", QRect(434, 356, 95, 25)), &QPushButton::clicked, this,
            [this] { guardedhandler([this] { Button2Click(); }); });
    connect(button(this, "Cancel", QRect(535, 356, 95, 25)), &QPushButton::clicked, this,
            [this] { reject(); });
}

void CharAssignDialog::guardedhandler(const std::function<void()>& handler) {
    guarded(dialogs_, this, handler);
}

int CharAssignDialog::scrollposition() const {
    return ScrollBar1->value();
}
bool CharAssignDialog::scaletiles() const {
    return CheckBox2->isChecked();
}

void CharAssignDialog::openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows, int32_t zoomx,
                       int32_t zoomy) {
    Frame11->picture = picture;
    Frame11->tilecols = std::max<uint16_t>(tilecols, 1);
    Frame11->tilerows = std::max<uint16_t>(tilerows, 1);
    Frame11->zoomx = zoomx;
    Frame11->zoomy = zoomy;
    Frame11->loaded = 1;
    Frame11->layout();
    tiles_ = io::imageFromPicture(Frame11->picture);
    PaintBox1->update();
}

void CharAssignDialog::closeTiles() {
    Frame11->loaded = 0;
    Frame11->picture = Picture();
    Frame11->layout();
    Frame11->PaintBox1->unsetCursor();
    tiles_ = QImage();
}

void CharAssignDialog::paintrow(QPainter& painter, int c, int y) {
    const bool selected = c == selectedchar;
    const bool odd = c % 2 != 0;
    const QColor back = selected ? (odd ? QColor(0, 0, 128) : QColor(0, 0, 160))
                                 : (odd ? QColor(24, 24, 24) : QColor(0, 0, 0));
    painter.fillRect(QRect(0, y, PaintBox1->width(), kRowHeight), back);

    auto text = [&](int x, const QColor& color, const QString& s) {
        painter.setPen(color);
        painter.drawText(QRect(x, y + 6, PaintBox1->width() - x, kRowHeight - 6),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    };
    text(16, QColor(0, 192, 0), QString("$%1").arg(c, 2, 16, QChar('0')).toUpper());
    text(89, kLight, charText(c));

    const int cols = Frame11->tilecols, rows = Frame11->tilerows;
    const int tw = cols > 0 ? Frame11->picture.width / cols : 0;
    const int th = rows > 0 ? Frame11->picture.height / rows : 0;
    const int32_t t = chartable[c];
    int w = kTileBox, h = kTileBox;
    if (t != kNoTile && !scaletiles()) {
        w = std::min(tw, kTileBox);
        h = std::min(th, kTileBox);
    }
    const int left = 140 + (kTileBox - w) / 2;
    const int top = y + 3 + (kTileBox - h) / 2;
    const int right = left + w, bottom = top + h;
    painter.setPen(kRed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(left - 2, top - 2, w + 3, h + 3));

    if (t == kNoTile) {
        painter.drawLine(left - 2, top - 2, right + 1, bottom + 1);
        painter.drawLine(left - 2, bottom + 1, right + 1, top - 2);
        text(180, kRed, "<empty>");
        return;
    }
    const int col = cols > 0 ? t % cols : 0;
    const int row = cols > 0 ? t / cols : 0;
    if (t >= 0 && row < rows && !tiles_.isNull() && tw > 0 && th > 0)
        painter.drawImage(QRect(left, top, w, h), tiles_, QRect(col * tw, row * th, tw, th));
    text(180, kLight, QString("<#%1>").arg(t));
}

void CharAssignDialog::PaintBox1Paint(QPainter& painter, const QRect& area) {
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.fillRect(area, Qt::black);
    const int scroll = scrollposition();
    for (int c = 0; c < 256; ++c) {
        const int y = kRowHeight * c - scroll;
        if (y + kRowHeight <= area.top() || y > area.bottom()) continue;
        paintrow(painter, c, y);
    }
}

void CharAssignDialog::PaintBox1MouseDown(int y) {
    selectedchar = std::clamp((y + scrollposition()) / kRowHeight, 0, 255);
    PaintBox1->update();
}

void CharAssignDialog::CheckBox2Click() {
    PaintBox1->update();
}

void CharAssignDialog::Button1Click() {
    chartable[selectedchar] = kNoTile;
    PaintBox1->update();
}

void CharAssignDialog::Button2Click() {
    Result<FontLink> font = fontfromchartable(chartable);
    if (!font) {
        dialogs_.warn(this, QString::fromUtf8(font.message.c_str()));
        return;
    }
    font_ = std::move(*font);
    accept();
}

void CharAssignDialog::Frame11PaintBox1MouseDown(int x, int y) {
    const int t = Frame11->tilexy(x, y, true);
    if (t == -1) return;
    chartable[selectedchar] = t;
    PaintBox1->update();
}

void CharAssignDialog::Frame11PaintBox1MouseMove(int x, int y) {
    if (Frame11->tilexy(x, y, true) != -1)
        Frame11->PaintBox1->setCursor(Qt::PointingHandCursor);
    else
        Frame11->PaintBox1->unsetCursor();
}

bool editAssignTable(CharAssignDialog& form, ConverterState& state, Dialogs& dialogs,
                     const TileView& destination, const TileView& source) {
    if (!destination.loaded) {
        dialogs.warn(destination.window(), "No tiles loaded!");
        return false;
    }
    form.openTiles(destination.picture, source.tilecols, source.tilerows, source.zoomx,
                   source.zoomy);
    form.chartable = chartablefromfont(state.font);
    const bool accepted = dialogs.runModal(&form) == QDialog::Accepted;
    if (accepted) state.font = form.font();
    form.closeTiles();
    return accepted;
}

} // namespace poku::ui

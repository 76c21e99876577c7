// Banner, filter icons and pipette cursor, painted with QPainter.
#include "pokuimg/ui/artwork.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace poku::ui {

namespace {

// The banner pixmaps share this height, so title, fill and buttons line up when laid side by side.
// The frame in bannerButton uses it too, while the text and circle positions there are plain
// numbers that fit 55 and would have to be moved by hand if it changed.
constexpr int kBannerHeight = 55;

// Covers the pixmap from edge to edge, which the callers rely on because a new QPixmap has
// undefined contents. It leaves the faint grid pen set on the painter, so whoever draws next must
// set a pen.
void bannerBackground(QPainter& p, int w) {
    QLinearGradient g(0, 0, 0, kBannerHeight);
    g.setColorAt(0, QColor(24, 40, 96));
    g.setColorAt(1, QColor(8, 16, 48));
    p.fillRect(0, 0, w, kBannerHeight, g);
    // Faint pixel grid: the look of a calculator screen.
    p.setPen(QColor(255, 255, 255, 18));
    for (int x = 0; x < w; x += 4)
        p.drawLine(x, 0, x, kBannerHeight);
    for (int y = 0; y < kBannerHeight; y += 4)
        p.drawLine(0, y, w, y);
}

// One half of the button picture: a round symbol and a word below it.
void bannerButton(QPainter& p, int left, int width, const QString& symbol, const QString& word,
                  bool lit) {
    // The frame is drawn before antialiasing is switched on, so its lines stay sharp. Qt draws a
    // one-pixel outline one pixel wider and higher than the rectangle given, hence the minus 1.
    const QColor ink = lit ? QColor(255, 230, 80) : QColor(200, 210, 240);
    if (lit) {
        p.fillRect(left, 0, width, kBannerHeight, QColor(255, 255, 255, 40));
        p.setPen(ink);
        p.drawRect(left, 0, width - 1, kBannerHeight - 1);
    }
    const int cx = left + width / 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    // The circle spans y 7 to 31 around cx, the same 24 x 24 square in which the symbol is centred
    // below.
    p.drawEllipse(QPointF(cx, 19), 12, 12);
    QFont f("Sans Serif");
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(cx - 12, 7, 24, 24), Qt::AlignCenter, symbol);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(left, 34, width, 18), Qt::AlignCenter, word);
    // Switched off again so that a second button on the same painter starts as the first did.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Eight rays, 45 degrees apart, around the centre (8, 8) of a 16 x 16 icon, each running from
// radius 5 to 7.5. For i = 0 the line goes from (13, 8) to (15.5, 8); the disc then fills the
// middle.
void sun(QPainter& p, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.5));
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        p.drawLine(QPointF(8 + 5 * std::cos(a), 8 + 5 * std::sin(a)),
                   QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a)));
    }
    p.setBrush(color);
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
}

} // namespace

QPixmap bannerTitle() {
    QPixmap pm(398, kBannerHeight);
    QPainter p(&pm);
    bannerBackground(p, pm.width());
    p.setRenderHint(QPainter::Antialiasing);
    QFont f("Sans Serif");
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    // The translucent dark copy goes first, two pixels right and down, so that the bright text
    // painted next lies on top and leaves it as a shadow.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRect(14, 4, 380, 34), Qt::AlignLeft | Qt::AlignVCenter, "OKU Image 2.0");
    p.setPen(QColor(235, 240, 255));
    p.drawText(QRect(12, 2, 380, 34), Qt::AlignLeft | Qt::AlignVCenter, "OKU Image 2.0");
    f.setPixelSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(160, 180, 230));
    p.drawText(QRect(13, 36, 380, 16), Qt::AlignLeft | Qt::AlignVCenter,
               "Pictures into grey and CFX image data for Casio calculators");
    // Four grey squares: the levels a flipped screen shows.
    for (int i = 0; i < 4; ++i) {
        // Gives 255, 170, 85 and 0. The squares start at x = 300, 322, 344 and 366, and the last
        // ends at 384, inside the 398-pixel pixmap.
        int v = 255 - i * 85;
        p.fillRect(300 + i * 22, 12, 18, 18, QColor(v, v, v));
    }
    return pm;
}

QPixmap bannerFill() {
    QPixmap pm(128, kBannerHeight);
    QPainter p(&pm);
    bannerBackground(p, pm.width());
    return pm;
}

QPixmap bannerButtons() {
    QPixmap pm(117, kBannerHeight);
    QPainter p(&pm);
    bannerBackground(p, pm.width());
    bannerButton(p, 0, 57, "?", "Help", false);
    bannerButton(p, 57, 60, "@", "Web", false);
    return pm;
}

QPixmap bannerHighlight(bool right) {
    // The part of bannerButtons under the highlight, lit: left over x 0..61, right over 55..116.
    QPixmap pm(62, kBannerHeight);
    QPainter p(&pm);
    bannerBackground(p, pm.width());
    // The right picture begins at x = 55 of bannerButtons, so the button that starts at 57 there
    // starts at 2 here. Its centre is 2 + 30 = 32, and 55 + 32 = 87 equals 57 + 30, so symbol and
    // word do not jump when the highlight appears. Change these offsets together with those in
    // bannerButtons.
    if (right)
        bannerButton(p, 2, 60, "@", "Web", true);
    else
        bannerButton(p, 0, 57, "?", "Help", true);
    return pm;
}

// Indices 0 to 4 have their own case; any other value gives the blue sun, so an index out of range
// still yields an icon.
QPixmap filterIcon(int index) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (index) {
    case 0:
        sun(p, Qt::black);
        break;
    case 1:
    case 2: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        QRectF disc(1.5, 1.5, 13, 13);
        p.drawEllipse(disc);
        p.setBrush(Qt::black);
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This one starts at twelve o'clock and sweeps 180 degrees by way of nine o'clock.
        p.drawPie(disc, 90 * 16, 180 * 16); // left half filled
        if (index == 2) {
            p.setBrush(QColor(128, 128, 128));
            p.drawPie(disc, 0, 90 * 16); // shaded upper right quarter
        }
        break;
    }
    case 3:
        sun(p, QColor(220, 0, 0));
        break;
    case 4:
        sun(p, QColor(0, 160, 0));
        break;
    default:
        sun(p, QColor(0, 0, 220));
        break;
    }
    return pm;
}

QCursor pipetteCursor() {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Glass tube from the tip at (2, 13) up to the bulb at the upper right, black outline on
    // white; only black, white and transparent pixels.
    QPainterPath tube;
    tube.moveTo(2, 13);
    tube.lineTo(4, 9);
    tube.lineTo(9, 4);
    tube.lineTo(11, 6);
    tube.lineTo(6, 11);
    tube.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(tube);
    p.setBrush(Qt::black);
    p.drawRect(8, 2, 3, 3);     // collar
    p.drawEllipse(10, 0, 4, 4); // bulb
    // Painting is ended before the image is converted to a pixmap. The hot spot passed below is
    // the first point of the tube path, so the two must be changed together.
    p.end();
    return QCursor(QPixmap::fromImage(img), 2, 13);
}

} // namespace poku::ui

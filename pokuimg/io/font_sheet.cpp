// Font sheets through Qt's font database and raster painter, with hinting off so that the same
// font file, size and codes give the same pixels on every run.
#include "pokuimg/io/font_sheet.h"

#include "pokuimg/core/char_ranges.h"
#include "pokuimg/core/font_link.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace poku::io {

namespace {

// Draws a list of character codes into one picture, a tile per code. The request is checked and
// its font resolved before any drawing, so a refusal leaves no partial sheet. Each character then
// goes onto a shared scratch canvas, whose middle tile is copied to the sheet at the code's
// position in the list. Characters without a glyph or with ink outside their tile don't fail the
// request: their codes are gathered along the way and become warnings at the end.
constexpr int kMaxTileSide = 255;
constexpr int kMaxPixelSize = 1024;

// The high four bits give the first digit and the low four the second, so 10 becomes $0A and 228
// becomes $E4.
std::string codeName(uint8_t code) {
    static const char* const hex = "0123456789ABCDEF";
    std::string name = "$";
    name += hex[code >> 4];
    name += hex[code & 15];
    return name;
}

std::string codeList(const std::vector<uint8_t>& codes) {
    std::string text;
    for (uint8_t c : codes)
        text += (text.empty() ? "" : " ") + codeName(c);
    return text;
}

// The font a request names: a file added to the application's fonts, or an installed family
// (refused when the database would put another family in its place).
Result<QFont> requestedFont(const FontSheetRequest& request) {
    QString family = QString::fromStdString(request.font);
    if (QFileInfo(family).isFile()) {
        const int id = QFontDatabase::addApplicationFont(family);
        // A negative id means the file could not be added; it ends in the same refusal as a file
        // without families.
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) return Result<QFont>::failure("Not a font file: " + request.font);
        family = families.front();
    } else if (!QFontDatabase::hasFamily(family)) {
        return Result<QFont>::failure("Font not installed: " + request.font);
    }
    QFont font(family);
    font.setPixelSize(request.pixelSize);
    font.setBold(request.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(request.antialias ? QFont::NoSubpixelAntialias : QFont::NoAntialias);
    // Qt may silently substitute another font, and QFontInfo tells which one was really matched.
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        return Result<QFont>::failure("Font not installed: " + request.font);
    return Result<QFont>::of(font);
}

// The mask drops the alpha byte, so only the colour decides.
bool whiteAt(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

} // namespace

Result<FontSheet> renderFontSheet(const FontSheetRequest& request) {
    if (request.pixelSize < 1 || request.pixelSize > kMaxPixelSize)
        return Result<FontSheet>::failure("--size must be from 1 to 1024 pixels");
    if (request.tileWidth < 1 || request.tileHeight < 1 || request.tileWidth > kMaxTileSide ||
        request.tileHeight > kMaxTileSide)
        return Result<FontSheet>::failure("--tile-size must be from 1x1 to 255x255");
    if (request.codes.empty()) return Result<FontSheet>::failure("no character to draw");
    // Looking at the two ends is enough because the codes are ascending.
    if (request.codes.front() == 0 && request.codes.back() == 255)
        return Result<FontSheet>::failure(kFontSpanTooLarge);
    if (request.baseline && (*request.baseline < 0 || *request.baseline > request.tileHeight))
        return Result<FontSheet>::failure("--baseline must be a row from 0 to the tile height");

    Result<QFont> font = requestedFont(request);
    if (!font) return Result<FontSheet>::failure(font.message);
    const QFontMetricsF metrics(*font);
    const QRawFont raw = QRawFont::fromFont(*font);

    const int count = static_cast<int>(request.codes.size());
    FontSheet out;
    out.codes = request.codes;
    out.columns = std::min(count, kFontSheetColumns);
    // Rounds up: 16 codes give 31 / 16 = 1 row, 17 give 32 / 16 = 2.
    out.rows = (count + kFontSheetColumns - 1) / kFontSheetColumns;
    const int W = request.tileWidth, H = request.tileHeight;
    out.sheet = Picture(out.columns * W, out.rows * H, 0xFFFFFF);

    const double ascent = metrics.ascent(), descent = metrics.descent();
    // With H = 8, ascent 9 and descent 3 this is round(72 / 12) = row 6. The lower bound of 1.0
    // keeps a font without height from dividing by zero.
    const int baseline =
        request.baseline
            ? *request.baseline
            : static_cast<int>(std::lround(H * ascent / std::max(ascent + descent, 1.0)));

    // Each glyph is drawn into the middle of a canvas three tiles wide and high, so that ink
    // falling outside its tile can be told apart and reported.
    QImage canvas(3 * W, 3 * H, QImage::Format_RGB32);
    std::vector<uint8_t> missing, cut;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = request.codes[static_cast<size_t>(i)];
        const char32_t ch = windows1252Character(code);
        // Skipping keeps the tile white from the sheet's initial fill, and later codes still land
        // on their own index.
        if (ch == 0 || !raw.supportsCharacter(ch)) {
            missing.push_back(code);
            continue;
        }
        const QString text = QString::fromUcs4(&ch, 1);
        // The canvas is reused, so the previous glyph has to be wiped.
        canvas.fill(Qt::white);
        {
            // The inner scope ends the painter before the canvas pixels are read.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::TextAntialiasing, request.antialias);
            painter.setFont(*font);
            painter.setPen(Qt::black);
            const double advance = metrics.horizontalAdvance(text);
            // With W = 8, an advance of 5 starts at 8 + 1 = 9; an advance of 11 starts at 8 - 2 =
            // 6, left of the tile.
            const double x = W + std::floor((W - advance) / 2.0);
            painter.drawText(QPointF(x, H + baseline), text);
        }
        bool outside = false;
        for (int y = 0; y < 3 * H && !outside; ++y)
            for (int x = 0; x < 3 * W; ++x) {
                const bool inTile = x >= W && x < 2 * W && y >= H && y < 2 * H;
                if (!inTile && !whiteAt(canvas, x, y)) {
                    outside = true;
                    // Leaves the inner loop only; the outer condition then ends the scan.
                    break;
                }
            }
        if (outside) cut.push_back(code);
        // With 8x8 tiles, i = 17 goes to left 8, top 8.
        const int left = (i % kFontSheetColumns) * W, top = (i / kFontSheetColumns) * H;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.sheet.at(left + x, top + y) = canvas.pixel(W + x, H + y) & 0xFFFFFF;
    }
    if (!missing.empty())
        out.warnings.push_back("The font has no glyph for " + codeList(missing) +
                               ": their tiles are empty.");
    if (!cut.empty())
        out.warnings.push_back("Glyphs cut off at their tile's edge: " + codeList(cut) + ".");
    return Result<FontSheet>::of(std::move(out));
}

} // namespace poku::io

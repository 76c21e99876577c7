/*
 * Asks for a font, a pixel size, a tile size and the characters, in that order, and renders the
 * sheet from the answers. Each answer is checked before the next question, since the tile
 * suggestion is computed from the size. A cancel ends the run silently, while a bad answer or a
 * failed render ends it after a warning.
 */
#include "pokuimg/ui/font_maker.h"

#include "pokuimg/core/char_ranges.h"
#include "pokuimg/ui/dialogs.h"

#include <QFont>
#include <QRegularExpression>
#include <QStringList>

namespace poku::ui {

namespace {

// The whole trimmed text must be a number that fits an int: " 12 " gives 12, while "12px" and an
// empty text give nothing.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

std::optional<MadeFont> makeFontSheet(Dialogs& dialogs, QWidget* owner) {
    const std::optional<QFont> font = dialogs.pickFont(owner, QFont("DejaVu Sans"));
    if (!font) return std::nullopt;

    // QFont reports a pixel size of -1 when the font was set in points, hence the fallback.
    const int suggested = font->pixelSize() > 0 ? font->pixelSize() : 12;
    const std::optional<QString> sizeText =
        dialogs.askText(owner, kMakeFromFont, "Size in pixels:", QString::number(suggested));
    if (!sizeText) return std::nullopt;
    const std::optional<int> size = wholeNumber(*sizeText);
    if (!size || *size < 1 || *size > 1024) {
        dialogs.warn(owner, "The size must be from 1 to 1024 pixels!");
        return std::nullopt;
    }

    // The suggested height is four thirds of the size, rounded up: 16 gives (64 + 2) / 3 = 22, so
    // "16x22".
    const std::optional<QString> tileText =
        dialogs.askText(owner, kMakeFromFont,
                        "Tile size (WxH):", QString("%1x%2").arg(*size).arg((*size * 4 + 2) / 3));
    if (!tileText) return std::nullopt;
    const QStringList sides = tileText->trimmed().split('x');
    // Exactly two parts around a lower-case x are accepted. Each is trimmed, so "8 x 16" passes,
    // while "8X16" stays one part and is refused.
    const std::optional<int> w = sides.size() == 2 ? wholeNumber(sides[0]) : std::nullopt;
    const std::optional<int> h = sides.size() == 2 ? wholeNumber(sides[1]) : std::nullopt;
    if (!w || !h || *w < 1 || *h < 1 || *w > 255 || *h > 255) {
        dialogs.warn(owner, "The tile size must be WxH, from 1x1 to 255x255!");
        return std::nullopt;
    }

    const std::optional<QString> charsText =
        dialogs.askText(owner, kMakeFromFont, "Characters (codes and spans CODE-CODE):", "32-126");
    if (!charsText) return std::nullopt;
    Result<std::vector<uint8_t>> codes = parseCharRanges(charsText->trimmed().toStdString());
    if (!codes) {
        dialogs.warn(owner, QString::fromStdString(codes.message));
        return std::nullopt;
    }

    io::FontSheetRequest request;
    request.font = font->family().toStdString();
    request.pixelSize = *size;
    request.tileWidth = *w;
    request.tileHeight = *h;
    request.codes = std::move(*codes);
    request.bold = font->bold();
    Result<io::FontSheet> sheet = io::renderFontSheet(request);
    if (!sheet) {
        dialogs.warn(owner, QString::fromStdString(sheet.message));
        return std::nullopt;
    }
    // Warnings do not stop the run; the sheet is still returned after they are shown.
    if (!sheet->warnings.empty()) {
        QStringList lines;
        for (const std::string& warning : sheet->warnings)
            lines << QString::fromStdString(warning);
        dialogs.information(owner, kMakeFromFont, lines.join('\n'));
    }
    return MadeFont{std::move(*sheet), *w, *h};
}

} // namespace poku::ui

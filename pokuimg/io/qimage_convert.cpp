// Conversion between QImage and Picture through the 32-bit formats Qt shares with Picture.
#include "pokuimg/io/qimage_convert.h"

namespace poku::io {

// Copies pixels row by row between Qt's scan lines and the picture's words, 0x00RRGGBB without the
// alpha byte. Transparency travels one way: it becomes a separate mask here, while the way back
// reads only the colours and gives an opaque image.
Picture pictureFromImage(const QImage& image) {
    if (image.isNull()) return {};
    // Format_ARGB32 keeps every pixel's own colour (a premultiplied source is unpremultiplied);
    // the alpha byte is dropped below.
    const bool direct =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    // An opaque source in another format also gains an alpha channel here, so its mask is
    // allocated below and dropped again at the end.
    const QImage converted = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (converted.isNull()) return {};
    Picture picture(converted.width(), converted.height());
    const bool alpha = converted.hasAlphaChannel();
    bool anyTransparent = false;
    if (alpha) picture.transparent.assign(picture.pixels.size(), 0);
    for (int y = 0; y < picture.height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(converted.constScanLine(y));
        uint32_t* dst = picture.row(y);
        for (int x = 0; x < picture.width; ++x)
            dst[x] = src[x] & 0x00FFFFFFu;
        if (alpha) {
            uint8_t* mask = picture.transparent.data() + static_cast<size_t>(y) * picture.width;
            for (int x = 0; x < picture.width; ++x)
                if (qAlpha(src[x]) < 128) {
                    // Alpha 127 is marked, 128 is not; the colour word stays as it was either way.
                    mask[x] = 1;
                    anyTransparent = true;
                }
        }
    }
    // An empty mask stands for a picture without transparent pixels.
    if (!anyTransparent) picture.transparent.clear();
    return picture;
}

QImage imageFromPicture(const Picture& picture) {
    if (picture.empty()) return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < picture.height; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint32_t* src = picture.row(y);
        // Format_RGB32 expects 0xFF in the unused top byte, which the picture's words leave at 0.
        for (int x = 0; x < picture.width; ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    return image;
}

} // namespace poku::io

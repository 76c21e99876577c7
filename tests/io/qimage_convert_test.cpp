// QImage <-> Picture: every colour depth becomes the same 32-bit words, and alpha is ignored.
#include "io_support.h"

#include "pokuimg/io/clipboard.h"
#include "pokuimg/io/qimage_convert.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace poku::test {
namespace {

// Converts the sample picture to QImage formats and back, and passes pictures through the system
// clipboard. The helper paints an opaque ARGB32 image and lets Qt convert it, so each format
// starts from the same colours. The clipboard belongs to the whole application: its tests need a
// running QGuiApplication, and each puts its own content there before loading.
QImage sampleImage(QImage::Format format) {
    const Picture p = samplePicture();
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            image.setPixel(x, y, p.at(x, y) | 0xFF000000u);
    return image.convertToFormat(format);
}

TEST(QImageConvert, EveryDepthGivesTheSamePicture) {
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGB888, QImage::Format_RGB16, QImage::Format_Indexed8,
          QImage::Format_RGBA64, QImage::Format_BGR30}) {
        SCOPED_TRACE(static_cast<int>(format));
        // The match is exact even for RGB16, which holds only while the sample colours survive
        // 5-6-5 storage; keep that in mind when changing them.
        EXPECT_EQ(io::pictureFromImage(sampleImage(format)), samplePicture());
    }
}

TEST(QImageConvert, ColoursStayAsStoredAndLowAlphaMarksTransparentPixels) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x00123456); // fully transparent: the stored colour is kept
    image.setPixel(1, 0, 0x80ABCDEF);
    Picture expected(2, 1);
    expected.at(0, 0) = 0x123456;
    expected.at(1, 0) = 0xABCDEF;
    // One entry per pixel: alpha 0 is marked, while 0x80, which is 128, already counts as opaque.
    expected.transparent = {1, 0};
    EXPECT_EQ(io::pictureFromImage(image), expected);
}

TEST(QImageConvert, PictureToImageAndBack) {
    const QImage image = io::imageFromPicture(samplePicture());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    // Picture words hold 24 bits of colour, so the 0xFF on top comes from the conversion.
    EXPECT_EQ(image.pixel(2, 1), 0xFFFFFF00u);
    EXPECT_EQ(io::pictureFromImage(image), samplePicture());
    // Emptiness carries over in both directions: an empty picture gives a null image, and a null
    // image an empty picture.
    EXPECT_TRUE(io::imageFromPicture(Picture()).isNull());
    EXPECT_TRUE(io::pictureFromImage(QImage()).empty());
}

TEST(Clipboard, TransparentPixelsSurviveThePaste) {
    QImage image(2, 1, QImage::Format_ARGB32);
    // qRgba takes alpha last, so this is red with alpha 0 and the next pixel is opaque green.
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    QGuiApplication::clipboard()->setImage(image);
    const Result<Picture> pasted = io::loadClipboardPicture();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->transparent, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(pasted->at(1, 0), 0x00FF00u);
}

TEST(Clipboard, TextIsNoPicture) {
    QGuiApplication::clipboard()->setText("not a picture");
    Result<Picture> pasted = io::loadClipboardPicture();
    EXPECT_FALSE(pasted);
    EXPECT_EQ(pasted.message, "Clipboad data not found or invalid format!");
}

TEST(Clipboard, StoredPictureComesBack) {
    ASSERT_TRUE(io::storeClipboardPicture(samplePicture()));
    Result<Picture> pasted = io::loadClipboardPicture();
    ASSERT_TRUE(pasted) << pasted.message;
    EXPECT_EQ(*pasted, samplePicture());
}

} // namespace
} // namespace poku::test

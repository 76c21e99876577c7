// Which pixels of a loaded picture are transparent: alpha below 128 in PNG files, a GIF's
// transparent index, a 32-bit bitmap with an alpha mask; stored colours are kept as they are.
#include "pokuimg/io/picture_file.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace poku {
namespace {

// Checks which pixels a loaded PNG, GIF or bitmap marks as transparent, and that their stored
// colours are kept. Qt writes the PNG files, while the GIF and the bitmap with alpha are composed
// by hand. That bitmap is a single row of 32-bit pixels behind a 108-byte header, the kind with
// room for an alpha mask. The last test takes a mask set by hand and replaces the marked pixels
// with a background colour.
std::vector<uint8_t> v4AlphaBitmap(const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> b = {'B', 'M'};
    auto p32 = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    auto p16 = [&](uint16_t x) {
        b.push_back(static_cast<uint8_t>(x));
        b.push_back(static_cast<uint8_t>(x >> 8));
    };
    // The pixels start right after the 14-byte file header and the info header, at byte 122. Two
    // pixels therefore make a file of 130 bytes.
    const uint32_t offset = 14 + 108, w = static_cast<uint32_t>(argb.size());
    p32(offset + 4 * w);
    p32(0);
    p32(offset);
    p32(108);
    p32(w);
    p32(1);
    p16(1);
    p16(32);
    p32(3); // BI_BITFIELDS
    p32(4 * w);
    p32(2835);
    p32(2835);
    p32(0);
    p32(0);
    // Red, green, blue, then alpha. The nonzero fourth mask declares the top byte to be alpha.
    for (uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
        p32(mask);
    p32(0x73524742); // sRGB
    // These 48 bytes complete the header: 40 + 16 for the masks + 4 for the colour space + 48 =
    // 108.
    for (int i = 0; i < 12; ++i)
        p32(0);
    for (uint32_t px : argb)
        p32(px);
    return b;
}

TEST(Transparency, AlphaBelow128IsTransparentAndColoursStayAsStored) {
    const test::TempDir dir("poku-alpha");
    // An alpha gradient across the threshold, each pixel storing its own colour.
    QImage png(4, 1, QImage::Format_ARGB32);
    const int alphas[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        png.setPixel(x, 0, qRgba(10 * x, 20, 30, alphas[x]));
    ASSERT_TRUE(png.save(QString::fromStdString(dir.file("a.png")), "PNG"));
    const Result<Picture> fromPng = io::loadPictureFile(dir.file("a.png"));
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->transparent, (std::vector<uint8_t>{1, 1, 0, 0}));
    // Red is 10 * x, so x = 2 stores 20, 20, 30, which is 0x14141E.
    EXPECT_EQ(fromPng->at(2, 0), 0x14141Eu);
    EXPECT_EQ(fromPng->at(3, 0), 0x1E141Eu);

    test::writeFileBytes(dir.file("t.gif"),
                         test::composeGif(3, 1, {0xFF0000, 0x00FF00},
                                          {{0, 0, 3, 1, {0, 1, 0}, 0, 0, /*transparent*/ 1}}));
    const Result<Picture> fromGif = io::loadPictureFile(dir.file("t.gif"));
    ASSERT_TRUE(fromGif);
    // The pixels use indices 0, 1, 0 and index 1 is the transparent one, so only the middle pixel
    // is marked.
    EXPECT_EQ(fromGif->transparent, (std::vector<uint8_t>{0, 1, 0}));

    test::writeFileBytes(dir.file("a.bmp"), v4AlphaBitmap({0x10203040, 0xF0112233}));
    const Result<Picture> fromBmp = io::loadPictureFile(dir.file("a.bmp"));
    ASSERT_TRUE(fromBmp);
    // The alpha bytes are 0x10 = 16 and 0xF0 = 240, one on each side of 128. The words compared
    // next no longer contain them.
    EXPECT_EQ(fromBmp->transparent, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(fromBmp->pixels, (std::vector<uint32_t>{0x203040, 0x112233}));
}

TEST(Transparency, OpaquePicturesCarryNoMask) {
    const test::TempDir dir("poku-alpha");
    QImage opaqueAlpha(2, 2, QImage::Format_ARGB32);
    // Alpha 200 is not fully opaque but lies above the threshold, so no pixel is marked.
    opaqueAlpha.fill(qRgba(1, 2, 3, 200));
    ASSERT_TRUE(opaqueAlpha.save(QString::fromStdString(dir.file("o.png")), "PNG"));
    const Result<Picture> p = io::loadPictureFile(dir.file("o.png"));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->hasTransparency());
    ASSERT_TRUE(io::savePictureFile(dir.file("plain.bmp"), Picture(2, 2, 0x123456)));
    // The saved bitmap stores 0 in each pixel's fourth byte. Reading that byte as alpha would make
    // the whole picture transparent.
    EXPECT_FALSE(io::loadPictureFile(dir.file("plain.bmp"))->hasTransparency());
}

TEST(Transparency, TransparentPixelsTakeTheBackgroundColour) {
    Picture p(3, 1, 0x000000);
    p.transparent = {1, 0, 1};
    p.at(1, 0) = 0x123456;
    const Picture seen = withTransparentAsBackground(p, 0x28EC09);
    EXPECT_EQ(seen.pixels, (std::vector<uint32_t>{0x28EC09, 0x123456, 0x28EC09}));
    // The colours are now final, so the result carries no mask.
    EXPECT_FALSE(seen.hasTransparency());
}

} // namespace
} // namespace poku

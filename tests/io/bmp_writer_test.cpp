// The 32-bit bitmap writer: its header fields, and its files read back by Qt and by our loader.
#include "io_support.h"

#include "base/byte_order.h"

#include "pokuimg/io/bmp_writer.h"
#include "pokuimg/io/picture_file.h"

#include <gtest/gtest.h>

#include <QImage>

namespace poku::test {
namespace {

// Reads the field at a byte offset with no bounds check here, so the caller must first establish
// that the file is long enough.
uint32_t le32(const Bytes& b, size_t at) {
    return readLe32(b.data() + at);
}
uint16_t le16(const Bytes& b, size_t at) {
    return readLe16(b.data() + at);
}

// Red depends on x alone, green on y alone and blue on both, so swapped channels, rows or columns
// show up in a comparison. At (0, 2) the channels are 0, 118 and 2, giving 0x007602. The top byte
// is always zero.
Picture gradient(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) =
                static_cast<uint32_t>((x * 37 % 256) << 16 | (y * 59 % 256) << 8 | (x + y) % 256);
    return p;
}

TEST(BmpWriter, HeaderDescribesA32BitBottomUpBitmap) {
    const std::optional<Bytes> file = io::encodeBmp32(gradient(5, 3));
    ASSERT_TRUE(file);
    // Rows of 4-byte pixels need no padding: 54 + 60 = 114 bytes. A wrong size ends the test here,
    // before the reads at fixed offsets below.
    ASSERT_EQ(file->size(), 54u + 5 * 3 * 4);
    EXPECT_EQ((*file)[0], 'B');
    EXPECT_EQ((*file)[1], 'M');
    EXPECT_EQ(le32(*file, 2), file->size());
    EXPECT_EQ(le32(*file, 10), 54u); // pixel offset
    EXPECT_EQ(le32(*file, 14), 40u); // BITMAPINFOHEADER
    EXPECT_EQ(le32(*file, 18), 5u);
    EXPECT_EQ(le32(*file, 22), 3u); // positive height: bottom-up
    EXPECT_EQ(le16(*file, 26), 1u);
    EXPECT_EQ(le16(*file, 28), 32u);
    EXPECT_EQ(le32(*file, 30), 0u); // BI_RGB
    EXPECT_EQ(le32(*file, 34), 5u * 3 * 4);
    // The first pixel stored is the bottom-left one, as B, G, R, 0.
    const uint32_t bottomLeft = gradient(5, 3).at(0, 2);
    // 0x007602 is stored as 02 76 00 00, so comparing all four bytes also checks that the fourth
    // is zero.
    EXPECT_EQ(le32(*file, 54), bottomLeft);
}

TEST(BmpWriter, QtReadsBackThePicture) {
    for (const auto& [w, h] : {std::pair{1, 1}, {5, 3}, {64, 7}}) {
        const Picture p = gradient(w, h);
        const std::optional<Bytes> file = io::encodeBmp32(p);
        ASSERT_TRUE(file);
        QImage image = QImage::fromData(file->data(), static_cast<int>(file->size()), "BMP");
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), w);
        ASSERT_EQ(image.height(), h);
        // QImage::pixel returns alpha in the top byte, which the mask drops because the picture's
        // values leave it zero.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, p.at(x, y));
    }
}

TEST(BmpWriter, EmptyPictureIsNotEncoded) {
    EXPECT_FALSE(io::encodeBmp32(Picture()));
}

TEST(PictureSave, BmpAndPngRoundTripThroughTheLoader) {
    TempDir dir;
    const Picture p = gradient(9, 4);
    // Each name is loaded right after it is saved. For the one without an extension only the round
    // trip is checked, not the format chosen.
    for (const char* name : {"out.bmp", "out.png", "OUT.PNG", "no_extension"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(io::savePictureFile(dir.file(name), p));
        Result<Picture> back = io::loadPictureFile(dir.file(name));
        ASSERT_TRUE(back) << back.message;
        EXPECT_EQ(*back, p);
    }
    // Naming the format makes Qt read the file as PNG, which shows that the upper-case extension
    // selected PNG; the round trip alone would not.
    const QImage png(QString::fromStdString(dir.file("OUT.PNG")), "PNG");
    EXPECT_FALSE(png.isNull());
}

TEST(PictureSave, FailureIsReported) {
    TempDir dir;
    // The directory "missing" is never created, so the file cannot be opened for writing in either
    // format.
    EXPECT_EQ(io::savePictureFile(dir.file("missing/out.bmp"), gradient(2, 2)).message,
              "Unable to write file!");
    EXPECT_EQ(io::savePictureFile(dir.file("missing/out.png"), gradient(2, 2)).message,
              "Unable to write file!");
    EXPECT_FALSE(io::savePictureFile(dir.file("empty.bmp"), Picture()));
}

} // namespace
} // namespace poku::test

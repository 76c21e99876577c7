// The PNG writer: Qt decodes every file to exactly the picture's colours and to the same pixels
// as a PNG of Qt's own writer, with a palette up to 256 colours and RGB beyond, in one band or
// many; a colour missing from the palette or a refused piece fails cleanly.
#include "io_support.h"

#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/png_writer.h"
#include "pokuimg/io/qimage_convert.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <random>

namespace poku::test {
namespace {

// A w x h picture of `colours` distinct colours (all 2^24 for 0) in a random arrangement; the
// top bytes of the words are set, which no file keeps.
Picture picture(int w, int h, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> set;
    for (int i = 0; i < colours; ++i)
        set.push_back(rng() & 0xFFFFFF);
    Picture p(w, h);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const uint32_t c = colours == 0 ? rng() : set[i < set.size() ? i : rng() % set.size()];
        p.pixels[i] = c | 0xA5000000u;
    }
    return p;
}

// The colour words of a picture file as Qt decodes it.
Picture decoded(const QImage& image) {
    return io::pictureFromImage(image.convertToFormat(QImage::Format_RGB32));
}

Picture masked(Picture p) {
    for (uint32_t& c : p.pixels)
        c &= 0xFFFFFF;
    return p;
}

TEST(PngWriter, QtDecodesTheColoursAndTheSamePixelsAsQtsOwnPng) {
    struct Case {
        int w, h, colours;
        bool palette;
    };
    const Case cases[] = {
        {1, 1, 1, true},        // one pixel
        {3, 2, 6, true},        // fewer colours than pixels' worth of palette
        {1000, 700, 7, true},   // several bands, the last one short
        {513, 1031, 256, true}, // the largest palette, odd width
        {400, 300, 257, false}, // one colour too many: RGB
        {777, 555, 0, false},   // noise, several bands
        {1, 3000, 0, false},    // one column: bands of many rows
        {65531, 2, 3, true},    // the widest picture: bands of one row
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " colours " +
                     std::to_string(c.colours));
        const Picture p = picture(c.w, c.h, c.colours, static_cast<uint32_t>(c.w * c.h));
        const std::string path = dir.file("p.png");
        ASSERT_TRUE(io::savePngFile(path, p).ok);
        const Bytes file = readFileBytes(path);
        ASSERT_GT(file.size(), 26u);
        EXPECT_EQ(file[25], c.palette ? 3 : 2); // IHDR colour type
        EXPECT_EQ(file[24], 8);                 // bit depth
        const QImage ours(QString::fromStdString(path), "png");
        ASSERT_FALSE(ours.isNull());
        EXPECT_TRUE(decoded(ours) == masked(p));

        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QImageWriter(&buffer, "png").write(io::imageFromPicture(p)));
        EXPECT_TRUE(decoded(QImage::fromData(bytes, "png")) == decoded(ours));
    }
}

TEST(PngWriter, PictureColoursAreSortedAndEndAt256) {
    Picture p(4, 1);
    p.pixels = {0xFF000030, 0x10, 0x30, 0x20};
    EXPECT_EQ(io::pictureColours(p), (std::vector<uint32_t>{0x10, 0x20, 0x30}));
    EXPECT_EQ(io::pictureColours(picture(64, 64, 256, 1))->size(), 256u);
    EXPECT_FALSE(io::pictureColours(picture(64, 64, 257, 1)));
}

TEST(PngWriter, AColourOutsideThePaletteFailsTheBand) {
    io::PngEncoder encoder(4, 2, {0x000000, 0xFFFFFF});
    const std::vector<uint32_t> rows = {0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFFFF, 0x123456, 0};
    io::PngBand band;
    EXPECT_TRUE(encoder.encodeRows(rows.data(), 4, 1, false, band));
    EXPECT_FALSE(encoder.encodeRows(rows.data() + 4, 4, 1, true, band));
}

TEST(PngWriter, ARefusedPieceStopsTheWriterAndAFailedSaveKeepsTheOldFile) {
    const Picture p = picture(900, 900, 5, 2);
    int pieces = 0;
    EXPECT_FALSE(io::writePng(
        p, [&](const uint8_t*, size_t) { return ++pieces < 3; }, 4));
    EXPECT_EQ(pieces, 3);
    EXPECT_FALSE(io::writePng(
        Picture(), [](const uint8_t*, size_t) { return true; }, 1));

    TempDir dir;
    const std::string path = dir.file("p.png");
    writeBytes(path, Bytes{'o', 'l', 'd'});
    setSaveFaultHook([](SaveStage stage) { return stage == SaveStage::Write; });
    const Status saved = io::savePngFile(path, p);
    setSaveFaultHook({});
    EXPECT_EQ(saved.message, kUnableToWrite);
    EXPECT_EQ(readFileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"p.png"});
}

} // namespace
} // namespace poku::test

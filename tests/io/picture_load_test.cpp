// Loading picture files: every accepted layout gives the picture's exact pixels, and every
// malformed, truncated or oversized file is refused with the loader's message.
#include "io_support.h"

#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace poku::test {
namespace {

// Compares what the loader makes of a file with a picture known beforehand. Each input is built in
// memory, either byte by byte or by Qt's encoders, and small helpers then cut or patch a
// well-formed file to give it a chosen defect. The table tests write each case into a temporary
// folder and load it by path, while the smaller ones hand the bytes straight to decodePicture.
// Accepted files must match in every pixel; refused ones must also give the fixed message.
Bytes qtEncoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return Bytes(data.begin(), data.end());
}

// Each word gets 0xFF in its top byte, which Qt reads as opaque, so later conversions to palette
// or ARGB formats start from opaque colours.
QImage sampleImage() {
    const Picture p = samplePicture();
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            image.setPixel(x, y, p.at(x, y) | 0xFF000000u);
    return image;
}

// The name is both the trace label and the file name, and it has no extension, so the path gives
// no hint of the format. Rows leave out expected when the sample picture must come back unchanged;
// refused files never have it read.
struct LoadCase {
    const char* name;
    Bytes content;
    Picture expected = samplePicture();
};

// Qt 6.4 widens 5- and 6-bit fields by shifting only: 0x1F becomes 0xF8.
Picture sampleIn565() {
    Picture p = samplePicture();
    // Keeps the top 5, 6 and 5 bits of red, green and blue, so 0xFFFFFF becomes 0xF8FCF8.
    for (uint32_t& c : p.pixels)
        c &= 0xF8FCF8;
    return p;
}

std::vector<LoadCase> acceptedFiles() {
    const Picture p = samplePicture();
    BmpLayout bottomUp24{.width = 3, .height = 2, .bitCount = 24};
    // A negative height only changes the order in which rows are stored; the expected picture
    // stays the same.
    BmpLayout topDown24{.width = 3, .height = -2, .bitCount = 24};
    BmpLayout rgb32{.width = 3, .height = 2, .bitCount = 32};
    BmpLayout topDown32{.width = 3, .height = -2, .bitCount = 32};
    BmpLayout fields32{.width = 3, .height = 2, .bitCount = 32, .compression = 3, .masks = true};
    // The masks flag stays off because a 124-byte header has mask fields of its own; the flag adds
    // masks after a 40-byte header.
    BmpLayout v5fields32{
        .width = 3, .height = -2, .bitCount = 32, .compression = 3, .infoSize = 124};
    BmpLayout fields16{.width = 3,
                       .height = 2,
                       .bitCount = 16,
                       .compression = 3,
                       .masks = true,
                       .redMask = 0xF800,
                       .greenMask = 0x07E0,
                       .blueMask = 0x001F};
    // The 16-bit row alone names its own expectation, since the other layouts hold the sample
    // colours exactly. The ARGB32 image is converted from an opaque one, so its alpha is 255
    // throughout and no pixel counts as transparent.
    return {
        {"bmp24_bottom_up", composeBmp(bottomUp24, p)},
        {"bmp24_top_down", composeBmp(topDown24, p)},
        {"bmp32_bottom_up", composeBmp(rgb32, p)},
        {"bmp32_top_down", composeBmp(topDown32, p)},
        {"bmp32_bitfields", composeBmp(fields32, p)},
        {"bmp32_v5_bitfields", composeBmp(v5fields32, p)},
        {"bmp16_bitfields_by_qt", composeBmp(fields16, p), sampleIn565()},
        {"bmp8_palette_by_qt",
         qtEncoded(sampleImage().convertToFormat(QImage::Format_Indexed8), "BMP")},
        {"png_rgb", qtEncoded(sampleImage(), "PNG")},
        {"png_alpha_ignored",
         qtEncoded(sampleImage().convertToFormat(QImage::Format_ARGB32), "PNG")},
    };
}

TEST(PictureLoad, AcceptedFilesGiveTheExactPixels) {
    TempDir dir;
    for (const LoadCase& c : acceptedFiles()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeBytes(path, c.content);
        Result<Picture> loaded = io::loadPictureFile(path);
        // A failed load ends the test here, because the next line reads the picture out of the
        // result.
        ASSERT_TRUE(loaded) << loaded.message;
        EXPECT_EQ(*loaded, c.expected);
    }
}

TEST(PictureLoad, BigBitmapsLoadWholeInBands) {
    // Several MiB of pixels, read by several threads a band of rows each, on either page size;
    // the odd sizes split the rows unevenly and pad the 24-bit rows.
    Picture p(1031, 1021);
    uint32_t seed = 7;
    for (uint32_t& c : p.pixels) {
        // A fixed seed gives the same pixels on every run, and the unsigned product wraps by
        // definition. The shift by 8 drops the weakly random low bits and leaves a 24-bit colour,
        // so the top byte is 0 as in a loaded picture.
        seed = seed * 1103515245u + 12345u;
        c = seed >> 8;
    }
    // A 24-bit row takes 1031 * 3 = 3093 bytes and is padded to 3096. The last layout states its
    // channels through masks instead of relying on the default order.
    const BmpLayout layouts[] = {
        {.width = 1031, .height = 1021},
        {.width = 1031, .height = -1021},
        {.width = 1031, .height = 1021, .bitCount = 32},
        {.width = 1031, .height = -1021, .bitCount = 32, .compression = 3, .masks = true},
    };
    TempDir dir;
    for (const BmpLayout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.bitCount) + " bits, height " +
                     std::to_string(layout.height));
        writeBytes(dir.file("big.bmp"), composeBmp(layout, p));
        for (const io::PageSize pages : {io::PageSize::Large, io::PageSize::Small}) {
            const Result<Picture> loaded = io::loadPictureFile(dir.file("big.bmp"), pages);
            ASSERT_TRUE(loaded) << loaded.message;
            // Compared as a plain truth value so that a mismatch does not print over a million
            // pixel words.
            EXPECT_TRUE(*loaded == p);
        }
    }
}

TEST(PictureLoad, RowPaddingIsSkipped) {
    // 5 pixels of 24 bits: 15 bytes of pixels and one byte of padding per row.
    Picture p(5, 3);
    // Every pixel gets its own colour, the largest being 0x50A0F0 + 2, so a row read from a
    // shifted position cannot match.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            p.at(x, y) = static_cast<uint32_t>(0x102030 * (x + 1) + y);
    Result<Picture> loaded = io::decodePicture(composeBmp({.width = 5, .height = 3}, p));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, p);
}

// The bitwise CRC-32 that PNG chunks carry: start from all ones, feed the low bit first, and
// invert at the end.
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid one-pixel PNG whose header announces width x height.
Bytes pngAnnouncing(uint32_t width, uint32_t height) {
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(0);
    Bytes png = qtEncoded(one, "PNG");
    // PNG stores numbers with the high byte first, so 8193 is written as 00 00 20 01.
    const auto putBig = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    putBig(16, width); // IHDR data starts at 16, after the signature, length and type
    putBig(20, height);
    // The checksum must come after both sizes are in place, since it covers bytes 12 to 28. With a
    // stale one the file could be refused for its checksum instead of its size.
    putBig(29, crc32(png.data() + 12, 17)); // type and 13 data bytes
    return png;
}

// Works on its own copy. n must not exceed the size, or the unsigned subtraction wraps to a huge
// length.
Bytes truncatedBy(Bytes b, size_t n) {
    b.resize(b.size() - n);
    return b;
}

// The stream consists of byte pairs: a count and a palette index, or a 0 followed by 0 for end of
// row, 1 for end of bitmap, or 2 for a jump whose two distances follow.
Bytes rle8(int32_t width, int32_t height, const std::vector<uint8_t>& stream) {
    BmpLayout layout{.width = width, .height = height, .bitCount = 8, .compression = 1};
    Bytes b = bmpHeaderOnly(layout);
    // A two-entry palette, then the code stream; the pixel offset moves past the palette.
    const uint32_t offset = static_cast<uint32_t>(b.size() + 8);
    for (int i = 0; i < 4; ++i)
        b[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    // The low byte of the header's colour count. A zero there would mean a full palette of 256
    // entries, and the code stream would be taken for colours.
    b[46] = 2;
    for (uint8_t v : {0, 0, 0, 0, 255, 255, 255, 0})
        b.push_back(v);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// A bitmap whose stated pixel offset is `offset`.
Bytes withPixelOffset(Bytes file, uint32_t offset) {
    for (int i = 0; i < 4; ++i)
        file[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    return file;
}

TEST(PictureLoad, RefusedFiles) {
    const Picture p = samplePicture();
    QImage wide(65533, 1, QImage::Format_RGB32);
    wide.fill(0);
    // Cutting one byte from the 24-bit file removes only padding, since its rows are 9 bytes
    // padded to 12, and it is still refused. 8193 x 8192 is 67,117,056 pixels, 8192 more than 64 *
    // 1024 * 1024, with both sides far below 65533, so the area alone decides. INT32_MIN has no
    // positive counterpart in 32 bits, so it cannot simply be negated into a row count.
    const std::vector<LoadCase> cases = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"bm_only", Bytes{'B', 'M'}},
        {"bmp24_one_byte_short", truncatedBy(composeBmp({.width = 3, .height = 2}, p), 1)},
        {"bmp32_one_row_short",
         truncatedBy(composeBmp({.width = 3, .height = -2, .bitCount = 32}, p), 12)},
        {"bmp16_cut_short", truncatedBy(composeBmp({.width = 3,
                                                    .height = 2,
                                                    .bitCount = 16,
                                                    .compression = 3,
                                                    .masks = true,
                                                    .redMask = 0xF800,
                                                    .greenMask = 0x07E0,
                                                    .blueMask = 0x001F},
                                                   p),
                                        2)},
        {"bmp_header_only_huge", bmpHeaderOnly({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF})},
        {"bmp_width_65533", bmpHeaderOnly({.width = 65533, .height = 1})},
        {"bmp_height_65533_top_down", bmpHeaderOnly({.width = 1, .height = -65533})},
        {"bmp_over_64_mpx", bmpHeaderOnly({.width = 8193, .height = 8192})},
        {"bmp_height_int_min", bmpHeaderOnly({.width = 1, .height = INT32_MIN})},
        {"bmp_width_zero", bmpHeaderOnly({.width = 0, .height = 2})},
        {"bmp_height_zero", bmpHeaderOnly({.width = 3, .height = 0})},
        {"bmp_bad_info_size", bmpHeaderOnly({.width = 3, .height = 2, .infoSize = 200})},
        // The bitmap maker reads the rows from the end of the headers here; the converter
        // refuses the file.
        {"bmp_offset_inside_headers",
         withPixelOffset(composeBmp({.width = 3, .height = 2}, p), 20)},
        {"bmp_offset_zero", withPixelOffset(composeBmp({.width = 3, .height = 2}, p), 0)},
        {"rle8_cut_short", rle8(4, 2, {4, 1, 0, 0, 4})},
        {"rle8_delta_skips_rows", rle8(4, 3, {4, 1, 0, 0, 0, 2, 0, 1, 4, 1, 0, 1})},
        {"rle8_early_end", rle8(4, 2, {4, 1, 0, 0, 0, 1})},
        {"png_announcing_60000_square", pngAnnouncing(60000, 60000)},
        {"png_announcing_over_64_mpx", pngAnnouncing(8193, 8192)},
        {"png_width_65533", qtEncoded(wide, "PNG")},
        {"png_cut_short", truncatedBy(qtEncoded(sampleImage(), "PNG"), 20)},
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeBytes(path, c.content);
        Result<Picture> loaded = io::loadPictureFile(path);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.message, "File not found or invalid format!");
    }
    EXPECT_EQ(io::loadPictureFile(dir.file("missing.bmp")).message,
              "File not found or invalid format!");
    // An empty name gives the path of the folder itself, which is no picture either.
    EXPECT_FALSE(io::loadPictureFile(dir.file("")));
}

TEST(PictureLoad, CompleteRle8StreamLoads) {
    // Two rows of four pixels, the bottom row black, the top row white.
    Result<Picture> loaded = io::decodePicture(rle8(4, 2, {4, 0, 0, 0, 4, 1, 0, 0, 0, 1}));
    ASSERT_TRUE(loaded) << loaded.message;
    // Rows are stored from the bottom up, so the stream's first row, four pixels of index 0, lands
    // at y = 1 and is black.
    Picture expected(4, 2, 0xFFFFFF);
    for (int x = 0; x < 4; ++x)
        expected.at(x, 1) = 0;
    EXPECT_EQ(*loaded, expected);
}

TEST(PictureLoad, LargestSideIsAccepted) {
    // A single row keeps the area small, so only the limit on the side is put to the test.
    Picture wide(static_cast<int>(io::kMaxPictureSide), 1, 0x123456);
    Result<Picture> loaded =
        io::decodePicture(composeBmp({.width = wide.width, .height = 1}, wide));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, wide);
}

} // namespace
} // namespace poku::test

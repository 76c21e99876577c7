// Decoding records: where each pixel's bits are read (bit order, sprite copies, grid), and the
// refusals of layouts and modes a record cannot hold.
#include "pokuimg/core/settings.h"
#include "pokuimg/export/image_header.h"
#include "pokuimg/readback/decode.h"

#include <gtest/gtest.h>

namespace poku::readback {
namespace {

// One "BW 1/1" record without background, its tiles `width` (with margin) x `height`.
StoredFile bwFile(uint8_t flags, uint8_t width, uint8_t height, uint8_t tiles, const Bytes& image) {
    const uint8_t linesize = static_cast<uint8_t>((width + 7) / 8);
    const uint16_t layer = static_cast<uint16_t>(linesize * height);
    const ImageHeader rec{0x08,
                          flags,
                          width,
                          height,
                          tiles,
                          linesize,
                          layer,
                          layer,
                          static_cast<uint16_t>(layer * tiles),
                          static_cast<uint16_t>(image.size()),
                          26};
    Bytes file(kImgMagic, kImgMagic + 6);
    file.insert(file.end(), {1, 0});
    appendImageHeader(file, rec);
    file.insert(file.end(), image.begin(), image.end());
    Result<StoredFile> f = readStoredFile(file);
    EXPECT_TRUE(f) << f.message;
    return f ? *f : StoredFile{};
}

ConversionSettings bwSettings() {
    ConversionSettings s;
    s.colorMode = ColorMode::Emulated;
    s.scheme = 0;
    return s;
}

Result<Picture> decode(const StoredFile& f, DecodeLayout layout = {},
                       ConversionSettings s = bwSettings()) {
    const EmulationModes modes;
    return decodeRecord(f.records.at(0), *recordImage(f, 0), s, modes, layout);
}

TEST(Decode, BitsOfEachPixel) {
    // An 8 x 2 tile: the bytes 00 80 set the top left pixel, the last bit of the stream.
    Result<Picture> p = decode(bwFile(0, 8, 2, 1, {0x00, 0x80}));
    ASSERT_TRUE(p) << p.message;
    EXPECT_EQ(p->width, 8);
    EXPECT_EQ(p->height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(p->at(x, y), x == 0 && y == 0 ? 0x000000u : 0xFFFFFFu) << x << "," << y;
    // A tile 10 pixels wide: x = 0 is bit 1 of byte 1, x = 9 bit 0 of byte 0.
    p = decode(bwFile(0, 10, 1, 1, {0x01, 0x02}));
    ASSERT_TRUE(p) << p.message;
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(p->at(x, 0), x == 0 || x == 9 ? 0u : 0xFFFFFFu) << x;
    // "Columns": strips of `height` bytes; two tiles 8 x 2 in a 1 x 2 grid.
    p = decode(bwFile(kFlagColumns, 8, 2, 2, {0x01, 0x00, 0x00, 0x80}), {1, 2, 0});
    ASSERT_TRUE(p) << p.message;
    EXPECT_EQ(p->width, 8);
    EXPECT_EQ(p->height, 4);
    EXPECT_EQ(p->at(7, 1), 0u); // tile 0: bottom right is bit 0 of the first byte
    EXPECT_EQ(p->at(0, 2), 0u); // tile 1: top left
    EXPECT_EQ(p->at(0, 0), 0xFFFFFFu);
}

TEST(Decode, SpriteCopiesAndTheirMargin) {
    // "Create 2/8": tiles of 8 + 4 pixels in 2 bytes; copy 1 lies 4 columns further left.
    const StoredFile f = bwFile(0x01, 12, 1, 1, {0x00, 0x00, 0x00, 0x08});
    Result<Picture> p = decode(f, {0, 0, 1});
    ASSERT_TRUE(p) << p.message;
    EXPECT_EQ(p->width, 8);
    EXPECT_EQ(p->at(0, 0), 0u);
    EXPECT_EQ(p->at(1, 0), 0xFFFFFFu);
    p = decode(f);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->at(0, 0), 0xFFFFFFu);
}

TEST(Decode, RefusesLayoutsAndModesTheRecordCannotHold) {
    const StoredFile f = bwFile(0x01, 12, 1, 2, Bytes(8, 0));
    ConversionSettings grey = bwSettings();
    grey.colorMode = ColorMode::Emulated;
    grey.scheme = 1;
    struct Case {
        DecodeLayout layout;
        ConversionSettings settings;
        std::string message;
    };
    const Case cases[] = {
        {{3, 1, 0}, bwSettings(), "a grid of 3x1 tiles does not hold the record's 2"},
        {{0, 0, 2}, bwSettings(), "sprite copy 2: the record holds copies 0 to 1"},
        {{}, grey, "Grey 1/2 does not fit the record: the record holds BW 1/1 in 1 layer"},
    };
    for (const Case& c : cases) {
        const Result<Picture> p = decode(f, c.layout, c.settings);
        EXPECT_FALSE(p) << c.message;
        EXPECT_NE(p.message.find(c.message), std::string::npos) << p.message;
    }
}

} // namespace
} // namespace poku::readback

namespace poku::readback {
namespace {

TEST(Decode, SettingsOfTheRecordsMode) {
    ConversionSettings start;
    start.bkColor = 0x123456;
    // A CFX mode chosen anew takes the palette the colour list preselects for it.
    ConversionSettings s = settingsForItem(start, kItemGreyCfx);
    EXPECT_EQ(s.colorMode, ColorMode::GreyCfx);
    EXPECT_EQ(s.cfxPalette, kRealCfxPalette);
    EXPECT_EQ(s.bkColor, 0x123456u);
    EXPECT_EQ(settingsForItem(start, kItemRgbCfx).cfxPalette, kVirtualCfxPalette);
    // Already in that mode, the palette the user picked stays.
    ConversionSettings grey = s;
    grey.cfxPalette = {1, 2, 3, 4};
    EXPECT_EQ(settingsForItem(grey, kItemGreyCfx).cfxPalette, grey.cfxPalette);
    s = settingsForItem(start, kItemFourColors);
    EXPECT_EQ(s.colorMode, ColorMode::Emulated);
    EXPECT_EQ(s.scheme, 2);
    EXPECT_EQ(itemOf(s), kItemFourColors);
}

} // namespace
} // namespace poku::readback

// The main window's lists: item texts, the choices typed texts name, and choosing a colour mode.
#include "pokuimg/core/settings.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

// Checks that the texts in the settings lists and the choices they name map both ways, and that a
// fresh ConversionSettings holds the expected start values. A text goes through a lookup to an
// optional choice, and applyColorModeItem then writes mode and scheme into the settings. The
// colour count also depends on EmulationModes, which holds the user sequence.
TEST(ColourModeList, ItemsSelectModeAndScheme) {
    EmulationModes modes;
    const auto& items = colorModeItems();
    ASSERT_EQ(items.size(), 13u);
    struct Case {
        const char* text;
        ColorMode mode;
        int colors, scheme;
        PaletteRequest palette;
    } cases[] = {
        {"RGB", ColorMode::Rgb, 0, 4, PaletteRequest::None},
        {"RGB CFX", ColorMode::RgbCfx, 4, 4, PaletteRequest::Virtual},
        {"Grey CFX", ColorMode::GreyCfx, 4, 4, PaletteRequest::Real},
        {"BW 1/1", ColorMode::Emulated, 2, 0, PaletteRequest::None},
        {"Grey 1/2", ColorMode::Emulated, 3, 1, PaletteRequest::None},
        {"4 Colors 3/2 ", ColorMode::Emulated, 4, 2, PaletteRequest::None},
        {"5 Colors 2/3", ColorMode::Emulated, 5, 3, PaletteRequest::None},
        {"7 Colors 3/3", ColorMode::Emulated, 7, 4, PaletteRequest::None},
        {"8 Colors 7/3", ColorMode::Emulated, 8, 5, PaletteRequest::None},
        {"9 Colors 4/4", ColorMode::Emulated, 9, 6, PaletteRequest::None},
        {"11 Colors 5/4", ColorMode::Emulated, 11, 7, PaletteRequest::None},
        {"13 Colors 6/4", ColorMode::Emulated, 13, 8, PaletteRequest::None},
        {"User sequence", ColorMode::Emulated, 7, 9, PaletteRequest::None},
    };
    for (const auto& c : cases) {
        // Each row needs fresh settings: the RGB and CFX rows leave the scheme alone, so their
        // expected 4 is the start value, which an earlier row could have overwritten.
        ConversionSettings s;
        const auto item = colorModeFromText(c.text);
        ASSERT_TRUE(item) << c.text;
        EXPECT_EQ(itemText(*item), c.text);
        EXPECT_EQ(applyColorModeItem(s, *item), c.palette) << c.text;
        EXPECT_EQ(s.colorMode, c.mode) << c.text;
        EXPECT_EQ(colorCount(s, modes), c.colors) << c.text;
        EXPECT_EQ(s.scheme, c.scheme) << c.text;
    }
}

TEST(ColourModeList, UnmatchedTextNamesNothing) {
    // Matching is exact, with no trimming or case folding: the 3/2 item ends in a space, so the
    // text without it names nothing.
    for (const char* text : {"4 Colors 3/2", "bw 1/1", "", "RGB "})
        EXPECT_FALSE(colorModeFromText(text)) << text;
    EXPECT_FALSE(colorModeItemAt(-1));
    EXPECT_FALSE(colorModeItemAt(13));
    EXPECT_FALSE(findItem({}, "RGB"));
}

TEST(ColourModeList, UserSequenceTakesItsOwnColourCount) {
    EmulationModes modes;
    modes.userSequence = EmulationModes::builtin(8);
    ConversionSettings s;
    // List index 12 is scheme 9, because the three items at the front (RGB and the two CFX ones)
    // have no scheme of their own: 12 - 3 = 9.
    applyColorModeItem(s, *colorModeItemAt(12));
    EXPECT_EQ(colorCount(s, modes), 13);
    EXPECT_EQ(s.scheme, 9);
}

TEST(ColourModeList, RgbAndCfxKeepTheLastScheme) {
    ConversionSettings s;
    // Scheme 9 is set first because it differs from the start value 4; otherwise a reset to the
    // start value would pass for a kept scheme.
    applyColorModeItem(s, *colorModeFromText("User sequence"));
    applyColorModeItem(s, *colorModeFromText("RGB"));
    EXPECT_EQ(s.colorMode, ColorMode::Rgb);
    EXPECT_EQ(s.scheme, kUserSequenceIndex);
}

TEST(Lists, TextsNameTheirChoices) {
    // The mask has as many low bits set as the level says: level 3 gives 2^3 - 1 = 7.
    const int masks[] = {0, 1, 3, 7, 15};
    for (int i = 0; i < 5; ++i) {
        const auto d = ditheringFromText(ditheringItems()[static_cast<size_t>(i)]);
        ASSERT_TRUE(d);
        EXPECT_EQ(ditherLevel(*d), i);
        EXPECT_EQ(ditherMask(*d), masks[i]);
        EXPECT_EQ(itemText(*d), ditheringItems()[static_cast<size_t>(i)]);
    }
    EXPECT_FALSE(ditheringFromText("2 Steps"));
    EXPECT_EQ(spritesFromText("Create 8/8"), SpriteCount::Eight);
    EXPECT_FALSE(spritesFromText("Create 9/8"));
    EXPECT_EQ(layoutFromText("Columns"), BufferLayout::Columns);
    EXPECT_FALSE(layoutFromText("columns"));
    EXPECT_EQ(outputFormatFromText("C Source"), OutputFormat::CSource);
    EXPECT_EQ(itemText(OutputFormat::CatPicture), "CAT/Picture");
    EXPECT_FALSE(outputFormatFromText("C source"));
}

// The palette keeps red in the high byte, so user colours swap their outer bytes while green
// stays: 0x123456 becomes 0x563412.
TEST(CfxPalettes, Choices) {
    EXPECT_EQ(cfxPaletteOf(CfxPaletteChoice::Virtual, {}), kVirtualCfxPalette);
    EXPECT_EQ(cfxPaletteOf(CfxPaletteChoice::Real, {}), kRealCfxPalette);
    // User colours are TColors: red in the low byte.
    EXPECT_EQ(cfxPaletteOf(CfxPaletteChoice::User, {0x0000FF, 0x00FF00, 0xFF0000, 0x123456}),
              (CfxPalette{0xFF0000, 0x00FF00, 0x0000FF, 0x563412}));
}

TEST(ConversionSettings, StartValues) {
    ConversionSettings s;
    EmulationModes modes;
    EXPECT_EQ(s.colorMode, ColorMode::Emulated);
    EXPECT_EQ(colorCount(s, modes), 7);
    EXPECT_EQ(s.scheme, 4);
    EXPECT_TRUE(s.background);
    EXPECT_EQ(s.bkColor, 0x0009EC28u);
    EXPECT_EQ(s.dithering, Dithering::OneStep);
    EXPECT_EQ(s.filters, Filters{});
    // Each range reaches its filter through a member pointer, so the defaults in Filters and the
    // starts in kFilterRanges must change together.
    for (const FilterRange& r : kFilterRanges)
        EXPECT_EQ(s.filters.*r.field, r.start);
    EXPECT_FALSE(s.gammaGenerate);
    EXPECT_FALSE(s.gammaView);
    EXPECT_EQ(s.cfxPalette, (CfxPalette{0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF}));
    EXPECT_EQ(s.sprites, SpriteCount::One);
    EXPECT_EQ(s.layout, BufferLayout::Rows);
    EXPECT_FALSE(s.stabilize);
}

} // namespace
} // namespace poku

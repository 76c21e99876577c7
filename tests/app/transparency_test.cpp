// Transparent pixels in the document: each converts exactly as a pixel of the background colour
// (preview, image bytes, background layer), follows later background colour changes, and
// converts as its stored colour when transparency is ignored.
#include "pokuimg/app/conversion_document.h"

#include <gtest/gtest.h>

namespace poku::app {
namespace {

constexpr uint32_t kStartBackground = 0x28EC09; // scan order

// A 32 x 8 colour ramp whose pixels on every third diagonal are transparent, storing colours
// that differ from the background colour.
Picture sprite(bool withTransparency) {
    Picture p(32, 8);
    if (withTransparency) p.transparent.assign(p.pixels.size(), 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            p.at(x, y) = static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 32) << 8 |
                         static_cast<uint32_t>((x + y) * 4);
            if (withTransparency && (x + y) % 3 == 0)
                p.transparent[static_cast<size_t>(y) * p.width + x] = 1;
        }
    return p;
}

Picture painted(const Picture& p, uint32_t background) {
    return withTransparentAsBackground(p, background);
}

struct Rendered {
    Picture preview;
    std::vector<uint8_t> image;
    bool operator==(const Rendered&) const = default;
};

struct Choice {
    const char* colorMode;
    bool background;
    Dithering dithering;
};

Rendered renderOf(Picture source, const Choice& c, std::optional<uint32_t> laterTColor = {},
                  bool asBackground = true) {
    ConversionDocument doc;
    EXPECT_TRUE(doc.loadSource(std::move(source)));
    doc.setTransparentAsBackground(asBackground);
    EXPECT_TRUE(colorModeFromText(c.colorMode)) << c.colorMode;
    doc.setColorMode(colorModeFromText(c.colorMode));
    doc.setDithering(c.dithering);
    doc.setBackground(c.background);
    EXPECT_TRUE(doc.setTileGrid({4, 1}));
    if (laterTColor) doc.setBackgroundColor(*laterTColor);
    Rendered r;
    r.preview = Picture(doc.sourceWidth(), doc.sourceHeight());
    EXPECT_TRUE(doc.renderWithImage(r.preview, r.image, false));
    return r;
}

const Choice kChoices[] = {
    {"BW 1/1", true, Dithering::None},
    {"Grey 1/2", true, Dithering::ThreeSteps},
    {"7 Colors 3/3", false, Dithering::OneStep},
    {"9 Colors 4/4", false, Dithering::FifteenSteps},
};

TEST(Transparency, TransparentPixelsConvertAsTheBackgroundColour) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.colorMode);
        const Rendered withAlpha = renderOf(sprite(true), c);
        EXPECT_EQ(withAlpha, renderOf(painted(sprite(true), kStartBackground), c));
        EXPECT_NE(withAlpha, renderOf(sprite(false), c)); // the stored colours differ
        // A background colour chosen afterwards is the one transparent pixels take.
        const uint32_t laterTColor = 0x00FF8040; // TColor of 0x4080FF
        EXPECT_EQ(renderOf(sprite(true), c, laterTColor),
                  renderOf(painted(sprite(true), 0x4080FF), c, laterTColor));
    }
}

TEST(Transparency, IgnoredTransparencyAndOpaquePicturesConvertAsTheyStore) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.colorMode);
        EXPECT_EQ(renderOf(sprite(true), c, {}, false), renderOf(sprite(false), c));
        EXPECT_EQ(renderOf(sprite(false), c, {}, true), renderOf(sprite(false), c, {}, false));
    }
}

TEST(Transparency, TheSourceKeepsItsMarksAndTheChoiceSaysWhatToRender) {
    ConversionDocument doc;
    ASSERT_TRUE(doc.loadSource(sprite(true)));
    EXPECT_TRUE(doc.transparentAsBackground());
    EXPECT_EQ(doc.source(), sprite(true));
    EXPECT_EQ(doc.convertedSource(), painted(sprite(true), kStartBackground));
    EXPECT_TRUE(doc.setTransparentAsBackground(false).preview);
    EXPECT_EQ(doc.convertedSource(), sprite(true));
    EXPECT_EQ(doc.setTransparentAsBackground(false), Effect{});
    // A picture without transparent pixels needs no new preview either way.
    ASSERT_TRUE(doc.loadSource(sprite(false)));
    EXPECT_EQ(doc.setTransparentAsBackground(true), Effect{});
    // In-place rendering reads the converted pixels.
    ASSERT_TRUE(doc.loadSource(sprite(true)));
    std::vector<uint8_t> inPlace, expected;
    ASSERT_TRUE(doc.renderInPlace(inPlace, false));
    ConversionDocument other;
    ASSERT_TRUE(other.loadSource(painted(sprite(true), kStartBackground)));
    Picture preview(32, 8);
    ASSERT_TRUE(other.renderWithImage(preview, expected, false));
    EXPECT_EQ(inPlace, expected);
    EXPECT_EQ(doc.source().pixels, preview.pixels);
}

} // namespace
} // namespace poku::app

// The conversion document: what each command refreshes and refuses, the geometry it keeps for
// the quick info and the export, and rendering into the caller's buffers.
#include "pokuimg/app/conversion_document.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace poku::app {
namespace {

// A 100 x 40 grey ramp with the start background colour in one corner.
Picture ramp(int w = 100, int h = 40) {
    Picture p(w, h);
    // The grey level is x * 255 / w in whole numbers, copied into all three channels by the factor
    // 0x010101. At w = 100, column 50 gives 127, so 0x7F7F7F, and the last column gives 252, so
    // the ramp stops short of white.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = static_cast<uint32_t>((x * 255 / w) & 255) * 0x010101u;
    p.at(0, 0) = 0x28EC09;
    return p;
}

// A document that already holds a ramp. The check is an EXPECT because ASSERT macros return
// without a value and do not compile in a function that returns one; after a failed load the test
// is marked failed but the document is still handed back.
ConversionDocument loaded(int w = 100, int h = 40) {
    ConversionDocument doc;
    EXPECT_TRUE(doc.loadSource(ramp(w, h)));
    return doc;
}

// The values fill Effect by position, so their order must stay that of its fields. Two swapped
// bools would still compile and make the tests expect the wrong refresh.
Effect effect(bool geometry, bool preview, bool grid = false,
              PaletteRequest palette = PaletteRequest::None) {
    return {geometry, preview, grid, palette};
}

TEST(ConversionDocument, LoadingASourceStartsOneTileAndComputesTheGeometry) {
    ConversionDocument doc;
    EXPECT_FALSE(doc.hasSource());
    const Result<Effect> e = doc.loadSource(ramp());
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, effect(true, true, true));
    EXPECT_EQ(doc.tileGrid(), (TileCounts{1, 1}));
    // A row of 100 pixels at eight to the byte is 12.5 bytes, rounded up to 13; 13 x 40 is 520
    // bytes a layer, and four layers make 2080.
    EXPECT_EQ(doc.geometry().imageSize, 2080); // 13 x 40 x (3 layers + background)
    EXPECT_EQ(doc.quickInfo()[5].text, "2080B");

    // The grid is moved away from 1 x 1 first, since otherwise the next load could not show that
    // it resets the tiles.
    ASSERT_TRUE(doc.setTileGrid({4, 2}));
    ASSERT_TRUE(doc.loadSource(ramp(16, 8)));
    EXPECT_EQ(doc.tileGrid(), (TileCounts{1, 1}));
    EXPECT_EQ(doc.geometry().width, 16);

    // An empty picture is refused and the document keeps what it had.
    EXPECT_EQ(doc.loadSource(Picture()).message, kNoSource);
    EXPECT_EQ(doc.sourceWidth(), 16);
}

TEST(ConversionDocument, WithoutASourceChoicesComputeAndRenderNothing) {
    ConversionDocument doc;
    // The empty effect means there is nothing to refresh, not that the choice was dropped: the
    // settings read further down hold the new values.
    EXPECT_EQ(doc.setBackground(false), Effect{});
    EXPECT_EQ(doc.setColorMode(colorModeFromText("BW 1/1")), Effect{});
    EXPECT_EQ(doc.setSprites(SpriteCount::Eight), Effect{});
    EXPECT_EQ(doc.geometry(), Geometry{});
    EXPECT_EQ(doc.settings().background, false);
    EXPECT_EQ(doc.settings().sprites, SpriteCount::Eight);
    // A CFX mode asks for its palette all the same.
    EXPECT_EQ(doc.setColorMode(colorModeFromText("RGB CFX")),
              effect(false, false, false, PaletteRequest::Virtual));
    // Unlike the choices above, a tile grid has to divide a picture, so without one it is refused
    // instead of stored for later.
    EXPECT_EQ(doc.setTileGrid({2, 2}).message, kNoSource);
    Picture preview(4, 4);
    EXPECT_EQ(doc.renderPreview(preview).message, kNoSource);
}

TEST(ConversionDocument, EachCommandSaysWhatToRefresh) {
    // One row of the table: a label for the failure message, the command to run on a freshly
    // loaded document, and the refresh it must ask for.
    struct Case {
        const char* what;
        std::function<Effect(ConversionDocument&)> command;
        Effect expected;
    };
    // The "typed" rows pass a text or an empty choice that stands for no list item. Such a choice
    // refreshes nothing for colour mode, dithering and sprites, while an empty layout still
    // recomputes the geometry. Rows that dereference a result need arguments the 100 x 40 picture
    // accepts.
    const Case cases[] = {
        {"colour mode", [](auto& d) { return d.setColorMode(colorModeFromText("BW 1/1")); },
         effect(true, true)},
        {"grey CFX", [](auto& d) { return d.setColorMode(colorModeFromText("Grey CFX")); },
         effect(true, true, false, PaletteRequest::Real)},
        {"typed colour mode", [](auto& d) { return d.setColorMode(colorModeFromText("bw 1/1")); },
         Effect{}},
        {"dithering", [](auto& d) { return d.setDithering(Dithering::SevenSteps); },
         effect(false, true)},
        {"typed dithering", [](auto& d) { return d.setDithering(std::nullopt); }, Effect{}},
        {"sprites", [](auto& d) { return d.setSprites(SpriteCount::Two); }, effect(true, false)},
        {"typed sprites", [](auto& d) { return d.setSprites(std::nullopt); }, Effect{}},
        {"layout", [](auto& d) { return d.setLayout(BufferLayout::Columns); }, effect(true, false)},
        {"typed layout", [](auto& d) { return d.setLayout(std::nullopt); }, effect(true, false)},
        {"stabilisation", [](auto& d) { return d.setStabilize(true); }, effect(true, false)},
        {"background", [](auto& d) { return d.setBackground(false); }, effect(true, true)},
        {"background colour", [](auto& d) { return d.setBackgroundColor(0x123456); },
         effect(false, true)},
        {"filter", [](auto& d) { return *d.setFilter(Filter::Red, -20); }, effect(false, true)},
        {"palette", [](auto& d) { return d.setCfxPalette(kRealCfxPalette); }, effect(false, true)},
        {"tile grid",
         [](auto& d) {
             // 5 x 2 tiles on 100 x 40 pixels are 20 x 20 each, the same division the tile size
             // row asks for from the other side.
             return *d.setTileGrid({5, 2});
         },
         effect(true, false, true)},
        {"tile size", [](auto& d) { return *d.setTileSize(20, 20); }, effect(true, false, true)},
        {"gamma", [](auto& d) { return d.setGamma(GammaTable(), true, false); },
         effect(false, true)},
        {"user sequence, other scheme",
         [](auto& d) { return d.setUserSequence(EmulationModes::builtin(0)); }, Effect{}},
    };
    for (const Case& c : cases) {
        // A new document for each row keeps the rows independent: a choice left over from an
        // earlier one could change what the next has to refresh.
        ConversionDocument doc = loaded();
        EXPECT_EQ(c.command(doc), c.expected) << c.what;
    }
}

TEST(ConversionDocument, ATypedSpriteTextKeepsTheGeometryUntilSomethingComputesIt) {
    ConversionDocument doc = loaded();
    // Eight is chosen first so that a kept geometry (8) can be told from a recomputed one (1).
    doc.setSprites(SpriteCount::Eight);
    EXPECT_EQ(doc.geometry().sprites, 8);
    // The text matches no item, so the choice becomes empty, and setSprites does not recompute the
    // geometry for an empty choice.
    doc.setSprites(spritesFromText("Create 9/8"));
    EXPECT_EQ(doc.geometry().sprites, 8); // the quick info still shows eight copies
    doc.setStabilize(true);               // the next computation counts it as "Create 1/8"
    EXPECT_EQ(doc.geometry().sprites, 1);
}

TEST(ConversionDocument, RefusalsChangeNothing) {
    ConversionDocument doc = loaded();
    // The snapshot is taken before the first refusal, and the comparisons at the end cover all the
    // refused commands together.
    const ConverterState before = doc.state();
    EXPECT_EQ(doc.setTileGrid({3, 1}).message, kTilesDoNotDivide);
    // Zero columns get the same refusal as a count that leaves a remainder, so zero must be caught
    // before anything is divided by it.
    EXPECT_EQ(doc.setTileGrid({0, 1}).message, kTilesDoNotDivide);
    // The width alone would pass, as 10 divides 100; the refusal comes from the height, since 40 /
    // 30 leaves a remainder.
    EXPECT_EQ(doc.setTileSize(10, 30).message, kTilesDoNotDivide);
    EXPECT_EQ(doc.setFilter(Filter::Brightness, 256).message, kFilterOutOfRange);
    // The middle of the contrast has a range of its own: -1 is refused here, though other filters
    // take negative values, and 512 is accepted at the end of this test.
    EXPECT_EQ(doc.setFilter(Filter::ContrastMid, -1).message, kFilterOutOfRange);
    // $0801 is 2049, one more than 2 x $400, so it falls between two allowed values.
    EXPECT_EQ(doc.setUserSequenceLines({"$0801"}, 1).message,
              "Invalid buffer sequence, sequence values must be multiples of $400!");
    EXPECT_EQ(doc.setUserSequenceLines({"$0000", "$0000", "$0000"}, 0).message, kNoContinuum);
    EXPECT_EQ(doc.tileGrid(), (TileCounts{1, 1}));
    EXPECT_EQ(doc.settings(), before.settings);
    EXPECT_EQ(doc.geometry(), before.geometry);
    EXPECT_EQ(doc.modes().userSequence, before.modes.userSequence);
    // An accepted value comes last because it changes the settings, which would spoil the
    // comparisons with the snapshot.
    EXPECT_TRUE(doc.setFilter(Filter::ContrastMid, 512));
}

TEST(ConversionDocument, ANewUserSequenceTakesEffectWhileItIsTheColourMode) {
    ConversionDocument doc = loaded();
    // The user sequence is chosen once and then left for RGB, so the new lines arrive while
    // another mode is in force.
    doc.setColorMode(colorModeFromText("User sequence"));
    doc.setColorMode(colorModeFromText("RGB"));
    // "5 Colors 2/3" while "RGB" is chosen: nothing to refresh, RGB stays.
    Result<Effect> e = doc.setUserSequenceLines({"$0800", "$F800"}, 1);
    ASSERT_TRUE(e) << e.message;
    EXPECT_EQ(*e, Effect{});
    EXPECT_EQ(doc.settings().colorMode, ColorMode::Rgb);
    EXPECT_EQ(colorModeNumber(doc.settings(), doc.modes()), 0);

    doc.setColorMode(colorModeFromText("User sequence"));
    // The two lines stored while RGB was in force are used as soon as the user sequence is chosen
    // again: in mode 1 they give five colours, in mode 0 below three.
    EXPECT_EQ(colorCount(doc.settings(), doc.modes()), 5);
    EXPECT_EQ(doc.geometry().layers, 4); // three layers and the background
    // The same lines in BW: three colours at once.
    e = doc.setUserSequenceLines({"$0800", "$F800"}, 0);
    ASSERT_TRUE(e) << e.message;
    EXPECT_EQ(*e, effect(true, true));
    EXPECT_EQ(colorCount(doc.settings(), doc.modes()), 3);
}

TEST(ConversionDocument, RenderingWritesTheCallersBuffersAsCoreRenderDoes) {
    ConversionDocument doc = loaded(32, 16);
    ASSERT_TRUE(doc.setTileGrid({2, 2}));
    doc.setSprites(SpriteCount::Two);
    // The second picture is filled by calling the core's render directly with the document's own
    // state, so the test compares the two paths and holds no pixel values of its own.
    Picture preview(32, 16), expected(32, 16);
    std::vector<uint8_t> image, expectedImage;
    ASSERT_TRUE(doc.renderWithImage(preview, image, true));
    // The output refers to expectedImage, which render fills, and takes the geometry after the
    // grid and sprite changes, because the image's layout depends on both.
    const ImageOutput build{doc.geometry(), true, expectedImage};
    ASSERT_TRUE(
        render(doc.settings(), doc.modes(), doc.gamma(), doc.source(), {2, 2}, expected, &build));
    EXPECT_EQ(preview, expected);
    EXPECT_EQ(image, expectedImage);
    EXPECT_EQ(static_cast<int64_t>(image.size()), doc.geometry().imageSize);

    // A fresh picture is needed: the earlier one already holds the expected pixels and would pass
    // even if nothing were drawn.
    Picture previewOnly(32, 16);
    ASSERT_TRUE(doc.renderPreview(previewOnly));
    EXPECT_EQ(previewOnly, expected);

    std::vector<uint8_t> inPlace;
    // This has to be the last rendering, since it replaces the document's source with the
    // converted pixels and a later one would start from those.
    ASSERT_TRUE(doc.renderInPlace(inPlace, true));
    EXPECT_EQ(doc.source(), expected);
    EXPECT_EQ(inPlace, expectedImage);
}

TEST(ConversionDocument, ASourceKnownByItsSizeRendersInBands) {
    ConversionDocument whole = loaded(24, 8);
    ConversionDocument sized;
    // The document is given a size and no pixels, which is enough to compute the same geometry as
    // for a loaded picture.
    ASSERT_TRUE(sized.setSourceSize(24, 8));
    EXPECT_EQ(sized.geometry(), whole.geometry());
    BandRender bands;
    std::vector<uint8_t> image, expectedImage;
    // Preparing comes before any rows and ties the image buffer to the bands, so the buffer has to
    // stay alive until the rows are rendered.
    ASSERT_TRUE(sized.prepareBands(bands, image, false));
    Picture rows = whole.source(), expected(24, 8);
    // One band covers all eight rows, and source and target are the same buffer, so the rows are
    // converted in place. They are a copy, which leaves the whole document's source untouched for
    // the comparison.
    bands.renderRows(rows.pixels.data(), rows.pixels.data(), 24, 0, 8);
    ASSERT_TRUE(whole.renderWithImage(expected, expectedImage, false));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(image, expectedImage);
}

// Prompts that answer the save dialog with one file and record every message.
class SavePrompts : public ExportPrompts {
  public:
    explicit SavePrompts(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> messages;
    int warnings = 0;

    // Counts the times the dialog is shown, not the warnings in it, and then agrees so that the
    // export goes on.
    bool confirmWarnings(const WarningList&) override { return ++warnings, true; }
    std::optional<std::string> saveName(const std::string&) override { return path_; }
    bool confirmOverwrite(const WarningList&) override { return true; }
    std::optional<std::string> askName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void message(const std::string& text) override { messages.push_back(text); }

  private:
    std::string path_;
};

TEST(ConversionDocument, TheExportsGeometryBecomesTheQuickInfosGeometry) {
    test::TempDir dir;
    ConversionDocument doc = loaded(8, 8);
    doc.setColorMode(colorModeFromText("BW 1/1"));
    doc.setSprites(SpriteCount::Eight);
    // This leaves an empty sprite choice beside a geometry that still says eight, the state in
    // which the first export's warnings and its result differ.
    doc.setSprites(spritesFromText("Create 9/8"));
    ASSERT_EQ(doc.geometry().sprites, 8);
    ExportControls controls;
    controls.outputFormat = OutputFormat::CatMlc;
    SavePrompts prompts(dir.file("a.cat"));
    EXPECT_EQ(doc.exportImage(controls, prompts).outcome, ExportOutcome::Written);
    EXPECT_EQ(prompts.warnings, 1); // tile sprites, read from the geometry shown
    // The export computed the geometry again, where an empty choice counts as one sprite, and the
    // document took that over.
    EXPECT_EQ(doc.geometry().sprites, 1);
    // The next export's warnings read the export's geometry: no sprite warning any more.
    SavePrompts again(dir.file("b.cat"));
    EXPECT_EQ(doc.exportImage(controls, again).outcome, ExportOutcome::Written);
    EXPECT_EQ(again.warnings, 0);

    ConversionDocument empty;
    SavePrompts none(dir.file("c.img"));
    EXPECT_EQ(empty.exportImage(ExportControls{}, none).outcome, ExportOutcome::Refused);
    EXPECT_EQ(none.messages, std::vector<std::string>{"No image loaded!"});
    // The refused export left no c.img behind, not even an empty file.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.cat", "b.cat"}));
}

} // namespace
} // namespace poku::app

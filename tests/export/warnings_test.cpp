// The export's warning checks: each text, their order, the count caption.
#include "pokuimg/export/warnings.h"

#include <gtest/gtest.h>

#include <functional>

namespace poku {
namespace {

// The expected wording, indexed by the warning numbers that the case tables use. Slot 0 is null so
// that numbering starts at 1; expectedLines() joins the entry to a std::string, so 0 must never
// appear in a case's list. The texts are compared character for character with what
// exportWarnings() returns, so spelling and punctuation here have to match it exactly.
const char* const kTexts[20] = {
    nullptr,
    "Unable to use a background layer with CFX RGB/Grey mode. Transparent color will be discarded",
    "CAT/MLC format should use background layer",
    "CAT/MLC format manages BW, Grey and 4 Color mode only",
    "CAT/Picture format manages BW and CFX Grey/RGB mode only.",
    "CAT/Picture format using Row buffer layout will disorder the image (CFX calcs can display "
    "Column "
    "layout only)",
    "CAT/MLC format using Column buffer layout will disorder the image",
    "CAT/Picture format doesn't support tiles",
    "CAT/MLC and CAT/Picture format will discard font and anination data",
    "CAT/MLC and CAT/Picture format don't support tile sprites",
    "CAT/MLC format supports 8x8 and 16x16 tiles only",
    "CAT/Picture format supports 128x64 images only",
    "CAT/Picture will get a header in spite of ;-)",
    "Velmor OKU image routines require an image header (uncheck \"write header\" only if you don't "
    "want "
    "to use them)",
    "Appending an existing binary file might make it unusable when not using a header",
    "CAT/MLC and CAT/Picture formats don't support RLE compression",
    "RLE compressed files are unusable without a header",
    "Maximum tile dimensions are 255x255",
    "Image consists of more than 255 tiles",
    "Uncompressed image size + font & animation data is greater than 64KB",
};

// What the checks read as one record: the geometry, "Create BK" and the colour mode as -1
// (RGB CFX), 1 (Grey CFX) or the emulated colour count.
struct Input : Geometry {
    // The seven-colour test relies on this default and on the background below; cleanMlc() sets
    // both itself.
    int colormode = 7;
    bool background = true;
};

// Translates the flat Input into the separate arguments exportWarnings() takes: colour mode and
// background go into the settings, while the record itself is passed on as the Geometry. The
// format is a plain int so that the tables can list it as a number.
WarningList warningsOf(const Input& in, int format, const ExportControls& controls,
                       int32_t fontLength, uint16_t animLength) {
    ConversionSettings s;
    EmulationModes modes;
    s.background = in.background;
    s.colorMode = in.colormode == -1  ? ColorMode::RgbCfx
                  : in.colormode == 1 ? ColorMode::GreyCfx
                                      : ColorMode::Emulated;
    // Finds a built-in scheme by its colour count, leaving out the user sequence. There is no
    // break, so if several schemes share a count the last one wins; if none matches, the scheme
    // keeps its default.
    for (int k = 0; k < kUserSequenceIndex; ++k)
        if (EmulationModes::builtin(k).colorCount == in.colormode)
            s.scheme = static_cast<uint8_t>(k);
    return exportWarnings(s, modes, in, static_cast<OutputFormat>(format), controls, fontLength,
                          animLength);
}

// One 8 x 8 tile in "BW 1/1" with "Create BK", "Rows", "Create 1/8": clean for CAT/MLC.
Input cleanMlc() {
    // The sizes agree with each other: 1 byte per line x 8 lines = 8 per layer, x 2 layers = 16
    // per tile, and one tile makes a 16-byte image. Cases that change a dimension or the tile
    // count don't recompute them, so the size warning stays out of the way unless a case sets
    // imageSize.
    Input s;
    s.colormode = 2;
    s.background = true;
    s.width = s.height = 8;
    s.spriteMode = 0;
    s.sprites = 1;
    s.lineSize = 1;
    s.layerSize = 8;
    s.layers = 2;
    s.tileSize = 16;
    s.tiles = 1;
    s.spriteSize = s.imageSize = 16;
    s.rowLayout = true;
    return s;
}

// Each warning takes two lines, the wrapped text and an empty one, so {4, 5} gives four lines. An
// empty list gives no lines at all.
std::vector<std::string> expectedLines(const std::vector<int>& numbers) {
    std::vector<std::string> lines;
    for (int n : numbers) {
        lines.push_back(std::string(">>Warning: ") + kTexts[n] + "!");
        lines.emplace_back();
    }
    return lines;
}

// Every row starts from a fresh cleanMlc() and default controls, applies its change and compares
// lines, count and caption. By the row names, format 0 is the image, 1 source, 2 C, 3 asm, 4
// CAT/MLC and 5 CAT/Picture.
TEST(ExportWarnings, EachCheckWithItsText) {
    struct Case {
        const char* what;
        int format;
        std::function<void(Input&, ExportControls&)> change;
        std::vector<int> warnings;
    };
    // Turns the clean MLC tile into input that is clean for CAT/Picture. It has to run before a
    // row's own change, because it would overwrite a colour mode, height or layout set earlier.
    auto picture = [](Input& s) {
        s.colormode = 2;
        s.width = 128;
        s.height = 64;
        s.rowLayout = false;
        s.background = false;
    };
    // The numbers in a row are in the order the warnings must appear. Limits are tested on both
    // sides, such as 255 and 256 tiles. The two headless image rows also depend on appendFile
    // being on by default: warning 14 goes away only when the row clears it.
    const Case cases[] = {
        {"clean MLC", 4, [](auto&, auto&) {}, {}},
        {"clean picture", 5, [&](auto& s, auto&) { picture(s); }, {}},
        {"clean image", 0, [](auto&, auto&) {}, {}},
        {"Grey CFX with BK", 0, [](auto& s, auto&) { s.colormode = 1; }, {1}},
        {"RGB CFX with BK", 0, [](auto& s, auto&) { s.colormode = -1; }, {1}},
        {"MLC without BK", 4, [](auto& s, auto&) { s.background = false; }, {2}},
        {"MLC in 5 colours", 4, [](auto& s, auto&) { s.colormode = 5; }, {3}},
        {"MLC in Grey CFX", 4, [](auto& s, auto&) { s.colormode = 1; }, {1, 3}},
        {"MLC in 4 colours", 4, [](auto& s, auto&) { s.colormode = 4; }, {}},
        {"picture in Grey 1/2", 5, [&](auto& s, auto&) { picture(s), s.colormode = 3; }, {4}},
        {"picture in RGB CFX", 5, [&](auto& s, auto&) { picture(s), s.colormode = -1; }, {}},
        {"picture with rows", 5, [&](auto& s, auto&) { picture(s), s.rowLayout = true; }, {5}},
        {"MLC with columns", 4, [](auto& s, auto&) { s.rowLayout = false; }, {6}},
        {"picture with tiles", 5, [&](auto& s, auto&) { picture(s), s.tiles = 2; }, {7}},
        {"MLC font", 4, [](auto&, auto& c) { c.linkFont = true; }, {8}},
        {"picture animation", 5, [&](auto& s, auto& c) { picture(s), c.linkAnim = true; }, {8}},
        {"image font", 0, [](auto&, auto& c) { c.linkFont = c.linkAnim = true; }, {}},
        {"MLC sprites", 4, [](auto& s, auto&) { s.sprites = 2; }, {9}},
        {"picture sprites", 5, [&](auto& s, auto&) { picture(s), s.sprites = 8; }, {9}},
        {"MLC 16x16", 4, [](auto& s, auto&) { s.width = s.height = 16; }, {}},
        {"MLC 8x16", 4, [](auto& s, auto&) { s.height = 16; }, {10}},
        {"MLC 12x12", 4, [](auto& s, auto&) { s.width = s.height = 12; }, {10}},
        {"picture 128x63", 5, [&](auto& s, auto&) { picture(s), s.height = 63; }, {11}},
        {"picture headless", 5, [&](auto& s, auto& c) { picture(s), c.writeHeader = false; }, {12}},
        {"image headless, no append",
         0,
         [](auto&, auto& c) { c.writeHeader = c.appendFile = false; },
         {13}},
        {"image headless, append", 0, [](auto&, auto& c) { c.writeHeader = false; }, {13, 14}},
        {"source headless", 1, [](auto&, auto& c) { c.writeHeader = false; }, {}},
        {"RLE in MLC", 4, [](auto&, auto& c) { c.rle = true; }, {15}},
        {"RLE in asm", 3, [](auto&, auto& c) { c.rle = true; }, {}},
        {"RLE headless C", 2, [](auto&, auto& c) { c.rle = true, c.writeHeader = false; }, {16}},
        {"width 256", 0, [](auto& s, auto&) { s.width = 256; }, {17}},
        {"height 256", 0, [](auto& s, auto&) { s.height = 256; }, {17}},
        {"255 x 255", 0, [](auto& s, auto&) { s.width = s.height = 255; }, {}},
        {"256 tiles", 0, [](auto& s, auto&) { s.tiles = 256; }, {18}},
        {"255 tiles", 0, [](auto& s, auto&) { s.tiles = 255; }, {}},
        {"image 65536", 0, [](auto& s, auto&) { s.imageSize = 65536; }, {19}},
        {"MLC with everything",
         4,
         [](auto& s, auto& c) {
             // Width 300 triggers both 10 and 17. Warning 2 can't join 1, since one needs the
             // background off and the other on, and clearing the header adds 16 but not 13 or 14,
             // which the rows above expect for format 0.
             s.colormode = -1, s.rowLayout = false, s.sprites = 4, s.width = 300, s.tiles = 300;
             s.imageSize = 70000, c.rle = true, c.writeHeader = false, c.linkFont = true;
         },
         {1, 3, 6, 8, 9, 10, 15, 16, 17, 18, 19}},
    };
    for (const auto& c : cases) {
        Input s = cleanMlc();
        ExportControls controls;
        c.change(s, controls);
        // Both data lengths are zero, so linking a font or animation here tests only the format
        // check and adds nothing to the size total.
        const WarningList list = warningsOf(s, c.format, controls, 0, 0);
        EXPECT_EQ(list.lines, expectedLines(c.warnings)) << c.what;
        // The count is of warnings, not lines, so it is half of lines.size().
        EXPECT_EQ(list.warningCount, static_cast<int>(c.warnings.size())) << c.what;
        // The caption is empty without warnings, and the wording stays plural for a single one:
        // "There are 1 warnings:".
        EXPECT_EQ(list.caption,
                  c.warnings.empty()
                      ? ""
                      : "There are " + std::to_string(c.warnings.size()) + " warnings:")
            << c.what;
    }
}

TEST(ExportWarnings, PictureInSevenColoursWithRowsAndFont) {
    Input s; // "7 Colors 3/3" with "Create BK": one 100 x 40 tile
    // 100 pixels need 13 bytes per row, x 40 rows = 520 per layer, x 4 layers = 2080. The
    // background raises no warning 1 because seven colours is not a CFX mode.
    s.width = 100, s.height = 40, s.sprites = 1, s.tiles = 1, s.layers = 4, s.imageSize = 2080;
    s.rowLayout = true;
    ExportControls controls;
    controls.linkFont = true;
    const WarningList list = warningsOf(s, 5, controls, 0, 0);
    EXPECT_EQ(list.lines, expectedLines({4, 5, 8, 11}));
    // Spelled out in full, independently of kTexts: this text ends in a full stop and still gets
    // the exclamation mark.
    EXPECT_EQ(list.lines[0],
              ">>Warning: CAT/Picture format manages BW and CFX Grey/RGB mode only.!");
    EXPECT_EQ(list.caption, "There are 4 warnings:");
}

// The limit applies to the sum of image, font and animation lengths: 65000 + 300 + 235 = 65535
// passes, and one more byte warns. The lengths count exactly as passed; adding even one length
// byte to the 65000 + 535 row would push it over.
TEST(ExportWarnings, SizeLimitCountsLinkedDataWithoutTheirLengthBytes) {
    struct Case {
        int32_t imageSize, font;
        uint16_t anim;
        bool warned;
    };
    const Case cases[] = {
        {65000, 536, 0, true},    {65000, 535, 0, false},  {65000, 0, 536, true},
        {65000, 300, 235, false}, {65000, 300, 236, true}, {65535, 0, 0, false},
    };
    for (const auto& c : cases) {
        Input s = cleanMlc();
        s.imageSize = c.imageSize;
        // Format 0 with default controls raises nothing else for this input, so the count is 1 or
        // 0 purely by the size check.
        const WarningList list = warningsOf(s, 0, ExportControls{}, c.font, c.anim);
        EXPECT_EQ(list.warningCount, c.warned ? 1 : 0)
            << c.imageSize << "+" << c.font << "+" << c.anim;
    }
}

} // namespace
} // namespace poku

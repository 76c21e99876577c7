// The export's warning checks, in the order the "Attention!" window lists them.
#include "pokuimg/export/warnings.h"

namespace poku {

// Each warning takes two entries in `lines`, the text and a blank one, so the number of warnings
// has to come from `warningCount` and not from the size of `lines`. The "!" is added here.
void addWarning(WarningList& list, const std::string& text) {
    list.lines.push_back(">>Warning: " + text + "!");
    list.lines.emplace_back();
    ++list.warningCount;
}

// The checks are independent and none ends the run, so one setting can add several warnings. Their
// order in the code is the order in the list.
WarningList exportWarnings(const ConversionSettings& s, const EmulationModes& modes,
                           const Geometry& g, OutputFormat format, const ExportControls& c,
                           int32_t fontLength, uint16_t animLength) {
    WarningList list;
    const bool mlc = format == OutputFormat::CatMlc;
    const bool picture = format == OutputFormat::CatPicture;
    const bool cat = mlc || picture;
    const bool emulated = s.colorMode == ColorMode::Emulated;
    // Colours are counted only in emulated mode. The 0 used otherwise is never judged by itself,
    // as the checks that read `colors` also test `emulated`.
    const int colors = emulated ? colorCount(s, modes) : 0;
    const bool cfx = s.colorMode == ColorMode::RgbCfx || s.colorMode == ColorMode::GreyCfx;
    auto check = [&](bool condition, const char* text) {
        if (condition) addWarning(list, text);
    };

    check(!emulated && s.background, "Unable to use a background layer with CFX RGB/Grey mode. "
                                     "Transparent color will be discarded");
    check(mlc && !s.background, "CAT/MLC format should use background layer");
    // In emulated mode 2, 3 and 4 colours pass. An RGB or grey CFX mode fails whatever its
    // colours, and may come on top of the background warning above.
    check(mlc && !(emulated && colors >= 2 && colors <= 4),
          "CAT/MLC format manages BW, Grey and 4 Color mode only");
    check(picture && !(cfx || (emulated && colors == 2)),
          "CAT/Picture format manages BW and CFX Grey/RGB mode only.");
    check(
        picture && g.rowLayout,
        "CAT/Picture format using Row buffer layout will disorder the image (CFX calcs can display "
        "Column layout only)");
    check(mlc && !g.rowLayout, "CAT/MLC format using Column buffer layout will disorder the image");
    check(picture && g.tiles > 1, "CAT/Picture format doesn't support tiles");
    check(cat && (c.linkFont || c.linkAnim),
          "CAT/MLC and CAT/Picture format will discard font and anination data");
    check(cat && g.sprites > 1, "CAT/MLC and CAT/Picture format don't support tile sprites");
    check(mlc && !(g.width == g.height && (g.width == 8 || g.width == 16)),
          "CAT/MLC format supports 8x8 and 16x16 tiles only");
    check(picture && !(g.width == 128 && g.height == 64),
          "CAT/Picture format supports 128x64 images only");
    check(picture && !c.writeHeader, "CAT/Picture will get a header in spite of ;-)");
    check(format == OutputFormat::OkuImage && !c.writeHeader,
          "Velmor OKU image routines require an image header (uncheck \"write header\" only if you "
          "don't want to use them)");
    // Adds to the previous warning: without a header, an OKU image gets one warning, and a second
    // when appending is on.
    check(format == OutputFormat::OkuImage && !c.writeHeader && c.appendFile,
          "Appending an existing binary file might make it unusable when not using a header");
    check(c.rle && cat, "CAT/MLC and CAT/Picture formats don't support RLE compression");
    check(c.rle && !c.writeHeader, "RLE compressed files are unusable without a header");
    // The header record keeps width, height and tile count in one byte each, so 255 still fits and
    // 256 is warned about.
    check(g.width > 255 || g.height > 255, "Maximum tile dimensions are 255x255");
    check(g.tiles > 255, "Image consists of more than 255 tiles");
    // The lengths are added as passed, without a look at the link switches. For example, 65000 +
    // 500 + 35 = 65535 passes, and one byte more warns.
    check(g.imageSize + animLength + fontLength > 65535,
          "Uncompressed image size + font & animation data is greater than 64KB");

    // Must follow the last check, when the count is final; with no warnings the caption keeps its
    // initial value.
    if (list.warningCount > 0)
        list.caption = "There are " + std::to_string(list.warningCount) + " warnings:";
    return list;
}

} // namespace poku

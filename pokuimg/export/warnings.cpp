// The export's warning checks, in the order the "Attention!" window lists them.
#include "pokuimg/export/warnings.h"

namespace poku {

void addwarning(WarningList& list, const std::string& text) {
    list.lines.push_back(">>Warning: " + text + "!");
    list.lines.emplace_back();
    ++list.warningcount;
}

WarningList exportwarnings(const ConversionSettings& s, int outformat, const ExportControls& c,
                           int32_t fontlength, uint16_t animlength) {
    WarningList list;
    const bool mlc = outformat == 4;
    const bool picture = outformat == 5;
    const bool cat = mlc || picture;
    const int32_t mode = s.colormode;
    auto check = [&](bool condition, const char* text) {
        if (condition) addwarning(list, text);
    };

    check(mode < 2 && s.background, "Unable to use a background layer with CFX RGB/Grey mode. "
                                    "Transparent color will be discarded");
    check(mlc && !s.background, "CAT/MLC format should use background layer");
    check(mlc && !(mode == 2 || mode == 3 || mode == 4),
          "CAT/MLC format manages BW, Grey and 4 Color mode only");
    check(picture && !(mode == -1 || mode == 1 || mode == 2),
          "CAT/Picture format manages BW and CFX Grey/RGB mode only.");
    check(
        picture && s.rowlayout,
        "CAT/Picture format using Row buffer layout will disorder the image (CFX calcs can display "
        "Column layout only)");
    check(mlc && !s.rowlayout, "CAT/MLC format using Column buffer layout will disorder the image");
    check(picture && s.tiles > 1, "CAT/Picture format doesn't support tiles");
    check(cat && (c.linkfont || c.linkanim),
          "CAT/MLC and CAT/Picture format will discard font and anination data");
    check(cat && s.sprites > 1, "CAT/MLC and CAT/Picture format don't support tile sprites");
    check(mlc && !(s.width == s.height && (s.width == 8 || s.width == 16)),
          "CAT/MLC format supports 8x8 and 16x16 tiles only");
    check(picture && !(s.width == 128 && s.height == 64),
          "CAT/Picture format supports 128x64 images only");
    check(picture && !c.writeheader, "CAT/Picture will get a header in spite of ;-)");
    check(outformat == 0 && !c.writeheader,
          "Velmor OKU image routines require an image header (uncheck \"write header\" only if you "
          "don't want to use them)");
    check(outformat == 0 && !c.writeheader && c.appendfile,
          "Appending an existing binary file might make it unusable when not using a header");
    check(c.rle && outformat > 3, "CAT/MLC and CAT/Picture formats don't support RLE compression");
    check(c.rle && !c.writeheader, "RLE compressed files are unusable without a header");
    check(s.width > 255 || s.height > 255, "Maximum tile dimensions are 255x255");
    check(s.tiles > 255, "Image consists of more than 255 tiles");
    check(static_cast<int64_t>(s.imagesize) + animlength + fontlength > 65535,
          "Uncompressed image size + font & animation data is greater than 64KB");

    if (list.warningcount > 0)
        list.caption = "There are " + std::to_string(list.warningcount) + " warnings:";
    return list;
}

} // namespace poku

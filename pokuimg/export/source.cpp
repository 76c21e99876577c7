// `writesource`: the data block as a Pascal, C or assembler byte array, with a comment banner
// in a new file and, with "Write Header", a `timg` record constant describing it.
#include "pokuimg/export/writers.h"

#include <algorithm>
#include <array>

namespace poku {
namespace {

constexpr const char* kEol = "\r\n";

struct Language {
    const char* opener;
    const char* closer;
};
constexpr std::array<Language, 3> kLanguages = {{{"{", "}"}, {"/*", "*/"}, {";", ";"}}};

// The banner texts, 49 characters each; `withHeader` marks the two lines written only with a
// header.
struct BannerLine {
    const char* text;
    bool withHeader;
};
constexpr std::array<BannerLine, 9> kBanner = {{
    {"---INFO:-----------------------------------------", false},
    {"                                                 ", false},
    {" Velmor Image for Algebra FX Add-Ins             ", false},
    {"                                                 ", true},
    {" For use with Velmor VER 1.0                     ", true},
    {"                                                 ", false},
    {" This Image was created with OKU Image VER 2.0   ", false},
    {"                                                 ", false},
    {"-------------------------------------------------", false},
}};

void line(std::string& out, const std::string& text) {
    out += text;
    out += kEol;
}

void writeRecord(std::string& out, const ExportJob& job, int lang, const std::string& name) {
    const timg& h = job.header;
    auto b = [&](uint8_t v) { return hexnum(v, 2, lang); };
    auto w = [&](uint16_t v) { return hexnum(v, 4, lang); };
    line(out, "");
    if (lang == 0) {
        line(out, "const " + name + ": timg = (");
        line(out, "");
        line(out, "    imgmode: " + b(h.imgmode) + ";");
        line(out, "    flags  : " + b(h.flags) + ";");
        line(out, "    width  : " + b(h.width) + ";");
        line(out, "    height : " + b(h.height) + ";");
        line(out, "    tiles  : " + b(h.tiles) + ";");
        line(out, "");
        line(out, "    linesize : " + b(h.linesize) + ";");
        line(out, "    layersize: " + w(h.layersize) + ";");
        line(out, "    tilesize : " + w(h.tilesize) + ";");
        line(out, "    spritsize: " + w(h.spritsize) + ";");
        line(out, "    imagesize: " + w(h.imagesize) + ";");
        line(out, "    imagebuff: @" + name + "_data;");
        line(out, "  );");
    } else if (lang == 1) {
        line(out, "timg " + name + " = {");
        line(out, "");
        line(out, "    " + b(h.imgmode) + ", //imgmode");
        line(out, "    " + b(h.flags) + ", //flags");
        line(out, "    " + b(h.width) + ", //width");
        line(out, "    " + b(h.height) + ", //height");
        line(out, "    " + b(h.tiles) + ", //tiles");
        line(out, "");
        line(out, "    " + b(h.linesize) + ", //linesize");
        line(out, "    " + w(h.layersize) + ", //layersize");
        line(out, "    " + w(h.tilesize) + ", //tilesize");
        line(out, "    " + w(h.spritsize) + ", //spritsize");
        line(out, "    " + w(h.imagesize) + ", //imagesize");
        line(out, "    &" + name + "_data");
        line(out, "  };");
    } else {
        line(out, name + ":");
        line(out, "");
        line(out, "  " + name + "imgmode db " + b(h.imgmode));
        line(out, "  " + name + "flags   db " + b(h.flags));
        line(out, "  " + name + "width   db " + b(h.width));
        line(out, "  " + name + "height  db " + b(h.height));
        line(out, "  " + name + "tiles   db " + b(h.tiles) + ";");
        line(out, "");
        line(out, "  " + name + "linesize  db " + b(h.linesize));
        line(out, "  " + name + "layersize dw " + w(h.layersize));
        line(out, "  " + name + "tilesize  dw " + w(h.tilesize));
        line(out, "  " + name + "spritsize dw " + w(h.spritsize));
        line(out, "  " + name + "imagesize dw " + w(h.imagesize));
        line(out, "  " + name + "imagebuff dw offset " + name + "_data");
    }
}

} // namespace

std::string hexnum(uint32_t value, int digits, int language) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string hex;
    do {
        hex.insert(hex.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(hex.size()) < digits)
        hex.insert(0, static_cast<size_t>(digits) - hex.size(), '0');
    switch (language) {
    case 0:
        return "$" + hex;
    case 1:
        return "0x" + hex;
    default:
        return "0" + hex + "h";
    }
}

Status writesource(ExportJob& job, int language, ExportPrompts& prompts) {
    const int lang = std::clamp(language, 0, 2);
    const Language& l = kLanguages[static_cast<size_t>(lang)];
    std::string out;
    if (job.file.content.empty()) {
        for (const auto& b : kBanner)
            if (!b.withHeader || job.writeheader)
                line(out, std::string(l.opener) + b.text + l.closer);
    }
    line(out, "");
    const std::string name = promptedName(prompts, "Image name", "MyImage");

    const size_t size =
        std::min(job.datablock.size(), static_cast<size_t>(std::max(job.datasize, 0)));
    if (lang == 0)
        out += "const " + name + "_data: array[0.." +
               hexnum(static_cast<uint32_t>(job.datasize - 1), 4, lang) + "] of byte = (";
    else if (lang == 1)
        out += "unsigned char " + name + "_data[" +
               hexnum(static_cast<uint32_t>(job.datasize), 4, lang) + "] = {";
    else
        out += name + "_data:";
    out += kEol;
    out += kEol;

    for (size_t start = 0; start < size; start += 16) {
        const size_t end = std::min(size, start + 16);
        out += lang == 2 ? "  db " : "    ";
        for (size_t i = start; i < end; ++i) {
            if (i > start) out += ",";
            out += hexnum(job.datablock[i], 2, lang);
        }
        if (lang != 2 && end < size) out += ",";
        out += kEol;
    }
    if (lang == 0) line(out, "  );");
    if (lang == 1) line(out, "  };");
    if (job.writeheader) writeRecord(out, job, lang, name);

    job.file.content.insert(job.file.content.end(), out.begin(), out.end());
    return Status::success();
}

} // namespace poku

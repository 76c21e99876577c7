// `writeSource`: the data block as a Pascal, C or assembler byte array, with a comment banner
// in a new file and, with "Write Header", an `ImageHeader` record constant describing it.
#include "pokuimg/export/writers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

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
    const ImageHeader& h = job.header;
    auto b = [&](uint8_t v) { return hexNumber(v, 2, lang); };
    auto w = [&](uint16_t v) { return hexNumber(v, 4, lang); };
    line(out, "");
    if (lang == 0) {
        line(out, "const " + name + ": timg = (");
        line(out, "");
        line(out, "    imgmode: " + b(h.imageMode) + ";");
        line(out, "    flags  : " + b(h.flags) + ";");
        line(out, "    width  : " + b(h.width) + ";");
        line(out, "    height : " + b(h.height) + ";");
        line(out, "    tiles  : " + b(h.tiles) + ";");
        line(out, "");
        line(out, "    linesize : " + b(h.lineSize) + ";");
        line(out, "    layersize: " + w(h.layerSize) + ";");
        line(out, "    tilesize : " + w(h.tileSize) + ";");
        line(out, "    spritsize: " + w(h.spriteSize) + ";");
        line(out, "    imagesize: " + w(h.imageSize) + ";");
        line(out, "    imagebuff: @" + name + "_data;");
        line(out, "  );");
    } else if (lang == 1) {
        line(out, "timg " + name + " = {");
        line(out, "");
        line(out, "    " + b(h.imageMode) + ", //imgmode");
        line(out, "    " + b(h.flags) + ", //flags");
        line(out, "    " + b(h.width) + ", //width");
        line(out, "    " + b(h.height) + ", //height");
        line(out, "    " + b(h.tiles) + ", //tiles");
        line(out, "");
        line(out, "    " + b(h.lineSize) + ", //linesize");
        line(out, "    " + w(h.layerSize) + ", //layersize");
        line(out, "    " + w(h.tileSize) + ", //tilesize");
        line(out, "    " + w(h.spriteSize) + ", //spritsize");
        line(out, "    " + w(h.imageSize) + ", //imagesize");
        line(out, "    &" + name + "_data");
        line(out, "  };");
    } else {
        line(out, name + ":");
        line(out, "");
        line(out, "  " + name + "imgmode db " + b(h.imageMode));
        line(out, "  " + name + "flags   db " + b(h.flags));
        line(out, "  " + name + "width   db " + b(h.width));
        line(out, "  " + name + "height  db " + b(h.height));
        line(out, "  " + name + "tiles   db " + b(h.tiles) + ";");
        line(out, "");
        line(out, "  " + name + "linesize  db " + b(h.lineSize));
        line(out, "  " + name + "layersize dw " + w(h.layerSize));
        line(out, "  " + name + "tilesize  dw " + w(h.tileSize));
        line(out, "  " + name + "spritsize dw " + w(h.spriteSize));
        line(out, "  " + name + "imagesize dw " + w(h.imageSize));
        line(out, "  " + name + "imagebuff dw offset " + name + "_data");
    }
}

// One data byte as the language writes it, padded to four bytes: "$AB", "0xAB" or "0ABh".
struct HexByte {
    std::array<char, 4> text;
};
using HexTable = std::array<HexByte, 256>;

constexpr HexTable makeHexTable(int lang) {
    constexpr const char* digits = "0123456789ABCDEF";
    HexTable table{};
    for (int v = 0; v < 256; ++v) {
        const char hi = digits[v >> 4], lo = digits[v & 0xF];
        if (lang == 0)
            table[static_cast<size_t>(v)].text = {'$', hi, lo, ' '};
        else if (lang == 1)
            table[static_cast<size_t>(v)].text = {'0', 'x', hi, lo};
        else
            table[static_cast<size_t>(v)].text = {'0', hi, lo, 'h'};
    }
    return table;
}
constexpr std::array<HexTable, 3> kHexTables = {makeHexTable(0), makeHexTable(1), makeHexTable(2)};

constexpr size_t kLineBytes = 16; // data bytes per line

size_t hexWidth(int lang) {
    return lang == 0 ? 3 : 4;
}
std::string_view linePrefix(int lang) {
    return lang == 2 ? "  db " : "    ";
}

// Characters of the data lines of `size` bytes: each line its prefix, its numbers with commas
// between them, a comma after every line but the last (not in assembler), and the line end.
size_t dataLinesSize(size_t size, int lang) {
    if (size == 0) return 0;
    const size_t lines = (size + kLineBytes - 1) / kLineBytes;
    const size_t lineCommas = lang == 2 ? 0 : lines - 1;
    return lines * (linePrefix(lang).size() + 2) + size * hexWidth(lang) + (size - lines) +
           lineCommas;
}

// Writes the data lines of `data` from `to` on (dataLinesSize(size, lang) characters) and
// returns the end.
uint8_t* writeDataLines(uint8_t* to, const uint8_t* data, size_t size, int lang) {
    const HexTable& table = kHexTables[static_cast<size_t>(lang)];
    const std::string_view prefix = linePrefix(lang);
    const size_t width = hexWidth(lang);
    for (size_t start = 0; start < size; start += kLineBytes) {
        const size_t end = std::min(size, start + kLineBytes);
        to = std::copy(prefix.begin(), prefix.end(), to);
        for (size_t i = start; i < end; ++i) {
            // Four bytes are copied and the pointer moves on by the number's width; a comma
            // follows every number and the last one is taken back.
            std::memcpy(to, table[data[i]].text.data(), 4);
            to += width;
            *to++ = ',';
        }
        if (lang == 2 || end == size) --to;
        *to++ = '\r';
        *to++ = '\n';
    }
    return to;
}

} // namespace

std::string hexNumber(uint32_t value, int digits, int language) {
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

Status writeSource(ExportJob& job, SourceLanguage language, ExportPrompts& prompts) {
    const int lang = std::clamp(static_cast<int>(language), 0, 2);
    const Language& l = kLanguages[static_cast<size_t>(lang)];
    std::string head;
    if (job.file.content.empty()) {
        for (const auto& b : kBanner)
            if (!b.withHeader || job.writeHeader)
                line(head, std::string(l.opener) + b.text + l.closer);
    }
    line(head, "");
    const std::string name = promptedName(prompts, "Image name", "MyImage");

    const size_t size =
        std::min(job.dataBlock.size(), static_cast<size_t>(std::max(job.dataSize, 0)));
    if (lang == 0)
        head += "const " + name + "_data: array[0.." +
                hexNumber(static_cast<uint32_t>(job.dataSize - 1), 4, lang) + "] of byte = (";
    else if (lang == 1)
        head += "unsigned char " + name + "_data[" +
                hexNumber(static_cast<uint32_t>(job.dataSize), 4, lang) + "] = {";
    else
        head += name + "_data:";
    head += kEol;
    head += kEol;

    std::string tail;
    if (lang == 0) line(tail, "  );");
    if (lang == 1) line(tail, "  };");
    if (job.writeHeader) writeRecord(tail, job, lang, name);

    // The new text is appended in place: head, the data lines straight into their bytes, tail.
    Bytes& out = job.file.content;
    const size_t at = out.size();
    const size_t dataSize = dataLinesSize(size, lang);
    out.resize(at + head.size() + dataSize + tail.size());
    uint8_t* p = std::copy(head.begin(), head.end(), out.data() + at);
    p = writeDataLines(p, job.dataBlock.data(), size, lang);
    std::copy(tail.begin(), tail.end(), p);
    return Status::success();
}

} // namespace poku

// `writemlc` and `writepicture`: Casio CAT text, an MLC program of "#BITM" records (one per tile)
// or a 128 x 64 CFX picture (one sheet per layer).
#include "pokuimg/export/writers.h"

#include <algorithm>

namespace poku {
namespace {

constexpr const char* kEol = "\r\n";

void line(std::string& out, const std::string& text) {
    out += text;
    out += kEol;
}

void hexbyte(std::string& out, uint8_t v) {
    static const char* kDigits = "0123456789ABCDEF";
    out += kDigits[v >> 4];
    out += kDigits[v & 0xF];
}

size_t blockSize(const ExportJob& job) {
    return std::min(job.datablock.size(), static_cast<size_t>(std::max(job.datasize, 0)));
}

void appendText(ExportJob& job, const std::string& text) {
    job.file.content.insert(job.file.content.end(), text.begin(), text.end());
}

} // namespace

Status writemlc(ExportJob& job, ExportPrompts& prompts) {
    const std::string item = promptedName(prompts, "CAT item name", "MLCIMG1");
    const size_t size = blockSize(job);
    // Tiles and layers are addressed with the header's 16-bit sizes; the layer count and the
    // colour mode come from the settings.
    const int64_t tilesize = job.header.tilesize;
    const int64_t layersize = job.header.layersize;

    // The body stops at once where the data block ends, even inside a line.
    std::string body;
    size_t lineEnds = 0;
    bool ended = false;
    auto dataLine = [&](int64_t first) {
        for (int64_t k = 0; k < layersize; ++k) {
            const uint64_t pos = static_cast<uint64_t>(first + k);
            if (pos >= size) {
                ended = true;
                return;
            }
            hexbyte(body, job.datablock[pos]);
        }
        body += kEol;
        ++lineEnds;
    };
    for (int t = 0; t < job.header.tiles && !ended; ++t) {
        const std::string tile =
            promptedName(prompts, "Tile #" + std::to_string(t + 1) + " name", "MyImage");
        body += "#BITM [" + tile + " " + (job.header.width == 16 ? "6" : "8") + kEol;
        ++lineEnds;
        const int64_t base = t * tilesize;
        if (job.colormode == 2) dataLine(base);
        for (int32_t layer = 0; layer < job.layers && !ended; ++layer)
            dataLine(base + layer * layersize);
    }
    const size_t capacity = body.size() - lineEnds + 11;

    std::string out;
    line(out, "%Header Record");
    line(out, "Format:MCS1");
    line(out, "Type Number:1");
    line(out, "File Name:" + item);
    line(out, "Option Name:");
    line(out, "Communication SW:0");
    line(out, "Capacity:" + std::to_string(capacity));
    line(out, "Data Type:PG");
    line(out, "%Data Record");
    line(out, "Password:");
    line(out, "BaseN:0");
    out += body;
    line(out, "\\@00");
    line(out, "%End");
    appendText(job, out);
    return Status::success();
}

Status writepicture(ExportJob& job, ExportPrompts& prompts) {
    const std::string item = promptedName(prompts, "CAT item name", "Picture1");
    const size_t size = blockSize(job);
    // The layers of the one tile, addressed with the settings' full layer size.
    const int64_t layersize = std::max<int64_t>(job.layersize, 0);

    std::string out;
    line(out, "%Header Record");
    line(out, "Format:IMG");
    line(out, std::string("Communication SW:") + (job.colormode == 2 ? "1" : "0"));
    line(out, "Data Type:PC");
    line(out, "Height:64");
    line(out, "Width:128");
    line(out, "Data Name:" + item);
    line(out, "Group Name:");
    line(out, "Start Position:DR");
    line(out, "Direction:U");
    line(out, "Byte Direction:W");
    line(out, "Bit Weight:F");
    line(out, "Colors:4");
    line(out, "Sheets:1");
    line(out, "Option1:");
    line(out, "Option2:");
    line(out, "Option3:");
    line(out, "Option4:");
    line(out, "%Data Record");

    // Only whole lines of 16 bytes are printed; printing stops where the data block ends.
    bool ended = false;
    for (int32_t layer = 0; layer < job.layers && !ended; ++layer) {
        line(out, "Sheet:1");
        line(out, "Color:" + std::to_string(layer + 1));
        const int64_t base = layer * layersize;
        for (int64_t k = 0; k + 16 <= layersize; k += 16) {
            const uint64_t first = static_cast<uint64_t>(base + k);
            if (first + 16 > size) break;
            for (uint64_t i = first; i < first + 16; ++i)
                hexbyte(out, job.datablock[i]);
            out += kEol;
        }
        // A layer that runs past the block's end (also in its dropped last bytes) ends printing.
        ended = static_cast<uint64_t>(base + layersize) > size;
    }
    line(out, "%End");
    appendText(job, out);
    return Status::success();
}

} // namespace poku

// `writeMlc` and `writeCatPicture`: Casio CAT text, an MLC program of "#BITM" records (one per
// tile) or a 128 x 64 CFX picture (one sheet per layer).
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
    return std::min(job.dataBlock.size(), static_cast<size_t>(std::max(job.dataSize, 0)));
}

void appendText(ExportJob& job, const std::string& text) {
    job.file.content.insert(job.file.content.end(), text.begin(), text.end());
}

} // namespace

Status writeMlc(ExportJob& job, ExportPrompts& prompts) {
    const std::string item = promptedName(prompts, "CAT item name", "MLCIMG1");
    const size_t size = blockSize(job);
    // Tiles and layers are addressed with the header's 16-bit sizes; the layer count and the
    // colour mode come from the settings.
    const int64_t tileSize = job.header.tileSize;
    const int64_t layerSize = job.header.layerSize;

    // The body stops at once where the data block ends, even inside a line.
    std::string body;
    size_t lineEnds = 0;
    bool ended = false;
    auto dataLine = [&](int64_t first) {
        for (int64_t k = 0; k < layerSize; ++k) {
            const uint64_t pos = static_cast<uint64_t>(first + k);
            if (pos >= size) {
                ended = true;
                return;
            }
            hexbyte(body, job.dataBlock[pos]);
        }
        body += kEol;
        ++lineEnds;
    };
    for (int t = 0; t < job.header.tiles && !ended; ++t) {
        const std::string tile =
            promptedName(prompts, "Tile #" + std::to_string(t + 1) + " name", "MyImage");
        body += "#BITM [" + tile + " " + (job.header.width == 16 ? "6" : "8") + kEol;
        ++lineEnds;
        const int64_t base = t * tileSize;
        if (job.blackAndWhite()) dataLine(base);
        for (int32_t layer = 0; layer < job.layers && !ended; ++layer)
            dataLine(base + layer * layerSize);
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

Status writeCatPicture(ExportJob& job, ExportPrompts& prompts) {
    const std::string item = promptedName(prompts, "CAT item name", "Picture1");
    const size_t size = blockSize(job);
    // The layers of the one tile, addressed with the settings' full layer size.
    const int64_t layerSize = std::max<int64_t>(job.layerSize, 0);

    std::string out;
    line(out, "%Header Record");
    line(out, "Format:IMG");
    line(out, std::string("Communication SW:") + (job.blackAndWhite() ? "1" : "0"));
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
        const int64_t base = layer * layerSize;
        for (int64_t k = 0; k + 16 <= layerSize; k += 16) {
            const uint64_t first = static_cast<uint64_t>(base + k);
            if (first + 16 > size) break;
            for (uint64_t i = first; i < first + 16; ++i)
                hexbyte(out, job.dataBlock[i]);
            out += kEol;
        }
        // A layer that runs past the block's end (also in its dropped last bytes) ends printing.
        ended = static_cast<uint64_t>(base + layerSize) > size;
    }
    line(out, "%End");
    appendText(job, out);
    return Status::success();
}

} // namespace poku

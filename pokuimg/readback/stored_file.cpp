// Reading either kind of exported file back, and the words that describe a record's mode.
#include "pokuimg/readback/stored_file.h"

#include "pokuimg/core/emulation.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/readback/cat_reader.h"
#include "pokuimg/readback/image_file_reader.h"

namespace poku::readback {
namespace {

// A colour-list item's text without the trailing blank one of them has.
std::string itemText(int item) {
    // The item indexes the list directly, so it must be one of the list's own positions. Trimming
    // works on a copy and leaves the list as it is.
    std::string text = colorModeItems()[static_cast<size_t>(item)];
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// The image magic is tried before the CAT test, and content that passes neither is refused at
// once. The bytes are moved into the result only after parsing, because the readers work on them
// until then.
Result<StoredFile> readStoredFile(Bytes content) {
    StoredFile file;
    // A placeholder: both branches that reach the check below assign it, and the third returns.
    Result<std::vector<StoredRecord>> records = Result<std::vector<StoredRecord>>::failure("");
    if (isImageFile(content)) {
        file.kind = StoredKind::OkuImage;
        records = readImageFile(content);
    } else if (isCatFile(content)) {
        records = readCatFile(content);
        // A CAT file takes the kind of its first record, which relies on a successful read
        // yielding at least one.
        if (records) file.kind = records->front().kind;
    } else {
        return Result<StoredFile>::failure(
            "neither a binary image file (\"OKUM20\") nor a CAT file (\"%Header Record\"); a "
            "file written without a header cannot be described");
    }
    if (!records) return Result<StoredFile>::failure(records.message);
    // The content stays with the records because a binary image record holds just an offset into
    // it; recordImage expands the block from here on demand.
    file.content = std::move(content);
    file.records = std::move(*records);
    return Result<StoredFile>::of(std::move(file));
}

Result<StoredFile> readStoredFile(const std::string& path) {
    Result<Bytes> read = readFileBounded(path, kMaxStoredFileBytes);
    if (read) return readStoredFile(std::move(*read));
    // The limit is shown in MiB: 256 << 20 bytes shifted back by 20 gives "256 MiB". Other read
    // errors end as ReadFailed below.
    if (read.code == ErrorCode::TooLarge)
        return Result<StoredFile>::failure("the file is larger than " +
                                           std::to_string(kMaxStoredFileBytes >> 20) + " MiB");
    return Result<StoredFile>::failure(ErrorCode::ReadFailed);
}

Result<Bytes> recordImage(const StoredFile& file, size_t index) {
    // The index counts from 0 and the message from 1: index 2 in a file of two records gives "the
    // file holds 2 records, not 3".
    if (index >= file.records.size())
        return Result<Bytes>::failure("the file holds " + std::to_string(file.records.size()) +
                                      " records, not " + std::to_string(index + 1));
    const StoredRecord& r = file.records[index];
    // A CAT record carries its image bytes itself, so the file's content is needed only for binary
    // image records.
    if (r.kind != StoredKind::OkuImage) return Result<Bytes>::of(r.catImage);
    Result<Bytes> data = imageFileData(file.content, r, index);
    if (data) data->resize(r.imageBytes); // the font and animation blocks follow the image
    return data;
}

LayerPlanes layerPlanes(const StoredRecord& record, int item) {
    // In this mode plane 0 repeats layer 0 and is skipped: two stored planes give first 1 and one
    // layer, three give first 1 and two layers.
    if (record.kind == StoredKind::CatMlc && item == kItemBw && record.planes > 1)
        return {1, record.planes - 1};
    return {0, record.planes};
}

const char* kindName(StoredKind kind) {
    switch (kind) {
    case StoredKind::OkuImage:
        return "OKU Image";
    case StoredKind::CatMlc:
        return "CAT/MLC";
    case StoredKind::CatPicture:
        break;
    }
    return "CAT/Picture";
}

std::string modeText(const StoredRecord& record) {
    const std::vector<int>& items = record.modeItems;
    if (items.size() == 1 && items[0] == kItemUser) {
        // A record with kItemUser must bring at least one colour count, since the first is read
        // without a test.
        const std::vector<int>& counts = record.userColorCounts;
        std::string text = "User sequence (" + std::to_string(counts[0]);
        for (size_t i = 1; i < counts.size(); ++i)
            text += " or " + std::to_string(counts[i]);
        return text + (counts.size() > 1 ? " colours; the file cannot tell)" : " colours)");
    }
    if (items.size() == 1) return itemText(items[0]);
    if (items.size() > 1) {
        std::string text = itemText(items[0]);
        for (size_t i = 1; i < items.size(); ++i)
            text += " or " + itemText(items[i]);
        return text + " (the file cannot tell)";
    }
    if (record.kind == StoredKind::OkuImage) {
        // The background plane is taken off before the layers are counted: three planes with
        // background and mode code 3 give "none (4 colours in 2 layers)". An unknown background
        // counts as none.
        const int layers = record.planes - (record.background.value_or(false) ? 1 : 0);
        return "none (" + std::to_string(record.modeCode + 1) + " colours in " +
               std::to_string(layers) + (layers == 1 ? " layer)" : " layers)");
    }
    return "unknown (" + std::to_string(record.planes) + " planes; the file cannot tell)";
}

RecordLayers recordLayers(const StoredRecord& r) {
    RecordLayers d;
    if (r.modeItems.empty()) {
        // Without a mode all planes count as layers, the background one included, unlike in
        // modeText.
        d.layers = r.planes;
        d.background = r.background;
        return d;
    }
    const int item = r.modeItems.front();
    d.layers = layerPlanes(r, item).layers;
    if (r.background) {
        // A CAT record has a background when it holds one layer more than its mode: three layers
        // in a two-layer mode. Items outside this range leave it unknown.
        d.background = r.background;
    } else if (item >= kItemBw && item < kItemUser) {
        // The modes a CAT record leaves open have the same layer count.
        d.background = d.layers == EmulationModes::builtin(item - kItemBw).layerCount + 1;
    }
    return d;
}

std::string recordSummary(const StoredRecord& r) {
    const RecordLayers d = recordLayers(r);
    std::string line = std::string(kindName(r.kind)) + ", " + modeText(r) + ", tile " +
                       std::to_string(r.tileWidth) + "x" + std::to_string(r.tileHeight) +
                       ", margin " + std::to_string(r.margin) + ", " +
                       plural(r.tiles, "tile", "tiles") + ", " +
                       plural(r.sprites, "sprite copy", "sprite copies") + ", " +
                       plural(d.layers, "layer", "layers");
    line += !d.background   ? ", background unknown"
            : *d.background ? " with background"
                            : " without background";
    line += r.rows ? ", Rows" : ", Columns";
    line += r.rle ? ", RLE" : ", no RLE";
    line += r.font ? ", font " + plural(r.font->count, "char", "chars") + " from " +
                         std::to_string(r.font->first)
                   : ", no font";
    // Each entry takes two bytes, so a block of 6 bytes reads "3 entries".
    line += r.animBytes ? ", animation " + plural(*r.animBytes / 2, "entry", "entries")
                        : ", no animation";
    return line + ", " + plural(static_cast<int>(r.storedBytes), "data byte", "data bytes");
}

} // namespace poku::readback

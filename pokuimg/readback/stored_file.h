// Exported files read back: what each record of a binary image file or of a CAT file says about
// its image (geometry, colour mode as far as the file tells it, font and animation blocks), and
// its image bytes. Every count, offset and size is checked against the file before it is used.
#pragma once

#include "base/file_read.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace poku::readback {

enum class StoredKind {
    OkuImage,   // "OKUM20" with a directory of ImageHeader records
    CatMlc,     // CAT text of an MLC program: one "#BITM" record per tile
    CatPicture, // CAT text of a CFX picture: one sheet per layer
};

// Items of the colour-mode list (colorModeItems) a record can be made with.
inline constexpr int kItemRgbCfx = 1;
inline constexpr int kItemGreyCfx = 2;
inline constexpr int kItemBw = 3;
inline constexpr int kItemGrey = 4;
inline constexpr int kItemFourColors = 5;
inline constexpr int kItemUser = 12;

struct FontBlock {
    int count = 0; // characters
    int first = 0; // code of the first character
};

// One record: one image of a binary image file, or one "%Header Record" ... "%End" block of a
// CAT file.
struct StoredRecord {
    StoredKind kind = StoredKind::OkuImage;

    // The colour-list items the record names: one when the file tells the mode, several when it
    // cannot tell them apart, none when it names no mode it can hold. kItemUser comes with the
    // colour counts the record's mode code leaves possible.
    std::vector<int> modeItems;
    std::vector<int> userColorCounts;
    int modeCode = -1; // binary image files: the colour count - 1 in five bits

    // Geometry. `planes` is the number of bit planes each tile stores; a CAT/MLC record in
    // "BW 1/1" stores layer 0 twice, so its layers start at plane 1 (see layerPlanes).
    int tileWidth = 0;  // pixels, without the sprite margin
    int tileHeight = 0; // pixels
    int margin = 0;     // sprite margin in pixels (0, 4, 6 or 7)
    int sprites = 1;    // sprite copies
    int tiles = 0;
    int linesize = 0;  // bytes per stored line
    int layersize = 0; // bytes per plane of one tile
    int planes = 0;
    bool rows = true;      // "Rows" buffer layout, else "Columns"
    bool mlcOrder = false; // the CAT/MLC pixel-to-bit order
    // Binary image files say whether the last layer is the background layer; CAT files do not
    // (it follows from the layer count of the mode).
    std::optional<bool> background;
    bool firstPlaneRepeated = false; // CAT/MLC: every tile's first two planes are equal

    bool rle = false;
    std::optional<FontBlock> font;
    std::optional<int> animBytes; // the animation block's length (two bytes per entry)
    size_t storedBytes = 0;       // data bytes as the file stores them (RLE block, or hex data)
    size_t imageBytes = 0;        // bytes of the image: sprites x tiles x planes x layersize

    // Where the data block lies in a binary image file; the image bytes of a CAT record.
    size_t dataOffset = 0;
    Bytes catImage;

    size_t tileBytes() const { return static_cast<size_t>(planes) * layersize; }
    size_t spriteBytes() const { return tileBytes() * static_cast<size_t>(tiles); }
};

struct StoredFile {
    StoredKind kind = StoredKind::OkuImage;
    Bytes content;
    std::vector<StoredRecord> records;
};

// The largest file read back: the largest an export appends to.
inline constexpr uint64_t kMaxStoredFileBytes = uint64_t{256} << 20;

// Every record of a binary image file or a CAT file, checked throughout (an RLE block must decode
// to exactly its record's data). A refusal names the record and what is wrong with it.
Result<StoredFile> readStoredFile(Bytes content);
Result<StoredFile> readStoredFile(const std::string& path);

// The image bytes of record `index` (sprite copies, tiles, planes), RLE expanded.
Result<Bytes> recordImage(const StoredFile& file, size_t index);

// Which planes of a tile hold layers 0, 1, ... for a mode: the first plane and the layer count.
struct LayerPlanes {
    int first = 0;
    int layers = 0;
};
LayerPlanes layerPlanes(const StoredRecord& record, int item);

// The layers a record has in the mode it names, and whether the last is the background layer
// (nothing where the file cannot tell).
struct RecordLayers {
    int layers = 0;
    std::optional<bool> background;
};
RecordLayers recordLayers(const StoredRecord& record);

// One line saying what a record holds: format, mode, tile size and margin, tiles, sprite
// copies, layers, layout, RLE, font and animation blocks, data bytes.
std::string recordSummary(const StoredRecord& record);

// Format name of a kind: "OKU Image", "CAT/MLC", "CAT/Picture".
const char* kindName(StoredKind kind);

// The record's colour mode as the colour list names it, or what the file leaves open
// ("Grey 1/2 or 4 Colors 3/2 (the file cannot tell)").
std::string modeText(const StoredRecord& record);

} // namespace poku::readback

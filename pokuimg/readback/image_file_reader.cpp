// Binary image files read back. Each record is checked field by field before anything it counts
// is allocated: the data block must lie inside the file, and an RLE block must expand to exactly
// the bytes the record's sizes and flags call for.
#include "pokuimg/readback/image_file_reader.h"

#include "pokuimg/core/emulation.h"
#include "pokuimg/export/image_header.h"
#include "pokuimg/export/rle.h"

#include <cstring>

namespace poku::readback {
namespace {

// Pixels of each line left free for shifting, by sprite mode: n copies need (n - 1) * (8 / n), so
// 4 copies need 3 * 2 = 6.
constexpr int kMargins[4] = {0, 4, 6, 7};

// The most an image's data block can hold: the image (eight sprite copies of at most 64 KiB),
// a font block of 255 codes and an animation block of 65535 bytes.
constexpr size_t kMaxDataBlock = 8 * size_t{65535} + 2 + 255 + 2 + 65535;

// Messages count records from 1, the code from 0.
std::string recordName(size_t index) {
    return "record " + std::to_string(index + 1);
}

Result<StoredRecord> refuse(size_t index, const std::string& what) {
    return Result<StoredRecord>::failure(recordName(index) + ": " + what);
}

// The colour-list items of an emulation record with `colourLayers` layers and mode code `code`
// (colour count - 1 in five bits): the built-in mode with that count and layer count, else the
// user sequence with every count the code leaves possible (a scheme of n layers has at most
// 2^n colours).
void emulationItems(StoredRecord& r, int code, int colourLayers) {
    // The first built-in mode that matches both counts is taken, and the user sequence is then not
    // considered.
    for (int i = 0; i < kUserSequenceIndex; ++i) {
        const EmulationDescriptor& e = EmulationModes::builtin(i);
        if (e.colorCount == code + 1 && e.layerCount == colourLayers) {
            r.modeItems = {kItemBw + i};
            return;
        }
    }
    // The five-bit code repeats every 32 colours. Code 3 with six layers leaves 4 and 36, as far
    // as kMaxColors allows; with five layers only 4. Code 0 starts at 1, which is skipped, so its
    // first candidate is 33.
    for (int count = code + 1; count <= kMaxColors; count += 32)
        if (count >= 2 && count <= (1 << colourLayers)) r.userColorCounts.push_back(count);
    // With no possible count modeItems stays empty; the record is still read, but decodeItem then
    // finds no mode in it.
    if (!r.userColorCounts.empty()) r.modeItems = {kItemUser};
}

// The record's block as stored.
const uint8_t* blockOf(const Bytes& content, const StoredRecord& r) {
    // The pointer is into `content` and carries no length, so the caller must have checked the
    // block's range and must keep `content` alive.
    return content.data() + r.dataOffset;
}

// Gives the block's bytes as an own copy, unpacked if the record is RLE. What follows the image,
// font and animation blocks, is still part of the result.
Result<Bytes> expand(const Bytes& content, const StoredRecord& r, size_t index) {
    const uint8_t* block = blockOf(content, r);
    if (!r.rle) return Result<Bytes>::of(Bytes(block, block + r.storedBytes));
    // The limit bounds what a small stream can expand to; a stream that passes it ends in the last
    // failure below.
    RleExpanded x = expandRle(block, r.storedBytes, kMaxDataBlock);
    switch (x.error) {
    case RleError::None:
        return Result<Bytes>::of(std::move(x.data));
    case RleError::BadLength:
        return Result<Bytes>::failure(recordName(index) + ": the RLE block of " +
                                      std::to_string(r.storedBytes) +
                                      " bytes does not hold the stream its length word announces");
    case RleError::Truncated:
        return Result<Bytes>::failure(recordName(index) +
                                      ": the RLE stream ends inside an element");
    case RleError::TooLong:
        break;
    }
    return Result<Bytes>::failure(recordName(index) +
                                  ": the RLE block expands to more than any data block holds");
}

// Fills a record from directory entry `index`, which readImageFile has already found to lie inside
// the file. The geometry comes first, then the sizes derived from it, then the data block, since
// each step uses values the one before has checked.
Result<StoredRecord> readRecord(const Bytes& content, size_t index, size_t directoryEnd) {
    const ImageHeader h =
        readImageHeader(content.data() + kImgFileHeaderSize + kImageHeaderSize * index);
    StoredRecord r;
    r.kind = StoredKind::OkuImage;
    // The low three bits give the power of two of the copies. Values over 3 must be refused here,
    // before they index kMargins.
    const int spritemode = h.flags & 7;
    if (spritemode > 3)
        return refuse(index, "sprite mode " + std::to_string(spritemode) + " (0 to 3 exist)");
    r.sprites = 1 << spritemode;
    r.margin = kMargins[spritemode];
    r.rows = (h.flags & kFlagColumns) == 0;
    r.background = (h.flags & kFlagBackground) != 0;
    r.rle = (h.flags & kFlagRle) != 0;
    // The header's width includes the margin: with 8 copies the margin is 7, so a width of 8
    // leaves one pixel and 7 leaves none.
    if (h.width <= r.margin)
        return refuse(index, "tile width " + std::to_string(h.width) +
                                 " leaves no pixel beside the sprite margin of " +
                                 std::to_string(r.margin));
    if (h.height == 0) return refuse(index, "tile height 0");
    if (h.tiles == 0) return refuse(index, "0 tiles");
    r.tileWidth = h.width - r.margin;
    r.tileHeight = h.height;
    r.tiles = h.tiles;

    // The mode byte packs the code above three bits of layer count - 1: 25 is code 3 with 2 colour
    // layers, so 4 colours.
    const int code = h.imageMode >> 3;
    const int low = h.imageMode & 7;
    r.modeCode = code;
    const int bk = *r.background ? 1 : 0;
    // Codes 0 and 30 would also stand for 33 and 31 colours, but those need at least five layers.
    // Four planes in total, with the background counted, therefore mark a CFX picture.
    if ((code == 0 || code == 30) && low + 1 + bk == 4) {
        r.modeItems = {code == 0 ? kItemGreyCfx : kItemRgbCfx};
        r.planes = 4;
    } else {
        emulationItems(r, code, low + 1);
        r.planes = low + 1 + bk;
    }

    // The sizes must be the ones the geometry gives: each checked before the next is built on it.
    const int linesize = (h.width + 7) / 8;
    // The line size is the width rounded up to whole bytes: 12 pixels take 2.
    if (h.lineSize != linesize)
        return refuse(index, "line size " + std::to_string(h.lineSize) + " does not fit tiles " +
                                 std::to_string(h.width) + " pixels wide (" +
                                 std::to_string(linesize) + " bytes)");
    r.linesize = linesize;
    r.layersize = linesize * h.height;
    if (h.layerSize != r.layersize)
        return refuse(index, "layer size " + std::to_string(h.layerSize) + " is not " +
                                 std::to_string(h.height) + " lines of " +
                                 std::to_string(linesize) + " bytes");
    // tileBytes() builds on the planes and layer size set above, so this test has to follow them.
    if (h.tileSize != r.tileBytes())
        return refuse(index, "tile size " + std::to_string(h.tileSize) + " is not " +
                                 std::to_string(r.planes) + " layers of " +
                                 std::to_string(r.layersize) + " bytes");
    // spriteBytes() is one copy's worth of tiles; the copies are multiplied in afterwards for
    // imageBytes.
    if (h.spriteSize != r.spriteBytes())
        return refuse(index, "sprite set size " + std::to_string(h.spriteSize) + " is not " +
                                 std::to_string(r.tiles) + " tiles of " +
                                 std::to_string(r.tileBytes()) + " bytes");
    r.imageBytes = r.spriteBytes() * static_cast<size_t>(r.sprites);

    r.dataOffset = h.dataOffset;
    r.storedBytes = h.imageSize;
    if (h.dataOffset < directoryEnd)
        return refuse(index, "its data block at offset " + std::to_string(h.dataOffset) +
                                 " lies inside the directory (which ends at " +
                                 std::to_string(directoryEnd) + ")");
    // The sum is taken in 64 bits so that a large offset and size cannot wrap round and pass as a
    // small end position.
    if (uint64_t{h.dataOffset} + h.imageSize > content.size())
        return refuse(index, "its data block of " + std::to_string(h.imageSize) +
                                 " bytes at offset " + std::to_string(h.dataOffset) +
                                 " passes the end of the file (" + std::to_string(content.size()) +
                                 " bytes)");

    // The block is expanded here only to check its length and read the font and animation sizes;
    // the bytes are dropped, and imageFileData expands them again on request.
    const Result<Bytes> data = expand(content, r, index);
    if (!data) return Result<StoredRecord>::failure(data.message);
    const Bytes& d = *data;
    const std::string holds = (r.rle ? "its RLE block expands to " : "its data block holds ") +
                              std::to_string(d.size()) + " bytes, ";
    // `at` is the end of what has been accounted for. It moves over the image, the font block and
    // the animation block in this order, which is the order they are stored in.
    size_t at = r.imageBytes;
    if (d.size() < at) return refuse(index, holds + "less than the image's " + std::to_string(at));
    if (h.flags & kFlagFont) {
        // The first test guards the read of d[at] in the second. The block is a count byte, one
        // more byte and then as many bytes as counted: a count of 10 takes 12 bytes.
        if (d.size() < at + 2 || d.size() < at + 2 + d[at])
            return refuse(index, holds + "too few for the font block it announces");
        r.font = FontBlock{d[at], d[at + 1]};
        at += 2 + static_cast<size_t>(d[at]);
    }
    if (h.flags & kFlagAnim) {
        // The length is a 16-bit word, low byte first: bytes 16 and 1 mean 272. If the word itself
        // is cut off, length is 0 and the next test still fails on the two missing bytes.
        const size_t length = d.size() >= at + 2 ? static_cast<size_t>(d[at] | d[at + 1] << 8) : 0;
        if (d.size() < at + 2 + length)
            return refuse(index, holds + "too few for the animation block it announces");
        r.animBytes = static_cast<int>(length);
        at += 2 + length;
    }
    // Bytes left over are refused as well as missing ones, so sizes and flags must account for the
    // whole block.
    if (d.size() != at)
        return refuse(index, holds + "but its image, font and animation blocks take " +
                                 std::to_string(at));
    return Result<StoredRecord>::of(std::move(r));
}

} // namespace

bool isImageFile(const Bytes& content) {
    // The size test comes first, so a shorter file is not read past its end.
    return content.size() >= 6 && std::memcmp(content.data(), kImgMagic, 6) == 0;
}

Result<std::vector<StoredRecord>> readImageFile(const Bytes& content) {
    using Out = Result<std::vector<StoredRecord>>;
    if (!isImageFile(content)) return Out::failure("not a binary image file (no \"OKUM20\")");
    if (content.size() < kImgFileHeaderSize)
        return Out::failure("the file ends inside its header (" + std::to_string(content.size()) +
                            " bytes)");
    // The record count is a 16-bit word, low byte first, right after the six magic bytes.
    const size_t n = static_cast<size_t>(content[6] | content[7] << 8);
    if (n == 0) return Out::failure("the directory holds no image");
    const size_t directoryEnd = kImgFileHeaderSize + kImageHeaderSize * n;
    // Once this holds, each header can be read without a check of its own, and the reserve below
    // is bounded by the file's real size.
    if (directoryEnd > content.size())
        return Out::failure("the directory of " + std::to_string(n) + " records needs " +
                            std::to_string(directoryEnd) + " bytes, the file has " +
                            std::to_string(content.size()));
    std::vector<StoredRecord> records;
    records.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Result<StoredRecord> r = readRecord(content, i, directoryEnd);
        // One bad record refuses the whole file; the records read before it are not returned.
        if (!r) return Out::failure(r.message);
        records.push_back(std::move(*r));
    }
    return Out::of(std::move(records));
}

// Only the block's range is checked again here. The record should come from readImageFile on the
// same content, which has proved its sizes; `index` serves the messages alone.
Result<Bytes> imageFileData(const Bytes& content, const StoredRecord& record, size_t index) {
    if (record.dataOffset + record.storedBytes > content.size())
        return Result<Bytes>::failure(recordName(index) + ": its data block passes the file's end");
    return expand(content, record, index);
}

} // namespace poku::readback

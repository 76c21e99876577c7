// Bitmaps with every info header size the loader reads, written out field by field: the layouts
// the decoders read give their exact pixels on every load, and the ones neither decodes soundly
// (OS/2 Huffman and 24-bit run-length codings, rows that start past a stated offset and run off
// the end of the file) are refused with the loader's message.
#include "io_support.h"
#include "tests/support/hand_made_bmp.h"

#include "pokuimg/io/picture_file.h"

#include <gtest/gtest.h>

#include <string>

namespace poku::test {
namespace {

// The picture the hand-made rows give with the two colour table entries: top row red, blue;
// bottom row blue, red.
Picture twoColours() {
    Picture p(2, 2);
    p.at(0, 0) = 0xFF0000;
    p.at(1, 0) = 0x0000FF;
    p.at(0, 1) = 0x0000FF;
    p.at(1, 1) = 0xFF0000;
    return p;
}
// Qt widens the 5 bits of the 5-6-5 pixels by shifting: 0xF8.
Picture twoColours565() {
    Picture p = twoColours();
    for (uint32_t& c : p.pixels)
        c &= 0xF8F8F8;
    return p;
}

struct AcceptedCase {
    const char* name;
    HandMadeBmp bmp;
    Picture expected = twoColours();
};

std::vector<AcceptedCase> acceptedLayouts() {
    return {
        {"os2_64_1bit", {.infoSize = 64, .bits = 1, .afterHeader = kTable, .rows = kRows1}},
        {"os2_64_4bit",
         HandMadeBmp{
             .infoSize = 64, .bits = 4, .colours = 2, .afterHeader = kTable, .rows = kRows4}},
        {"os2_64_8bit",
         HandMadeBmp{
             .infoSize = 64, .bits = 8, .colours = 2, .afterHeader = kTable, .rows = kRows8}},
        {"os2_64_24bit", {.infoSize = 64, .bits = 24, .rows = kRows24}},
        {"os2_64_32bit", {.infoSize = 64, .bits = 32, .rows = kRows32}},
        {"os2_64_rle8",
         {.infoSize = 64,
          .bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kTable,
          .rows = kRle8}},
        {"os2_64_rle4",
         {.infoSize = 64,
          .bits = 4,
          .compression = 2,
          .colours = 2,
          .afterHeader = kTable,
          .rows = kRle4}},
        {"os2_16_24bit", {.infoSize = 16, .bits = 24, .rows = kRows24}},
        {"os2_20_32bit", {.infoSize = 20, .bits = 32, .rows = kRows32}},
        {"core_12_8bit",
         {.infoSize = 12,
          .bits = 8,
          .afterHeader =
              [] {
                  Bytes t = kCoreTable;
                  t.resize(256 * 3, 0);
                  return t;
              }(),
          .rows = kRows8}},
        {"core_12_24bit", {.infoSize = 12, .bits = 24, .rows = kRows24}},
        {"win_40_8bit_rows_after_table_offset_inside",
         {.bits = 8, .colours = 2, .afterHeader = kTable, .rows = kRows8, .offset = 54}},
        {"win_40_16bit_bitfields",
         {.bits = 16, .compression = 3, .afterHeader = kMasks565, .rows = kRows16},
         twoColours565()},
        {"win_40_32bit_bitfields_standard",
         {.bits = 32, .compression = 3, .afterHeader = kStandardMasks, .rows = kRows32}},
        {"win_40_32bit_bitfields_swapped",
         HandMadeBmp{
             .bits = 32, .compression = 3, .afterHeader = kSwappedMasks, .rows = kRows32Swapped}},
        {"win_52_32bit", {.infoSize = 52, .bits = 32, .rows = kRows32}},
        {"win_56_24bit", {.infoSize = 56, .bits = 24, .rows = kRows24}},
        {"v4_108_8bit",
         HandMadeBmp{
             .infoSize = 108, .bits = 8, .colours = 2, .afterHeader = kTable, .rows = kRows8}},
        {"v5_124_rle8",
         {.infoSize = 124,
          .bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kTable,
          .rows = kRle8}},
    };
}

TEST(BmpLayouts, ReadLayoutsGiveTheirPixelsOnEveryLoad) {
    TempDir dir;
    for (const AcceptedCase& c : acceptedLayouts()) {
        SCOPED_TRACE(c.name);
        const Bytes file = handMade(c.bmp);
        const std::string path = dir.file(std::string(c.name) + ".bmp");
        writeBytes(path, file);
        for (int load = 0; load < 2; ++load) {
            const Result<Picture> fromFile = io::loadPictureFile(path);
            ASSERT_TRUE(fromFile) << fromFile.message;
            EXPECT_EQ(*fromFile, c.expected);
            const Result<Picture> fromMemory = io::decodePicture(file);
            ASSERT_TRUE(fromMemory) << fromMemory.message;
            EXPECT_EQ(*fromMemory, c.expected);
        }
    }
}

struct RefusedCase {
    std::string name;
    HandMadeBmp bmp;
};

// Every OS/2 2.x header size with the codes that mean 1-D Huffman and 24-bit run-length coding
// there, at every depth. The bytes after the header are what a bit-field reader would look for:
// standard masks (after a 40-byte header's place, too) and a colour table.
std::vector<RefusedCase> os2Codings() {
    std::vector<RefusedCase> cases;
    for (uint32_t infoSize : {20u, 24u, 36u, 44u, 48u, 60u, 64u})
        for (uint32_t compression : {3u, 4u})
            for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
                Bytes after(infoSize < 40 ? 40 - infoSize : 0, 0);
                after = joined({after, kStandardMasks, kTable});
                const Bytes rows = bits == 32 ? kRows32 : kRows24;
                cases.push_back({"os2_" + std::to_string(infoSize) + "_" + std::to_string(bits) +
                                     "bit_compression_" + std::to_string(compression),
                                 {.infoSize = infoSize,
                                  .bits = bits,
                                  .compression = compression,
                                  .colours = 2,
                                  .afterHeader = after,
                                  .rows = rows}});
            }
    return cases;
}

std::vector<RefusedCase> refusedLayouts() {
    std::vector<RefusedCase> cases = {
        // The file holds the rows from the stated offset, but the reader starts them after the
        // masks or the colour table and runs off the end.
        {"win_40_16bit_offset_on_the_masks",
         {.bits = 16,
          .compression = 3,
          .afterHeader = kMasks565,
          .rows = kRows16,
          .offset = 54,
          .cut = 4}},
        {"win_40_32bit_offset_on_swapped_masks",
         {.bits = 32,
          .compression = 3,
          .afterHeader = kSwappedMasks,
          .rows = kRows32Swapped,
          .offset = 54,
          .cut = 12}},
        {"win_40_8bit_offset_inside_the_table_cut",
         {.bits = 8, .colours = 2, .afterHeader = kTable, .rows = kRows8, .offset = 54, .cut = 4}},
        {"os2_64_8bit_offset_inside_the_table_cut",
         {.infoSize = 64,
          .bits = 8,
          .colours = 2,
          .afterHeader = kTable,
          .rows = kRows8,
          .offset = 78,
          .cut = 4}},
        {"core_12_1bit_offset_inside_the_table_cut",
         {.infoSize = 12,
          .bits = 1,
          .afterHeader = kCoreTable,
          .rows = kRows1,
          .offset = 26,
          .cut = 4}},
        // A code stream that covers the picture from the stated offset, inside the colour table;
        // the reader starts after the table, where the file ends.
        {"win_40_rle8_stream_inside_the_table",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = {1, 0, 1, 1, 0, 0, 2, 0},
          .rows = {0, 1},
          .offset = 54}},
        // An absolute run longer than what is left of its row: the reader cuts it there and
        // reads its last two bytes as an end of bitmap, leaving the bottom row unset.
        {"win_40_rle8_absolute_run_past_the_row",
         {.bits = 8,
          .compression = 1,
          .colours = 2,
          .afterHeader = kTable,
          .rows = {0, 4, 0, 1, 0, 1, 0, 0, 2, 1, 0, 1}}},
        // Codes the Windows headers have but no reader here decodes.
        {"win_40_jpeg", {.bits = 24, .compression = 4, .rows = kRows24}},
        {"win_40_png", {.bits = 24, .compression = 5, .rows = kRows24}},
        {"win_40_compression_7", {.bits = 24, .compression = 7, .rows = kRows24}},
        {"v4_108_jpeg", {.infoSize = 108, .bits = 24, .compression = 4, .rows = kRows24}},
        {"win_40_24bit_bitfields",
         {.bits = 24, .compression = 3, .afterHeader = kStandardMasks, .rows = kRows24}},
        {"win_40_rle8_at_4_bits",
         HandMadeBmp{
             .bits = 4, .compression = 1, .colours = 2, .afterHeader = kTable, .rows = kRle8}},
        {"win_56_8bit_bitfields",
         HandMadeBmp{
             .infoSize = 56, .bits = 8, .compression = 3, .afterHeader = kTable, .rows = kRows8}},
    };
    for (RefusedCase& c : os2Codings())
        cases.push_back(std::move(c));
    return cases;
}

TEST(BmpLayouts, LayoutsNoDecoderReadsSoundlyAreRefused) {
    TempDir dir;
    for (const RefusedCase& c : refusedLayouts()) {
        SCOPED_TRACE(c.name);
        const Bytes file = handMade(c.bmp);
        const std::string path = dir.file(c.name + ".bmp");
        writeBytes(path, file);
        const Result<Picture> fromFile = io::loadPictureFile(path);
        EXPECT_FALSE(fromFile);
        EXPECT_EQ(fromFile.message, "File not found or invalid format!");
        const Result<Picture> fromMemory = io::decodePicture(file);
        EXPECT_FALSE(fromMemory);
        EXPECT_EQ(fromMemory.message, "File not found or invalid format!");
    }
}

} // namespace
} // namespace poku::test

// The built-in emulation schemes, computed from their sequences, equal the reference tables.
#include "pokuimg/core/emulation.h"

#include <gtest/gtest.h>

#include <vector>

namespace poku {
namespace {

// One reference row. Each vector holds just the entries a scheme uses, so its length has to agree
// with `steps`, `layers` or `colors`, and the test cuts the descriptor's own arrays to the same
// counts before comparing. The steps of each sequence add up to zero modulo 65536: in the two-step
// row, 0x0800 + 0xF800 = 0x10000.
struct Expected {
    int steps, layers, colors, mode;
    std::vector<uint16_t> sequence;
    std::vector<LayerInfo> layerTable;
    std::vector<uint8_t> colorMask, altMask;
};

const std::vector<uint8_t> kNone(13, 255);

// The length must equal the row's colour count, because vector equality compares sizes as well as
// values.
std::vector<uint8_t> none(int n) {
    return std::vector<uint8_t>(static_cast<size_t>(n), 255);
}

// clang-format off
const Expected kTable[9] = {
    {1, 1, 2, 0, {0x0000}, {{1, 0x0000}}, {1, 0}, none(2)},
    {1, 2, 3, 1, {0x0000}, {{1, 0x0000}, {1, 0x0800}}, {3, 1, 0}, {255, 2, 255}},
    {3, 2, 4, 0, {0x0400, 0x0000, 0xFC00}, {{1, 0x0000}, {2, 0x0400}}, {3, 2, 1, 0}, none(4)},
    {2, 3, 5, 1, {0x0800, 0xF800}, {{1, 0x0000}, {2, 0x0800}, {1, 0x1000}}, {7, 3, 2, 1, 0},
     {255, 6, 5, 4, 255}},
    {3, 3, 7, 1, {0x0800, 0x0000, 0xF800}, {{1, 0x0000}, {3, 0x0800}, {2, 0x1000}},
     {7, 6, 3, 2, 4, 1, 0}, {255, 255, 255, 5, 255, 255, 255}},
    {7, 3, 8, 0, {0x0800, 0xFC00, 0x0400, 0xFC00, 0x0400, 0x0000, 0xF800},
     {{1, 0x0000}, {2, 0x0400}, {4, 0x0800}}, {7, 6, 5, 4, 3, 2, 1, 0}, none(8)},
    {4, 4, 9, 1, {0x1000, 0xF800, 0x0800, 0xF000},
     {{1, 0x0000}, {2, 0x0800}, {3, 0x1000}, {2, 0x1800}}, {15, 14, 7, 6, 5, 4, 2, 1, 0},
     {255, 255, 13, 12, 10, 3, 8, 255, 255}},
    {5, 4, 11, 1, {0x0800, 0x0800, 0xF800, 0x0800, 0xF000},
     {{1, 0x0000}, {3, 0x0800}, {4, 0x1000}, {2, 0x1800}}, {15, 14, 7, 6, 12, 5, 4, 2, 8, 1, 0},
     {255, 255, 255, 13, 11, 10, 3, 9, 255, 255, 255}},
    {6, 4, 13, 1, {0x0800, 0x0800, 0xF800, 0x0800, 0xF800, 0xF800},
     {{1, 0x0000}, {4, 0x0800}, {5, 0x1000}, {2, 0x1800}},
     {15, 14, 7, 6, 13, 12, 5, 4, 2, 9, 8, 1, 0},
     {255, 255, 255, 255, 255, 11, 10, 3, 255, 255, 255, 255, 255}},
};
// clang-format on

TEST(EmulationModes, BuiltinsEqualTheReferenceTableFieldForField) {
    // Row i of `kTable` is matched with `builtin(i)` and label i by position alone, so the rows
    // must stay in the order of the schemes.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(kEmulationLabels[i]);
        const EmulationDescriptor& d = EmulationModes::builtin(i);
        const Expected& e = kTable[i];
        EXPECT_EQ(d.steps, e.steps);
        EXPECT_EQ(d.layerCount, e.layers);
        EXPECT_EQ(d.colorCount, e.colors);
        EXPECT_EQ(d.mode, e.mode);
        // Entries behind `steps` are not compared. A wrong count fails here too, since the two
        // vectors then differ in length.
        EXPECT_EQ(std::vector<uint16_t>(d.sequence.begin(), d.sequence.begin() + d.steps),
                  e.sequence);
        EXPECT_EQ(std::vector<LayerInfo>(d.layerTable.begin(), d.layerTable.begin() + d.layerCount),
                  e.layerTable);
        EXPECT_EQ(std::vector<uint8_t>(d.colorMask.begin(), d.colorMask.begin() + d.colorCount),
                  e.colorMask);
        EXPECT_EQ(std::vector<uint8_t>(d.altMask.begin(), d.altMask.begin() + d.colorCount),
                  e.altMask);
    }
}

TEST(EmulationModes, UserSequenceStartsAsSevenColoursAndHasItsOwnStorage) {
    EmulationModes modes;
    EXPECT_EQ(modes[kUserSequenceIndex], modes[4]);
    // One plain field and one array element are changed. If the user scheme shared storage with
    // scheme 4, the 7 colours and first mask 7 expected below would read 2 and 42.
    modes.userSequence.colorCount = 2;
    modes.userSequence.colorMask[0] = 42;
    EXPECT_EQ(EmulationModes::builtin(4).colorCount, 7);
    EXPECT_EQ(modes[4].colorMask[0], 7);
    EXPECT_EQ(modes[kUserSequenceIndex].colorCount, 2);
}

TEST(EmulationModes, LabelsAreTheColourListTexts) {
    // The trailing space belongs to the text, and the comparison is character by character.
    EXPECT_STREQ(kEmulationLabels[2], "4 Colors 3/2 ");
    EXPECT_STREQ(kEmulationLabels[9], "User sequence");
}

} // namespace
} // namespace poku

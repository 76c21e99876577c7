// Sequence processing: lists, descriptors and every refusal.
#include "pokuimg/core/sequence.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

using Lines = std::vector<std::string>;

TEST(SequenceProcessing, DefaultSequenceInGreyModeGivesSevenColours) {
    SequenceRun run = processSequence({"$0800", "$0000", "$F800"}, 1);
    ASSERT_TRUE(run.ok()) << run.status.message;
    EXPECT_EQ(*run.subdivision, (Lines{"[$0000]: Layer #0", "[$0400]: <empty>", "[$0800]: Layer #1",
                                       "[$0C00]: <empty>", "[$1000]: Layer #2"}));
    EXPECT_EQ(*run.layerValues, (Lines{"Layer #0: 1", "Layer #1: 3", "Layer #2: 2"}));
    EXPECT_EQ(*run.colors, (Lines{"0: 111 (7)", "1: 011 (6)", "2: 110 (3)", "3: 010 (2), 101 (5)",
                                  "4: 001 (4)", "5: 100 (1)", "6: 000 (0)"}));
    EXPECT_EQ(*run.overview, (Lines{"Colors   : 7", "Continuum: Yes", "----------", "Buffers: 2",
                                    "Layers : 3", "Time   : 3", "---------------",
                                    "Buffersize    : 5 KB", "Thereby unused: 2 KB"}));
    EXPECT_TRUE(run.analysis.processed);
    EXPECT_EQ(run.analysis.descriptor(), EmulationModes::builtin(4));
}

TEST(SequenceProcessing, DefaultSequenceInBwMode) {
    SequenceRun run = processSequence({"$0800", "$0000", "$F800"}, 0);
    ASSERT_TRUE(run.ok());
    const auto& a = run.analysis;
    EXPECT_EQ(a.layerCount, 2);
    EXPECT_EQ(a.layerTable[0], (LayerInfo{1, 0x0000}));
    EXPECT_EQ(a.layerTable[1], (LayerInfo{2, 0x0800}));
    EXPECT_EQ(a.colorCount, 4);
    EXPECT_EQ(a.bufferSize, 3);
    EXPECT_EQ(a.spareSize, 1);
    EXPECT_TRUE(a.continuum);
}

TEST(SequenceProcessing, DiscontinuousSpectrumIsReportedNotRefused) {
    SequenceRun run = processSequence({"$0000", "$0000", "$0000"}, 0);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.analysis.colorCount, 1);
    EXPECT_FALSE(run.analysis.continuum);
    EXPECT_EQ(*run.colors, (Lines{"0: 1 (1)", "1: IMPOSSIBLE!", "2: IMPOSSIBLE!", "3: 0 (0)"}));
    EXPECT_EQ((*run.overview)[1], "Continuum: !NO!");
}

TEST(SequenceProcessing, NumberForms) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        // clang-format off
        {"$F800", 0xF800},  {"$f800", 0xF800},    {"xF800", 0xF800}, {"XF800", 0xF800},
        {"0xf800", 0xF800}, {"0XF800", 0xF800},   {"-2048", -2048},  {"+1024", 1024},
        {"   1024", 1024},  {"1024 ", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt},
        {"-$400", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt}, {"12a", std::nullopt},
        {"$FFFFFFFF", 0xFFFFFFFFLL}, {"$100000000", std::nullopt}, {"2147483648", std::nullopt},
        {"-2147483648", -2147483648LL}, {"\t1024", std::nullopt},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSequenceNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SequenceProcessing, HexAndNegativeDecimalGiveTheSameEntry) {
    auto a = processSequence({"$0800", "$F800"}, 0);
    auto b = processSequence({"2048", "-2048"}, 0);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a.analysis.descriptor(), b.analysis.descriptor());
}

TEST(SequenceProcessing, Refusals) {
    const std::string invalid = "Invalid buffer sequence!";
    Lines nine;
    for (int i = 0; i < 8; ++i)
        nine.push_back("$0400");
    nine.push_back("$E000"); // slots 1..8, then back to 0: nine slots
    Lines sixtyFive(65, "$0000");
    struct Case {
        Lines lines;
        int mode;
        std::string message;
    } cases[] = {
        {{"$0400"}, 0, "Invalid buffer sequence, cecksum must be 0!"},
        {{"$0300"}, 0, "Invalid buffer sequence, sequence values must be multiples of $400!"},
        {{"$0800 "}, 0, invalid},
        {{""}, 0, invalid},
        {{}, 1, invalid},
        {{"$0800", "oops", "$F800"}, 1, invalid},
        {nine, 0, "Invalid buffer sequence, too much layers: 9!(8 allowed at most)"},
        {sixtyFive, 0, invalid},
    };
    for (const auto& c : cases) {
        SequenceRun run = processSequence(c.lines, c.mode);
        EXPECT_EQ(run.status.message, c.message);
        EXPECT_FALSE(run.analysis.processed);
        // All of these stop before the first list is rebuilt: a window keeps all four.
        EXPECT_FALSE(run.subdivision.has_value());
        EXPECT_FALSE(run.layerValues.has_value());
        EXPECT_FALSE(run.colors.has_value());
        EXPECT_FALSE(run.overview.has_value());
    }
}

TEST(SequenceProcessing, EightLayersStopAtTheFirstMaskAboveSixtyThree) {
    // Grey steps on slots 1, 4, 5 and 0 show eight slots (0 to 7) once each; thirty more steps on
    // the base buffer raise slots 0 and 2 to 31 phases. Layers 0 and 2 weigh 62 together, so the
    // first mask to pass 63 is 15 (layers 0 to 3, weight 64), well before the heaviest (68).
    Lines lines = {"$0400", "$0C00", "$0400", "$EC00"};
    lines.insert(lines.end(), 30, "$0000");
    SequenceRun run = processSequence(lines, 1);
    EXPECT_EQ(run.status.message,
              "Invalid buffer sequence, too high color index: 65!(64 allowed at most)");
    EXPECT_EQ(run.analysis.layerCount, 8);
    EXPECT_EQ(*run.layerValues,
              (Lines{"Layer #0: 31", "Layer #1: 1", "Layer #2: 31", "Layer #3: 1", "Layer #4: 1",
                     "Layer #5: 1", "Layer #6: 1", "Layer #7: 1"}));
    EXPECT_FALSE(run.colors.has_value());
}

TEST(SequenceProcessing, BuiltinSequencesAreContinuous) {
    for (int i = 0; i < 9; ++i) {
        const EmulationDescriptor& d = EmulationModes::builtin(i);
        SequenceRun run = processSequence(sequenceLines(d.sequence.data(), d.steps), d.mode);
        ASSERT_TRUE(run.ok()) << kEmulationLabels[i];
        EXPECT_EQ((*run.overview)[0], "Colors   : " + std::to_string(d.colorCount))
            << kEmulationLabels[i];
        EXPECT_EQ((*run.overview)[1], "Continuum: Yes") << kEmulationLabels[i];
        EXPECT_EQ(run.analysis.maxIndex + 1, d.colorCount) << kEmulationLabels[i];
    }
}

TEST(SequenceProcessing, SixtyFourLinesAreParsedAndTheSixtyFifthRefused) {
    // 64 one-phase steps always weigh 64 in all: they pass parsing and stop at the masks.
    SequenceRun run = processSequence(Lines(64, "$0000"), 0);
    EXPECT_EQ(run.status.message,
              "Invalid buffer sequence, too high color index: 65!(64 allowed at most)");
    EXPECT_EQ(run.analysis.steps, 64);
    EXPECT_EQ(processSequence(Lines(65, "$0000"), 0).status.message, "Invalid buffer sequence!");
}

TEST(SequenceProcessing, TooHighColourIndexNamesTheWeightPlusOne) {
    // Forty grey steps on the base buffer: two layers of value 40; the mask of both weighs 80.
    SequenceRun run = processSequence(Lines(40, "$0000"), 1);
    EXPECT_EQ(run.status.message,
              "Invalid buffer sequence, too high color index: 81!(64 allowed at most)");
    // The layer lists were rebuilt before the refusal; the colour lists were not.
    EXPECT_EQ(*run.layerValues, (Lines{"Layer #0: 40", "Layer #1: 40"}));
    EXPECT_FALSE(run.colors.has_value());
    EXPECT_FALSE(run.overview.has_value());
}

TEST(SequenceProcessing, GreyModeUpperBufferAboveTheTopAddsNoLayer) {
    // A step at 0xF800 shows slot 62 and would show slot 64 above it; 0xFC00 would show 65.
    SequenceRun run = processSequence({"$F800", "$0800"}, 1);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.analysis.layerCount, 3); // slots 0, 2 and 62
    EXPECT_EQ(run.analysis.bufferSize, 65);
    SequenceRun top = processSequence({"$FC00", "$0400"}, 0);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(top.analysis.bufferSize, 64);
    // In grey mode the buffer at 0xFC00 (slot 63) would show slot 65 above it.
    SequenceRun greyTop = processSequence({"$FC00", "$0400"}, 1);
    ASSERT_TRUE(greyTop.ok());
    EXPECT_EQ(greyTop.analysis.layerCount, 3); // slots 0, 2 and 63
    EXPECT_EQ(greyTop.analysis.layerTable[2], (LayerInfo{1, 0xFC00}));
    EXPECT_EQ(greyTop.analysis.buffers, 2);
    EXPECT_EQ(greyTop.analysis.bufferSize, 66);
    EXPECT_EQ(greyTop.analysis.spareSize, 63);
    EXPECT_EQ(greyTop.subdivision->size(), 64u);
    EXPECT_EQ(greyTop.subdivision->back(), "[$FC00]: Layer #2");
}

TEST(SequenceProcessing, HexLinesAreUpperCase) {
    uint16_t values[] = {0xF800, 0x0400};
    EXPECT_EQ(sequenceLines(values, 2), (Lines{"$F800", "$0400"}));
}

} // namespace
} // namespace poku

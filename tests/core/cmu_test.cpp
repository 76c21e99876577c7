// CMU files: the exact layout, and the refusals of short, foreign and truncated files.
#include "base/file_read.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace poku {
namespace {

namespace fs = std::filesystem;

// Checks the CMU format in both directions: a processed sequence is encoded and compared with
// fixed bytes, then decoded into step lines and a mode, which are processed again and must give
// the same result. Damaged input has to fail with a particular message. The tests share a folder
// named after the process id, created before and removed after each test, so parallel test
// processes do not disturb one another.
class CmuFile : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("cmu_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller reads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// After the eight signature bytes come the counts of steps (3), layers (3) and colours (7), then
// the mode. Steps are little-endian words: 0x00, 0x08 is $0800. A layer takes four bytes, its
// value first and its offset in the last two, so 03 00 00 08 is value 3 at $0800. The colours end
// the file as seven first masks and seven second masks, where 0xFF marks no second one: the fourth
// colour has masks 2 and 5.
const Bytes kDefault44 = {'Z',  'R',  'c',  'e',  'm',  'u',  '1',  '0',  0x03, 0x03, 0x07,
                          0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0xF8, 0x01, 0x00, 0x00, 0x00,
                          0x03, 0x00, 0x00, 0x08, 0x02, 0x00, 0x00, 0x10, 0x07, 0x06, 0x03,
                          0x02, 0x04, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x05, 0xFF, 0xFF, 0xFF};

TEST_F(CmuFile, DefaultSequenceIsFortyFourBytes) {
    SequenceRun run = processSequence({"$0800", "$0000", "$F800"}, 1);
    ASSERT_TRUE(run.ok());
    std::string path = (dir / "default.cmu").string();
    ASSERT_TRUE(writeCmu(path, run.analysis.descriptor()));
    const Result<Bytes> in = readFileBounded(path, 1000);
    ASSERT_TRUE(in);
    EXPECT_EQ(*in, kDefault44);

    auto loaded = readCmu(path);
    ASSERT_TRUE(loaded) << loaded.message;
    EXPECT_EQ(loaded->lines, (std::vector<std::string>{"$0800", "$0000", "$F800"}));
    EXPECT_EQ(loaded->mode, 1);
    // Decoding yields just the step lines and the mode, so the four lists are compared after
    // processing those again.
    SequenceRun again = processSequence(loaded->lines, loaded->mode);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.subdivision, run.subdivision);
    EXPECT_EQ(again.layerValues, run.layerValues);
    EXPECT_EQ(again.colors, run.colors);
    EXPECT_EQ(again.overview, run.overview);
    EXPECT_EQ(encodeCmu(again.analysis.descriptor()), kDefault44);
}

TEST_F(CmuFile, EveryBuiltinSchemeRoundTrips) {
    for (int i = 0; i < 9; ++i) {
        const EmulationDescriptor& d = EmulationModes::builtin(i);
        const Bytes bytes = encodeCmu(d);
        // The size follows from the counts alone; a scheme with 3 steps, 3 layers and 7 colours
        // takes 12 + 6 + 12 + 14 = 44 bytes.
        EXPECT_EQ(bytes.size(), 12u + 2 * d.steps + 4 * d.layerCount + 2 * d.colorCount);
        auto loaded = decodeCmu(bytes);
        ASSERT_TRUE(loaded) << kEmulationLabels[i];
        EXPECT_EQ(loaded->lines, sequenceLines(d.sequence.data(), d.steps));
        EXPECT_EQ(loaded->mode, d.mode);
        // Compares the whole descriptor, so layers and colours computed from the decoded lines
        // must match the built-in ones too.
        EXPECT_EQ(processSequence(loaded->lines, loaded->mode).analysis.descriptor(), d)
            << kEmulationLabels[i];
    }
}

TEST_F(CmuFile, Refusals) {
    // A complete header whose counts and mode are all zero, with nothing after it.
    Bytes twelveZeros = {'Z', 'R', 'c', 'e', 'm', 'u', '1', '0', 0, 0, 0, 0};
    Bytes announcesMore = kDefault44;
    announcesMore[8] = 4; // one more entry than follows... and the masks read past the end
    // Four steps would need 46 bytes in total, so 40 are too few.
    announcesMore.resize(40);
    Bytes foreign = kDefault44;
    foreign[0] = 'z';
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"short.cmu", Bytes(kDefault44.begin(), kDefault44.begin() + 11), "Invalid file format!"},
        {"empty.cmu", {}, "Invalid file format!"},
        {"foreign.cmu", foreign, "Invalid file format!"},
        {"truncated.cmu", Bytes(kDefault44.begin(), kDefault44.end() - 1), "Unable to read file!"},
        {"more.cmu", announcesMore, "Unable to read file!"},
    };
    for (const auto& c : cases) {
        auto loaded = readCmu(write(c.name, c.bytes));
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.message, c.message) << c.name;
    }
    // A path that cannot be read as a file gives the format message, the same as a file shorter
    // than the 12-byte header; the read message is for a valid header with too little data behind
    // it.
    auto missing = readCmu((dir / "missing.cmu").string());
    EXPECT_EQ(missing.message, "Invalid file format!");
    auto folder = readCmu(dir.string());
    EXPECT_EQ(folder.message, "Invalid file format!");

    // Decoding accepts a file without steps; the refusal comes later, from processing the empty
    // list.
    auto empty = readCmu(write("zeros.cmu", twelveZeros));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->lines.empty());
    EXPECT_EQ(processSequence(empty->lines, empty->mode).status.message,
              "Invalid buffer sequence!");
}

TEST_F(CmuFile, ModeByteAndLongSequences) {
    // Announces 100 steps, no layers or colours, and mode 7. All 200 step bytes are present, so
    // the file is not truncated, yet the reader returns no more than 64 lines.
    Bytes file = {'Z', 'R', 'c', 'e', 'm', 'u', '1', '0', 100, 0, 0, 7};
    for (int i = 0; i < 100; ++i)
        file.insert(file.end(), {0x00, 0x00});
    auto loaded = readCmu(write("long.cmu", file));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mode, 1); // 2 or more selects grey
    EXPECT_EQ(loaded->lines.size(), 64u);
    file[11] = 0;
    EXPECT_EQ(readCmu(write("bw.cmu", file))->mode, 0);
}

} // namespace
} // namespace poku

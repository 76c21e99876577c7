// VAM program files: CR LF after every line, any line end on reading, bounded reading and
// the two file messages.
#include "pokuimg/anim/vam_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace poku {
namespace {

namespace fs = std::filesystem;

// Writes program files into a temporary folder and reads them back, both through the functions
// under test and as raw bytes, so that the line ends on disk are checked separately from the
// parsed lines.
class VamFileTest : public ::testing::Test {
  protected:
    poku::test::TempDir folder{"poku-vam-file"};
    // Must stay below `folder`: members are initialised in declaration order, and this one is
    // bound to the folder's path.
    const fs::path& dir = folder.path();

    std::string path(const char* name) const { return (dir / name).string(); }
    void writeRaw(const char* name, const std::string& bytes) const {
        // Binary mode keeps CR and LF as given. The temporary stream closes at the end of the
        // statement, so the bytes are on file before a reader opens it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readRaw(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(VamFileTest, StoreWritesEveryLineWithCrLf) {
    ASSERT_TRUE(writeVamProgram(path("p.txt"), {"0,10", "", "2,25"}));
    EXPECT_EQ(readRaw("p.txt"), "0,10\r\n\r\n2,25\r\n");
    auto back = readVamProgram(path("p.txt"));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<std::string>{"0,10", "", "2,25"}));
}

TEST_F(VamFileTest, LoadAcceptsAnyLineEndAndKeepsBytes) {
    // Mixes LF, CR and CR LF. The last line has no end and still counts, and its byte 0xE9 must
    // come back unconverted.
    writeRaw("p.txt", std::string("1,5\n2,5\r3,5\r\n\xe9,1", 16));
    auto lines = readVamProgram(path("p.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"1,5", "2,5", "3,5", "\xe9,1"}));
}

TEST_F(VamFileTest, UnreadableFilesAreRefused) {
    // One byte over the limit.
    writeRaw("big.txt", std::string(kMaxProgramFileBytes + 1, '\n'));
    for (const char* name : {"missing.txt", "big.txt"}) {
        auto r = readVamProgram(path(name));
        EXPECT_FALSE(r) << name;
        EXPECT_EQ(r.message, kUnableToRead) << name;
    }
}

TEST_F(VamFileTest, UnwritableTargetIsReported) {
    Status s = writeVamProgram(path("no/such/dir/p.txt"), {"0,1"});
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, kUnableToWrite);
}

} // namespace
} // namespace poku

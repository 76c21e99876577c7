// Atomic saving and bounded reading: a failed save leaves the old file byte for byte, and no
// temporary file is left behind.
#include "base/atomic_file.h"
#include "base/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace poku {
namespace {

namespace fs = std::filesystem;

// Saves go through saveFileAtomic and are read back with slurp, which uses a plain stream and so
// does not lean on the reader being tested. The tests share one fixture: SetUp makes a directory
// named after the process id, and TearDown removes it with its contents. Because that directory
// starts empty, counting its entries is enough to notice a stray temporary file. The fault hook is
// state outside the fixture, so it has to be cleared between tests.
class AtomicFile : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("atomic_file_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    // Runs even after a failed ASSERT has left the test body early, so an injected fault cannot
    // reach the next test.
    void TearDown() override {
        setSaveFaultHook({});
        fs::remove_all(dir);
    }
    std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A default-constructed directory_iterator is the end. Subdirectories are not entered, and a
    // symbolic link counts as an entry of its own.
    size_t entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
};

TEST_F(AtomicFile, SavesAndReplaces) {
    fs::path p = dir / "a.bin";
    ASSERT_TRUE(saveFileAtomic(p.string(), std::string("first")));
    ASSERT_TRUE(saveFileAtomic(p.string(), std::string("second")));
    EXPECT_EQ(slurp(p), "second");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, EveryInjectedFailureKeepsTheOldFile) {
    fs::path p = dir / "keep.bin";
    ASSERT_TRUE(saveFileAtomic(p.string(), std::string("old content")));
    for (SaveStage stage :
         {SaveStage::Open, SaveStage::Write, SaveStage::Sync, SaveStage::Rename}) {
        // Each round replaces the hook, so exactly one stage fails at a time. The first save ran
        // before a hook was set and provides the content to be kept.
        setSaveFaultHook([stage](SaveStage s) { return s == stage; });
        Status st = saveFileAtomic(p.string(), std::string("new"));
        EXPECT_FALSE(st);
        EXPECT_EQ(st.message, "Unable to write file!");
        EXPECT_EQ(slurp(p), "old content");
        EXPECT_EQ(entries(), 1u) << "temporary file left behind";
    }
}

TEST_F(AtomicFile, ImpossibleTargetsAreReported) {
    fs::path file = dir / "plain";
    ASSERT_TRUE(saveFileAtomic(file.string(), std::string("x")));
    // In order: a path that runs through a regular file, a parent that does not exist, a directory
    // as the target, and an empty path.
    for (const fs::path& target :
         {file / "child.bin", dir / "missing" / "child.bin", dir, fs::path()}) {
        EXPECT_EQ(saveFileAtomic(target.string(), std::string("y")).message,
                  "Unable to write file!")
            << target;
    }
    // The first target used this file as if it were a directory, so its content is checked as
    // well.
    EXPECT_EQ(slurp(file), "x");
    EXPECT_FALSE(saveFileAtomic("/dev/full", std::string("y")));
}

TEST_F(AtomicFile, TemporaryNameDecidesTheLongestNameSaved) {
    // "." + name + suffix + six characters must fit one 255-byte path component: names of up to
    // 244 bytes with the converter's ".tmp", 247 with the bitmap maker's ".".
    const Bytes content = {'x'};
    // The length is that of the file name alone, without the directory. The limits add up as 1 +
    // 244 + 4 + 6 = 255 and 1 + 247 + 1 + 6 = 255.
    const auto saves = [&](size_t length, TempName temp) {
        return bool(saveFileAtomic((dir / std::string(length, 'n')).string(), content, temp));
    };
    EXPECT_TRUE(saves(244, TempName::DotTmp));
    EXPECT_FALSE(saves(245, TempName::DotTmp));
    EXPECT_TRUE(saves(247, TempName::Dot));
    EXPECT_FALSE(saves(248, TempName::Dot));
    // Only the two accepted names exist; the refused ones left nothing.
    EXPECT_EQ(entries(), 2u);
}

TEST_F(AtomicFile, SymbolicLinkIsFollowedAndKept) {
    fs::path real = dir / "real.bin";
    fs::path link = dir / "link.bin";
    ASSERT_TRUE(saveFileAtomic(real.string(), std::string("old")));
    ::chmod(real.c_str(), 0640);
    // The link's target is relative, so it resolves against the link's directory and not the
    // working directory of the process.
    fs::create_symlink("real.bin", link);
    ASSERT_TRUE(saveFileAtomic(link.string(), std::string("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(real), "new");
    struct stat st {};
    ::stat(real.c_str(), &st);
    // The mask drops the file type bits. The 0640 set before the save must still be there after
    // the content is replaced.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFile, BoundedReading) {
    fs::path p = dir / "r.bin";
    ASSERT_TRUE(saveFileAtomic(p.string(), std::string("0123456789")));
    EXPECT_EQ(readFileBounded(p.string(), 10)->size(), 10u);
    // The limit is inclusive, and a longer file is refused instead of cut. readFilePrefix does the
    // opposite: it cuts at its limit and accepts a shorter file.
    EXPECT_EQ(readFileBounded(p.string(), 9).code, ErrorCode::TooLarge);
    EXPECT_EQ(readFileBounded((dir / "none").string(), 9).code, ErrorCode::NotFound);
    EXPECT_EQ(readFileBounded(dir.string(), 9).code, ErrorCode::NotFound);
    EXPECT_EQ(*readFilePrefix(p.string(), 4), (Bytes{'0', '1', '2', '3'}));
    EXPECT_EQ(readFilePrefix(p.string(), 40)->size(), 10u);
}

} // namespace
} // namespace poku

// The saved BMP bytes and atomic replacement of files.
#include "base/atomic_file.h"
#include "glyphsmith/model/bmp_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace glyphsmith {
namespace {

namespace fs = std::filesystem;

// Reads a little-endian field. The top byte is widened first, because a uint8_t promotes to int
// and a value of 128 or more shifted by 24 would not fit there; the lower three bytes stay within
// 24 bits.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(BmpFileTest, TwentyFourBitBottomUp) {
    Bitmap bitmap(8);
    bitmap.set(0, 0, Grey::Black);
    bitmap.set(1, 7, Grey::DarkGrey);
    const auto bytes = encodeBmp(bitmap);
    // A row of 8 pixels takes 24 bytes, already a multiple of 4, so no padding is added and the
    // file is 54 + 192 = 246 bytes long.
    ASSERT_EQ(bytes.size(), 54u + 8 * 24);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(u32(bytes, 2), bytes.size());
    EXPECT_EQ(u32(bytes, 10), 54u);
    EXPECT_EQ(u32(bytes, 18), 8u);
    // The height is stored as a positive number, which is what declares the bottom-up row order
    // checked below.
    EXPECT_EQ(u32(bytes, 22), 8u);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(u32(bytes, 30), 0u);
    // The first stored row is the bottom one: pixel (1, 7) is Dark Grey, (0, 7) White.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 54, bytes.begin() + 60),
              (std::vector<uint8_t>{248, 248, 248, 68, 68, 68}));
    // The last row is the top one, starting with the Black pixel.
    const size_t top = 54 + 7 * 24;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + top, bytes.begin() + top + 6),
              (std::vector<uint8_t>{0, 0, 0, 248, 248, 248}));
    EXPECT_EQ(encodeBmp(Bitmap(16)).size(), 54u + 16 * 48);
}

// Gives each test an empty folder of its own, so that entries() can prove that a save left nothing
// behind but its target.
class AtomicSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and is
        // copied to dir_ afterwards.
        char pattern[] = "/tmp/glyphsmith_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The hook is set through a free function and outlives the test object; left in place, it
        // would make the saves of the next test fail.
        poku::setSaveFaultHook({});
        fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // The empty braces make the end-of-stream iterator. A file that can't be opened reads as
        // an empty string, so a comparison with the expected text fails instead of throwing.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<uint8_t> bytes(const std::string& text) {
        return {text.begin(), text.end()};
    }
    size_t entries() const {
        // Directory iteration lists hidden files as well, so a temporary file with a leading dot
        // would be counted.
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

TEST_F(AtomicSaveTest, CreatesAndReplacesKeepingPermissions) {
    const std::string file = path("pic.bmp");
    ASSERT_TRUE(poku::saveFileAtomic(file, bytes("first")));
    EXPECT_EQ(read(file), "first");
    // 0640 is neither 0600 nor 0644, the modes a new file commonly gets, so finding it after the
    // second save means it was carried over from the replaced file.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(poku::saveFileAtomic(file, bytes("second")));
    EXPECT_EQ(read(file), "second");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicSaveTest, FollowsASymbolicLink) {
    const std::string target = path("real.bmp"), link = path("link.bmp");
    ASSERT_TRUE(poku::saveFileAtomic(target, bytes("old")));
    // The link holds a bare name, which resolves against the link's own folder and not the working
    // directory. A save that renamed its new file onto the link's path would turn the link into a
    // regular file and leave the target old.
    fs::create_symlink("real.bmp", link);
    ASSERT_TRUE(poku::saveFileAtomic(link, bytes("new")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(target), "new");
}

TEST_F(AtomicSaveTest, AFailureAtAnyStageKeepsTheOldFile) {
    const std::string file = path("pic.bmp");
    ASSERT_TRUE(poku::saveFileAtomic(file, bytes("old")));
    for (poku::SaveStage stage : {poku::SaveStage::Open, poku::SaveStage::Write,
                                  poku::SaveStage::Sync, poku::SaveStage::Rename}) {
        // Returning true makes the save fail at that stage. The stages before it run normally, so
        // later entries of the list leave more for the save to undo.
        poku::setSaveFaultHook([stage](poku::SaveStage s) { return s == stage; });
        EXPECT_FALSE(poku::saveFileAtomic(file, bytes("new"))) << static_cast<int>(stage);
        EXPECT_EQ(read(file), "old");
        EXPECT_EQ(entries(), 1u) << "temporary file left behind";
    }
}

TEST_F(AtomicSaveTest, UnwritableTargetsFail) {
    fs::create_directory(path("folder.bmp"));
    EXPECT_FALSE(poku::saveFileAtomic(path("folder.bmp"), bytes("x")));
    EXPECT_TRUE(fs::is_directory(path("folder.bmp")));
    EXPECT_FALSE(poku::saveFileAtomic(path("missing/pic.bmp"), bytes("x")));
    EXPECT_FALSE(poku::saveFileAtomic("", bytes("x")));
    // The one entry is folder.bmp itself: none of the three failed saves created a file or the
    // missing folder.
    EXPECT_EQ(entries(), 1u);
}

} // namespace
} // namespace glyphsmith

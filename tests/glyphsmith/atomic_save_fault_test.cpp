// Glyphsmith's saving against targets it cannot write, a failure at each step and symbolic
// links: a failed save returns false, keeps the old file byte for byte and leaves no temporary
// file; a save through a link replaces the file at its end and keeps the link and permissions.
#include "base/atomic_file.h"
#include "glyphsmith/model/bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace glyphsmith {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Gives each test a new folder holding an empty "data" folder, where the links' targets live. That
// is why "data" appears in the expected listings.
class AtomicSaveFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "glyph-faults-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and tmpl holds the
        // real name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directory(dir_ / "data");
    }
    void TearDown() override {
        // The hook is global to the process and would otherwise reach the next test if an ASSERT
        // ended this one early.
        poku::setSaveFaultHook({});
        std::error_code ec;
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A missing file reads as empty, so comparing with old_ also shows that the file still exists.
    static Bytes readAll(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeAll(const std::string& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned modeOf(const std::string& p) {
        struct stat st {};
        // Gives 0 when the file cannot be examined, which matches none of the modes the tests
        // expect.
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    fs::path dir_;
    const Bytes bmp_ = encodeBmp(Bitmap(16));
    // Holds a zero byte, so the comparison covers binary content, and its six bytes differ from
    // the bitmap that would replace them.
    const Bytes old_ = {'o', 'l', 'd', 0, 1, 2};
};

TEST_F(AtomicSaveFaults, TargetsThatCannotBeWrittenAreRefused) {
    writeAll(path("plain"), old_);
    // /dev/full can be opened, but every write to it fails for lack of space. The link tests that
    // the save neither succeeds nor replaces the link by a file.
    fs::create_symlink("/dev/full", path("to-full"));
    const std::vector<std::string> before = entries(dir_);
    const std::pair<const char*, std::string> targets[] = {
        {"folder is a file", path("plain/x.bmp")}, {"missing folder", path("missing/x.bmp")},
        {"target is a folder", path("data")},      {"target is /dev/full", "/dev/full"},
        {"link to /dev/full", path("to-full")},    {"empty name", ""},
    };
    for (const auto& [what, target] : targets)
        EXPECT_FALSE(poku::saveFileAtomic(target, bmp_)) << what;
    // An unchanged listing shows that no temporary file stayed behind and that the missing folder
    // was not created.
    EXPECT_EQ(entries(dir_), before);
    EXPECT_TRUE(entries(dir_ / "data").empty());
    EXPECT_EQ(readAll(path("plain")), old_);
    EXPECT_TRUE(fs::is_symlink(path("to-full")));
}

TEST_F(AtomicSaveFaults, AFailureAtAnyStepKeepsTheOldFile) {
    // A write failure stands for a full disk; the rename fails after the temporary file is
    // complete.
    for (bool viaLink : {false, true}) {
        // Through a link, the file lies in "data" and the link beside it in the test folder;
        // otherwise both names are the same file.
        const std::string real = viaLink ? path("data/g.bmp") : path("g.bmp");
        const std::string target = viaLink ? path("link.bmp") : real;
        writeAll(real, old_);
        ::chmod(real.c_str(), 0640);
        // A relative target is resolved from the link's own folder, so this leads to data/g.bmp
        // whatever the current directory is.
        if (viaLink) fs::create_symlink("data/g.bmp", target);
        // Both folders are recorded, since a temporary file could be left beside the link or
        // beside the file it leads to.
        const auto here = entries(dir_), there = entries(dir_ / "data");
        for (poku::SaveStage stage : {poku::SaveStage::Open, poku::SaveStage::Write,
                                      poku::SaveStage::Sync, poku::SaveStage::Rename}) {
            // Shows that the save really reached this stage. Without it, a save that failed
            // earlier for another reason would pass the test.
            bool asked = false;
            // Answering true makes that step fail. The hook refers to this pass's asked, so it
            // must be replaced or cleared before any save after the pass.
            poku::setSaveFaultHook([stage, &asked](poku::SaveStage at) {
                asked = asked || at == stage;
                return at == stage;
            });
            const std::string what =
                std::string(viaLink ? "link, " : "") + "stage " + std::to_string(int(stage));
            EXPECT_FALSE(poku::saveFileAtomic(target, bmp_)) << what;
            EXPECT_TRUE(asked) << what;
            EXPECT_EQ(readAll(real), old_) << what;
            EXPECT_EQ(modeOf(real), 0640u) << what;
            EXPECT_EQ(entries(dir_), here) << what;
            EXPECT_EQ(entries(dir_ / "data"), there) << what;
        }
        poku::setSaveFaultHook({});
        // remove does not follow links: with a link this deletes the link alone, and the file
        // needs its own call.
        fs::remove(target);
        if (viaLink) fs::remove(real);
    }
}

TEST_F(AtomicSaveFaults, RunningOutOfRoomWhileWritingKeepsTheOldFile) {
    // In a child process whose files may not grow past 8 bytes, as on a full disk.
    writeAll(path("g.bmp"), old_);
    // The size limit is set in a child because a lowered hard limit cannot normally be raised
    // again and would bind the remaining tests.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default SIGXFSZ kills the process. Ignored, it lets the write fail with an error that
        // the save can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit cap = {8, 8};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(2);
        // Code 0 means the save was refused, 1 that it wrongly succeeded and 2 that no limit could
        // be set. _exit also keeps the child from running TearDown on the parent's folder.
        _exit(poku::saveFileAtomic(path("g.bmp"), bmp_) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The old content was written by the parent before the fork, so the limit never applied to it.
    EXPECT_EQ(readAll(path("g.bmp")), old_);
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"data", "g.bmp"}));
}

TEST_F(AtomicSaveFaults, ALinkKeepsPointingAtTheReplacedFile) {
    // One hop saves through l1, two through l2, which leads to l1 and from there to data/g.bmp.
    for (int hops : {1, 2}) {
        writeAll(path("data/g.bmp"), old_);
        ::chmod(path("data/g.bmp").c_str(), 0604);
        fs::create_symlink("data/g.bmp", path("l1.bmp"));
        if (hops == 2) fs::create_symlink(path("l1.bmp"), path("l2.bmp"));
        ASSERT_TRUE(poku::saveFileAtomic(path(hops == 1 ? "l1.bmp" : "l2.bmp"), bmp_)) << hops;
        EXPECT_EQ(readAll(path("data/g.bmp")), bmp_) << hops;
        // 0604 is an unusual mode, so a replacement created with common default permissions would
        // be noticed.
        EXPECT_EQ(modeOf(path("data/g.bmp")), 0604u) << hops;
        // read_symlink returns the stored text without resolving it, so a link rewritten to
        // another path for the same file would also fail.
        EXPECT_EQ(fs::read_symlink(path("l1.bmp")), "data/g.bmp") << hops;
        if (hops == 2) {
            EXPECT_EQ(fs::read_symlink(path("l2.bmp")), path("l1.bmp"));
        }
        EXPECT_EQ(entries(dir_ / "data"), std::vector<std::string>{"g.bmp"}) << hops;
        fs::remove(path("l1.bmp"));
        // With one hop there is no l2.bmp; remove then returns false and does not throw.
        fs::remove(path("l2.bmp"));
    }
    // data/g.bmp stays, as the next pass overwrites it; only the test folder itself must be back
    // to "data".
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"data"});
}

} // namespace
} // namespace glyphsmith

// Every saver against targets it cannot write, failures at each step of a save and symbolic
// links: the failure is reported with "Unable to write file!", the old file keeps every byte and
// no temporary file is left in any folder.
#include "fault_support.h"

#include "pokuimg/anim/vam_file.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/io/picture_file.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace poku::faults {
namespace {

struct Saver {
    std::string name;
    std::string file; // the name it saves under in the test folder
    std::function<Status(const std::string&)> save;
    Bytes old; // a file it replaces or, when appending, extends
};

Picture smallPicture() {
    Picture p(5, 3, 0x123456);
    p.at(4, 2) = 0xFF00FF;
    return p;
}

// A binary image file with one (empty) image, which an append must accept.
Bytes oneImageFile() {
    Bytes f = bytesOf("OKUM20");
    f.push_back(1);
    f.push_back(0);
    f.resize(f.size() + 18, 0);
    for (uint8_t b : {1, 2, 3, 4})
        f.push_back(b);
    return f;
}

std::vector<Saver> savers() {
    const Bytes old = bytesOf("old content\r\nkept byte for byte\r\n");
    std::vector<Saver> all = {
        {"CMU", "s.cmu",
         [](const std::string& p) { return writeCmu(p, EmulationModes::builtin(4)); }, old},
        {"GMC", "g.gmc",
         [](const std::string& p) { return writeGmc(p, presetCurve(GammaPreset::Root)); }, old},
        {"VAM program", "v.txt",
         [](const std::string& p) {
             return writeVamProgram(p, {"0,10", "1,$20"});
         },
         old},
        {"picture BMP", "p.bmp",
         [](const std::string& p) { return io::savePictureFile(p, smallPicture()); }, old},
        {"picture PNG", "p.png",
         [](const std::string& p) { return io::savePngFile(p, smallPicture()); }, old},
        {"Store Dst", "dst.bmp",
         [](const std::string& p) { return io::saveBmpFile(p, smallPicture()); }, old},
    };
    const std::pair<const char*, const char*> formats[] = {
        {"OKU Image", "img"},  {"Pascal Source", "pas"}, {"C Source", "c"},
        {"ASM Source", "asm"}, {"CAT/MLC", "cat"},       {"CAT/Picture", "cat"},
    };
    for (const auto& [format, ext] : formats) {
        for (bool append : {false, true}) {
            const std::string f = format;
            all.push_back({f + (append ? " append" : " new"), std::string("e.") + ext,
                           [f, append](const std::string& p) { return exportTo(p, f, append); },
                           append && f == "OKU Image" ? oneImageFile() : old});
        }
    }
    return all;
}

class Saving : public ScratchFolder {};

TEST_F(Saving, EverySaverWritesItsFile) {
    // The baseline the fault cases rely on: with nothing in the way each saver succeeds.
    for (const Saver& s : savers()) {
        const std::string target = path(s.file);
        writeAll(target, s.old);
        const Status st = s.save(target);
        EXPECT_TRUE(st) << s.name << ": " << st.message;
        EXPECT_NE(readAll(target), s.old) << s.name;
        EXPECT_EQ(entries(dir_), std::vector<std::string>{s.file}) << s.name;
        fs::remove(target);
    }
}

TEST_F(Saving, TargetsThatCannotBeWrittenAreReported) {
    writeAll(path("plain"), bytesOf("plain file"));
    fs::create_directory(path("folder"));
    fs::create_symlink("/dev/full", path("to-full"));
    const std::vector<std::string> before = entries(dir_);
    const std::vector<std::string> devBefore = entries("/dev");
    const std::pair<const char*, std::string> targets[] = {
        {"folder is a file", path("plain/x")},  {"missing folder", path("missing/x")},
        {"target is a folder", path("folder")}, {"target is /dev/full", "/dev/full"},
        {"link to /dev/full", path("to-full")},
    };
    for (const Saver& s : savers()) {
        for (const auto& [what, target] : targets) {
            const Status st = s.save(target);
            EXPECT_FALSE(st) << s.name << ", " << what;
            EXPECT_EQ(st.message, "Unable to write file!") << s.name << ", " << what;
        }
    }
    EXPECT_EQ(entries(dir_), before);
    EXPECT_EQ(readAll(path("plain")), bytesOf("plain file"));
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_TRUE(entries(path("folder")).empty());
    EXPECT_TRUE(fs::is_symlink(path("to-full")));
    EXPECT_EQ(entries("/dev"), devBefore);
}

TEST_F(Saving, AFailureAtAnyStepKeepsTheOldFile) {
    // A write failure stands for a full disk; a failed rename comes after the temporary file is
    // complete. The target is the file itself or a link to it in another folder.
    fs::create_directory(path("elsewhere"));
    const SaveStage stages[] = {SaveStage::Open, SaveStage::Write, SaveStage::Sync,
                                SaveStage::Rename};
    for (const Saver& s : savers()) {
        for (bool viaLink : {false, true}) {
            const std::string real = viaLink ? path("elsewhere/" + s.file) : path(s.file);
            const std::string target = viaLink ? path("link-" + s.file) : real;
            writeAll(real, s.old);
            ::chmod(real.c_str(), 0640);
            if (viaLink) fs::create_symlink("elsewhere/" + s.file, target);
            const std::vector<std::string> here = entries(dir_), there = entries(path("elsewhere"));
            for (SaveStage stage : stages) {
                int calls = 0;
                setSaveFaultHook([stage, &calls](SaveStage at) {
                    ++calls;
                    return at == stage;
                });
                const Status st = s.save(target);
                setSaveFaultHook({});
                const std::string what = s.name + (viaLink ? " via link" : "") + ", stage " +
                                         std::to_string(static_cast<int>(stage));
                EXPECT_GT(calls, 0) << what;
                EXPECT_EQ(st.message, "Unable to write file!") << what;
                EXPECT_EQ(readAll(real), s.old) << what;
                EXPECT_EQ(modeOf(real), 0640u) << what;
                EXPECT_EQ(entries(dir_), here) << what;
                EXPECT_EQ(entries(path("elsewhere")), there) << what;
                if (viaLink) {
                    EXPECT_TRUE(fs::is_symlink(target)) << what;
                }
            }
            fs::remove(real);
            if (viaLink) fs::remove(target);
        }
    }
}

TEST_F(Saving, RunningOutOfRoomWhileWritingKeepsTheOldFile) {
    // A file size limit makes the writes fail part way, as a full disk would: within the first
    // piece for the small files, in the middle of the pixel rows for the large bitmap.
    std::vector<Saver> all = savers();
    const Picture large(1024, 512, 0x808080);
    all.push_back({"large picture BMP", "big.bmp",
                   [large](const std::string& p) { return io::saveBmpFile(p, large); },
                   bytesOf("old")});
    for (const Saver& s : all) {
        const rlim_t limit = s.name == "large picture BMP" ? 1 << 20 : 8;
        const std::string target = path(s.file);
        writeAll(target, s.old);
        const std::string verdict = inChild(
            [&] {
                std::signal(SIGXFSZ, SIG_IGN);
                const struct rlimit cap = {limit, limit};
                if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return false;
                return s.save(target).message == "Unable to write file!";
            },
            60);
        EXPECT_EQ(verdict, "passed") << s.name;
        EXPECT_EQ(readAll(target), s.old) << s.name;
        EXPECT_EQ(entries(dir_), std::vector<std::string>{s.file}) << s.name;
        fs::remove(target);
    }
}

TEST_F(Saving, ALinkKeepsPointingAtTheReplacedFile) {
    // A link in the test folder to a file in another folder, and a link to that link: the file at
    // the end is replaced as a plain save would replace it, keeps its permissions, and the links
    // stay links with their targets unchanged.
    fs::create_directory(path("data"));
    for (const Saver& s : savers()) {
        const std::string reference = path("ref-" + s.file);
        writeAll(reference, s.old);
        ASSERT_TRUE(s.save(reference)) << s.name;
        const Bytes expected = readAll(reference);
        fs::remove(reference);

        for (int hops : {1, 2}) {
            const std::string real = path("data/" + s.file);
            writeAll(real, s.old);
            ::chmod(real.c_str(), 0604);
            fs::create_symlink("data/" + s.file, path("l1"));
            if (hops == 2) fs::create_symlink(path("l1"), path("l2"));
            const std::string target = path(hops == 1 ? "l1" : "l2");
            const std::string what = s.name + ", " + std::to_string(hops) + " link(s)";

            const Status st = s.save(target);
            EXPECT_TRUE(st) << what << ": " << st.message;
            EXPECT_EQ(readAll(real), expected) << what;
            EXPECT_EQ(modeOf(real), 0604u) << what;
            EXPECT_TRUE(fs::is_symlink(path("l1"))) << what;
            EXPECT_EQ(fs::read_symlink(path("l1")), "data/" + s.file) << what;
            if (hops == 2) {
                EXPECT_EQ(fs::read_symlink(path("l2")), path("l1")) << what;
            }
            EXPECT_EQ(entries(path("data")), std::vector<std::string>{s.file}) << what;
            fs::remove(path("l1"));
            fs::remove(path("l2"));
            fs::remove(real);
        }
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"data"}) << s.name;
    }
}

// The command line reports the same failures with the message on stderr and exit code 2.
TEST_F(Saving, CommandLineSavesReportTheFailure) {
    writeAll(path("plain"), bytesOf("x"));
    const Picture pic = smallPicture();
    ASSERT_TRUE(io::saveBmpFile(path("in.bmp"), pic));
    const std::string cli = std::string(POKU_BINARY_DIR) + "/pokuimg/pokuimg-cli";
    // render and convert name the file they could not write.
    const auto about = [](const std::string& file, const std::string& message) {
        return "pokuimg-cli: " + file + ": " + message + "\n";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"sequence --save " + path("plain/s.cmu") + " '$0800' '$0000' '$F800'",
         "Unable to write file!\n"},
        {"render " + path("in.bmp") + " --colors bw --preview " + path("missing/p.bmp"),
         about(path("missing/p.bmp"), "Unable to write file! (no folder " + path("missing") + ")")},
        {"render " + path("in.bmp") + " --colors bw --image " + dir_.string(),
         about(dir_.string(), "Unable to write file!")},
        {"convert " + path("in.bmp") + " --colors bw --format img -o " + path("plain/o.img"),
         about(path("plain/o.img"), "Unable to write file!")},
        {"convert " + path("in.bmp") + " --colors bw --format c -o /dev/full",
         about("/dev/full", "Unable to write file!")},
    };
    for (const auto& [args, message] : cases) {
        const std::string err = path("stderr");
        const int rc = std::system((cli + " " + args + " >/dev/null 2>" + err).c_str());
        ASSERT_TRUE(WIFEXITED(rc)) << args;
        EXPECT_EQ(WEXITSTATUS(rc), 2) << args;
        EXPECT_EQ(readAll(err), bytesOf(message)) << args;
        fs::remove(err);
    }
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"in.bmp", "plain"}));
    EXPECT_EQ(readAll(path("plain")), bytesOf("x"));
}

} // namespace
} // namespace poku::faults

// Readers of outside files against files that change under them or are no plain files: a file
// that shrinks between the size check and the read gives exactly what a file of the shorter size
// gives (the reader's message or a correct shorter read, never stale bytes), and a FIFO, a device
// or a folder is refused without waiting for data.
#include "fault_support.h"

#include "pokuimg/anim/vam_file.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/io/picture_file.h"

#include <cstdio>
#include <sys/stat.h>

namespace poku::faults {
namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "|";
    return s;
}

std::string hex(const Bytes& b) {
    static const char* kDigits = "0123456789abcdef";
    std::string s;
    for (uint8_t v : b) {
        s += kDigits[v >> 4];
        s += kDigits[v & 15];
    }
    return s;
}

// What a reader made of a file, as text: its message, or what it read.
struct Reader {
    std::string name;
    std::function<std::string(const std::string&)> read;
    std::string refusal;         // its message for something that is no readable file of its kind
    bool createsMissing = false; // an export makes a file that does not exist yet
};

// An export's outcome and what the file holds afterwards (nothing is read from what is no file).
std::string exportOutcome(const std::string& p, const std::string& format) {
    const Status st = exportTo(p, format, true);
    return (st ? std::string("written ") : st.message + " ") +
           (fs::is_regular_file(p) ? hex(readAll(p)) : std::string());
}

std::vector<Reader> readers() {
    return {
        {"CMU",
         [](const std::string& p) {
             const auto r = readCmu(p);
             return r ? "lines " + joined(r->lines) + " mode " + std::to_string(r->mode)
                      : r.message;
         },
         "Invalid file format!"},
        {"GMC",
         [](const std::string& p) {
             const auto r = readGmc(p);
             if (!r) return r.message;
             std::string s = "curve";
             for (double v : *r)
                 s += " " + std::to_string(v);
             return s;
         },
         "Invalid file format!"},
        {"VAM program",
         [](const std::string& p) {
             const auto r = readVamProgram(p);
             return r ? "lines " + joined(*r) : r.message;
         },
         "Unable to read file!"},
        {"picture",
         [](const std::string& p) {
             const auto r = io::loadPictureFile(p);
             if (!r) return r.message;
             std::string s = std::to_string(r->width) + "x" + std::to_string(r->height);
             for (uint32_t px : r->pixels)
                 s += " " + std::to_string(px);
             return s;
         },
         "File not found or invalid format!"},
        {"export appending source",
         [](const std::string& p) { return exportOutcome(p, "Pascal Source"); },
         "Unable to write file!", true},
        {"export appending an image",
         [](const std::string& p) { return exportOutcome(p, "OKU Image"); },
         "Unable to write file!", true},
    };
}

Bytes pictureBytes(bool png) {
    Picture p(6, 4, 0x00FF00);
    p.at(5, 3) = 0x0000FF;
    const poku::test::TempDir folder("poku-faults-picture");
    const std::string name = folder.file(png ? "p.png" : "p.bmp");
    EXPECT_TRUE(io::savePictureFile(name, p));
    return readAll(name);
}

class Reading : public ScratchFolder {};

TEST_F(Reading, AFileThatShrinksAfterItsSizeWasTakenReadsAsTheShorterFile) {
    Bytes image = bytesOf("OKUM20");
    image.push_back(2);
    image.push_back(0);
    image.resize(8 + 2 * 18 + 6, 7);
    struct Case {
        size_t reader;
        Bytes content;
        off_t shrunk;
        std::string expected; // how the outcome starts
    };
    const Case cases[] = {
        {0, encodeCmu(EmulationModes::builtin(4)), 13, "Unable to read file!"},
        {0, encodeCmu(EmulationModes::builtin(4)), 0, "Invalid file format!"},
        {1, encodeGmc(presetCurve(GammaPreset::Root)), 2047, "Invalid file format!"},
        {1, encodeGmc(presetCurve(GammaPreset::Root)), 0, "Invalid file format!"},
        {2, bytesOf("0,10\r\n1,20\r\n2,30\r\n"), 8, "lines 0,10|1,|"},
        {2, bytesOf("0,10\r\n1,20\r\n2,30\r\n"), 0, "lines "},
        {3, pictureBytes(false), 100, "File not found or invalid format!"},
        {3, pictureBytes(true), 40, "File not found or invalid format!"},
        {4, bytesOf(std::string(300, 'x') + "\r\n"), 10, "written 78787878787878787878"},
        {5, image, 30, "You try to append an ivalid OKU Image file."},
        {5, image, 0, "written 4f4b554d3230"},
    };
    const std::vector<Reader> all = readers();
    for (const Case& c : cases) {
        const Reader& r = all[c.reader];
        const std::string what = r.name + ", cut to " + std::to_string(c.shrunk);
        const std::string shorter = path("shorter");
        writeAll(shorter, Bytes(c.content.begin(), c.content.begin() + c.shrunk));
        const std::string expected = r.read(shorter);

        const std::string target = path("file");
        writeAll(target, c.content);
        shrinkAfterStat(target, c.shrunk);
        const std::string got = r.read(target);
        EXPECT_TRUE(shrinkHappened()) << what;
        disarmShrink();
        EXPECT_EQ(got.rfind(c.expected, 0), 0u) << what << ": " << got;
        EXPECT_EQ(got, expected) << what;
        fs::remove(target);
        fs::remove(shorter);
    }
}

TEST_F(Reading, ABigBitmapCutShortAfterItsSizeWasTakenIsRefused) {
    // Big enough for several threads to read a band of rows each: whichever band finds the end
    // of the file, the whole picture is refused.
    Picture p(1100, 1000, 0x336699);
    const std::string source = path("source.bmp");
    ASSERT_TRUE(io::saveBmpFile(source, p));
    const Bytes content = readAll(source);
    for (const size_t cut : {size_t{64}, content.size() / 2, content.size() - 1}) {
        const std::string target = path("big.bmp");
        writeAll(target, content);
        shrinkAfterStat(target, static_cast<off_t>(cut));
        const Result<Picture> loaded = io::loadPictureFile(target);
        EXPECT_TRUE(shrinkHappened()) << cut;
        disarmShrink();
        EXPECT_EQ(loaded.message, "File not found or invalid format!") << "cut to " << cut;
        fs::remove(target);
    }
}

TEST_F(Reading, WhatIsNoPlainFileIsRefusedWithoutWaiting) {
    // A FIFO without a writer would block an open for reading; /dev/zero never ends.
    fs::create_directory(path("folder"));
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    const std::pair<const char*, std::string> targets[] = {
        {"missing", path("missing")},
        {"folder", path("folder")},
        {"FIFO", path("fifo")},
        {"/dev/zero", "/dev/zero"},
    };
    for (const Reader& r : readers()) {
        for (const auto& [what, target] : targets) {
            const std::string verdict = inChild(
                [&, target = target] {
                    // The outcome goes back through a file: the child has its own memory.
                    writeAll(path("outcome"), bytesOf(r.read(target)));
                    return true;
                },
                20);
            EXPECT_EQ(verdict, "passed") << r.name << ", " << what;
            const Bytes outcome = readAll(path("outcome"));
            const std::string text(outcome.begin(), outcome.end());
            const bool created = r.createsMissing && target == path("missing");
            EXPECT_EQ(text.rfind(created ? "written " : r.refusal, 0), 0u)
                << r.name << ", " << what << ": " << text;
            fs::remove(path("outcome"));
            fs::remove(path("missing"));
        }
    }
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(Reading, AFileOfUnknownSizeIsReadToItsEnd) {
    // Files under /proc report size 0; the readers that read whole files take what is there.
    const auto program = readVamProgram("/proc/self/status");
    ASSERT_TRUE(program) << program.message;
    ASSERT_GT(program->size(), 5u);
    EXPECT_EQ(program->front().rfind("Name:", 0), 0u);
    EXPECT_EQ(readGmc("/proc/self/status").message, "Invalid file format!");
    EXPECT_EQ(readCmu("/proc/self/status").message, "Invalid file format!");
    EXPECT_EQ(io::loadPictureFile("/proc/self/status").message,
              "File not found or invalid format!");
}

} // namespace
} // namespace poku::faults

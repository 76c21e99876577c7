// The README's walk-through, run as it is written: the commands between its two marker comments,
// with scripts/run and the Glyphsmith program replaced by the built programs, in an empty folder.
// Every file they write is checked for its shape; the pictures README and help page show exist.
#include "pokuimg/export/image_header.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace poku {
namespace {

namespace fs = std::filesystem;
using poku::test::readFileText;

const fs::path kSource = POKU_SOURCE_DIR;
const std::string kCli = POKU_BINARY_DIR "/pokuimg/pokuimg-cli";
const std::string kGlyphsmith = POKU_BINARY_DIR "/glyphsmith/glyphsmith";

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t eol = text.find("\r\n"); eol != std::string::npos; eol = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, eol - start));
        start = eol + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start)); // an unterminated rest
    return lines;
}

// The commands of the walk-through block: its lines without comments and blank lines.
std::vector<std::string> walkthroughCommands() {
    const std::string readme = readFileText(kSource / "README.md");
    const size_t begin = readme.find("<!-- walkthrough:begin -->");
    const size_t end = readme.find("<!-- walkthrough:end -->");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return {};
    std::istringstream block(readme.substr(begin, end - begin));
    std::vector<std::string> commands;
    std::string line;
    std::getline(block, line); // the marker
    while (std::getline(block, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("```", 0) == 0) continue;
        commands.push_back(line);
    }
    return commands;
}

// The command as the test runs it: the built programs and the samples by their full names.
std::string localised(std::string command) {
    const auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t at = command.find(from); at != std::string::npos;
             at = command.find(from, at + to.size()))
            command.replace(at, from.size(), to);
    };
    replace("scripts/run ", "'" + kCli + "' ");
    replace("build/release/glyphsmith/glyphsmith ", "'" + kGlyphsmith + "' ");
    replace("pokuimg/res/samples/", (kSource / "pokuimg/res/samples").string() + "/");
    return command;
}

// True when `text` is `digits` upper-case hexadecimal digits.
bool isHex(const std::string& text, size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

// A line of the C data array: four blanks and 16 bytes "0xHH" separated by commas.
bool isCDataLine(std::string line) {
    if (line.rfind("    ", 0) != 0) return false;
    line = line.substr(4);
    if (!line.empty() && line.back() == ',') line.pop_back();
    if (line.size() != 16 * 5 - 1) return false;
    for (size_t k = 0; k < 16; ++k) {
        if (line.compare(k * 5, 2, "0x") != 0 || !isHex(line.substr(k * 5 + 2, 2), 2)) return false;
        if (k < 15 && line[k * 5 + 4] != ',') return false;
    }
    return true;
}

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

// A binary image file of one image: the header values and the size they add up to.
struct ImgShape {
    uint8_t flags, width, height, tiles;
};
void expectImg(const std::string& file, const ImgShape& shape) {
    ASSERT_GE(file.size(), kImgFileHeaderSize + kImageHeaderSize);
    EXPECT_EQ(file.substr(0, 6), kImgMagic);
    EXPECT_EQ(le16(file, 6), 1); // one image
    const ImageHeader h =
        readImageHeader(reinterpret_cast<const uint8_t*>(file.data()) + kImgFileHeaderSize);
    EXPECT_EQ(h.flags, shape.flags);
    EXPECT_EQ(h.width, shape.width);
    EXPECT_EQ(h.height, shape.height);
    EXPECT_EQ(h.tiles, shape.tiles);
    EXPECT_EQ(h.spriteSize, h.tileSize * h.tiles);
    EXPECT_EQ(h.dataOffset, kImgFileHeaderSize + kImageHeaderSize);
    EXPECT_EQ(file.size(), h.dataOffset + h.imageSize);
}

// What the walk-through writes, each with the check of its shape.
const std::map<std::string, std::function<void(const std::string&)>>& expectedFiles() {
    static const std::map<std::string, std::function<void(const std::string&)>> files = {
        {"scene-preview.png", [](const std::string& f) { EXPECT_EQ(f.substr(0, 4), "\x89PNG"); }},
        {"scene.img",
         [](const std::string& f) {
             // 7 colours in three layers and the background layer, 128 x 64, one tile.
             expectImg(f, {kFlagBackground, 128, 64, 1});
             EXPECT_EQ(f.size(), 26u + 4 * 1024);
         }},
        {"scene.c",
         [](const std::string& f) {
             EXPECT_NE(f.find("\r\nunsigned char Scene_data[0x1000] = {\r\n"), std::string::npos);
             EXPECT_NE(f.find("\r\ntimg Scene = {\r\n"), std::string::npos);
             EXPECT_NE(f.find("    &Scene_data\r\n  };\r\n"), std::string::npos);
             const std::vector<std::string> lines = crlfLines(f);
             EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isCDataLine), 4096 / 16);
         }},
        {"scene.cat",
         [](const std::string& f) {
             const std::vector<std::string> lines = crlfLines(f);
             ASSERT_GT(lines.size(), 20u);
             EXPECT_EQ(lines[0], "%Header Record");
             EXPECT_EQ(lines[1], "Format:IMG");
             const auto header = std::find(lines.begin(), lines.end(), "%Data Record");
             for (const char* field : {"Data Type:PC", "Height:64", "Width:128", "Data Name:SCENE",
                                       "Colors:4", "Sheets:1"})
                 EXPECT_NE(std::find(lines.begin(), header, field), header) << field;
             EXPECT_EQ(std::count(lines.begin(), lines.end(), "%Data Record"), 1);
             EXPECT_EQ(lines.back(), "%End");
             EXPECT_EQ(f.substr(f.size() - 2), "\r\n");
             // One sheet of 64 lines of 16 bytes per colour.
             for (int colour = 1; colour <= 4; ++colour) {
                 const auto at =
                     std::find(lines.begin(), lines.end(), "Color:" + std::to_string(colour));
                 ASSERT_NE(at, lines.end()) << colour;
                 EXPECT_EQ(*(at - 1), "Sheet:1");
                 for (int k = 1; k <= 64; ++k)
                     ASSERT_TRUE(isHex(*(at + k), 32)) << colour << " " << k;
             }
         }},
        {"sprites.img",
         [](const std::string& f) {
             // Sprite mode 3 (8 copies) with the background layer; 16 + 7 pixels wide.
             expectImg(f, {kFlagBackground | 3, 23, 16, 4});
         }},
        {"ball.bmp", [](const std::string& f) { EXPECT_EQ(f.substr(0, 2), "BM"); }},
        {"ball.txt",
         [](const std::string& f) {
             const std::vector<std::string> lines = crlfLines(f);
             ASSERT_EQ(lines.size(), 4u) << f;
             EXPECT_EQ(lines[0], "#BITM [NAME 6");
             for (size_t k = 1; k < 4; ++k)
                 EXPECT_TRUE(isHex(lines[k], 64)) << lines[k];
             // The ball is drawn: neither plane is blank all over.
             EXPECT_NE(lines[1], std::string(64, '0'));
             EXPECT_NE(lines[2], std::string(64, 'F'));
         }},
    };
    return files;
}

class Walkthrough : public ::testing::Test {
  protected:
    poku::test::TempDir folder_{"poku-walk"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(Walkthrough, EveryCommandRunsAndWritesWhatTheReadmeSays) {
    ASSERT_TRUE(fs::exists(kCli)) << kCli;
    ASSERT_TRUE(fs::exists(kGlyphsmith)) << "build the glyphsmith program first: " << kGlyphsmith;
    const std::vector<std::string> commands = walkthroughCommands();
    ASSERT_GE(commands.size(), 5u) << "README.md has no walk-through block";
    const fs::path err = dir_.parent_path() / (dir_.filename().string() + ".err");
    for (const std::string& command : commands) {
        EXPECT_TRUE(command.rfind("scripts/run ", 0) == 0 ||
                    command.rfind("build/release/glyphsmith/glyphsmith ", 0) == 0)
            << "the walk-through runs scripts/run and Glyphsmith only: " << command;
        const std::string shell = "cd '" + dir_.string() + "' && { " + localised(command) +
                                  "; } 2>'" + err.string() + "'";
        const int status = std::system(shell.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        EXPECT_EQ(readFileText(err), "") << command; // no warning, no refusal
    }
    fs::remove(err);

    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir_))
        written.push_back(entry.path().filename());
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected;
    for (const auto& [name, check] : expectedFiles())
        expected.push_back(name);
    EXPECT_EQ(written, expected); // every file written is checked, every file checked written
    for (const auto& [name, check] : expectedFiles()) {
        SCOPED_TRACE(name);
        if (fs::is_regular_file(dir_ / name)) check(readFileText(dir_ / name));
    }
}

TEST(WalkthroughPaths, TheGlyphsmithOfTheReadmeIsWhereScriptsRunBuildsIt) {
    EXPECT_NE(readFileText(kSource / "scripts/run").find("build=\"$root/build/release\""),
              std::string::npos);
    EXPECT_NE(readFileText(kSource / "README.md").find("build/release/glyphsmith/glyphsmith"),
              std::string::npos);
}

// The pictures README.md (Markdown "](...)") and the help page (HTML "<img src=...") show are
// PNG files beside them.
TEST(WalkthroughPaths, EveryPictureShownExists) {
    struct Page {
        fs::path file;
        std::string opener, closer;
        size_t atLeast;
    };
    const Page pages[] = {
        {kSource / "README.md", "](", ")", 8},
        {kSource / "pokuimg/res/Doc/OKUImg.htm", "<img src=\"", "\"", 8},
    };
    for (const Page& page : pages) {
        const std::string text = readFileText(page.file);
        size_t count = 0;
        for (size_t at = text.find(page.opener); at != std::string::npos;
             at = text.find(page.opener, at + 1)) {
            const size_t start = at + page.opener.size();
            const std::string name = text.substr(start, text.find(page.closer, start) - start);
            if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
            ++count;
            const fs::path picture = page.file.parent_path() / name;
            EXPECT_TRUE(fs::is_regular_file(picture)) << picture;
            EXPECT_EQ(readFileText(picture).substr(0, 4), "\x89PNG") << picture;
        }
        EXPECT_GE(count, page.atLeast) << page.file;
    }
}

} // namespace
} // namespace poku

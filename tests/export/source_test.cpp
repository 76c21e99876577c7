// The source writer: number forms, banner, array declaration and data lines, record text.
#include "pokuimg/export/writers.h"

#include "scripted_prompts.h"
#include "text_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace poku {
namespace {

using testing::crlfLines;
using testing::ScriptedPrompts;
using testing::text;

// Builds a job by hand, without a real image. Empty old content stands for a new file, which gets
// the banner; anything else is appended to.
ExportJob sourceJob(Bytes data, bool header, Bytes old) {
    ExportJob j;
    j.writeHeader = header;
    j.file.content = std::move(old);
    // The size must be read before the data is moved away on the next line.
    j.dataSize = static_cast<int32_t>(data.size());
    j.dataBlock = std::move(data);
    // These values are fixed and do not follow from the data, so the record shows an imagesize of
    // 0x0820 even for a single byte. The last one, the data offset, has no place in the source
    // record.
    j.header = ImageHeader{0x32, 0x10, 100, 40, 1, 13, 520, 2080, 2080, 0x0820, 26};
    return j;
}

// Appends to a file that holds just the line "x" and returns the lines that were added. Without a
// name the question counts as cancelled, and the expected texts show that the suggested "MyImage"
// is then used.
std::vector<std::string> appendedLines(int lang, Bytes data, bool header = false,
                                       std::optional<std::string> name = std::nullopt) {
    ScriptedPrompts prompts;
    prompts.nameAnswers.push_back(name);
    ExportJob j = sourceJob(std::move(data), header, Bytes{'x', '\r', '\n'});
    EXPECT_TRUE(writeSource(j, static_cast<SourceLanguage>(lang), prompts).ok);
    // Comparing the whole lists also proves that the name was asked for exactly once.
    EXPECT_EQ(prompts.nameCaptions, std::vector<std::string>{"Image name"});
    EXPECT_EQ(prompts.nameDefaults, std::vector<std::string>{"MyImage"});
    auto lines = crlfLines(text(j.file.content));
    // The old content must still come first. Once it is dropped, index 0 is the blank line before
    // the declaration.
    EXPECT_EQ(lines.front(), "x");
    lines.erase(lines.begin());
    return lines;
}

// The digit count is a minimum: 0x10000 with 4 digits keeps all five. The assembler form puts a 0
// in front whatever the first digit is, so 171 becomes 0ABh and 5 with 4 digits becomes 00005h.
TEST(Hexnum, PadsAndFormsNumbersPerLanguage) {
    struct Case {
        uint32_t value;
        int digits;
        const char* pascal;
        const char* c;
        const char* assembler;
    };
    const Case cases[] = {
        {171, 2, "$AB", "0xAB", "0ABh"},
        {5, 4, "$0005", "0x0005", "00005h"},
        {0, 2, "$00", "0x00", "000h"},
        {0x10000, 4, "$10000", "0x10000", "010000h"},
        {0xFFFF, 4, "$FFFF", "0xFFFF", "0FFFFh"},
        {0xC, 1, "$C", "0xC", "0Ch"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexNumber(c.value, c.digits, 0), c.pascal);
        EXPECT_EQ(hexNumber(c.value, c.digits, 1), c.c);
        EXPECT_EQ(hexNumber(c.value, c.digits, 2), c.assembler);
    }
}

// For three bytes Pascal states the last index, $0002, while C states the count, 0x0003. The
// assembler form has neither a bound nor a closing line.
TEST(WriteSource, ThreeBytesAppendedWithoutHeader) {
    const Bytes block = {0x01, 0xAB, 0x00};
    EXPECT_EQ(appendedLines(0, block),
              (std::vector<std::string>{"", "const MyImage_data: array[0..$0002] of byte = (", "",
                                        "    $01,$AB,$00", "  );"}));
    EXPECT_EQ(appendedLines(1, block),
              (std::vector<std::string>{"", "unsigned char MyImage_data[0x0003] = {", "",
                                        "    0x01,0xAB,0x00", "  };"}));
    EXPECT_EQ(appendedLines(2, block),
              (std::vector<std::string>{"", "MyImage_data:", "", "  db 001h,0ABh,000h"}));
}

// The other tests compare split lines; this one compares the complete file, so the exact line ends
// and the end of the file count too.
TEST(WriteSource, ThreeBytesAppendedWithoutHeaderByteForByte) {
    const std::string expected[] = {
        "x\r\n\r\nconst MyImage_data: array[0..$0002] of byte = (\r\n\r\n    $01,$AB,$00\r\n  "
        ");\r\n",
        "x\r\n\r\nunsigned char MyImage_data[0x0003] = {\r\n\r\n    0x01,0xAB,0x00\r\n  };\r\n",
        "x\r\n\r\nMyImage_data:\r\n\r\n  db 001h,0ABh,000h\r\n",
    };
    for (int lang = 0; lang < 3; ++lang) {
        // No name is queued, so the question is answered as cancelled and the default name appears
        // in the output.
        ScriptedPrompts prompts;
        ExportJob j = sourceJob({0x01, 0xAB, 0x00}, false, Bytes{'x', '\r', '\n'});
        ASSERT_TRUE(writeSource(j, static_cast<SourceLanguage>(lang), prompts).ok);
        EXPECT_EQ(text(j.file.content), expected[lang]) << lang;
    }
}

TEST(WriteSource, NewFileBannerLineByLine) {
    // Every banner text is 49 characters wide before the comment marks are added, so the right
    // edge lines up.
    const std::string blank(49, ' ');
    const std::string info = "---INFO:-----------------------------------------";
    const std::string velmor = " Velmor Image for Algebra FX Add-Ins             ";
    const std::string use = " For use with Velmor VER 1.0                     ";
    const std::string created = " This Image was created with OKU Image VER 2.0   ";
    const std::string dashes(49, '-');
    // The longer banner, for files with a record, differs by the "For use with" line and one more
    // blank row.
    const std::vector<std::string> seven = {info, blank, velmor, blank, created, blank, dashes};
    const std::vector<std::string> nine = {info,  blank,   velmor, blank, use,
                                           blank, created, blank,  dashes};
    // These arrays are indexed by the language number: 0 Pascal, 1 C, 2 assembler.
    const char* open[] = {"{", "/*", ";"};
    const char* close[] = {"}", "*/", ";"};
    const char* declaration[] = {"const MyImage_data: array[0..$0000] of byte = (",
                                 "unsigned char MyImage_data[0x0001] = {", "MyImage_data:"};
    for (int lang = 0; lang < 3; ++lang) {
        for (bool header : {false, true}) {
            ScriptedPrompts prompts;
            ExportJob j = sourceJob({7}, header, {});
            ASSERT_TRUE(writeSource(j, static_cast<SourceLanguage>(lang), prompts).ok);
            std::string expected;
            for (const auto& t : header ? nine : seven)
                expected += open[lang] + t + close[lang] + "\r\n";
            expected += std::string("\r\n") + declaration[lang] + "\r\n\r\n";
            // Just the start of the file is compared, up to the blank line after the declaration.
            EXPECT_EQ(text(j.file.content).substr(0, expected.size()), expected)
                << lang << " " << header;
        }
    }
}

TEST(WriteSource, SixteenValuesToALineWithCommasBetweenLines) {
    Bytes sixteen(16, 0x11);
    auto lines = appendedLines(1, sixteen);
    // The five lines are a blank, the declaration, a blank, the data and the closing line, so the
    // data begins at index 3.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(
        lines[3],
        "    0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11,0x11");

    Bytes seventeen(17, 0x22);
    // The seventeenth value moves to a second line. In Pascal and C the full line must end with a
    // comma, because the list goes on.
    for (int lang : {0, 1}) {
        lines = appendedLines(lang, seventeen);
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[3].back(), ',');
        EXPECT_EQ(lines[4], lang == 0 ? "    $22" : "    0x22");
    }
    // In assembler each line is a db statement of its own, so a comma at its end would be wrong.
    // Without a closing line the count is five even with two data lines.
    lines = appendedLines(2, seventeen);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 9), "  db 022h");
    EXPECT_NE(lines[3].back(), ',');
    EXPECT_EQ(lines[4], "  db 022h");
}

TEST(WriteSource, NewFileBannerHasSevenOrNineLines) {
    struct Case {
        int lang;
        bool header;
        size_t lines;
        const char* first;
    };
    const Case cases[] = {
        {0, false, 7, "{---INFO:-----------------------------------------}"},
        {0, true, 9, "{---INFO:-----------------------------------------}"},
        {1, true, 9, "/*---INFO:-----------------------------------------*/"},
        {2, false, 7, ";---INFO:-----------------------------------------;"},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        ExportJob j = sourceJob({1, 2}, c.header, {});
        ASSERT_TRUE(writeSource(j, static_cast<SourceLanguage>(c.lang), prompts).ok);
        const auto lines = crlfLines(text(j.file.content));
        std::vector<std::string> banner;
        for (const auto& l : lines) {
            // The first empty line ends the banner. Blank rows inside it are not empty, since they
            // carry the comment marks and spaces.
            if (l.empty()) break;
            banner.push_back(l);
        }
        ASSERT_EQ(banner.size(), c.lines);
        EXPECT_EQ(banner.front(), c.first);
        const std::string open = c.lang == 0 ? "{" : c.lang == 1 ? "/*" : ";";
        const std::string close = c.lang == 0 ? "}" : c.lang == 1 ? "*/" : ";";
        for (const auto& l : banner)
            EXPECT_EQ(l.size(), open.size() + 49 + close.size()) << l;
        EXPECT_EQ(banner[2], open + " Velmor Image for Algebra FX Add-Ins             " + close);
        // Counting from the end makes the index fit both forms, 4 of 7 lines and 6 of 9, because a
        // blank row and the dashes follow in either case.
        EXPECT_EQ(banner[c.lines - 3],
                  open + " This Image was created with OKU Image VER 2.0   " + close);
        EXPECT_EQ(banner.back(), open + std::string(49, '-') + close);
        // The "For use with" line must be there exactly when a record is written.
        const bool velmor = std::find(banner.begin(), banner.end(),
                                      open + " For use with Velmor VER 1.0                     " +
                                          close) != banner.end();
        EXPECT_EQ(velmor, c.header);
        EXPECT_EQ(lines[c.lines], "");
    }
}

TEST(WriteSource, RecordTextPerLanguage) {
    // The values come from the header in sourceJob: width 100 is $64 and layersize 520 is $0208.
    // Byte fields have two digits and word fields four.
    const std::vector<std::string> pascal = {"",
                                             "const Pic: timg = (",
                                             "",
                                             "    imgmode: $32;",
                                             "    flags  : $10;",
                                             "    width  : $64;",
                                             "    height : $28;",
                                             "    tiles  : $01;",
                                             "",
                                             "    linesize : $0D;",
                                             "    layersize: $0208;",
                                             "    tilesize : $0820;",
                                             "    spritsize: $0820;",
                                             "    imagesize: $0820;",
                                             "    imagebuff: @Pic_data;",
                                             "  );"};
    // The names are only comments here, so it is the order of the values that has to match the
    // timg fields.
    const std::vector<std::string> c = {"",
                                        "timg Pic = {",
                                        "",
                                        "    0x32, //imgmode",
                                        "    0x10, //flags",
                                        "    0x64, //width",
                                        "    0x28, //height",
                                        "    0x01, //tiles",
                                        "",
                                        "    0x0D, //linesize",
                                        "    0x0208, //layersize",
                                        "    0x0820, //tilesize",
                                        "    0x0820, //spritsize",
                                        "    0x0820, //imagesize",
                                        "    &Pic_data",
                                        "  };"};
    // Each label starts with the image name, and db or dw follows the size of the field. The
    // semicolon after the tiles value is part of the expected text.
    const std::vector<std::string> assembler = {"",
                                                "Pic:",
                                                "",
                                                "  Picimgmode db 032h",
                                                "  Picflags   db 010h",
                                                "  Picwidth   db 064h",
                                                "  Picheight  db 028h",
                                                "  Pictiles   db 001h;",
                                                "",
                                                "  Piclinesize  db 00Dh",
                                                "  Piclayersize dw 00208h",
                                                "  Pictilesize  dw 00820h",
                                                "  Picspritsize dw 00820h",
                                                "  Picimagesize dw 00820h",
                                                "  Picimagebuff dw offset Pic_data"};
    const std::vector<std::string>* expected[] = {&pascal, &c, &assembler};
    for (int lang = 0; lang < 3; ++lang) {
        auto lines = appendedLines(lang, {7}, true, "Pic");
        // One data byte gives five lines in Pascal and C, but four in assembler, which has no
        // closing line. The record starts right after them.
        const size_t dataEnd = lang == 2 ? 4 : 5;
        ASSERT_EQ(lines.size(), dataEnd + expected[lang]->size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + dataEnd, lines.end()), *expected[lang]);
    }
}

// The array bound comes from the full data size, so 65537 bytes give a last index of 65536,
// written with five digits as $10000.
TEST(WriteSource, LargeBlocksWidenTheArrayBoundButNotTheRecord) {
    ScriptedPrompts prompts;
    ExportJob j = sourceJob(Bytes(65537, 0), true, Bytes{'x'});
    // The cast keeps the low 16 bits of 65537, which is 1, and the record must show this value as
    // it stands.
    j.header.imageSize = static_cast<uint16_t>(65537);
    ASSERT_TRUE(writeSource(j, static_cast<SourceLanguage>(0), prompts).ok);
    const std::string t = text(j.file.content);
    EXPECT_NE(t.find("const MyImage_data: array[0..$10000] of byte = ("), std::string::npos);
    EXPECT_NE(t.find("    imagesize: $0001;"), std::string::npos);
}

TEST(WriteSource, EveryLineEndsWithCrLf) {
    ScriptedPrompts prompts;
    // A new file with a record and 40 bytes covers the banner, three data lines of 16, 16 and 8
    // values, and the record in one go.
    ExportJob j = sourceJob(Bytes(40, 3), true, {});
    ASSERT_TRUE(writeSource(j, static_cast<SourceLanguage>(2), prompts).ok);
    const std::string t = text(j.file.content);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n') {
            EXPECT_EQ(t[i - 1], '\r');
        }
        if (t[i] == '\r') {
            // If a CR were the last character, t[i + 1] would be the string's terminating null and
            // the check would fail.
            EXPECT_EQ(t[i + 1], '\n');
        }
    }
}

} // namespace
} // namespace poku

// pokuimg-cli sequence: the printed lists, refusals and the CMU file.
#include "pokuimg/cli/cli.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace poku::cli {
namespace {

// Runs the command-line entry point in-process, with two string streams in place of the console,
// and compares its exit code and both texts with fixed expectations. A run that succeeds returns
// 0, a usage mistake returns 1 with a usage text, and a refused sequence or failed write returns 2
// with a one-line message. The saving test also reads the written file back and compares it byte
// by byte.
struct CliRun {
    int code;
    std::string out, err;
};

CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = runCli(args, out, err);
    return {code, out.str(), err.str()};
}

// The three steps add up to $10000, which is 0 in 16 bits, so the sequence is accepted. The
// highest layer starts at $1000 and takes $0400, giving the 5 KB; the empty slots $0400 and $0C00
// are the 2 KB unused.
TEST(CliSequence, PrintsTheFourLists) {
    CliRun r = cli({"sequence", "$0800", "$0000", "$F800"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.out,
        "[Subdivision]\n[$0000]: Layer #0\n[$0400]: <empty>\n[$0800]: Layer #1\n[$0C00]: <empty>\n"
        "[$1000]: Layer #2\n[Layer values]\nLayer #0: 1\nLayer #1: 3\nLayer #2: 2\n[Colors]\n"
        "0: 111 (7)\n1: 011 (6)\n2: 110 (3)\n3: 010 (2), 101 (5)\n4: 001 (4)\n5: 100 (1)\n6: 000 "
        "(0)\n"
        "[Overview]\nColors   : 7\nContinuum: Yes\n----------\nBuffers: 2\nLayers : 3\nTime   : 3\n"
        "---------------\nBuffersize    : 5 KB\nThereby unused: 2 KB\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliSequence, ModeAndDoubleDash) {
    CliRun bw = cli({"sequence", "--mode", "bw", "$0800", "$0000", "$F800"});
    EXPECT_NE(bw.out.find("Colors   : 4\n"), std::string::npos);
    // Without the double dash, -2048 would look like an option. The two decimal steps cancel out,
    // so the checksum is 0.
    CliRun dashed = cli({"sequence", "--mode", "bw", "--", "-2048", "2048"});
    EXPECT_EQ(dashed.code, 0) << dashed.err;
}

TEST(CliSequence, RefusalsAndUsage) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"sequence", "$0400"}, 2, "Invalid buffer sequence, cecksum must be 0!\n"},
        {{"sequence"}, 2, "Invalid buffer sequence!\n"},
        {{"sequence", "--mode", "colour", "$0000"}, 1, ""},
        {{"sequence", "--bogus"}, 1, ""},
        {{"frobnicate"}, 1, ""},
        {{}, 1, ""},
    };
    for (const auto& c : cases) {
        CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        // An empty err in a row means the exact text is not compared; those rows have code 1 and
        // are checked for the usage text below.
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
        if (c.code == 1) {
            EXPECT_NE(r.err.find("usage:"), std::string::npos);
        }
        EXPECT_EQ(r.out, "");
    }
}

TEST(CliSequence, SavesCmuAndRefusesDiscontinuous) {
    namespace fs = std::filesystem;
    const poku::test::TempDir folder("poku-cli-sequence");
    const fs::path& dir = folder.path();
    std::string path = (dir / "s.cmu").string();
    EXPECT_EQ(cli({"sequence", "--save", path, "$0800", "$0000", "$F800"}).code, 0);
    // 12 header bytes + 3 steps of 2 + 3 layers of 4 + 7 colours of 2 = 44.
    EXPECT_EQ(fs::file_size(path), 44u);
    std::ifstream saved(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(saved), {}};
    // The explicit length is needed because the data holds zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(bytes, std::string("ZRcemu10\x03\x03\x07\x01\x00\x08\x00\x00\x00\xF8"
                                 "\x01\x00\x00\x00\x03\x00\x00\x08\x02\x00\x00\x10"
                                 "\x07\x06\x03\x02\x04\x01\x00\xFF\xFF\xFF\x05\xFF\xFF\xFF",
                                 44));
    CliRun bad = cli({"sequence", "--mode", "bw", "--save", (dir / "t.cmu").string(), "$0000",
                      "$0000", "$0000"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(
        bad.err,
        "Cannot export this emulation sequence cause there is no continuous color spectrum!\n");
    // The refusal must come before the file is created, so no empty or partial file stays behind.
    EXPECT_FALSE(fs::exists(dir / "t.cmu"));
    // The folder "no" does not exist, so opening the file fails although the sequence itself is
    // accepted.
    CliRun unwritable = cli({"sequence", "--save", (dir / "no" / "u.cmu").string(), "$0000"});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_EQ(unwritable.err, "Unable to write file!\n");
}

} // namespace
} // namespace poku::cli

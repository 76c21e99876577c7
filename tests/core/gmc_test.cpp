// GMC gamma curve files: the byte layout, round trips, and refused files that leave the curve
// and both tables as they were.
#include "pokuimg/core/gmc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace poku {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own. The process id in the name keeps test processes
// running at the same time apart, and removal in `TearDown` keeps one test's files from reaching
// the next.
class Gmc : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("gmc_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        // The hook outlives the fixture object. Clearing it here, which also happens after a
        // failed assertion ends a test early, stops later saves from failing.
        setSaveFaultHook({});
        fs::remove_all(dir);
    }
    std::string put(const std::string& name, const Bytes& content) {
        const fs::path p = dir / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()),
                   static_cast<std::streamsize>(content.size()));
        return p.string();
    }
    Bytes slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// A curve with fractional values, so that every byte of a double matters.
GammaTable drawn() {
    // Thirds such as 7 / 3 have no finite binary form and so fill the low bytes of a double. The
    // largest is 252 / 3 = 84, so clamping leaves them alone.
    GammaTable g;
    applyGammaPreset(g, GammaPreset::Sin);
    for (int x = 0; x < 256; x += 7)
        g.curve[x] = x / 3.0;
    deriveGammaTables(g);
    return g;
}

// A file is 256 x 8 = 2048 bytes with the low byte first, so 1.0 ends in F0 3F. The negative last
// value shows that encoding does not clamp.
TEST_F(Gmc, LayoutIsLittleEndianDoublesFromXZero) {
    GammaCurve c{};
    c[0] = 1.0;    // 3FF0000000000000
    c[1] = 255.0;  // 406FE00000000000
    c[255] = -2.5; // C004000000000000
    const Bytes b = encodeGmc(c);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 16),
              (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0xE0, 0x6F, 0x40}));
    EXPECT_EQ(Bytes(b.end() - 8, b.end()), (Bytes{0, 0, 0, 0, 0, 0, 0x04, 0xC0}));
}

TEST_F(Gmc, SaveAndLoadRestoreTheCurveBitForBit) {
    const GammaTable saved = drawn();
    const std::string path = (dir / "curve.gmc").string();
    ASSERT_TRUE(writeGmc(path, saved.curve));
    EXPECT_EQ(fs::file_size(path), 2048u);
    EXPECT_EQ(slurp(path), encodeGmc(saved.curve));

    GammaTable g; // Cos
    ASSERT_TRUE(loadGmc(path, g));
    // Bytes are compared because `==` on doubles treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(g.curve.data(), saved.curve.data(), 2048), 0);
    EXPECT_EQ(g, saved);
}

// The file carries the curve alone. The direction stays that of the table loaded into, so after a
// swap the derived tables come out exchanged.
TEST_F(Gmc, LoadingAfterTheDirectionSwapSwapsTheTables) {
    const GammaTable saved = drawn();
    const std::string path = (dir / "curve.gmc").string();
    ASSERT_TRUE(writeGmc(path, saved.curve));
    GammaTable g;
    swapGammaDirection(g);
    ASSERT_TRUE(loadGmc(path, g));
    EXPECT_EQ(g.curve, saved.curve);
    EXPECT_EQ(g.pcToCalc, saved.calcToPc);
    EXPECT_EQ(g.calcToPc, saved.pcToCalc);
}

TEST_F(Gmc, RefusedFilesChangeNothing) {
    const Bytes good = encodeGmc(drawn().curve);
    struct Case {
        std::string path, message;
    };
    // Just 2048 bytes is accepted: 0, 2047, 2049 and 4096 are refused, the last although it holds
    // two whole curves. A missing file and a directory give the same message.
    const std::vector<Case> cases = {
        {put("empty.gmc", {}), "Invalid file format!"},
        {put("short.gmc", Bytes(good.begin(), good.end() - 1)), "Invalid file format!"},
        {put("long.gmc",
             [&] {
                 Bytes b = good;
                 b.push_back(0);
                 return b;
             }()),
         "Invalid file format!"},
        {put("double.gmc",
             [&] {
                 Bytes b = good;
                 b.insert(b.end(), good.begin(), good.end());
                 return b;
             }()),
         "Invalid file format!"},
        {(dir / "missing.gmc").string(), "Invalid file format!"},
        {dir.string(), "Invalid file format!"},
    };
    for (const Case& c : cases) {
        GammaTable g;
        // Trigger differs from the curve in the refused data, so a partial load would show in the
        // comparison.
        applyGammaPreset(g, GammaPreset::Trigger);
        const GammaTable before = g;
        const Status st = loadGmc(c.path, g);
        EXPECT_FALSE(st) << c.path;
        EXPECT_EQ(st.message, c.message) << c.path;
        EXPECT_EQ(g, before) << c.path;
        EXPECT_EQ(readGmc(c.path).message, c.message);
    }
}

TEST_F(Gmc, StoredValuesOutsideTheRangeAreClampedOnLoad) {
    GammaCurve c{};
    for (int x = 0; x < 256; ++x)
        c[x] = x;
    c[3] = std::numeric_limits<double>::quiet_NaN();
    c[4] = -7.0;
    c[5] = 1e300;
    // `encodeGmc` stores the odd values unchanged, which leaves the clamping to `loadGmc`.
    const std::string path = put("odd.gmc", encodeGmc(c));
    GammaTable g;
    ASSERT_TRUE(loadGmc(path, g));
    EXPECT_EQ(g.curve[3], 0.0);
    EXPECT_EQ(g.curve[4], 0.0);
    EXPECT_EQ(g.curve[5], 255.0);
    EXPECT_EQ(g.pcToCalc[5], 255);
}

TEST_F(Gmc, AFailedSaveKeepsTheOldFile) {
    const std::string path = (dir / "keep.gmc").string();
    const GammaTable first = drawn();
    ASSERT_TRUE(writeGmc(path, first.curve));
    // The save is made to fail at its write stage. The old bytes must survive, so the target
    // cannot be overwritten before the new data is complete.
    setSaveFaultHook([](SaveStage s) { return s == SaveStage::Write; });
    const Status st = writeGmc(path, GammaTable().curve);
    EXPECT_FALSE(st);
    EXPECT_EQ(st.message, "Unable to write file!");
    EXPECT_EQ(slurp(path), encodeGmc(first.curve));
    // With the hook cleared, the next failure can come only from the missing directory `no`.
    setSaveFaultHook({});
    EXPECT_EQ(writeGmc((dir / "no" / "such.gmc").string(), first.curve).message,
              "Unable to write file!");
}

} // namespace
} // namespace poku

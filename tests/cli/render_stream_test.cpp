// The band-streamed render: `render` with a bitmap in and a bitmap preview out reads, renders
// and writes the picture a band of rows at a time. Its preview and image files must be the bytes
// of one in-memory render of the loaded picture, and BandRender, run band by band in any order
// and row direction, must give exactly what render gives, also where the grid leaves an edge.
#include "base/atomic_file.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/render.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/io/bmp_writer.h"
#include "tests/support/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <thread>

namespace poku::cli {
namespace {

namespace fs = std::filesystem;

using Folder = poku::test::TempDir;

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An uncompressed 24- or 32-bit bitmap of `p`, bottom-up or top-down, with a 40-byte header.
Bytes bitmap(const Picture& p, int bits, bool topDown) {
    const size_t stride = (static_cast<size_t>(p.width) * bits + 31) / 32 * 4;
    Bytes b(54 + stride * p.height, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(p.width));
    put32(b, 22, static_cast<uint32_t>(topDown ? -p.height : p.height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<uint32_t>(bits));
    for (int y = 0; y < p.height; ++y) {
        const size_t row = 54 + stride * static_cast<size_t>(topDown ? y : p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            uint8_t* at = &b[row + static_cast<size_t>(x) * (bits / 8)];
            at[0] = static_cast<uint8_t>(c);
            at[1] = static_cast<uint8_t>(c >> 8);
            at[2] = static_cast<uint8_t>(c >> 16);
            if (bits == 32) at[3] = 0x80; // not part of the colour
        }
    }
    return b;
}

// Ramps, random colours and rows of the start background colour (RGB 28 EC 09).
Picture testPicture(int w, int h, uint32_t seed) {
    Picture p(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = y % 13 == 5 ? 0x28EC09u
                         : y < h / 3 ? static_cast<uint32_t>((x * 255 / w) << 16 |
                                                             (y * 255 / h) << 8 | (x ^ y) % 256)
                                     : rng() & 0xFFFFFF;
    return p;
}

struct Expected {
    Bytes preview, image;
};

// The in-memory render of the same file with the same flags, on one thread, into a separate
// preview that starts white, as the command did before it streamed.
Expected inMemory(const std::string& input, const std::vector<std::string>& flags, bool mlc) {
    SettingsFlags settings;
    const auto error = settings.read(flags);
    EXPECT_FALSE(error) << error->text;
    std::ostringstream err;
    app::ConversionDocument doc;
    EXPECT_TRUE(loadInputPicture(input, settings, err, doc)) << err.str();
    Bytes image;
    Picture preview(doc.sourceWidth(), doc.sourceHeight(), 0xFFFFFF);
    EXPECT_TRUE(doc.renderWithImage(preview, image, mlc).ok);
    return {io::encodeBmp32(preview).value_or(Bytes{}), image};
}

TEST(RenderStream, PreviewAndImageAreTheBytesOfTheInMemoryRender) {
    // 1001 x 700: padded 24-bit rows, several bands of rows with a short last one.
    Folder dir;
    const Picture picture = testPicture(1001, 700, 3);
    const std::vector<std::pair<std::string, Bytes>> inputs = {
        {"bottom24.bmp", bitmap(picture, 24, false)},
        {"top24.bmp", bitmap(picture, 24, true)},
        {"bottom32.bmp", bitmap(picture, 32, false)},
    };
    for (const auto& [name, bytes] : inputs)
        writeAll(dir.file(name), bytes);
    const std::vector<std::vector<std::string>> settings = {
        {"--colors", "7", "--dither", "7"},
        {"--colors", "7", "--dither", "15", "--mlc-order"},
        {"--colors", "rgb"},
        {"--colors", "rgb-cfx", "--dither", "3", "--mlc-order"},
        {"--colors", "grey-cfx", "--dither", "1", "--layout", "columns"},
        {"--colors", "bw", "--no-bk", "--tiles", "11x5"},
        {"--colors", "13", "--tile-size", "7x7", "--sprites", "8", "--stabilize"},
        {"--colors", "5", "--tile-size", "13x35", "--sprites", "2", "--layout", "columns",
         "--mlc-order"},
        {"--colors", "9", "--gamma", "root", "--gamma-view", "--brightness", "30"},
    };
    for (const auto& [name, bytes] : inputs) {
        for (const auto& flags : settings) {
            std::string trace = name;
            for (const std::string& f : flags)
                trace += " " + f;
            SCOPED_TRACE(trace);
            const bool mlc = std::find(flags.begin(), flags.end(), "--mlc-order") != flags.end();
            std::vector<std::string> args = {"render", dir.file(name)};
            for (const std::string& f : flags)
                if (f != "--mlc-order") args.push_back(f);
            if (mlc) args.push_back("--mlc-order");
            args.insert(args.end(), {"--preview", dir.file("p.bmp"), "--image", dir.file("i.bin")});
            std::ostringstream out, err;
            ASSERT_EQ(runCli(args, out, err), kDone) << err.str();
            std::vector<std::string> settingFlags;
            for (const std::string& f : flags)
                if (f != "--mlc-order") settingFlags.push_back(f);
            const Expected expected = inMemory(dir.file(name), settingFlags, mlc);
            ASSERT_FALSE(expected.preview.empty());
            EXPECT_TRUE(readAll(dir.file("p.bmp")) == expected.preview);
            EXPECT_TRUE(readAll(dir.file("i.bin")) == expected.image);
        }
    }
}

// A PNG preview, streamed from a bitmap or saved whole after another input type, has exactly the
// pixels of the bitmap preview, as a palette PNG in every colour mode but "RGB".
TEST(RenderStream, PngPreviewHasThePixelsOfTheBitmapPreview) {
    Folder dir;
    const Picture picture = testPicture(1001, 700, 4);
    writeAll(dir.file("in.bmp"), bitmap(picture, 24, false));
    ASSERT_TRUE(QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, QImage::Format_RGB32)
                    .save(QString::fromStdString(dir.file("in.png")), "png"));
    const std::vector<std::vector<std::string>> settings = {
        {"--colors", "7", "--dither", "7"},
        {"--colors", "rgb", "--brightness", "-40"},
        {"--colors", "rgb-cfx", "--dither", "3", "--palette", "real"},
        {"--colors", "grey-cfx", "--palette", "user:102030,405060,708090,A0B0C0"},
        {"--colors", "bw", "--no-bk", "--tiles", "11x5"},
        {"--colors", "13", "--dither", "15", "--gamma", "root", "--gamma-view"},
        {"--colors", "user", "--sequence-lines", "$0800,$0000,$F800", "--bkcolor", "000000"},
    };
    for (const char* input : {"in.bmp", "in.png"}) {
        for (const auto& flags : settings) {
            std::string trace = input;
            for (const std::string& f : flags)
                trace += " " + f;
            SCOPED_TRACE(trace);
            QImage previews[2];
            for (const char* preview : {"p.bmp", "p.png"}) {
                std::vector<std::string> args = {"render", dir.file(input)};
                args.insert(args.end(), flags.begin(), flags.end());
                args.insert(args.end(), {"--preview", dir.file(preview)});
                std::ostringstream out, err;
                ASSERT_EQ(runCli(args, out, err), kDone) << err.str();
                previews[preview[2] == 'p'] = QImage(QString::fromStdString(dir.file(preview)))
                                                  .convertToFormat(QImage::Format_RGB32);
            }
            ASSERT_FALSE(previews[0].isNull());
            EXPECT_TRUE(previews[0] == previews[1]);
            const Bytes png = readAll(dir.file("p.png"));
            ASSERT_GT(png.size(), 26u);
            EXPECT_EQ(png[25], flags[1] == "rgb" ? 2 : 3); // RGB or palette
        }
    }
}

// convert and a render of only the image read a bitmap a band at a time; their files, messages
// and exit codes must be those of the same picture loaded whole (from a PNG file).
TEST(RenderStream, ExportsFromABitmapAreThoseOfTheLoadedPicture) {
    Folder dir;
    const Picture picture = testPicture(1001, 700, 6);
    writeAll(dir.file("in.bmp"), bitmap(picture, 24, false));
    ASSERT_TRUE(QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, QImage::Format_RGB32)
                    .save(QString::fromStdString(dir.file("in.png")), "png"));
    const std::vector<std::vector<std::string>> settings = {
        {"--colors", "7", "--dither", "7"},
        {"--colors", "rgb-cfx", "--dither", "3"},
        {"--colors", "13", "--tile-size", "7x7", "--sprites", "8", "--stabilize"},
        {"--colors", "5", "--tiles", "11x5", "--sprites", "2", "--layout", "columns"},
    };
    const std::vector<std::vector<std::string>> exports = {
        {"--format", "img"},     {"--format", "img", "--rle"},
        {"--format", "cat-mlc"}, {"--format", "cat-picture"},
        {"--format", "c"},       {"--format", "img", "--strict"},
    };
    const auto run = [&](std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = runCli(args, out, err);
        return std::make_pair(code, err.str());
    };
    for (const auto& flags : settings) {
        std::string trace;
        for (const std::string& f : flags)
            trace += " " + f;
        SCOPED_TRACE(trace);
        for (const auto& format : exports) {
            SCOPED_TRACE(format[1] + (format.size() > 2 ? " " + format[2] : ""));
            std::vector<std::pair<int, std::string>> outcomes;
            for (const char* input : {"in.bmp", "in.png"}) {
                std::vector<std::string> args = {"convert", dir.file(input)};
                args.insert(args.end(), flags.begin(), flags.end());
                args.insert(args.end(), format.begin(), format.end());
                args.insert(args.end(), {"-o", dir.file(std::string(input) + ".out")});
                outcomes.push_back(run(args));
            }
            EXPECT_EQ(outcomes[0], outcomes[1]);
            EXPECT_TRUE(readAll(dir.file("in.bmp.out")) == readAll(dir.file("in.png.out")));
            std::filesystem::remove(dir.file("in.bmp.out"));
            std::filesystem::remove(dir.file("in.png.out"));
        }
        std::vector<Bytes> images;
        for (const char* input : {"in.bmp", "in.png"}) {
            std::vector<std::string> args = {"render", dir.file(input)};
            args.insert(args.end(), flags.begin(), flags.end());
            args.insert(args.end(), {"--mlc-order", "--image", dir.file("i.bin")});
            EXPECT_EQ(run(args), std::make_pair(static_cast<int>(kDone), std::string()));
            images.push_back(readAll(dir.file("i.bin")));
        }
        EXPECT_FALSE(images[0].empty());
        EXPECT_TRUE(images[0] == images[1]);
    }
}

// A preview alone builds no DestinationImage, yet is refused where the image could not be built:
// a sparse 8192 x 8192 bitmap cut into tiles of one column, in eight sprite copies.
TEST(RenderStream, APreviewIsRefusedWhereItsImageCouldNotBeBuilt) {
    Folder dir;
    Bytes head = bitmap(Picture(1, 1), 24, false);
    head.resize(54);
    put32(head, 18, 8192);
    put32(head, 22, 8192);
    const uint64_t size = 54 + uint64_t{8192} * 8192 * 3;
    put32(head, 2, static_cast<uint32_t>(size));
    writeAll(dir.file("in.bmp"), head);
    fs::resize_file(dir.file("in.bmp"), size);
    for (const bool image : {false, true}) {
        std::vector<std::string> args = {"render",      dir.file("in.bmp"), "--colors",  "13",
                                         "--tile-size", "1x8192",           "--sprites", "8",
                                         "--preview",   dir.file("p.bmp")};
        if (image) args.insert(args.end(), {"--image", dir.file("i.bin")});
        std::ostringstream out, err;
        EXPECT_EQ(runCli(args, out, err), kRefused);
        EXPECT_EQ(err.str(), "pokuimg-cli: " + dir.file("in.bmp") + ": " + kImageTooLarge + "\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.bmp"});
    }
}

TEST(RenderStream, FailedSaveKeepsTheOldPreviewAndLeavesNoTemporaryFile) {
    Folder dir;
    writeAll(dir.file("in.bmp"), bitmap(testPicture(640, 900, 5), 24, false));
    const Bytes old = {'o', 'l', 'd'};
    writeAll(dir.file("p.bmp"), old);
    for (SaveStage stage :
         {SaveStage::Open, SaveStage::Write, SaveStage::Sync, SaveStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        setSaveFaultHook([stage](SaveStage at) { return at == stage; });
        std::ostringstream out, err;
        const int code = runCli({"render", dir.file("in.bmp"), "--preview", dir.file("p.bmp"),
                                 "--image", dir.file("i.bin")},
                                out, err);
        setSaveFaultHook({});
        EXPECT_EQ(code, kRefused);
        EXPECT_EQ(err.str(), "pokuimg-cli: " + dir.file("p.bmp") + ": Unable to write file!\n");
        EXPECT_TRUE(readAll(dir.file("p.bmp")) == old);
        // Nothing else is written: no image after the failed preview, no temporary file.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.bmp", "p.bmp"}));
    }
}

TEST(RenderStream, WriteFailingMidwayEndsTheStreamAndKeepsTheOldPreview) {
    // An 8 MiB preview of many bands against a file size limit of 3 MiB: a write fails while
    // later bands are still being read and rendered, and every worker still ends.
    Folder dir;
    writeAll(dir.file("in.bmp"), bitmap(testPicture(1024, 2048, 9), 24, false));
    const Bytes old = {'o', 'l', 'd'};
    writeAll(dir.file("p.bmp"), old);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    limit.rlim_cur = rlim_t{3} << 20;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::ostringstream out, err;
    const int code = runCli({"render", dir.file("in.bmp"), "--preview", dir.file("p.bmp"),
                             "--image", dir.file("i.bin")},
                            out, err);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, kRefused);
    EXPECT_EQ(err.str(), "pokuimg-cli: " + dir.file("p.bmp") + ": Unable to write file!\n");
    EXPECT_TRUE(readAll(dir.file("p.bmp")) == old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.bmp", "p.bmp"}));
}

// BandRender against render directly, with grids that leave an edge, bands in a shuffled order
// on several threads, rows stored top-down and bottom-up, and the source rendered in place.
TEST(BandRender, BandsInAnyOrderGiveTheRenderOfTheWholePicture) {
    struct Case {
        int colorIndex, ditherIndex, sprite, layout;
        bool stabilize, bk, mlc;
        int w, h, cols, rows;
    };
    const std::vector<Case> cases = {
        {7, 4, 0, 0, false, true, false, 203, 157, 3, 7},   // edge right and below
        {0, 0, 0, 0, false, true, false, 150, 97, 1, 1},    // RGB, nothing built
        {1, 3, 1, 1, false, false, true, 200, 161, 5, 4},   // mixes, an edge below
        {2, 2, 0, 0, false, true, false, 131, 96, 4, 3},    // grey CFX, an edge right
        {11, 4, 3, 0, true, true, false, 256, 192, 16, 12}, // sprites, stabilised
        {9, 3, 2, 1, false, false, true, 120, 301, 3, 300}, // tiles of one row, columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colorIndex) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h) + " grid " + std::to_string(c.cols) + "x" +
                     std::to_string(c.rows));
        EmulationModes modes;
        GammaTable gamma;
        ConversionSettings s;
        s.background = c.bk;
        applyColorModeItem(s, *colorModeItemAt(c.colorIndex));
        s.dithering = static_cast<Dithering>(c.ditherIndex);
        s.sprites = static_cast<SpriteCount>(c.sprite);
        s.layout = static_cast<BufferLayout>(c.layout);
        s.stabilize = c.stabilize;
        const bool build = c.colorIndex != 0;
        const TileCounts grid{c.cols, c.rows};
        const Geometry geometry = computeGeometry(s, modes, c.w, c.h, grid);
        const Picture source = testPicture(c.w, c.h, static_cast<uint32_t>(c.w));

        Bytes whole;
        const ImageOutput wholeBuild{geometry, c.mlc, whole};
        Picture expected(c.w, c.h, 0xFFFFFF);
        ASSERT_TRUE(
            render(s, modes, gamma, source, grid, expected, build ? &wholeBuild : nullptr).ok);

        for (const bool bottomUp : {false, true}) {
            SCOPED_TRACE(bottomUp ? "bottom-up rows" : "top-down rows");
            Bytes banded;
            const ImageOutput bandedBuild{geometry, c.mlc, banded};
            BandRender bands;
            ASSERT_TRUE(
                bands.prepare(s, modes, gamma, c.w, c.h, grid, build ? &bandedBuild : nullptr).ok);
            EXPECT_EQ(bands.gridRows(), c.h / c.rows * c.rows);
            EXPECT_EQ(bands.gridColumns(), c.w / c.cols * c.cols);
            // The rows as a bottom-up file stores them, or in picture order; the preview starts
            // white; bands of 1 to 40 rows, rendered in a shuffled order by four threads.
            const size_t w = static_cast<size_t>(c.w);
            std::vector<uint32_t> rows(source.pixels.size()),
                preview(source.pixels.size(), 0xFFFFFF);
            for (int y = 0; y < c.h; ++y)
                std::memcpy(&rows[(bottomUp ? c.h - 1 - y : y) * w], source.row(y), 4 * w);
            const ptrdiff_t stride =
                bottomUp ? -static_cast<ptrdiff_t>(w) : static_cast<ptrdiff_t>(w);
            const auto at = [&](std::vector<uint32_t>& v, int y) {
                return v.data() + static_cast<size_t>(bottomUp ? c.h - 1 - y : y) * w;
            };
            std::vector<std::pair<int, int>> spans;
            std::mt19937 rng(static_cast<uint32_t>(c.h));
            for (int y = 0; y < c.h;) {
                const int n = std::min(c.h - y, 1 + static_cast<int>(rng() % 40));
                spans.emplace_back(y, y + n);
                y += n;
            }
            std::shuffle(spans.begin(), spans.end(), rng);
            // Half of the spans straight into the preview, half in place in the source rows.
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&, t] {
                    for (size_t i = static_cast<size_t>(t); i < spans.size(); i += 4) {
                        const auto [first, last] = spans[i];
                        uint32_t* dst = i % 2 ? at(rows, first) : at(preview, first);
                        bands.renderRows(at(rows, first), dst, stride, first, last);
                        if (i % 2) // pixels outside the grid keep the preview's white
                            for (int y = first; y < last; ++y)
                                for (int x = 0; x < c.w; ++x)
                                    if (y < bands.gridRows() && x < bands.gridColumns())
                                        at(preview, y)[x] = at(rows, y)[x];
                    }
                });
            for (std::thread& t : threads)
                t.join();
            Picture got(c.w, c.h);
            for (int y = 0; y < c.h; ++y)
                std::memcpy(got.row(y), at(preview, y), 4 * w);
            EXPECT_TRUE(got == expected);
            EXPECT_TRUE(banded == whole);
            EXPECT_EQ(banded.empty(), c.colorIndex == 0);
        }
    }
}

// Renders that take their tables from one cache give what render gives, however the settings,
// the user sequence or the gamma table change from one picture to the next; equal inputs share
// one set of tables, also when asked for from several threads at once.
TEST(BandRender, TablesFromACacheFollowEveryChangeOfTheirInputs) {
    struct Step {
        const char* what;
        int colorIndex;
        int contrast;
        bool gammaGenerate;
        GammaPreset preset;
        int userScheme; // the scheme the user sequence is a copy of; -1: as it starts
    };
    // Items of the colour-mode list: RGB, RGB CFX, Grey CFX, then the schemes.
    const std::vector<Step> steps = {
        {"start", 7, 0, false, GammaPreset::Cos, -1},
        {"the same again", 7, 0, false, GammaPreset::Cos, -1},
        {"contrast", 7, 40, false, GammaPreset::Cos, -1},
        {"through the gamma curve", 7, 40, true, GammaPreset::Cos, -1},
        {"another gamma curve", 7, 40, true, GammaPreset::Root, -1},
        {"RGB CFX", 1, 40, true, GammaPreset::Root, -1},
        {"user sequence", 3 + kUserSequenceIndex, 0, false, GammaPreset::Cos, -1},
        {"user sequence of other colours", 3 + kUserSequenceIndex, 0, false, GammaPreset::Cos, 2},
        {"start once more", 7, 0, false, GammaPreset::Cos, -1},
    };
    const int w = 48, h = 24;
    const TileCounts grid{3, 2};
    const Picture source = testPicture(w, h, 5);
    RenderTableCache cache;
    std::shared_ptr<const RenderTables> previous;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EmulationModes modes;
        if (step.userScheme >= 0) modes.userSequence = modes[step.userScheme];
        GammaTable gamma;
        applyGammaPreset(gamma, step.preset);
        ConversionSettings s;
        ASSERT_TRUE(colorModeItemAt(step.colorIndex).has_value());
        applyColorModeItem(s, *colorModeItemAt(step.colorIndex));
        s.dithering = Dithering::ThreeSteps;
        s.filters.contrast = step.contrast;
        s.gammaGenerate = step.gammaGenerate;
        const Geometry geometry = computeGeometry(s, modes, w, h, grid);

        Bytes whole;
        const ImageOutput wholeBuild{geometry, false, whole};
        Picture expected(w, h, 0xFFFFFF);
        ASSERT_TRUE(render(s, modes, gamma, source, grid, expected, &wholeBuild).ok);

        Bytes cached;
        const ImageOutput cachedBuild{geometry, false, cached};
        BandRender bands;
        ASSERT_TRUE(bands.prepare(s, modes, gamma, w, h, grid, &cachedBuild, &cache).ok);
        Picture got(w, h, 0xFFFFFF);
        bands.renderRows(source.pixels.data(), got.pixels.data(), w, 0, h);
        EXPECT_TRUE(got == expected);
        EXPECT_TRUE(cached == whole);

        const std::shared_ptr<const RenderTables> tables = cache.tablesFor(s, modes, gamma);
        if (std::string(step.what) == "the same again")
            EXPECT_EQ(tables, previous);
        else
            EXPECT_NE(tables, previous);
        previous = tables;
    }

    // Threads asking at once for new settings all get the one set.
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s;
    s.filters.brightness = 17;
    std::vector<std::shared_ptr<const RenderTables>> got(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] { got[t] = cache.tablesFor(s, modes, gamma); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_NE(got[0], previous);
    for (const auto& tables : got)
        EXPECT_EQ(tables, got[0]);
}

TEST(BandRender, RefusesWhatRenderRefusesAndRendersNothingThen) {
    EmulationModes modes;
    GammaTable gamma;
    ConversionSettings s;
    const Geometry geometry = computeGeometry(s, modes, 16, 8, {1, 1});
    Bytes image;
    const ImageOutput build{geometry, false, image};
    BandRender bands;
    EXPECT_EQ(bands.prepare(s, modes, gamma, 16, 8, {0, 1}, &build).message, kInvalidTileGrid);
    EXPECT_EQ(bands.prepare(s, modes, gamma, 16, 8, {32, 1}, &build).message, kInvalidTileGrid);
    EXPECT_EQ(bands.prepare(s, modes, gamma, 16, 8, {2, 1}, &build).message, kInvalidGeometry);
    ConversionSettings bad = s;
    bad.dithering = static_cast<Dithering>(9);
    EXPECT_EQ(bands.prepare(bad, modes, gamma, 16, 8, {1, 1}, &build).message, kInvalidSettings);
    EXPECT_EQ(bands.gridRows(), 0);
    std::vector<uint32_t> rows(16 * 8, 0x123456);
    bands.renderRows(rows.data(), rows.data(), 16, 0, 8);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](uint32_t v) { return v == 0x123456; }));
    EXPECT_TRUE(image.empty());
}

} // namespace
} // namespace poku::cli

// Throughput of rendering in megapixels per second on a 4096 x 4096 picture: the preview alone,
// the export build, a heavy emulation build (sprites, small tiles, stabilisation) and "RGB CFX".
#include "base/picture.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/render.h"
#include "pokuimg/core/settings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

constexpr int kSize = 4096;

// Top half: smooth gradients (red across, green down, blue diagonal); bottom half: uniform
// random colours.
const poku::Picture& picture() {
    static const poku::Picture pic = [] {
        poku::Picture p(kSize, kSize);
        std::mt19937 rng(20240601);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                uint32_t c;
                if (y < kSize / 2) {
                    const uint32_t r = static_cast<uint32_t>(x) * 255 / (kSize - 1);
                    const uint32_t g = static_cast<uint32_t>(y) * 255 / (kSize / 2 - 1);
                    const uint32_t b = static_cast<uint32_t>(x + y) * 255 / (kSize + kSize / 2);
                    c = r << 16 | g << 8 | b;
                } else {
                    c = rng() & 0xFFFFFF;
                }
                p.at(x, y) = c;
            }
        }
        return p;
    }();
    return pic;
}

struct Case {
    int colorIndex;  // item of the colour-mode list
    int ditherIndex; // item of the dithering list
    int spriteIndex;
    int tileSize; // 0: one tile
    bool stabilize;
    bool background;
    bool build;
};

void run(benchmark::State& state, const Case& c) {
    const poku::Picture& source = picture();
    poku::Picture preview(kSize, kSize, 0xFFFFFF);
    poku::EmulationModes modes;
    poku::GammaTable gamma;
    poku::ConversionSettings s;
    poku::applyColorModeItem(s, *poku::colorModeItemAt(c.colorIndex));
    s.dithering = static_cast<poku::Dithering>(c.ditherIndex);
    s.background = c.background;
    s.sprites = static_cast<poku::SpriteCount>(c.spriteIndex);
    s.stabilize = c.stabilize;
    const int cols = c.tileSize ? kSize / c.tileSize : 1;
    const poku::TileCounts grid{cols, cols};
    const poku::Geometry geometry = poku::computeGeometry(s, modes, kSize, kSize, grid);
    for (auto _ : state) {
        // A fresh buffer every time, as each export build has.
        std::vector<uint8_t> image;
        const poku::ImageOutput build{geometry, false, image};
        const poku::Status st =
            poku::render(s, modes, gamma, source, grid, preview, c.build ? &build : nullptr);
        if (!st) state.SkipWithError(st.message.c_str());
        benchmark::DoNotOptimize(preview.pixels.data());
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSize} * kSize);
    state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kSize) * kSize / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// "7 Colors 3/3", "1 Step"
void BM_PreviewOnly(benchmark::State& st) {
    run(st, {7, 1, 0, 0, false, true, false});
}
void BM_ExportBuild(benchmark::State& st) {
    run(st, {7, 1, 0, 0, false, true, true});
}
// "13 Colors 6/4", "15 Steps", "Create 8/8", 16 x 16 tiles, stabilisation
void BM_SpritesTilesStabilised(benchmark::State& st) {
    run(st, {11, 4, 3, 16, true, true, true});
}
// "RGB CFX", "15 Steps"
void BM_RgbCfxPreview(benchmark::State& st) {
    run(st, {1, 4, 0, 0, false, false, false});
}
void BM_RgbCfxBuild(benchmark::State& st) {
    run(st, {1, 4, 0, 0, false, false, true});
}

BENCHMARK(BM_PreviewOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesTilesStabilised)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbCfxPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbCfxBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

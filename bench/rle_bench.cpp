// Throughput of the run-length encoder on 64 KB blocks: a dithered one-bit picture like the
// converter's exports, random bytes (all literals) and zeros (all runs).
#include "pokuimg/export/rle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Times the encoder on inputs built in memory from fixed seeds, so repeated runs of one build see
// the same bytes. Four of the benchmarks go through one shared timing loop that reuses a single
// output buffer; the last has its own loop around the call that returns its result. Inputs are
// made before timing starts.
constexpr size_t kBlockSize = 64 * 1024;

// A 512 x 1024 one-bit picture, eight pixels a byte, set bits dark: blank paper, a 4 x 4 ordered
// dither of a horizontal ramp, filled discs, and a dithered noisy "photo" band.
std::vector<uint8_t> imagelike() {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // 512 * 1024 pixels / 8 is 65536 bytes, exactly kBlockSize; a larger picture would write past
    // the end of `out`.
    constexpr int width = 512, height = 1024;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> noise(-40, 40);
    std::vector<uint8_t> out(kBlockSize, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int level = 0; // 0 white .. 255 black
            if (y >= 256 && y < 512) level = x * 255 / (width - 1);
            const int dx = x % 128 - 64, dy = y % 128 - 64;
            if (y >= 512 && y < 768 && dx * dx + dy * dy < 40 * 40) level = 255;
            if (y >= 768) {
                const double smooth = 128 + 90 * std::sin(x / 37.0) * std::cos(y / 23.0);
                level = static_cast<int>(smooth) + noise(rng);
            }
            // Level 128 scales to 8, so the 8 cells below 8 of each 16 go dark. Level 255 scales
            // to 15, which leaves the cell holding 15 light even inside the discs. Noise can push
            // the level slightly outside 0..255, which only gives all light or all dark.
            const bool dark = level * 16 / 256 > bayer[y % 4][x % 4];
            // The leftmost pixel is the highest bit: x = 10, y = 0 sets 0x20 in byte 1.
            if (dark) out[(y * width + x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

std::vector<uint8_t> randombytes() {
    std::mt19937 rng(777);
    std::vector<uint8_t> out(kBlockSize);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

void encodeblock(benchmark::State& state, const std::vector<uint8_t>& data, bool write) {
    // Sized for the longest possible stream, since random bytes may not shrink.
    std::vector<uint8_t> out(poku::maxRleStreamLength(data.size()));
    size_t n = 0;
    for (auto _ : state) {
        // A null output asks for the length alone.
        n = poku::encodeRleStream(data.data(), data.size(), write ? out.data() : nullptr);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
    // Encoded length over input length, so below 1 means the block shrank.
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(data.size());
}

void BM_RleEncodeImage(benchmark::State& state) {
    encodeblock(state, imagelike(), true);
}
void BM_RleMeasureImage(benchmark::State& state) {
    encodeblock(state, imagelike(), false);
}
void BM_RleEncodeRandom(benchmark::State& state) {
    encodeblock(state, randombytes(), true);
}
void BM_RleEncodeZeros(benchmark::State& state) {
    encodeblock(state, std::vector<uint8_t>(kBlockSize, 0), true);
}

void BM_RleCompressImage(benchmark::State& state) {
    const std::vector<uint8_t> data = imagelike();
    for (auto _ : state)
        benchmark::DoNotOptimize(poku::compressRle(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}

BENCHMARK(BM_RleEncodeImage);
BENCHMARK(BM_RleMeasureImage);
BENCHMARK(BM_RleEncodeRandom);
BENCHMARK(BM_RleEncodeZeros);
BENCHMARK(BM_RleCompressImage);

} // namespace

BENCHMARK_MAIN();

// Throughput of the Pascal, C and assembler writer in bytes of text per second, on a 6 MiB data
// block (the one-bit layers of a 4096 x 4096 picture in three layers) of varied bytes.
#include "pokuimg/export/writers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

constexpr size_t kBlockSize = size_t{6} << 20;

class DefaultAnswers : public poku::ExportPrompts {
  public:
    bool confirmWarnings(const poku::WarningList&) override { return true; }
    std::optional<std::string> saveName(const std::string&) override { return "out"; }
    bool confirmOverwrite(const poku::WarningList&) override { return true; }
    std::optional<std::string> askName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void message(const std::string&) override {}
};

void writeSource(benchmark::State& state, int language) {
    std::mt19937 rng(99);
    poku::Bytes block(kBlockSize);
    for (auto& b : block)
        b = static_cast<uint8_t>(rng());
    size_t text = 0;
    for (auto _ : state) {
        state.PauseTiming(); // copying the block in is not the writer's work
        poku::ExportJob job;
        job.dataBlock = block;
        job.dataSize = static_cast<int32_t>(block.size());
        DefaultAnswers prompts;
        state.ResumeTiming();
        const poku::Status written =
            poku::writeSource(job, static_cast<poku::SourceLanguage>(language), prompts);
        if (!written) state.SkipWithError(written.message.c_str());
        text = job.file.content.size();
        benchmark::DoNotOptimize(job.file.content.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text));
}

void BM_SourcePascal(benchmark::State& st) {
    writeSource(st, 0);
}
void BM_SourceC(benchmark::State& st) {
    writeSource(st, 1);
}
void BM_SourceAssembler(benchmark::State& st) {
    writeSource(st, 2);
}

BENCHMARK(BM_SourcePascal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceAssembler)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Each thread takes the next band, reads it into its own rows and renders them in place; the
// bands write disjoint parts of DestinationImage, so their order does not matter.
#include "pokuimg/cli/band_build.h"

#include "base/large_pages.h"
#include "pokuimg/io/limits.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace poku::cli {
namespace {

// Pixels per band (1 MiB of rows), as in the streamed preview.
constexpr size_t kBandPixels = size_t{1} << 18;
constexpr size_t kLargePage = size_t{2} << 20;

struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
};

} // namespace

int renderThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 8u));
}

Status renderFileBands(const io::DirectBmpFile& file, BandRender& render, int threads) {
    const int width = file.width(), height = file.height();
    if (!file.ok() || width < 1 || height < 1) return Status::failure(io::kLoadFileMessage);
    const size_t w = static_cast<size_t>(width);
    const int bandRows = static_cast<int>(std::clamp<size_t>(kBandPixels / w, 1, height));
    const int bands = (height + bandRows - 1) / bandRows;
    const int workers = std::clamp(threads, 1, bands);
    // One block for every thread's rows and stored rows, on large pages where there are. A
    // block smaller than a large page (a small picture) is not rounded up to one: rounding would
    // cost every small picture a mapping of its own and the clearing of a whole large page.
    const size_t rowsWords = static_cast<size_t>(bandRows) * w;
    const size_t scratchWords = (static_cast<size_t>(bandRows) * file.rowBytes() + 63) / 64 * 16;
    const size_t threadWords = rowsWords + scratchWords;
    const size_t neededBytes = 4 * threadWords * static_cast<size_t>(workers);
    const bool large = neededBytes >= kLargePage;
    const size_t alignment = large ? kLargePage : 64;
    const size_t blockBytes = (neededBytes + alignment - 1) / alignment * alignment;
    std::unique_ptr<uint32_t, Free> block(
        static_cast<uint32_t*>(std::aligned_alloc(alignment, blockBytes)));
    if (!block) return Status::failure(kImageTooLarge);
    if (large) adviseLargePages(block.get(), blockBytes);

    std::atomic<int> next{0};
    std::atomic<const char*> failure{nullptr}; // the first failure's message
    const auto fail = [&](const char* message) {
        const char* none = nullptr;
        failure.compare_exchange_strong(none, message);
    };
    const auto work = [&](int t) {
        uint32_t* rows = block.get() + threadWords * static_cast<size_t>(t);
        auto* scratch = reinterpret_cast<uint8_t*>(rows + rowsWords);
        try {
            for (int k; failure == nullptr && (k = next.fetch_add(1)) < bands;) {
                const int top = k * bandRows, count = std::min(bandRows, height - top);
                const auto stride = static_cast<ptrdiff_t>(w);
                if (!file.readRows(top, count, rows, stride, scratch))
                    return fail(io::kLoadFileMessage);
                render.renderRows(rows, rows, stride, top, top + count);
            }
        } catch (const std::bad_alloc&) {
            fail(kImageTooLarge);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < workers; ++t) {
        try {
            pool.emplace_back(work, t);
        } catch (const std::system_error&) {
            break; // fewer threads
        }
    }
    work(0);
    for (std::thread& t : pool)
        t.join();
    if (const char* message = failure.load()) return Status::failure(message);
    return Status::success();
}

} // namespace poku::cli

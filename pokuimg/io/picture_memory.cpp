// Picture and byte buffers: faulted in by several threads, or reserved with a large-page hint.
#include "pokuimg/io/picture_memory.h"

#include "base/usable_cores.h"

#include <algorithm>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <vector>

namespace poku::io {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr size_t kBytesPerThread = size_t{1} << 20;
constexpr int kMaxMemoryThreads = 8;
// Faulting pages in scales to a few threads only; more wait for each other in the system's page
// allocator (a 4096^2 window load: 70-90 ms with 4 threads faulting, 100-125 ms with 8).
constexpr int kMaxFaultingThreads = 4;

} // namespace

int memoryThreads(size_t bytes) {
    const size_t worth = std::max<size_t>(bytes / kBytesPerThread, 1);
    return static_cast<int>(
        std::min<size_t>(worth, static_cast<size_t>(std::min(usableCores(), kMaxMemoryThreads))));
}

void runBands(int bands, const std::function<void(int)>& band) {
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(std::max(bands - 1, 0)));
    int next = 1;
    for (; next < bands; ++next) {
        try {
            workers.emplace_back(band, next);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (bands > 0) band(0);
    for (int b = next; b < bands; ++b)
        band(b);
    for (std::thread& worker : workers)
        worker.join();
}

void prefault(void* data, size_t size, int threads) {
    // madvise takes whole pages: the partial pages at either end are left to the first write.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (begin + size) & ~(kPage - 1);
    if (end <= first) return;
    const uintptr_t pages = (end - first) / kPage;
    const int slices = static_cast<int>(
        std::clamp<uintptr_t>(pages, 1, std::clamp(threads, 1, kMaxFaultingThreads)));
    runBands(slices, [&](int s) {
        const uintptr_t from = first + pages * s / slices * kPage;
        const uintptr_t to = first + pages * (s + 1) / slices * kPage;
        // Fails on systems without MADV_POPULATE_WRITE; the pages then fault in as written.
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
}

Picture allocatePicture(int width, int height, uint32_t fill, int threads, PageSize pages) {
    if (width <= 0 || height <= 0) return Picture(width, height, fill);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    Picture picture;
    picture.pixels.reserve(count);
    if (pages == PageSize::Large) adviseLargePages(picture.pixels.data(), count * sizeof(uint32_t));
    prefault(picture.pixels.data(), count * sizeof(uint32_t), threads);
    picture.pixels.assign(count, fill);
    picture.width = width;
    picture.height = height;
    return picture;
}

void reservePixels(Picture& picture, int width, int height) {
    picture.pixels.clear();
    picture.width = width;
    picture.height = height;
    if (width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    picture.pixels.reserve(count);
    adviseLargePages(picture.pixels.data(), count * sizeof(uint32_t));
}

void reserveBytes(Bytes& bytes, size_t capacity) {
    bytes.clear();
    bytes.reserve(capacity);
    adviseLargePages(bytes.data(), capacity);
}

} // namespace poku::io

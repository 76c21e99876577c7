// Picture memory faulted in by several threads: the pictures are the plain ones, prefaulting
// never changes what memory holds, and every band runs exactly once.
#include "io_support.h"

#include "pokuimg/io/picture_memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <vector>

namespace poku::test {
namespace {

TEST(PictureMemory, AllocatedPicturesAreThePlainOnes) {
    using enum io::PageSize;
    struct Case {
        int width, height, threads;
        io::PageSize pages;
    };
    // Less than a page, page ends inside rows, more threads than pages, several MiB.
    const Case cases[] = {{1, 1, 8, Small},       {3, 5, 1, Small},      {1025, 3, 8, Small},
                          {7, 300, 3, Small},     {2048, 600, 8, Small}, {2048, 600, 8, Large},
                          {3000, 1001, 5, Large}, {0, 5, 4, Small},      {5, 0, 4, Large}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.threads) + " threads" +
                     (c.pages == Large ? ", large pages" : ""));
        const Picture p = io::allocatePicture(c.width, c.height, 0x00FFFFFF, c.threads, c.pages);
        EXPECT_TRUE(p == Picture(c.width, c.height, 0x00FFFFFF));
    }
}

TEST(PictureMemory, PrefaultingKeepsWhatTheMemoryHolds) {
    std::vector<uint32_t> words(3 * 1024 * 1024 + 7);
    std::iota(words.begin(), words.end(), 1u);
    const std::vector<uint32_t> before = words;
    for (const size_t skip : {0, 1, 3})
        io::prefault(words.data() + skip, (words.size() - skip) * sizeof(uint32_t), 5);
    EXPECT_TRUE(words == before);
}

TEST(PictureMemory, EveryBandRunsOnce) {
    for (const int bands : {0, 1, 2, 8, 40}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(bands));
        io::runBands(bands, [&](int b) { ++runs[static_cast<size_t>(b)]; });
        for (int b = 0; b < bands; ++b)
            EXPECT_EQ(runs[static_cast<size_t>(b)].load(), 1) << bands << " bands, band " << b;
    }
}

} // namespace
} // namespace poku::test

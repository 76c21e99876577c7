// Large-page hints through madvise(MADV_HUGEPAGE).
#include "base/large_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace poku {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;
constexpr uintptr_t kPage = 4096;

} // namespace

void adviseLargePages(void* data, size_t size) {
    if (size < 2 * kLargePage) return;
    // madvise needs a page-aligned start; the large pages themselves lie on 2 MiB boundaries
    // inside the range.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (begin + size) & ~(kPage - 1);
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace poku

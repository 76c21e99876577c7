// Large-page hints through madvise(MADV_HUGEPAGE); where the system offers none nothing changes.
#include "pokuimg/io/picture_memory.h"

#include <sys/mman.h>

namespace poku::io {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;

} // namespace

void adviseLargePages(void* data, size_t size) {
    if (size < 2 * kLargePage) return;
    // madvise needs a page-aligned start; the large pages themselves lie on 2 MiB boundaries
    // inside the range.
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + 4095) & ~uintptr_t{4095};
    const uintptr_t end = (begin + size) & ~uintptr_t{4095};
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

Picture allocatePicture(int width, int height, uint32_t fill) {
    Picture picture;
    if (width <= 0 || height <= 0) return Picture(width, height, fill);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    picture.pixels.reserve(count);
    adviseLargePages(picture.pixels.data(), count * sizeof(uint32_t));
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

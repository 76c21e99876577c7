// Picture and byte buffers reserved with a large-page hint before they are first written.
#include "pokuimg/io/picture_memory.h"

namespace poku::io {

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

// Storage and clipping of the bitmap's pixels.
#include "glyphsmith/model/bitmap.h"

namespace glyphsmith {

// Keeps the pixels row by row in one vector, (x, y) at y * size_ + x, so (3, 2) of an 8 x 8 bitmap
// is entry 19. Without the bounds checks, (8, 0) would reach pixel (0, 1).
Bitmap::Bitmap(int size)
    : size_(size >= 1 && size <= 64 ? size : 8),
      pixels_(static_cast<size_t>(size_) * static_cast<size_t>(size_), Grey::White) {}

Grey Bitmap::at(int x, int y) const {
    if (!contains(x, y)) return Grey::White;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)];
}

void Bitmap::set(int x, int y, Grey grey) {
    if (!contains(x, y)) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)] = grey;
}

void Bitmap::clear(Grey grey) {
    pixels_.assign(pixels_.size(), grey);
}

} // namespace glyphsmith

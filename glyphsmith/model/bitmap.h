// `Bitmap`: the square picture being drawn, one grey per pixel, with drawing clipped to its edge.
#pragma once

#include "glyphsmith/model/greys.h"

#include <vector>

namespace glyphsmith {

class Bitmap {
  public:
    // An all-White bitmap of `size` x `size` pixels (size 1 to 64; anything else gives 8).
    explicit Bitmap(int size = 8);

    int size() const { return size_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < size_ && y < size_; }

    // Pixels outside the bitmap read as White.
    Grey at(int x, int y) const;
    // Pixels outside the bitmap are left alone.
    void set(int x, int y, Grey grey);
    void clear(Grey grey = Grey::White);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

  private:
    int size_;
    std::vector<Grey> pixels_;
};

} // namespace glyphsmith

// A 32-bit picture in scan order: words 0x00RRGGBB, top row first, no row padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace poku {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    uint32_t& at(int x, int y) { return row(y)[x]; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    bool operator==(const Picture&) const = default;
};

// TColor (0x00BBGGRR) <-> scan order (0x00RRGGBB): swap red and blue.
inline uint32_t swapRedBlue(uint32_t c) {
    return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

} // namespace poku

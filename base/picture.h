// A 32-bit picture in scan order: words 0x00RRGGBB, top row first, no row padding, and for a
// picture with an alpha channel which of its pixels are transparent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace poku {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // One byte per pixel, 1 where the pixel's alpha was below 128; empty when no pixel is
    // transparent (the pixels then hold every colour there is to know).
    std::vector<uint8_t> transparent;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    uint32_t& at(int x, int y) { return row(y)[x]; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    bool hasTransparency() const { return !transparent.empty(); }
    bool transparentAt(int x, int y) const {
        return !transparent.empty() &&
               transparent[static_cast<size_t>(y) * static_cast<size_t>(width) +
                           static_cast<size_t>(x)] != 0;
    }
    bool operator==(const Picture&) const = default;
};

// TColor (0x00BBGGRR) <-> scan order (0x00RRGGBB): swap red and blue.
inline uint32_t swapRedBlue(uint32_t c) {
    return (c & 0x0000FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

// The picture as the converter sees it when transparent pixels count as background: each
// transparent pixel takes `background` (scan order), whatever colour it stores.
inline Picture withTransparentAsBackground(const Picture& picture, uint32_t background) {
    Picture out = picture;
    out.transparent.clear();
    for (size_t i = 0; i < picture.transparent.size() && i < out.pixels.size(); ++i)
        if (picture.transparent[i]) out.pixels[i] = background;
    return out;
}

} // namespace poku

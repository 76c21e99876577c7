// GIF files composed by the tests: animated GIF89a with a global palette, per-frame delays,
// disposal methods, frame rectangles and an optional transparent index.
#pragma once

#include <cstdint>
#include <vector>

namespace poku::test {

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // width x height palette indices, top row first
    int delay = 0;                // in 1/100 s
    int disposal = 0;             // 0 none, 1 keep, 2 restore background, 3 restore previous
    int transparent = -1;         // palette index drawn as transparent, -1 for none
};

// A GIF of `width` x `height` with `palette` (scan-order 0x00RRGGBB colours, 2 to 256) and the
// frames in order. The image data is LZW-coded without compression (a clear code every few
// codes), which every decoder reads.
std::vector<uint8_t> composeGif(int width, int height, const std::vector<uint32_t>& palette,
                                const std::vector<GifFrame>& frames);

} // namespace poku::test

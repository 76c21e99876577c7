// Animated picture files (an animated GIF, or any format whose Qt reader animates it) loaded as
// one sheet: every composed frame becomes one tile, left to right in one row, with its delay.
#pragma once

#include "base/picture.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace poku::io {

struct FrameSheet {
    Picture sheet; // frames side by side, each as wide and high as the picture
    int frames = 0;
    int frameWidth = 0, frameHeight = 0;
    std::vector<int> delays; // each frame's delay in 1/100 s, as the file states it
};

// How many frames the picture file holds when its reader plays it as an animation; 1 for a
// still picture, an icon file (whose pictures are alternatives) or a file that cannot be read.
int animationFrameCount(const std::string& path);

// Every frame of the file, composed as its disposal rules say, in one row. Refused with the
// loader's message when the file cannot be read, a frame cannot be decoded, the frames differ in
// size, or the sheet would break the picture limits; nothing is half loaded.
Result<FrameSheet> loadFrameSheet(const std::string& path);
// The same for a file's content already in memory.
Result<FrameSheet> decodeFrameSheet(const uint8_t* data, size_t size);

} // namespace poku::io

// Fuzz target: animated picture contents through the frame sheet loader (Qt's readers and our
// own walk of GIF blocks). A sheet that comes back must be consistent with its frame count.
#include "pokuimg/io/frame_sheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto sheet = poku::io::decodeFrameSheet(data, size);
    if (sheet) {
        const auto& s = *sheet;
        if (s.frames < 1 || s.delays.size() != static_cast<size_t>(s.frames) ||
            s.sheet.width != s.frameWidth * s.frames || s.sheet.height != s.frameHeight)
            __builtin_trap();
    }
    return 0;
}

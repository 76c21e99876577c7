// Animation programs from frame delays.
#include "pokuimg/anim/frame_program.h"

#include "pokuimg/anim/vam_compiler.h"

#include <algorithm>

namespace poku {

// Turns frame delays into ticks and these into program lines, at least one per frame because a
// frame has at least one tick.
int frameTicks(int hundredths) {
    if (hundredths < 2) hundredths = 10;
    return std::max((hundredths + 1) / 2, 1);
}

std::vector<std::string> frameAnimationLines(const std::vector<int>& hundredths) {
    std::vector<std::string> program;
    for (size_t tile = 0; tile < hundredths.size(); ++tile) {
        int ticks = frameTicks(hundredths[tile]);
        // 600 hundredths for frame 0 are 300 ticks, written as "0,255" and "0,45", each within the
        // compiler's delay limit.
        while (ticks > 0) {
            const int entry = std::min(ticks, kMaxDelay);
            program.push_back(std::to_string(tile) + "," + std::to_string(entry));
            ticks -= entry;
        }
    }
    return program;
}

} // namespace poku

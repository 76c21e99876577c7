// The animation program of an animated picture loaded as tiles: one entry per frame, showing
// the frame's tile for the frame's delay.
#pragma once

#include <string>
#include <vector>

namespace poku {

// The delay of a frame in ticks of 1/50 s: (hundredths + 1) div 2, at least 1; a stated delay
// below 2/100 s counts as 10/100 s, as browsers show it.
int frameTicks(int hundredths);

// The program's editor lines: one "INDEX,TIME" line per frame (INDEX the frame's tile, from 0); a
// TIME above what one entry holds is split into entries of the same tile, the largest first, then
// the rest.
std::vector<std::string> frameAnimationLines(const std::vector<int>& hundredths);

} // namespace poku

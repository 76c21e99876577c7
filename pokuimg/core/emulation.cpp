/*
 * Supplies the built-in emulation schemes and the starting user sequence. Each scheme is stored as
 * a sequence and a mode, turned into editor lines and run through the same processing as typed
 * text. The results are computed together on first use and shared by reference afterwards.
 */
#include "pokuimg/core/emulation.h"

#include "pokuimg/core/sequence.h"

#include <vector>

namespace poku {
namespace {

struct BuiltinSource {
    // The words of each built-in sequence add up to zero in 16 bits, as in 0x1000 + 0xF800 +
    // 0x0800 + 0xF000 = 0x20000.
    std::vector<uint16_t> sequence;
    int mode;
};

// The built-in schemes are defined by their buffer sequence and mode alone; the layers and masks
// follow from sequence processing.
const std::array<BuiltinSource, 9> kBuiltinSources = {{
    {{0x0000}, 0},
    {{0x0000}, 1},
    {{0x0400, 0x0000, 0xFC00}, 0},
    {{0x0800, 0xF800}, 1},
    {{0x0800, 0x0000, 0xF800}, 1},
    {{0x0800, 0xFC00, 0x0400, 0xFC00, 0x0400, 0x0000, 0xF800}, 0},
    {{0x1000, 0xF800, 0x0800, 0xF000}, 1},
    {{0x0800, 0x0800, 0xF800, 0x0800, 0xF000}, 1},
    {{0x0800, 0x0800, 0xF800, 0x0800, 0xF800, 0xF800}, 1},
}};

std::array<EmulationDescriptor, 9> computeBuiltins() {
    std::array<EmulationDescriptor, 9> out;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& src = kBuiltinSources[i];
        auto lines = sequenceLines(src.sequence.data(), static_cast<int>(src.sequence.size()));
        out[i] = processSequence(lines, src.mode).analysis.descriptor();
    }
    return out;
}

} // namespace

const std::array<const char*, 10> kEmulationLabels = {
    "BW 1/1",       "Grey 1/2",     "4 Colors 3/2 ", "5 Colors 2/3",  "7 Colors 3/3",
    "8 Colors 7/3", "9 Colors 4/4", "11 Colors 5/4", "13 Colors 6/4", "User sequence"};

// An index outside 0 to 8 makes at() throw; a negative one becomes a huge size_t first.
const EmulationDescriptor& EmulationModes::builtin(int index) {
    static const std::array<EmulationDescriptor, 9> table = computeBuiltins();
    return table.at(static_cast<size_t>(index));
}

EmulationModes::EmulationModes() : userSequence(builtin(4)) {}

} // namespace poku

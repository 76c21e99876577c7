// Colour emulation descriptors: how grey levels are shown by cycling one-bit screen buffers,
// and the table of the ten selectable schemes (nine built in, one defined by the user).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace poku {

inline constexpr int kMaxSequence = 64;
inline constexpr int kMaxLayers = 8;
inline constexpr int kMaxColors = 64;

// One layer of a scheme: how many display phases its buffer is shown, and where the buffer is.
struct LayerInfo {
    uint16_t value = 0;
    uint16_t offset = 0;
    bool operator==(const LayerInfo&) const = default;
};

// One colour emulation scheme: buffer sequence, layers, and the layer masks of every colour.
struct EmulationDescriptor {
    uint8_t steps = 0;
    uint8_t layerCount = 0;
    uint8_t colorCount = 0;
    uint8_t mode = 0; // 0 = "BW (C3/CB)", 1 = "Grey (DB/D3)"
    std::array<uint16_t, kMaxSequence> sequence{};
    std::array<LayerInfo, kMaxLayers> layerTable{};
    std::array<uint8_t, kMaxColors> colorMask{};
    std::array<uint8_t, kMaxColors> altMask{};
    bool operator==(const EmulationDescriptor&) const = default;
};

inline constexpr int kUserSequenceIndex = 9;

// The ten schemes: entries 0 to 8 are the built-in schemes, entry 9 is `userSequence`.
class EmulationModes {
  public:
    EmulationModes(); // userSequence starts as a copy of "7 Colors 3/3"

    const EmulationDescriptor& operator[](int scheme) const {
        return scheme == kUserSequenceIndex ? userSequence : builtin(scheme);
    }
    static const EmulationDescriptor& builtin(int index); // 0 to 8

    EmulationDescriptor userSequence;
};

// Labels of the ten schemes in the colour-mode list, in table order.
extern const std::array<const char*, 10> kEmulationLabels;

} // namespace poku

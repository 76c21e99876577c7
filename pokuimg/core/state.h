// Everything the converter shares between its windows for one run: the settings, the geometry
// last computed from them, the emulation modes, the gamma table and the font and animation link
// data. The main window owns one.
#pragma once

#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/geometry.h"
#include "pokuimg/core/settings.h"

#include <cstdint>
#include <vector>

namespace poku {

// Font link data: which tile draws each character code from `firstChar` on.
struct FontLink {
    uint8_t fontCount = 0; // 0 = none
    uint8_t firstChar = 0;
    std::vector<uint8_t> fontData; // fontCount tile indices
};

// Animation link data: two bytes per animation entry.
struct AnimLink {
    uint16_t animSize = 0; // 0 = none
    std::vector<uint8_t> animData;
};

struct ConverterState {
    ConversionSettings settings;
    Geometry geometry; // as the quick info shows it; the export's warnings read it
    EmulationModes modes;
    GammaTable gamma;
    FontLink font;
    AnimLink anim;
};

} // namespace poku

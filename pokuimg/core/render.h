// Destination rendering: the source picture through background test, filters, gamma, reduction
// to colour indices and dithering, into the preview and (with `buildimage`) DestinationImage.
#pragma once

#include "pokuimg/core/emulation.h"
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/picture.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/core/status.h"

#include <array>
#include <cstdint>

namespace poku {

// The 4 x 4 ordered dither patterns p0 to p15 (pk has k bits set).
extern const std::array<uint16_t, 16> kDitherPatterns;
// Layer mask of each CFX colour index.
extern const std::array<uint8_t, 4> kCfxLayerMask;

// One row of the CFX mix table: a scan-order colour and its 2 x 2 pattern of CFX indices.
struct CfxMix {
    uint32_t color;
    std::array<uint8_t, 4> pattern; // top left, top right, bottom left, bottom right
};
const std::array<CfxMix, 34>& cfxMixTable();

// 58 x |dB| + 122 x |dG| + 75 x |dR| of two scan-order colours.
int colordistance(uint32_t a, uint32_t b);

// Render `source` into `preview` (same size) with the tile grid rendercols x renderrows.
// With s.buildimage set, s.imagebuff is rebuilt (s.imagesize bytes); a geometry too large to be
// built is refused and leaves everything unchanged.
Status render(ConversionSettings& s, const EmulationModes& modes, const GammaTable& gamma,
              const Picture& source, Picture& preview, int rendercols, int renderrows);

} // namespace poku

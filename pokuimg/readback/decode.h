// A stored record rebuilt as a picture: every pixel takes the colour the destination preview
// gives its layer bits in the record's colour mode, background pixels the background colour.
#pragma once

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/core/emulation.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/readback/stored_file.h"

namespace poku::readback {

// Whether the record leaves its colour mode to the caller: it names several or none.
bool modeNeedsChoice(const StoredRecord& record);

// Whether the record can hold the mode of colour-list item `item` (with `modes` for the
// emulation schemes and the user sequence); the refusal says why not.
Status modeFits(const StoredRecord& record, int item, const EmulationModes& modes);

// The item to decode with: `chosen` (-1: none) when the record can hold it, else the one mode
// the record names.
Result<int> decodeItem(const StoredRecord& record, int chosen, const EmulationModes& modes);

// The colour-list item of the settings' mode.
int itemOf(const ConversionSettings& s);

// The settings to decode with in colour-list item `item`: `current` in that mode. A CFX mode
// keeps the current palette when `current` already is that mode, else takes the palette the
// colour list preselects for it (as --colors does).
ConversionSettings settingsForItem(const ConversionSettings& current, int item);

struct DecodeLayout {
    int cols = 0; // tile columns x rows; 0: every tile in one row
    int rows = 0;
    int sprite = 0; // the sprite copy to show
};

// The largest picture decoded: what the picture loaders accept, so that it can be loaded again.
inline constexpr int64_t kMaxDecodedSide = 65531;
inline constexpr int64_t kMaxDecodedPixels = int64_t{8192} * 8192;

// Record `record` (its image bytes `image`, from recordImage) as a picture, in the mode that
// `s` selects (colour mode and scheme, from the settings' colour-mode list) with its preview
// colours (CFX palette) and background colour; the view gamma is not applied. Tiles lie in
// layout.cols x layout.rows, each its tile picture of sprite copy layout.sprite, margin cut off.
Result<Picture> decodeRecord(const StoredRecord& record, const Bytes& image,
                             const ConversionSettings& s, const EmulationModes& modes,
                             const DecodeLayout& layout);

} // namespace poku::readback

// What both read-back fuzz targets require of every record a reader accepted: its image bytes
// are there, and it decodes in every mode it fits to a picture of exactly its tiles.
#pragma once

#include "pokuimg/core/settings.h"
#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"

#include <cstddef>
#include <cstdint>

namespace poku::fuzz {

inline void checkRecords(const readback::StoredFile& file) {
    using namespace poku::readback;
    const EmulationModes modes;
    for (size_t i = 0; i < file.records.size() && i < 8; ++i) {
        const StoredRecord& r = file.records[i];
        const Result<Bytes> image = recordImage(file, i);
        if (!image || image->size() != r.imageBytes) __builtin_trap(); // checked when read
        // Large pictures only cost time: their decoding is the same loop.
        if (int64_t{r.tiles} * r.tileWidth * r.tileHeight > (int64_t{1} << 18)) continue;
        for (int item = kItemRgbCfx; item <= kItemUser; ++item) {
            if (!modeFits(r, item, modes)) continue;
            ConversionSettings s;
            applyColorModeItem(s, *colorModeItemAt(item));
            const Result<Picture> p =
                decodeRecord(r, *image, s, modes, {r.tiles, 1, r.sprites - 1});
            if (!p) continue; // a tile wider than its lines, or a picture too large
            if (p->width != r.tiles * r.tileWidth || p->height != r.tileHeight) __builtin_trap();
        }
    }
}

} // namespace poku::fuzz

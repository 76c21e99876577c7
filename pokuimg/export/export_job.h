// `ExportJob`, the state of one export run that the driver hands to a writer.
#pragma once

#include "base/atomic_file.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/export/image_header.h"

#include <cstdint>
#include <string>

namespace poku {

// The output file of a run. Writers compose its complete new content in `content`; the driver
// saves that whole in one atomic step, so a failed run never leaves a half-written file.
struct ExportFile {
    std::string path;
    Bytes content; // on entry: the old content when appending, empty for a new or emptied file
};

// `ExportJob`: one export run's choices, data block and header.
struct ExportJob {
    OutputFormat format = OutputFormat::OkuImage;
    bool writeHeader = true;
    bool appendFile = true;
    int32_t fontLength = 0;  // fontCount when "Link font data" is checked, else 0
    uint16_t animLength = 0; // animSize when "link animation data" is checked, else 0
    ExportFile file;
    Bytes dataBlock;
    int32_t dataSize = 0;
    ImageHeader header;
    uint16_t warningCount = 0;

    // The build's colour mode and geometry: the CAT writers' layer count and colour mode ("BW":
    // two emulated colours), and the full-width layer size of a CAT picture's sheets (CAT/MLC
    // addresses tiles and layers with the header's 16-bit sizes instead).
    ColorMode colorMode = ColorMode::Emulated;
    int colorCount = 0;
    int32_t layers = 0;
    int32_t layerSize = 0;

    bool blackAndWhite() const { return colorMode == ColorMode::Emulated && colorCount == 2; }
};

} // namespace poku

// `ExportJob`, the state of one export run that the driver hands to a writer.
#pragma once

#include "base/atomic_file.h"
#include "pokuimg/export/timg.h"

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
    int32_t outformat = 0; // 0 OKU Image, 1 Pascal, 2 C, 3 ASM, 4 CAT/MLC, 5 CAT/Picture
    bool writeheader = true;
    bool appendfile = true;
    int32_t fontlength = 0;  // fontcount when "Link font data" is checked, else 0
    uint16_t animlength = 0; // animsize when "link animation data" is checked, else 0
    ExportFile file;
    Bytes datablock;
    int32_t datasize = 0;
    timg header;
    uint16_t warningcount = 0;

    // Geometry of the build, copied from the settings: the CAT writers' layer count and colour
    // mode, and the full-width layer size of a CAT picture's sheets (CAT/MLC addresses tiles and
    // layers with the header's 16-bit sizes instead).
    int32_t colormode = 0;
    int32_t layers = 0;
    int32_t layersize = 0;
};

} // namespace poku

// The export's warnings: `addwarning` and the nineteen checks of settings that the chosen output
// format cannot honour. Warnings block nothing; the user accepts or aborts them together.
#pragma once

#include "pokuimg/core/settings.h"
#include "pokuimg/export/prompts.h"

#include <string>

namespace poku {

// The export controls of the main window's "Special + Output" tab, read by the export.
struct ExportControls {
    std::string outputFormat = "OKU Image"; // the output format list's edit text
    bool writeheader = true;                // "Write Header"
    bool appendfile = true;                 // "Append file"
    bool rle = false;                       // "RLE compression"
    bool linkfont = false;                  // "Link font data"
    bool linkanim = false;                  // "link animation data"
    GeometryControls geometry;              // sprite option, buffer layout, "Use stabilisation"
};

// Appends ">>Warning: " + text + "!" and an empty line, and counts the warning.
void addwarning(WarningList& list, const std::string& text);

// Runs the checks in their order against the geometry as calcsize last left it; the caption is
// "There are N warnings:" when any check held.
WarningList exportwarnings(const ConversionSettings& s, int outformat,
                           const ExportControls& controls, int32_t fontlength, uint16_t animlength);

} // namespace poku

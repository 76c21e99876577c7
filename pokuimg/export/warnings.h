// The export's warnings: `addWarning` and the nineteen checks of settings that the chosen output
// format cannot honour. Warnings block nothing; the user accepts or aborts them together.
#pragma once

#include "pokuimg/core/geometry.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/export/prompts.h"

#include <optional>
#include <string>

namespace poku {

// The export controls of the main window's "Special + Output" tab, read by the export.
struct ExportControls {
    // The output format list; nothing when its typed text names no format.
    std::optional<OutputFormat> outputFormat = OutputFormat::OkuImage;
    bool writeHeader = true; // "Write Header"
    bool appendFile = true;  // "Append file"
    bool rle = false;        // "RLE compression"
    bool linkFont = false;   // "Link font data"
    bool linkAnim = false;   // "link animation data"
};

// Appends ">>Warning: " + text + "!" and an empty line, and counts the warning.
void addWarning(WarningList& list, const std::string& text);

// Runs the checks in their order against the settings and `geometry`, the one the quick info
// shows; the caption is "There are N warnings:" when any check held.
WarningList exportWarnings(const ConversionSettings& s, const EmulationModes& modes,
                           const Geometry& geometry, OutputFormat format,
                           const ExportControls& controls, int32_t fontLength, uint16_t animLength);

} // namespace poku

// The export driver `Button5Click` without a window: checks, warnings, the output file, the
// export build of DestinationImage, the data block and header, and the writer of the format.
// The main window and pokuimg-cli both call it with the controls' states as plain values.
#pragma once

#include <cstddef> // before picture.h, which uses size_t

#include "base/picture.h"
#include "pokuimg/core/state.h"
#include "pokuimg/export/export_job.h"
#include "pokuimg/export/prompts.h"
#include "pokuimg/export/warnings.h"

#include <string>

namespace poku {

// The messages of the driver's refusals.
inline constexpr const char* kNoImageLoaded = "No image loaded!";
inline constexpr const char* kSelectFormat = "Select an output format!";
inline constexpr const char* kCantExportRgb =
    "Can't export true color RGB mode. Use \"Store DST\"!";
inline constexpr const char* kOverwriteWarning =
    "File will be overwritten. To append an existing file, check \"Append file\"";

// The largest existing file an export appends to.
inline constexpr uint64_t kMaxAppendBytes = 256ull << 20;

// How a run ended. Every message has already gone through ExportPrompts::message.
enum class ExportOutcome {
    Written,           // the file holds the new content
    Refused,           // a refusal or write failure; no file changed
    WarningsAborted,   // "!-- Abort" on the warning list
    Cancelled,         // the save dialog was cancelled
    OverwriteDeclined, // "!-- Abort" on the overwrite question
};

// The save dialog filter of each output format.
std::string exportfilter(int outformat);

// The header values of an image built with the settings' geometry.
timg exportheader(const ConversionSettings& s, bool fontblock, bool animblock, bool compressed,
                  int32_t datasize);

// The data block: the image bytes, then the font block and the animation block when their
// lengths are above 0.
Bytes exportdatablock(const ConversionSettings& s, const ConverterState& state, int32_t fontlength,
                      uint16_t animlength);

// One export run. `source` is the picture the destination view holds (empty: none), cut into
// tilecols x tilerows tiles. `preview`, when given, is the destination preview the build
// re-renders (same size as `source`).
ExportOutcome Button5Click(ConverterState& state, const Picture& source, int tilecols, int tilerows,
                           const ExportControls& controls, ExportPrompts& prompts,
                           Picture* preview = nullptr);

} // namespace poku

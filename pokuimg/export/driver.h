// The export driver: checks, warnings, the output file, the export build of DestinationImage,
// the data block and header, and the writer of the format. The main window and pokuimg-cli both
// call it with the controls' states as plain values.
#pragma once

#include <cstddef> // before picture.h, which uses size_t

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/core/render.h"
#include "pokuimg/core/state.h"
#include "pokuimg/export/export_job.h"
#include "pokuimg/export/prompts.h"
#include "pokuimg/export/warnings.h"

#include <functional>
#include <optional>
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
std::string exportFilter(OutputFormat format);

// The header values of an image built with `g`.
ImageHeader exportHeader(const ConversionSettings& s, const EmulationModes& modes,
                         const Geometry& g, bool fontBlock, bool animBlock, bool compressed,
                         int32_t dataSize);

// The data block: the image bytes, then the font block and the animation block when their
// lengths are above 0.
Bytes exportDataBlock(const Bytes& image, const FontLink& font, const AnimLink& anim,
                      int32_t fontLength, uint16_t animLength);

// How a run ended, and the geometry it computed for its build once it got that far (the quick
// info's geometry from then on: the next run's warnings read it).
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Refused;
    std::optional<Geometry> geometry;
};

// Where a run finds and keeps its output file, when not on the disk: pokuimg-cli composes the file
// of several pictures, or the one it writes to a pipe, in memory and saves it once at the end.
class ExportFileStore {
  public:
    enum class Kind { Missing, ReadWrite, Unusable };
    virtual ~ExportFileStore() = default;
    // What the chosen name is: a file to append to or replace, a new file, or neither; nothing:
    // what it is on the disk, whose file is then read as without a store (keeping still comes
    // here).
    virtual std::optional<Kind> probe(const std::string& path) = 0;
    // Composes and keeps the run's new content, once the image is built (so that runs over
    // several pictures build them side by side and only take turns here): `compose` turns the
    // content to append to (with `fromStore`, what the store holds; else `content`) into the
    // new file, and what it leaves there is kept when it succeeds. It may be called on another
    // thread, but before this returns.
    virtual Status write(const std::string& path, bool fromStore, Bytes content,
                         const std::function<Status(Bytes&)>& compose) = 0;
};

// One export run over the state's settings, emulation modes, gamma table and link data; its
// warnings read state.geometry. `source` is the picture the destination view holds (empty:
// none), cut into `grid` tiles. `preview`, when given, is the destination preview the build
// re-renders (same size as `source`).
ExportResult exportImage(const ConverterState& state, const Picture& source, TileCounts grid,
                         const ExportControls& controls, ExportPrompts& prompts,
                         Picture* preview = nullptr, ExportFileStore* store = nullptr);

// The picture of an export whose caller renders it itself (from a file a band at a time, say):
// its size, and the render of the whole picture into `image` that the build asks for once.
struct ExportPicture {
    int width = 0, height = 0; // 0: no picture
    std::function<Status(const ImageOutput& image)> render;
};
ExportResult exportImage(const ConverterState& state, const ExportPicture& picture, TileCounts grid,
                         const ExportControls& controls, ExportPrompts& prompts,
                         ExportFileStore* store = nullptr);

} // namespace poku

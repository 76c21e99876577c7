// The part of pokuimg-cli that needs Qt (pictures other than the direct bitmaps, animated
// pictures, fonts and the font command), kept out of the program so that the bitmap paths start
// without loading Qt: linked into a test program, or else loaded from the module pokuimg-cli-qt.so
// on first need.
#pragma once

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/io/font_sheet.h"
#include "pokuimg/io/frame_sheet.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

struct QtPart {
    // The picture loader's decoder for everything that is no direct bitmap (Qt's own notes
    // silenced: a refused picture is reported with the loader's message).
    Result<Picture> (*decodePicture)(const uint8_t* data, size_t size);
    int (*runFontCommand)(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);
    // Every frame of an animated picture file in one row (io::loadFrameSheet, quietly).
    Result<io::FrameSheet> (*loadFrameSheet)(const std::string& path);
    // A font drawn into a sheet of character tiles (io::renderFontSheet, Qt started for it).
    Result<io::FontSheet> (*renderFontSheet)(const io::FontSheetRequest& request);
};

// The part linked in (see linkQtPart), else the one of the module beside the program or in its
// installed library folder, loaded once; null when there is none.
const QtPart* qtPart();

// Makes `part` the one qtPart gives; the linked-in part calls it as the program starts.
void linkQtPart(const QtPart* part);

// Refused with the loader's message when there is no Qt part.
Result<Picture> decodeThroughQtPart(const uint8_t* data, size_t size);

// The message when the font command has no Qt part to run in.
inline constexpr const char* kNoQtPart = "pokuimg-cli: pokuimg-cli-qt.so is missing";

} // namespace poku::cli

// The first step `render` and `convert` share: load the source picture (INPUT, every frame of an
// animated INPUT, or a font drawn into tiles) into a conversion document with the SETTINGS and
// SOURCE flags applied; and the form of their refusals.
#pragma once

#include "pokuimg/app/conversion_document.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/cli/source_flags.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// "pokuimg-cli: FILE: MESSAGE" and a line end on `err`: a refusal, naming the file it concerns
// ("-": standard input or output). A message that names the program already is printed as it is.
void printRefusal(std::ostream& err, const std::string& file, const std::string& message);

// What a source of --frames or --font-from brings besides the picture.
struct SourceExtras {
    // --frames: the animation program of the frames' delays, as the animation window's lines.
    std::vector<std::string> animationLines;
    // --font-from: codes[i] is drawn by tile i.
    std::optional<std::vector<uint8_t>> fontCodes;
};

// False after printing the loader's, the font's or the settings' refusal on `err` (a font's
// warnings are printed as it is drawn); `doc` is left as it was. "-" reads the picture from
// standard input.
bool loadInputPicture(const std::string& path, const SettingsFlags& settings,
                      const SourceFlags& sourceFlags, std::ostream& err,
                      app::ConversionDocument& doc, SourceExtras& extras);
// INPUT itself, with the SOURCE flags at their defaults.
bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      app::ConversionDocument& doc);

} // namespace poku::cli

// The first step `render` and `convert` share: load the INPUT picture into a conversion document
// with the SETTINGS flags applied.
#pragma once

#include "pokuimg/app/conversion_document.h"
#include "pokuimg/cli/settings_flags.h"

#include <ostream>
#include <string>

namespace poku::cli {

// False after printing the loader's or the settings' refusal on `err`; `doc` is left as it was.
bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      app::ConversionDocument& doc);

} // namespace poku::cli

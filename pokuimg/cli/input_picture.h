// The first step `render` and `convert` share: load the INPUT picture and apply the SETTINGS
// flags to a converter state at its start values.
#pragma once

#include "base/picture.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/state.h"

#include <ostream>
#include <string>

namespace poku::cli {

struct InputPicture {
    Picture source;
    ConverterState state;
    RenderGrid grid;
};

// False after printing the loader's or the settings' refusal on `err`.
bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      InputPicture& out);

} // namespace poku::cli

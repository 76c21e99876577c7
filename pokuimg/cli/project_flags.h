// --project and --save-project of render and convert: a project's values become the flags they
// name, read before the flags of the command line, so that those override them; the settings
// in effect are written back as a project.
#pragma once

#include "base/command_line.h"

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// The PROJECT rows of the help page.
cmdline::FlagGroup projectHelpFlags();

// render and convert with their project flags; without them, the command as it stands.
int runRenderWithProject(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);
int runConvertWithProject(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);

} // namespace poku::cli

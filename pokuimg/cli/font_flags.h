// The flags of `pokuimg-cli font` and what they set. The command itself needs Qt and runs in
// the Qt part; its table is here so that the program's help is made without loading it.
#pragma once

#include "base/command_line.h"
#include "pokuimg/io/font_sheet.h"

#include <string>

namespace poku::cli {

struct FontArguments {
    io::FontSheetRequest request; // the font and codes are filled in once all flags are read
    std::string sheetPath, tablePath, chars;
    bool haveSize = false, haveTiles = false;
};

cmdline::FlagGroup fontFlags(FontArguments& a);

} // namespace poku::cli

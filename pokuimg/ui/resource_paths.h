// Where the converter finds its help page and README: beside the program in a build folder, or
// in share/ below the installation prefix.
#pragma once

#include <QString>

namespace poku::ui {

// The help page for the program at `programPath`: Doc/OKUImg.htm beside it when that exists (a
// build folder), else PREFIX/share/pokuimg/Doc/OKUImg.htm when the program is in PREFIX/bin and
// that exists, else the path beside the program (which the help command reports as missing).
QString helpPagePath(const QString& programPath);

// The README for the program in `programDir`: PREFIX/share/doc/pokuimg/README.md for an installed
// program, else README.md in that folder or up to three folders above it (a build folder inside
// the source tree); empty when there is none.
QString readmePath(const QString& programDir);

} // namespace poku::ui

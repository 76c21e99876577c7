// `glyphsmith forge`: the record text of picture files, without a window.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace glyphsmith {

// Exit codes of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 1;
inline constexpr int kExitUnreadable = 2;

QString usageText();

// Runs the command line `args` (without the program name). Records go to `out`, each followed by
// CR LF; messages go to `err`.
int runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace glyphsmith

// "Make from font..." of the char assignment window: the font chosen in the font dialog, its size
// in pixels, the tile size and the characters asked in turn, then the font drawn into a sheet of
// character tiles.
#pragma once

#include "pokuimg/io/font_sheet.h"

#include <QString>

#include <optional>

class QWidget;

namespace poku::ui {

class Dialogs;

struct MadeFont {
    io::FontSheet sheet;
    int tileWidth = 0, tileHeight = 0;
};

// The captions of the questions, for the scripts that answer them.
inline constexpr const char* kMakeFromFont = "Make from font";

// The sheet, or nothing when a question was cancelled or the font refused (the refusal, or a
// malformed answer, shown as a warning). The font's warnings (characters it lacks or that are
// cut off) are shown as information before the sheet is given.
std::optional<MadeFont> makeFontSheet(Dialogs& dialogs, QWidget* owner);

} // namespace poku::ui

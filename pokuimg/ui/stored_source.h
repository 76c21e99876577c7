// "Load Src" of an exported file (a binary image file or a CAT file): which record, in which tile
// grid and colour mode, asked in the record choice window, and the record decoded as a picture.
#pragma once

#include "base/picture.h"
#include "pokuimg/core/geometry.h"
#include "pokuimg/core/state.h"

#include <QString>

#include <optional>

class QWidget;

namespace poku::ui {

class Dialogs;

// A decoded record and the tile grid it was laid out in.
struct StoredSource {
    Picture picture;
    TileCounts grid;
};

// Whether "Load Src" reads `path` as an exported file: its name ends in .img or .cat.
bool isStoredFileName(const QString& path);

// The record the user chooses from the file at `path`, decoded with the colours `state`
// previews (its background colour, CFX palette and user sequence). Nothing when the choice is
// cancelled, or after a warning naming what is wrong with the file or the choice.
std::optional<StoredSource> chooseStoredSource(QWidget* owner, Dialogs& dialogs,
                                               const QString& path, const ConverterState& state);

} // namespace poku::ui

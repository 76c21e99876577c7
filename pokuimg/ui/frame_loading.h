// "Load Src" of a picture file with several frames: the question whether to load every frame as
// a tile, and the animation program of the frames' delays accepted in the animation window as
// its "OK" would.
#pragma once

#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/core/state.h"
#include "pokuimg/io/frame_sheet.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace poku::ui {

class AnimationDialog;
class Dialogs;

// Nothing when the file is to be loaded as one picture (it holds one frame, or the answer was
// No); otherwise the sheet of every frame, or the loader's refusal.
std::optional<Result<io::FrameSheet>> askForFrames(Dialogs& dialogs, QWidget* owner,
                                                   const std::string& path);

// The program of the frames' delays set in the animation window's editor and compiled against
// `destination` cut into cols x rows tiles; its link data, or nothing when it does not compile
// (the window has shown why).
std::optional<AnimLink> acceptFrameProgram(AnimationDialog& dialog, const std::vector<int>& delays,
                                           const Picture& destination, int cols, int rows,
                                           int zoom);

} // namespace poku::ui

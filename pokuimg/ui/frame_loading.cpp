/*
 * Offers to load a file's frames as tiles, and turns frame delays into link data by filling in the
 * animation window and calling its machine directly.
 */
#include "pokuimg/ui/frame_loading.h"

#include "pokuimg/anim/frame_program.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/dialogs.h"

#include <QStringList>

namespace poku::ui {

std::optional<Result<io::FrameSheet>> askForFrames(Dialogs& dialogs, QWidget* owner,
                                                   const std::string& path) {
    // A count below two, whatever its cause, skips the question.
    const int frames = io::animationFrameCount(path);
    if (frames < 2) return std::nullopt;
    if (!dialogs.ask(owner, "Load Src", QString("Load all %1 frames as tiles?").arg(frames)))
        return std::nullopt;
    return io::loadFrameSheet(path);
}

std::optional<AnimLink> acceptFrameProgram(AnimationDialog& dialog, const std::vector<int>& delays,
                                           const Picture& destination, int cols, int rows,
                                           int zoom) {
    QStringList lines;
    for (const std::string& line : frameAnimationLines(delays))
        lines << QString::fromStdString(line);
    dialog.openTiles(destination, static_cast<uint16_t>(cols), static_cast<uint16_t>(rows), zoom,
                     zoom);
    dialog.setProgramText(lines.join('\n'));
    std::optional<AnimLink> link;
    // The link data is taken before the reset and the closing of the tiles. Both of those run
    // whether or not the program was accepted, so a refused one is cleared up as well.
    if (dialog.machine().accept()) link = dialog.machine().linkdata();
    dialog.machine().resetvam();
    dialog.closeTiles();
    return link;
}

} // namespace poku::ui

#include "pokuimg/cli/input_picture.h"

#include "pokuimg/cli/qt_part.h"
#include "pokuimg/io/picture_file.h"

namespace poku::cli {

bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      InputPicture& out) {
    // Pictures other than the direct bitmaps go to the Qt part, loaded only for them.
    io::setOtherPictureDecoder(&decodeThroughQtPart);
    Result<Picture> source = io::loadPictureFile(path);
    if (!source) {
        err << source.message << '\n';
        return false;
    }
    Result<RenderGrid> grid = settings.apply(out.state, source->width, source->height);
    if (!grid) {
        err << grid.message << '\n';
        return false;
    }
    out.source = std::move(*source);
    out.grid = *grid;
    return true;
}

} // namespace poku::cli

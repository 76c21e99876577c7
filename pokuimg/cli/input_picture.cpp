// Loading INPUT and applying SETTINGS, for render and convert.
#include "pokuimg/cli/input_picture.h"

#include "pokuimg/cli/qt_part.h"
#include "pokuimg/io/picture_file.h"

namespace poku::cli {

bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      app::ConversionDocument& doc) {
    // Pictures other than the direct bitmaps go to the Qt part, loaded only for them.
    io::setOtherPictureDecoder(&decodeThroughQtPart);
    Result<Picture> source = io::loadPictureFile(path);
    if (!source) {
        err << source.message << '\n';
        return false;
    }
    // The settings go to a document that knows the picture's size only, so that a refusal copies
    // no picture; the picture follows, and with it the tile grid once more.
    app::ConversionDocument next;
    (void)next.setSourceSize(source->width, source->height);
    if (const Status applied = settings.apply(next); !applied) {
        err << applied.message << '\n';
        return false;
    }
    const TileCounts grid = next.tileGrid();
    (void)next.loadSource(std::move(*source));
    (void)next.setTileGrid(grid);
    doc = std::move(next);
    return true;
}

} // namespace poku::cli

#include "pokuimg/ui/shown_picture.h"

#include "pokuimg/io/qimage_convert.h"

namespace poku::ui {

QImage shownPicture(const Picture& picture) {
    if (!picture.hasTransparency()) return io::imageFromPicture(picture);
    Picture shown = picture;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (picture.transparentAt(x, y)) shown.at(x, y) = checkerColour(x, y);
    return io::imageFromPicture(shown);
}

} // namespace poku::ui

// QImage <-> Picture for the windows: any colour depth becomes 32-bit scan-order words, and
// alpha is ignored (only the colour of each pixel is kept).
#pragma once

#include <QImage>

#include "base/picture.h"

namespace poku::io {

// The picture of `image`, or an empty Picture for a null image.
Picture pictureFromImage(const QImage& image);

// A QImage::Format_RGB32 copy of `picture`.
QImage imageFromPicture(const Picture& picture);

} // namespace poku::io

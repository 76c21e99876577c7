// QImage <-> Picture for the windows: any colour depth becomes 32-bit scan-order words; of the
// alpha channel the picture keeps which pixels are transparent (alpha below 128).
#pragma once

#include <QImage>

#include "base/picture.h"

namespace poku::io {

// The picture of `image`, or an empty Picture for a null image.
Picture pictureFromImage(const QImage& image);

// A QImage::Format_RGB32 copy of `picture`.
QImage imageFromPicture(const Picture& picture);

} // namespace poku::io

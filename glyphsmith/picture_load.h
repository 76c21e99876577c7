// Reading a picture file into a bitmap of the current size as "Load..." and `glyphsmith forge` do:
// any format Qt reads, unscaled at the top-left, mapped to the four greys.
#pragma once

#include "glyphsmith/model/bitmap.h"

#include <QString>

#include <optional>

class QImage;

namespace glyphsmith {

// Nothing when the file cannot be read as a picture (missing, unknown format, damaged, a BMP
// file whose pixels the reader would leave unset or misread, or too large to decode).
std::optional<Bitmap> loadPictureFile(const QString& fileName, int size);

// The bitmap of a picture already in memory; transparent pixels are seen over the work area's
// background (248, 248, 248).
Bitmap bitmapFromImage(const QImage& image, int size);

} // namespace glyphsmith

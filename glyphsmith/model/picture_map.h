// Mapping of a loaded picture onto the bitmap: unscaled at the top-left corner, every pixel
// turned into the nearest grey, pixels the picture does not cover White.
#pragma once

#include "base/picture.h"
#include "glyphsmith/model/bitmap.h"

namespace glyphsmith {

// A `size` x `size` bitmap from the picture's top-left corner. A picture whose pixel count does
// not match its width and height counts as empty.
Bitmap mapPicture(const poku::Picture& picture, int size);

} // namespace glyphsmith

// Cutting a picture to the bitmap's size and mapping it to the four greys.
#include "glyphsmith/model/picture_map.h"

namespace glyphsmith {

// Copies the part of the picture that overlaps the bitmap, pixel for pixel from the top-left
// corner, turning each colour into a grey with greyForColour and leaving the other cells as the
// new bitmap has them.
Bitmap mapPicture(const poku::Picture& picture, int size) {
    Bitmap bitmap(size);
    // The product is taken in size_t so that large sides don't overflow int; the match keeps the
    // index below inside pixels.
    const bool valid = picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() ==
                           static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (!valid) return bitmap;
    for (int y = 0; y < bitmap.size() && y < picture.height; ++y) {
        for (int x = 0; x < bitmap.size() && x < picture.width; ++x) {
            const uint32_t word =
                picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                               static_cast<size_t>(x)];
            // The casts keep the low 8 bits: 0xF80102 gives r 248, g 1, b 2.
            const Rgb colour{static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                             static_cast<uint8_t>(word)};
            bitmap.set(x, y, greyForColour(colour));
        }
    }
    return bitmap;
}

} // namespace glyphsmith

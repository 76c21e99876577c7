// The four greys a Glyphsmith bitmap pixel can hold, their colour values, and the mapping of
// any 8-bit RGB colour to the nearest of them as "Load..." does it.
#pragma once

#include <cstdint>
#include <optional>

namespace glyphsmith {

enum class Grey : uint8_t { Black = 0, DarkGrey = 1, LightGrey = 2, White = 3 };

inline constexpr int kGreyCount = 4;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour value a pixel of this grey has in the bitmap and in saved files.
Rgb greyColour(Grey grey);

// The grey whose colour value is exactly `colour`, if any.
std::optional<Grey> greyWithColour(Rgb colour);

// Grey of index 0..3, nothing for any other index.
std::optional<Grey> greyFromIndex(int index);

// The grey a loaded picture's pixel becomes: d = round((R + G + B) / 3); d 0 is Black, 1 to 136
// Dark Grey, 137 to 242 Light Grey, 243 to 255 White.
Grey greyForColour(Rgb colour);

} // namespace glyphsmith

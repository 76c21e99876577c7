// Colour values of the four greys and the brightness thresholds of the picture mapping.
#include "glyphsmith/model/greys.h"

namespace glyphsmith {

namespace {
constexpr Rgb kColours[kGreyCount] = {{0, 0, 0}, {68, 68, 68}, {204, 204, 204}, {248, 248, 248}};
} // namespace

Rgb greyColour(Grey grey) {
    return kColours[static_cast<int>(grey) & 3];
}

std::optional<Grey> greyWithColour(Rgb colour) {
    for (int i = 0; i < kGreyCount; ++i)
        if (kColours[i] == colour) return static_cast<Grey>(i);
    return std::nullopt;
}

std::optional<Grey> greyFromIndex(int index) {
    if (index < 0 || index >= kGreyCount) return std::nullopt;
    return static_cast<Grey>(index);
}

Grey greyForColour(Rgb colour) {
    const int sum = colour.r + colour.g + colour.b;
    // A third never ends in exactly one half, so adding one before the division rounds to nearest.
    const int d = (sum + 1) / 3;
    if (d == 0) return Grey::Black;
    if (d <= 136) return Grey::DarkGrey;
    if (d <= 242) return Grey::LightGrey;
    return Grey::White;
}

} // namespace glyphsmith

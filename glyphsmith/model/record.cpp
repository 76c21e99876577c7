// Bit planes of the four greys and their hexadecimal record text.
#include "glyphsmith/model/record.h"

namespace glyphsmith {

namespace {

// Plane bits per grey: plane 1 marks Light Grey and Black, plane 2 Dark Grey and Black,
// plane 3 White.
constexpr uint8_t kPlaneBits[kGreyCount][3] = {{1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};

} // namespace

std::array<std::vector<uint8_t>, 3> bitPlanes(const Bitmap& bitmap) {
    std::array<std::vector<uint8_t>, 3> planes;
    const int n = bitmap.size();
    const int bytesPerRow = (n + 7) / 8;
    for (auto& plane : planes)
        plane.assign(static_cast<size_t>(bytesPerRow * n), 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const auto& bits = kPlaneBits[static_cast<int>(bitmap.at(x, y))];
            const size_t byte = static_cast<size_t>(y * bytesPerRow + x / 8);
            const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
            for (int p = 0; p < 3; ++p)
                if (bits[p]) planes[p][byte] |= mask;
        }
    }
    return planes;
}

std::string forgeRecord(const Bitmap& bitmap) {
    static const char kHex[] = "0123456789ABCDEF";
    // Size code: the last digit of the edge length, "8" for 8 x 8 and "6" for 16 x 16.
    std::string text = "#BITM [NAME " + std::to_string(bitmap.size() % 10);
    for (const auto& plane : bitPlanes(bitmap)) {
        text += "\r\n";
        for (uint8_t byte : plane) {
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
    }
    return text;
}

} // namespace glyphsmith

// The gamma curve over the 256 grey values and its two derived look-up tables
// ("PC --> Calc" and "Calc --> PC"), with every curve operation. Pure: no painting here.
#pragma once

#include <array>
#include <cstdint>

namespace poku {

// `GammaTable`: the curve and its look-ups. Starts as the "Cos" preset with `curvedir` 1 and
// both tables derived.
struct GammaTable {
    std::array<double, 256> curve{};
    std::array<uint16_t, 256> pctocalc{};
    std::array<uint16_t, 256> calctopc{};
    uint8_t curvedir = 1;

    GammaTable();
    bool operator==(const GammaTable&) const = default;
};

enum class GammaPreset { Linear, Root, Square, HalfCos, HalfSin, Cos, Sin, Trigger, Flat };

// Clamp one value: above 255 becomes 255; anything not 0 or more (negative, NaN) becomes 0.
double clampgamma(double v);
void clampcurve(GammaTable& g);

// Clamp the curve and derive pctocalc and calctopc from it.
void updategamma(GammaTable& g);

// Scale each point's distance from the diagonal by `factor`, then clamp (no updategamma).
void mulgamma(GammaTable& g, double factor);

// The generated curve of a preset (not clamped: "Root" reaches 255.5).
std::array<double, 256> presetcurve(GammaPreset preset);

// Window commands: each changes the curve (or the direction) and runs updategamma.
void applypreset(GammaTable& g, GammaPreset preset);
void gammaplusplus(GammaTable& g);   // "Gamma ++"
void gammaminusminus(GammaTable& g); // "Gamma - -"
void flipx(GammaTable& g);           // "Flip X"
void flipy(GammaTable& g);           // "Flip Y"
void swapdirection(GammaTable& g);   // "PC <--> Calc"

} // namespace poku

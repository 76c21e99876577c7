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
    uint8_t curvedir = 1; // 1: x is the PC value, y the calculator value; 0: the other way round

    GammaTable();
    bool operator==(const GammaTable&) const = default;
};

using GammaCurve = std::array<double, 256>;

enum class GammaPreset { Linear, Root, Square, HalfCos, HalfSin, Cos, Sin, Trigger, Flat };

// Marks a table entry that is not known yet while the tables are derived.
inline constexpr uint16_t kGammaUnknown = 0xFFFF;

// Nearest integer, an exact half to the even neighbour (127.5 -> 128, 128.5 -> 128).
double roundeven(double v);

// Clamp one value: above 255 becomes 255; anything not 0 or more (negative, NaN) becomes 0.
double clampgamma(double v);
void clampcurve(GammaTable& g);

// Clamp the curve and derive pctocalc and calctopc from it.
void updategamma(GammaTable& g);

// Scale each point's distance from the diagonal by `factor`, then clamp (no updategamma).
void mulgamma(GammaTable& g, double factor);

// The generated curve of a preset (not clamped: "Root" reaches 255.5).
GammaCurve presetcurve(GammaPreset preset);

// Window commands: each changes the curve (or the direction) and runs updategamma.
void applypreset(GammaTable& g, GammaPreset preset);
void gammaplusplus(GammaTable& g);   // "Gamma ++"
void gammaminusminus(GammaTable& g); // "Gamma - -"
void flipx(GammaTable& g);           // "Flip X"
void flipy(GammaTable& g);           // "Flip Y"
void swapdirection(GammaTable& g);   // "PC <--> Calc"

// Refill curve[p..q] as a straight line from curve[p] with whole-number steps, so that curve[q]
// becomes curve[p] + (curve[q] - curve[p]) rounded. Nothing happens unless 0 <= p < q <= 255.
void interpolatecurve(GammaTable& g, int p, int q);

// Freehand drawing on the 256 x 256 plot with `griddiv` grid divisions.
// The grid column a pointer at plot x position X snaps to (0 to 255).
int snapcolumn(int griddiv, int X);
// One drawing step at plot position (X, Y): the snapped column gets 255 - Y, the curve is
// refilled to the neighbouring grid columns on both sides, then updategamma runs. A `griddiv`
// below 1 changes nothing.
void drawcurve(GammaTable& g, int griddiv, int X, int Y);

} // namespace poku

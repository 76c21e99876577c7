// The gamma curve over the 256 grey values and its two derived look-up tables
// ("PC --> Calc" and "Calc --> PC"), with every curve operation. Pure: no painting here.
#pragma once

#include <array>
#include <cstdint>

namespace poku {

// `GammaTable`: the curve and its look-ups. Starts as the "Cos" preset with `curveDirection` 1 and
// both tables derived.
struct GammaTable {
    std::array<double, 256> curve{};
    std::array<uint16_t, 256> pcToCalc{};
    std::array<uint16_t, 256> calcToPc{};
    uint8_t curveDirection =
        1; // 1: x is the PC value, y the calculator value; 0: the other way round

    GammaTable();
    bool operator==(const GammaTable&) const = default;

  private:
    struct Unset {};
    explicit GammaTable(Unset) {} // zeros, for the start table that every other is copied from
};

using GammaCurve = std::array<double, 256>;

enum class GammaPreset { Linear, Root, Square, HalfCos, HalfSin, Cos, Sin, Trigger, Flat };

// Marks a table entry that is not known yet while the tables are derived.
inline constexpr uint16_t kGammaUnknown = 0xFFFF;

// Nearest integer, an exact half to the even neighbour (127.5 -> 128, 128.5 -> 128).
double roundHalfToEven(double v);

// Clamp one value: above 255 becomes 255; anything not 0 or more (negative, NaN) becomes 0.
double clampGammaValue(double v);
void clampGammaCurve(GammaTable& g);

// Clamp the curve and derive pcToCalc and calcToPc from it.
void deriveGammaTables(GammaTable& g);

// Scale each point's distance from the diagonal by `factor`, then clamp (no deriveGammaTables).
void scaleGammaDeviation(GammaTable& g, double factor);

// The generated curve of a preset (not clamped: "Root" reaches 255.5).
GammaCurve presetCurve(GammaPreset preset);

// Window commands: each changes the curve (or the direction) and runs deriveGammaTables.
void applyGammaPreset(GammaTable& g, GammaPreset preset);
void increaseGamma(GammaTable& g);      // "Gamma ++"
void decreaseGamma(GammaTable& g);      // "Gamma - -"
void flipCurveX(GammaTable& g);         // "Flip X"
void flipCurveY(GammaTable& g);         // "Flip Y"
void swapGammaDirection(GammaTable& g); // "PC <--> Calc"

// Refill curve[p..q] as a straight line from curve[p] with whole-number steps, so that curve[q]
// becomes curve[p] + (curve[q] - curve[p]) rounded. Nothing happens unless 0 <= p < q <= 255.
void interpolateCurve(GammaTable& g, int p, int q);

// Freehand drawing on the 256 x 256 plot with `gridDivisions` grid divisions.
// The grid column a pointer at plot x position X snaps to (0 to 255).
int snapGridColumn(int gridDivisions, int X);
// One drawing step at plot position (X, Y): the snapped column gets 255 - Y, the curve is
// refilled to the neighbouring grid columns on both sides, then deriveGammaTables runs. A
// `gridDivisions` below 1 changes nothing.
void drawCurveStep(GammaTable& g, int gridDivisions, int X, int Y);

} // namespace poku

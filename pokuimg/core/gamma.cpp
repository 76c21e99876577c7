// The gamma curve model: clamping, derivation of the two look-up tables, presets, scaling,
// flips, the direction switch and freehand drawing.
#include "pokuimg/core/gamma.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace poku {
namespace {

constexpr double kPi = std::numbers::pi;

// A whole value from 0 to 255 as a table entry.
uint16_t entry(double v) {
    return static_cast<uint16_t>(roundHalfToEven(v));
}

} // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double roundHalfToEven(double v) {
    // The program never leaves the default rounding mode, so nearbyint ties to even.
    return std::nearbyint(v);
}

double clampGammaValue(double v) {
    if (v > 255.0) return 255.0;
    if (!(v >= 0.0)) return 0.0; // negative or NaN
    return v;
}

void clampGammaCurve(GammaTable& g) {
    for (double& v : g.curve)
        v = clampGammaValue(v);
}

// Rebuilds both look-up tables from the curve, so it must follow every change to the curve or its
// direction. One table is the rounded curve, the other its inverse.
void deriveGammaTables(GammaTable& g) {
    clampGammaCurve(g);

    std::array<uint16_t, 256> direct{};
    std::array<uint16_t, 256> inverse{};
    std::array<int, 256> count{};
    std::array<int, 256> sum{};
    for (int x = 0; x < 256; ++x) {
        const uint16_t y = entry(g.curve[x]);
        direct[x] = y;
        ++count[y];
        sum[y] += x;
    }
    // Where several columns share a value, the inverse takes their mean: columns 10 and 11 give
    // 10.5, rounded to 10.
    for (int y = 0; y < 256; ++y)
        inverse[y] = count[y] > 0 ? entry(static_cast<double>(sum[y]) / count[y]) : kGammaUnknown;
    // Fixed ends give every gap a known entry on both sides; the fill below starts from entry 0
    // and relies on it.
    if (inverse[0] == kGammaUnknown) inverse[0] = 0;
    if (inverse[255] == kGammaUnknown) inverse[255] = 255;

    // Gaps are filled between the known entries on either side; `known` keeps the filled
    // values out of the interpolation of later gaps.
    const std::array<uint16_t, 256> known = inverse;
    int a = 0;
    for (int b = 1; b < 256; ++b) {
        if (known[b] == kGammaUnknown) continue;
        for (int y = a + 1; y < b; ++y) {
            // Weights each end by the distance to the other: between entry 10 = 20 and entry 14 =
            // 30, entry 11 is (1 * 30 + 3 * 20) / 4 = 22.5, rounded to 22.
            const int num = (y - a) * known[b] + (b - y) * known[a];
            inverse[y] = entry(static_cast<double>(num) / (b - a));
        }
        a = b;
    }

    if (g.curveDirection) {
        g.pcToCalc = direct;
        g.calcToPc = inverse;
    } else {
        g.calcToPc = direct;
        g.pcToCalc = inverse;
    }
}

// Scales the distance from the diagonal and leaves the tables stale; callers derive them
// afterwards.
void scaleGammaDeviation(GammaTable& g, double factor) {
    for (int x = 0; x < 256; ++x)
        g.curve[x] = clampGammaValue(x + (g.curve[x] - x) * factor);
}

GammaCurve presetCurve(GammaPreset preset) {
    GammaCurve c{};
    for (int i = 0; i < 256; ++i) {
        const double x = i;
        switch (preset) {
        case GammaPreset::Linear:
            c[i] = x;
            break;
        case GammaPreset::Root:
            // Reaches about 255.5 at column 255; the clamp in deriveGammaTables brings it back to
            // 255.
            c[i] = 16.0 * std::sqrt(x);
            break;
        case GammaPreset::Square:
            c[i] = x * x / 255.0;
            break;
        case GammaPreset::HalfCos:
            c[i] = x - 63.0 * std::sin(kPi * x / 255.0);
            break;
        case GammaPreset::HalfSin:
            c[i] = x + 63.0 * std::sin(kPi * x / 255.0);
            break;
        case GammaPreset::Cos:
            c[i] = x + 32.0 * std::sin(2.0 * kPi * x / 255.0 + kPi);
            break;
        case GammaPreset::Sin:
            c[i] = x + 32.0 * std::sin(2.0 * kPi * x / 255.0);
            break;
        case GammaPreset::Trigger:
            c[i] = i < 128 ? 0.0 : 255.0;
            break;
        case GammaPreset::Flat:
            c[i] = 128.0;
            break;
        }
    }
    if (preset == GammaPreset::Flat) {
        // The differing ends give the inverse known entries at 127 and 129, so it steps from 0
        // through 128 to 255 instead of sloping evenly.
        c[0] = 127.0;
        c[255] = 129.0;
    }
    return c;
}

GammaTable::GammaTable() {
    // Every table starts as the same curve: derived once, copied since (a converter makes one per
    // picture).
    static const GammaTable start = [] {
        // The tagged constructor is needed here: the default one would enter this same
        // initialisation again.
        GammaTable table{Unset{}};
        applyGammaPreset(table, GammaPreset::Cos);
        return table;
    }();
    *this = start;
}

void applyGammaPreset(GammaTable& g, GammaPreset preset) {
    g.curve = presetCurve(preset);
    deriveGammaTables(g);
}

void increaseGamma(GammaTable& g) {
    scaleGammaDeviation(g, 1.0625);
    deriveGammaTables(g);
}

void decreaseGamma(GammaTable& g) {
    // The reciprocal of 1.0625 = 17/16, so it undoes one increase except where values were
    // clamped.
    scaleGammaDeviation(g, 16.0 / 17.0);
    deriveGammaTables(g);
}

// Exchanges the deviations of mirrored columns: 15 at column 10 is +5, which makes column 245 hold
// 250. Both are read before either is written.
void flipCurveX(GammaTable& g) {
    for (int x = 0; x < 128; ++x) {
        const int m = 255 - x;
        const double dx = g.curve[x] - x;
        const double dm = g.curve[m] - m;
        g.curve[x] = x + dm;
        g.curve[m] = m + dx;
    }
    deriveGammaTables(g);
}

void flipCurveY(GammaTable& g) {
    // Mirrors the value at the diagonal: 130 at column 100 becomes 70.
    for (int x = 0; x < 256; ++x)
        g.curve[x] = 2.0 * x - g.curve[x];
    deriveGammaTables(g);
}

// The curve keeps its numbers; the two tables exchange roles.
void swapGammaDirection(GammaTable& g) {
    g.curveDirection = g.curveDirection ? 0 : 1;
    deriveGammaTables(g);
}

// Draws a line from column p to q, rounding the offset from the start value: 10 to 20 over four
// columns gives 10, 12, 15, 18, 20. An empty or outlying span changes nothing.
void interpolateCurve(GammaTable& g, int p, int q) {
    if (p < 0 || q > 255 || q <= p) return;
    const double start = g.curve[p];
    const double slope = (g.curve[q] - start) / (q - p);
    for (int a = p; a <= q; ++a)
        g.curve[a] = start + roundHalfToEven((a - p) * slope);
}

int snapGridColumn(int gridDivisions, int X) {
    if (gridDivisions < 1) return 0;
    const double s = 255.0 / gridDivisions;
    const double h = 127.5 / gridDivisions;
    const double b = roundHalfToEven(std::trunc((X + h) / s) * s);
    return static_cast<int>(std::clamp(b, 0.0, 255.0));
}

// Sets the grid point nearest to X, then redraws the lines to its neighbours; for column 128 of 4
// divisions these are 64 and 192. Y counts downwards, so 0 means 255.
void drawCurveStep(GammaTable& g, int gridDivisions, int X, int Y) {
    if (gridDivisions < 1) return;
    const double s = 255.0 / gridDivisions;
    const int b = snapGridColumn(gridDivisions, X);
    g.curve[b] = 255.0 - Y;
    if (b > 0) interpolateCurve(g, static_cast<int>(roundHalfToEven(b - s)), b);
    // At column 255 both ends coincide and interpolateCurve returns at once.
    interpolateCurve(g, b, std::min(static_cast<int>(roundHalfToEven(b + s)), 255));
    deriveGammaTables(g);
}

} // namespace poku

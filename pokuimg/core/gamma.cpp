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
    return static_cast<uint16_t>(roundeven(v));
}

} // namespace

double roundeven(double v) {
    // The program never leaves the default rounding mode, so nearbyint ties to even.
    return std::nearbyint(v);
}

double clampgamma(double v) {
    if (v > 255.0) return 255.0;
    if (!(v >= 0.0)) return 0.0; // negative or NaN
    return v;
}

void clampcurve(GammaTable& g) {
    for (double& v : g.curve)
        v = clampgamma(v);
}

void updategamma(GammaTable& g) {
    clampcurve(g);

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
    for (int y = 0; y < 256; ++y)
        inverse[y] = count[y] > 0 ? entry(static_cast<double>(sum[y]) / count[y]) : kGammaUnknown;
    if (inverse[0] == kGammaUnknown) inverse[0] = 0;
    if (inverse[255] == kGammaUnknown) inverse[255] = 255;

    // Gaps are filled between the known entries on either side; `known` keeps the filled
    // values out of the interpolation of later gaps.
    const std::array<uint16_t, 256> known = inverse;
    int a = 0;
    for (int b = 1; b < 256; ++b) {
        if (known[b] == kGammaUnknown) continue;
        for (int y = a + 1; y < b; ++y) {
            const int num = (y - a) * known[b] + (b - y) * known[a];
            inverse[y] = entry(static_cast<double>(num) / (b - a));
        }
        a = b;
    }

    if (g.curvedir) {
        g.pctocalc = direct;
        g.calctopc = inverse;
    } else {
        g.calctopc = direct;
        g.pctocalc = inverse;
    }
}

void mulgamma(GammaTable& g, double factor) {
    for (int x = 0; x < 256; ++x)
        g.curve[x] = clampgamma(x + (g.curve[x] - x) * factor);
}

GammaCurve presetcurve(GammaPreset preset) {
    GammaCurve c{};
    for (int i = 0; i < 256; ++i) {
        const double x = i;
        switch (preset) {
        case GammaPreset::Linear:
            c[i] = x;
            break;
        case GammaPreset::Root:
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
        c[0] = 127.0;
        c[255] = 129.0;
    }
    return c;
}

GammaTable::GammaTable() {
    applypreset(*this, GammaPreset::Cos);
}

void applypreset(GammaTable& g, GammaPreset preset) {
    g.curve = presetcurve(preset);
    updategamma(g);
}

void gammaplusplus(GammaTable& g) {
    mulgamma(g, 1.0625);
    updategamma(g);
}

void gammaminusminus(GammaTable& g) {
    mulgamma(g, 16.0 / 17.0);
    updategamma(g);
}

void flipx(GammaTable& g) {
    for (int x = 0; x < 128; ++x) {
        const int m = 255 - x;
        const double dx = g.curve[x] - x;
        const double dm = g.curve[m] - m;
        g.curve[x] = x + dm;
        g.curve[m] = m + dx;
    }
    updategamma(g);
}

void flipy(GammaTable& g) {
    for (int x = 0; x < 256; ++x)
        g.curve[x] = 2.0 * x - g.curve[x];
    updategamma(g);
}

void swapdirection(GammaTable& g) {
    g.curvedir = g.curvedir ? 0 : 1;
    updategamma(g);
}

void interpolatecurve(GammaTable& g, int p, int q) {
    if (p < 0 || q > 255 || q <= p) return;
    const double start = g.curve[p];
    const double slope = (g.curve[q] - start) / (q - p);
    for (int a = p; a <= q; ++a)
        g.curve[a] = start + roundeven((a - p) * slope);
}

int snapcolumn(int griddiv, int X) {
    if (griddiv < 1) return 0;
    const double s = 255.0 / griddiv;
    const double h = 127.5 / griddiv;
    const double b = roundeven(std::trunc((X + h) / s) * s);
    return static_cast<int>(std::clamp(b, 0.0, 255.0));
}

void drawcurve(GammaTable& g, int griddiv, int X, int Y) {
    if (griddiv < 1) return;
    const double s = 255.0 / griddiv;
    const int b = snapcolumn(griddiv, X);
    g.curve[b] = 255.0 - Y;
    if (b > 0) interpolatecurve(g, static_cast<int>(roundeven(b - s)), b);
    interpolatecurve(g, b, std::min(static_cast<int>(roundeven(b + s)), 255));
    updategamma(g);
}

} // namespace poku

// The gamma curve model: table derivation (means, end fixes, gap filling), presets, clamping,
// scaling, flips, the direction switch and freehand drawing.
#include "pokuimg/core/gamma.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace poku {
namespace {

std::array<uint16_t, 256> identity() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint16_t>(i);
    return t;
}

// `applyGammaPreset` replaces the curve and derives both tables, so callers can read them without
// calling `deriveGammaTables`.
GammaTable withpreset(GammaPreset p) {
    GammaTable g;
    applyGammaPreset(g, p);
    return g;
}

// A curve whose values are multiples of 1/4, so that flips are exact, with deviations from the
// diagonal that keep every flipped value within 0 to 255.
GammaCurve dyadiccurve() {
    GammaCurve c{};
    for (int x = 0; x < 256; ++x) {
        // The raw deviation runs from -5 to 5 in quarters. Limiting it to the distance from the
        // nearer end keeps both x + d and x - d in range: at x = 1 the raw 4.25 is cut to 1,
        // giving 2. At x = 10 it is -4.75, giving 5.25.
        const double limit = std::min(x, 255 - x);
        c[x] = x + std::clamp(((x * 37) % 41 - 20) / 4.0, -limit, limit);
    }
    return c;
}

TEST(Gamma, StartsAsCosWithBothTablesDerived) {
    const GammaTable g;
    EXPECT_EQ(g.curveDirection, 1);
    EXPECT_EQ(g.curve, presetCurve(GammaPreset::Cos));
    EXPECT_EQ(g, withpreset(GammaPreset::Cos));
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {64, 32}, {128, 128}, {191, 223}, {255, 255}})
        EXPECT_EQ(g.pcToCalc[x], y) << x;
    // The table entries are 16 bits wide, so a value above 255 could be stored and has to be
    // checked for.
    for (int v = 0; v < 256; ++v) {
        EXPECT_LE(g.pcToCalc[v], 255);
        EXPECT_LE(g.calcToPc[v], 255);
    }
}

// Each y is hit by exactly one x, so the inverse table needs neither means nor gap filling.
TEST(Gamma, LinearGivesIdentityTablesInBothDirections) {
    GammaTable g = withpreset(GammaPreset::Linear);
    EXPECT_EQ(g.pcToCalc, identity());
    EXPECT_EQ(g.calcToPc, identity());
    swapGammaDirection(g);
    EXPECT_EQ(g.pcToCalc, identity());
    EXPECT_EQ(g.calcToPc, identity());
}

// The direct table of each preset at a few points (x -> rounded curve value).
TEST(Gamma, PresetDirectTables) {
    // Points pair an x with the rounded curve value, for example Root at 32: 16 x sqrt(32) =
    // 90.51, stored as 91.
    struct Case {
        GammaPreset preset;
        std::vector<std::pair<int, int>> points;
    };
    const std::vector<Case> cases = {
        {GammaPreset::Root, {{0, 0}, {1, 16}, {32, 91}, {64, 128}, {128, 181}, {255, 255}}},
        {GammaPreset::Square, {{1, 0}, {32, 4}, {100, 39}, {200, 157}, {255, 255}}},
        {GammaPreset::HalfCos, {{1, 0}, {64, 19}, {128, 65}, {200, 161}, {254, 253}}},
        {GammaPreset::HalfSin, {{1, 2}, {64, 109}, {128, 191}, {200, 239}, {254, 255}}},
        {GammaPreset::Cos, {{32, 9}, {100, 80}, {200, 231}, {254, 255}}},
        {GammaPreset::Sin, {{1, 2}, {32, 55}, {64, 96}, {191, 159}, {254, 253}}},
    };
    for (const Case& c : cases) {
        const GammaTable g = withpreset(c.preset);
        for (auto [x, y] : c.points)
            EXPECT_EQ(g.pcToCalc[x], y) << "preset " << static_cast<int>(c.preset) << " x " << x;
    }
}

TEST(Gamma, TriggerTakesRoundedMeansAndInterpolatesBetween) {
    const GammaTable g = withpreset(GammaPreset::Trigger);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(g.pcToCalc[x], x < 128 ? 0 : 255) << x;
    EXPECT_EQ(g.calcToPc[0], 64);    // mean 63.5
    EXPECT_EQ(g.calcToPc[255], 192); // mean 191.5
    // This entry shows that the known means are rounded before the gap is filled: (1 x 192 + 254 x
    // 64) / 255 = 64.502 gives 65, whereas the unrounded means 63.5 and 191.5 would give 64.
    EXPECT_EQ(g.calcToPc[1], 65);    // 64.502
    EXPECT_EQ(g.calcToPc[128], 128); // 128.25
    for (int y = 1; y < 255; ++y)
        EXPECT_EQ(g.calcToPc[y], std::nearbyint((y * 192 + (255 - y) * 64) / 255.0)) << y;
}

// Inside a gap whose two ends hold the same value, interpolation returns that value: y = 60 lies
// between 0 and 127, both mapped to 0, so it is 0 as well.
TEST(Gamma, FlatFixesTheEndsAndFillsGapsFromKnownEntriesOnly) {
    const GammaTable g = withpreset(GammaPreset::Flat);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(g.pcToCalc[x], x == 0 ? 127 : x == 255 ? 129 : 128);
    // Inverse: entries 127 (x = 0), 128 (mean 127.5) and 129 (x = 255) are known; 0 and 255 are
    // end fixes; the gaps copy their flat neighbours.
    for (int y = 0; y < 256; ++y)
        EXPECT_EQ(g.calcToPc[y], y < 128 ? 0 : y == 128 ? 128 : 255) << y;
}

TEST(Gamma, GapsAreFilledBetweenTheKnownNeighbours) {
    // Only y = 10 (from x = 0..99, mean 49.5 -> 50) and y = 200 (from x = 100..255, mean 177.5
    // -> 178) are hit; the ends become 0 and 255.
    GammaTable g;
    // Writing to `curve` leaves both tables at their Cos values until `deriveGammaTables` runs.
    for (int x = 0; x < 256; ++x)
        g.curve[x] = x < 100 ? 10.0 : 200.0;
    deriveGammaTables(g);
    EXPECT_EQ(g.calcToPc[10], 50);
    EXPECT_EQ(g.calcToPc[200], 178);
    EXPECT_EQ(g.calcToPc[0], 0);
    EXPECT_EQ(g.calcToPc[255], 255);
    EXPECT_EQ(g.calcToPc[5], 25);    // 5 x 50 / 10
    // Each neighbour is weighted by the distance to the opposite one: y = 20 is 10 above the lower
    // entry and 180 below the upper one, so the lower entry's 50 counts 180 times.
    EXPECT_EQ(g.calcToPc[20], 57);   // (10 x 178 + 180 x 50) / 190 = 56.7
    EXPECT_EQ(g.calcToPc[105], 114); // (95 x 178 + 95 x 50) / 190
    EXPECT_EQ(g.calcToPc[228], 217); // (28 x 255 + 27 x 178) / 55 = 217.2
}

TEST(Gamma, RoundingTiesGoToEven) {
    for (auto [v, r] : {std::pair{127.5, 128.0},
                        {128.5, 128.0},
                        {0.5, 0.0},
                        {1.5, 2.0},
                        {254.5, 254.0},
                        {2.4999, 2.0},
                        {2.5001, 3.0}})
        EXPECT_EQ(roundHalfToEven(v), r) << v;
    GammaTable g = withpreset(GammaPreset::Linear);
    // Two ties next to each other tell the rules apart: half to even gives 10 and 12, while always
    // rounding up would give 11 and 12.
    g.curve[10] = 10.5;
    g.curve[11] = 11.5;
    deriveGammaTables(g);
    EXPECT_EQ(g.pcToCalc[10], 10);
    EXPECT_EQ(g.pcToCalc[11], 12);
}

// Ordered comparisons with a NaN are false, so a clamp made of plain range tests can let it
// through, and converting a NaN to an integer is undefined in C++.
TEST(Gamma, ClampTurnsNotANumberAndNegativesToZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [v, c] : {std::pair{nan, 0.0},
                        {-0.5, 0.0},
                        {-inf, 0.0},
                        {0.0, 0.0},
                        {127.25, 127.25},
                        {255.0, 255.0},
                        {255.5, 255.0},
                        {inf, 255.0}})
        EXPECT_EQ(clampGammaValue(v), c) << v;

    GammaTable g = withpreset(GammaPreset::Linear);
    g.curve[10] = nan;
    g.curve[20] = -3;
    g.curve[30] = 300;
    // The derivation clamps `curve` itself as well as the tables, so the out-of-range inputs are
    // gone afterwards.
    deriveGammaTables(g);
    EXPECT_EQ(g.curve[10], 0.0);
    EXPECT_EQ(g.curve[20], 0.0);
    EXPECT_EQ(g.curve[30], 255.0);
    EXPECT_EQ(g.pcToCalc[10], 0);
    EXPECT_EQ(g.pcToCalc[30], 255);
}

// `presetCurve` returns the raw formula, 16 x sqrt(255) = 255.4997. The limit to 255 is applied on
// the way through `applyGammaPreset`.
TEST(Gamma, RootKeepsItsOvershootUntilTheNextClamp) {
    EXPECT_GT(presetCurve(GammaPreset::Root)[255], 255.0);
    EXPECT_NEAR(presetCurve(GammaPreset::Root)[255], 255.5, 0.001);
    const GammaTable g = withpreset(GammaPreset::Root);
    EXPECT_EQ(g.curve[255], 255.0);
    EXPECT_EQ(g.pcToCalc[255], 255);
}

// Linear has no deviation from the diagonal, so there is nothing to mirror or negate.
TEST(Gamma, FlipsOfLinearGiveLinear) {
    for (auto flip : {&flipCurveX, &flipCurveY}) {
        GammaTable g = withpreset(GammaPreset::Linear);
        flip(g);
        EXPECT_EQ(g, withpreset(GammaPreset::Linear));
    }
}

// The deviation moves to 255 - x with its sign kept: the test curve has 5.25 at x = 10, a
// deviation of -4.75, so x = 245 becomes 240.25.
TEST(Gamma, FlipXTradesDeviationsOfMirroredPoints) {
    GammaTable g;
    g.curve = dyadiccurve();
    deriveGammaTables(g);
    const GammaTable before = g;
    flipCurveX(g);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(g.curve[x], x + (before.curve[255 - x] - (255 - x))) << x;
    // Exact equality after two flips relies on the quarter steps of the test curve, which doubles
    // hold without rounding error.
    flipCurveX(g);
    EXPECT_EQ(g, before);
}

// The deviation changes sign in place: 5.25 at x = 10 becomes 14.75.
TEST(Gamma, FlipYNegatesDeviationsAndTwiceRestores) {
    GammaTable g;
    g.curve = dyadiccurve();
    deriveGammaTables(g);
    const GammaTable before = g;
    flipCurveY(g);
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(g.curve[x] - x, x - before.curve[x]) << x;
    flipCurveY(g);
    EXPECT_EQ(g, before);
}

// Clamping makes this flip irreversible: at x = 1 the value 16 becomes -14 and is held at 0, and a
// second flip would give 2, not 16.
TEST(Gamma, FlipYClampsWhatLeavesTheRange) {
    GammaTable g = withpreset(GammaPreset::Root); // flipped: 2x - 16 sqrt(x), below 0 up to 64
    flipCurveY(g);
    EXPECT_EQ(g.curve[1], 0.0);
    EXPECT_EQ(g.curve[63], 0.0);
    EXPECT_EQ(g.curve[64], 0.0);
    EXPECT_EQ(g.curve[100], 40.0);
    EXPECT_EQ(g.pcToCalc[100], 40);
}

TEST(Gamma, DirectionSwapExchangesTheTables) {
    // These presets have a direct table that differs from the inverse one. Linear could not show a
    // missing exchange, since both its tables are the identity.
    for (GammaPreset p :
         {GammaPreset::Cos, GammaPreset::Trigger, GammaPreset::Flat, GammaPreset::Square}) {
        GammaTable g = withpreset(p);
        const GammaTable before = g;
        swapGammaDirection(g);
        EXPECT_EQ(g.curveDirection, 0);
        EXPECT_EQ(g.curve, before.curve);
        EXPECT_EQ(g.pcToCalc, before.calcToPc);
        EXPECT_EQ(g.calcToPc, before.pcToCalc);
        swapGammaDirection(g);
        EXPECT_EQ(g, before);
    }
}

TEST(Gamma, GammaPlusPlusAndMinusMinusScaleTheDeviation) {
    GammaTable g = withpreset(GammaPreset::Linear);
    // The offset covers x = 32 to 223, so even after growing to 17 the highest value is 240.
    // Nothing is clamped, which the return to 116 depends on.
    for (int x = 32; x < 224; ++x)
        g.curve[x] = x + 16.0;
    deriveGammaTables(g);
    increaseGamma(g);
    EXPECT_EQ(g.curve[100], 117.0); // 16 x 1.0625 = 17
    EXPECT_EQ(g.pcToCalc[100], 117);
    decreaseGamma(g);
    // The factors 17/16 and 16/17 cancel mathematically, but 16/17 has no exact binary form, hence
    // the tolerance.
    EXPECT_NEAR(g.curve[100], 116.0, 1e-9); // 17 x 16/17
    EXPECT_EQ(g.pcToCalc[100], 116);
    EXPECT_EQ(g.curve[10], 10.0);
}

TEST(Gamma, ScalingClampsAtTheEdges) {
    // Trigger is already as far from the diagonal as the range allows.
    GammaTable g = withpreset(GammaPreset::Trigger);
    // At x = 64 the deviation would grow from -64 to -68, and the resulting -4 is clamped back to
    // 0. The growth is lost, so the decrease that follows moves the curve off Trigger instead of
    // undoing this step.
    increaseGamma(g);
    EXPECT_EQ(g, withpreset(GammaPreset::Trigger));
    decreaseGamma(g);
    EXPECT_NEAR(g.curve[64], 64 - 64 * 16.0 / 17.0, 1e-9);
    EXPECT_EQ(g.pcToCalc[64], 4);
    EXPECT_EQ(g.pcToCalc[200], 252); // 200 + 55 x 16/17 = 251.76
}

TEST(Gamma, InterpolationUsesWholeNumberSteps) {
    GammaTable g = withpreset(GammaPreset::Linear);
    g.curve[10] = 20.25;
    g.curve[14] = 30.0; // slope 2.4375
    interpolateCurve(g, 10, 14);
    // Offsets from the start value are rounded, not the values, so the fraction .25 is kept:
    // 2.4375, 4.875, 7.3125 and 9.75 become 2, 5, 7 and 10. The end point is rewritten too, moving
    // from 30 to 30.25.
    const std::vector<double> expected = {20.25, 22.25, 25.25, 27.25, 30.25};
    for (int a = 10; a <= 14; ++a)
        EXPECT_EQ(g.curve[a], expected[a - 10]) << a;
    EXPECT_EQ(g.curve[9], 9.0);
    EXPECT_EQ(g.curve[15], 15.0);

    const GammaTable before = g;
    // Reversed or empty ranges and ends outside 0 to 255 must leave the curve and tables
    // untouched.
    for (auto [p, q] : {std::pair{14, 10}, {20, 20}, {-1, 5}, {250, 256}}) {
        interpolateCurve(g, p, q);
        EXPECT_EQ(g, before) << p << ".." << q;
    }
}

TEST(Gamma, PointerSnapsToTheNearestGridColumn) {
    // Columns are 256 / `gridDivisions` apart. With 16 divisions, X = 100 is 6.25 columns and
    // snaps to 96; a halfway X such as 8 goes up to 16. Results are held to 0 to 255, so column
    // 256 becomes 255, and zero divisions give 0.
    struct Case {
        int gridDivisions, X, b;
    };
    for (const Case& c : std::vector<Case>{{16, 100, 96},
                                           {16, 7, 0},
                                           {16, 8, 16},
                                           {16, 255, 255},
                                           {16, -50, 0},
                                           {64, 1000, 255},
                                           {2, 128, 128},
                                           {2, 63, 0},
                                           {2, 64, 128},
                                           {64, 2, 4},
                                           {0, 100, 0}})
        EXPECT_EQ(snapGridColumn(c.gridDivisions, c.X), c.b) << c.gridDivisions << " " << c.X;
}

TEST(Gamma, DrawingSetsThePointAndRefillsBothNeighbourCells) {
    GammaTable g = withpreset(GammaPreset::Linear);
    // The second coordinate counts down from the top of the plot, so 55 sets 255 - 55 = 200, at
    // column 96 where X = 100 snaps.
    drawCurveStep(g, 16, 100, 55);
    EXPECT_EQ(g.curve[96], 200.0);
    // 80 -> 96: from 80 up by 120 in 16 steps of 7.5, each offset rounded to even.
    const std::vector<int> left = {80,  88,  95,  102, 110, 118, 125, 132, 140,
                                   148, 155, 162, 170, 178, 185, 192, 200};
    for (int a = 80; a <= 96; ++a)
        EXPECT_EQ(g.curve[a], left[a - 80]) << a;
    // 96 -> 112: down by 88 in steps of 5.5.
    const std::vector<int> right = {200, 194, 189, 184, 178, 172, 167, 162, 156,
                                    150, 145, 140, 134, 128, 123, 118, 112};
    for (int a = 96; a <= 112; ++a)
        EXPECT_EQ(g.curve[a], right[a - 96]) << a;
    EXPECT_EQ(g.curve[79], 79.0);
    EXPECT_EQ(g.curve[113], 113.0);
    // `drawCurveStep` derives the tables itself; no separate call is made.
    EXPECT_EQ(g.pcToCalc[96], 200);
}

TEST(Gamma, DrawingAtTheEdgesAndOutsideThePlot) {
    GammaTable g = withpreset(GammaPreset::Linear);
    drawCurveStep(g, 2, 128, 255); // b = 128 gets 0; refills 0..128 and 128..255
    EXPECT_EQ(g.curve[128], 0.0);
    EXPECT_EQ(g.curve[64], 0.0);
    EXPECT_EQ(g.curve[255], 255.0);
    // The right cell ends at 255, not 256, so it is 127 wide and its slope is 255/127.
    EXPECT_EQ(g.curve[192], 129.0); // 64 x 255/127 = 128.504

    g = withpreset(GammaPreset::Linear);
    drawCurveStep(g, 16, 255, 255); // b = 255: only the left cell 239..255 is refilled
    EXPECT_EQ(g.curve[255], 0.0);
    // The left cell starts a full column width before the point, 255 - 16 = 239, and not at the
    // grid column 240.
    EXPECT_EQ(g.curve[239], 239.0);
    EXPECT_EQ(g.curve[247], 119.0); // 239 + (8 x -14.9375 = -119.5, to even -120)
    EXPECT_EQ(g.curve[238], 238.0);

    g = withpreset(GammaPreset::Linear);
    drawCurveStep(g, 16, 100, -400); // far above the plot: clamped at the next deriveGammaTables
    EXPECT_EQ(g.curve[96], 255.0);
    EXPECT_EQ(g.pcToCalc[96], 255);
    // The refilled cells start from a point set to 655, so the whole curve is checked, not just
    // column 96.
    for (double v : g.curve)
        EXPECT_TRUE(v >= 0.0 && v <= 255.0);

    const GammaTable before = g;
    // `snapGridColumn` answers 0 for zero divisions, yet drawing must do nothing here instead of
    // changing column 0.
    drawCurveStep(g, 0, 100, 55);
    EXPECT_EQ(g, before);
}

} // namespace
} // namespace poku

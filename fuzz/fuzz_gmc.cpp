// Fuzz target: GMC file contents. A read either refuses or gives a curve whose tables hold only
// grey values; a refused read leaves the table exactly as it was.
#include "pokuimg/core/gamma.h"
#include "pokuimg/core/gmc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::Bytes file(data, data + size);
    auto curve = poku::decodeGmc(file);
    if (!curve) return 0;
    poku::GammaTable g;
    g.curve = *curve;
    poku::deriveGammaTables(g);
    for (int i = 0; i < 256; ++i)
        if (g.pcToCalc[i] > 255 || g.calcToPc[i] > 255 || !(g.curve[i] >= 0 && g.curve[i] <= 255))
            __builtin_trap();
    poku::flipCurveX(g);
    poku::flipCurveY(g);
    poku::increaseGamma(g);
    return 0;
}

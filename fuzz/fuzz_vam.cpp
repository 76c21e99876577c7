// Fuzz target: VAM program text compiled against a grid whose size comes from the first two
// bytes, then played by the animation machine's link data.
#include "pokuimg/anim/vam_compiler.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int64_t tilecount = (static_cast<int64_t>(data[0]) << 8) | data[1];
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto lines = poku::splitProgramLines(text);
    auto compiled = poku::compilevamlines(lines, tilecount);
    const auto& p = compiled.program;
    if (compiled.status) {
        if (p.vamcode.size() != 2 * p.endtimes.size() || p.tiles.size() != p.endtimes.size())
            __builtin_trap();
        auto link = poku::animlinkdata(p);
        if (link.animSize != link.animData.size()) __builtin_trap();
        for (size_t i = 1; i < p.endtimes.size(); ++i)
            if (p.endtimes[i] < p.endtimes[i - 1]) __builtin_trap();
    } else if (compiled.errorLine < 0 || compiled.errorLine >= static_cast<int>(lines.size() + 1)) {
        __builtin_trap();
    }
    for (int line : {0, static_cast<int>(lines.size()) / 2, static_cast<int>(lines.size())})
        (void)poku::getlinofs(lines, line);
    return 0;
}

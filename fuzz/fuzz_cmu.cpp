// Fuzz target: CMU file contents, then the sequence processing that loading runs.
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/sequence.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::Bytes file(data, data + size);
    auto content = poku::decodeCmu(file);
    if (content) {
        if (content->lines.size() > 64) __builtin_trap();
        auto run = poku::processSequence(content->lines, content->mode);
        if (run.ok() && run.analysis.continuum) {
            // What is saved again loads again to the same lines.
            auto again = poku::decodeCmu(poku::encodeCmu(run.analysis.descriptor()));
            if (!again || again->lines != content->lines) __builtin_trap();
        }
    }
    return 0;
}

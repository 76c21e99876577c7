// Fuzz target: sequence lines (one per input line) in both display modes.
#include "pokuimg/core/sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) lines.push_back(current);
    for (int mode = 0; mode < 2; ++mode) {
        poku::SequenceRun run = poku::processSequence(lines, mode);
        if (run.ok()) {
            // A completed run describes a descriptor that fits its fixed storage.
            const auto& a = run.analysis;
            if (a.layerCount > 8 || a.steps > 64 || !run.colors ||
                run.colors->size() != a.maxIndex + 1u)
                __builtin_trap();
            (void)a.descriptor();
        }
    }
    return 0;
}

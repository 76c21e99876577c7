// CMU files ("Color emulation descriptor", magic "ZRcemu10"): one emulation scheme.
#pragma once

#include "base/atomic_file.h"
#include "base/result.h"
#include "pokuimg/core/emulation.h"

#include <string>
#include <vector>

namespace poku {

// The complete file content of a descriptor.
Bytes encodeCmu(const EmulationDescriptor& d);
Status writeCmu(const std::string& path, const EmulationDescriptor& d);

// What loading a CMU file gives the sequence window: the editor lines and the Mode choice.
// The file's layer table and masks are only read past; processing recomputes them.
struct CmuContent {
    std::vector<std::string> lines; // "$XXXX", at most 64
    int mode = 1;                   // a mode byte of 2 or more selects "Grey (DB/D3)"
};
Result<CmuContent> decodeCmu(const Bytes& file);
Result<CmuContent> readCmu(const std::string& path);

} // namespace poku

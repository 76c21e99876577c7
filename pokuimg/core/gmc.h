// GMC files: a gamma curve as exactly 2048 bytes, 256 little-endian IEEE-754 doubles, x = 0 first.
#pragma once

#include "base/atomic_file.h"
#include "base/result.h"
#include "pokuimg/core/gamma.h"

#include <cstddef>
#include <string>

namespace poku {

inline constexpr size_t kGmcSize = 2048;

// The complete file content of a curve, the values as stored.
Bytes encodeGmc(const GammaCurve& curve);
// The curve in a file's content; any size but 2048 bytes is "Invalid file format!".
Result<GammaCurve> decodeGmc(const Bytes& file);

// "Save Gamma": replace the file at `path` with the curve ("Unable to write file!" on failure).
Status writeGmc(const std::string& path, const GammaCurve& curve);

// The curve in the file at `path`. "Invalid file format!" when the file cannot be opened or is not
// exactly 2048 bytes long, "Unable to read file!" when reading it fails.
Result<GammaCurve> readGmc(const std::string& path);

// "Load Gamma": read the file and, only if that succeeds, replace the curve and run
// deriveGammaTables. On a refusal `g` is left exactly as it was.
Status loadGmc(const std::string& path, GammaTable& g);

} // namespace poku

// Reading and writing GMC gamma curve files.
#include "pokuimg/core/gmc.h"

#include <bit>
#include <cstdint>

namespace poku {

Bytes encodeGmc(const GammaCurve& curve) {
    Bytes out;
    out.reserve(kGmcSize);
    for (double v : curve) {
        const auto bits = std::bit_cast<uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return out;
}

Result<GammaCurve> decodeGmc(const Bytes& file) {
    if (file.size() != kGmcSize) return Result<GammaCurve>::failure(kInvalidFormat);
    GammaCurve curve{};
    for (size_t x = 0; x < curve.size(); ++x) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= static_cast<uint64_t>(file[8 * x + i]) << (8 * i);
        curve[x] = std::bit_cast<double>(bits);
    }
    return Result<GammaCurve>::of(curve);
}

Status writeGmc(const std::string& path, const GammaCurve& curve) {
    return saveFileAtomic(path, encodeGmc(curve));
}

Result<GammaCurve> readGmc(const std::string& path) {
    const ReadOutcome in = readFileBounded(path, kGmcSize);
    switch (in.error) {
    case ReadError::None:
        break;
    case ReadError::NotFound:
    case ReadError::TooLarge:
        return Result<GammaCurve>::failure(kInvalidFormat);
    case ReadError::ReadFailed:
        return Result<GammaCurve>::failure(kUnableToRead);
    }
    // A short file, or one that shrank while it was read.
    if (in.bytes.size() != kGmcSize) return Result<GammaCurve>::failure(kInvalidFormat);
    return decodeGmc(in.bytes);
}

Status loadGmc(const std::string& path, GammaTable& g) {
    Result<GammaCurve> curve = readGmc(path);
    if (!curve) return Status::failure(curve.message);
    g.curve = *curve;
    updategamma(g);
    return Status::success();
}

} // namespace poku

// Reading and writing GMC gamma curve files.
#include "pokuimg/core/gmc.h"

#include "base/byte_order.h"
#include "base/file_read.h"

#include <bit>
#include <cstdint>

namespace poku {

Bytes encodeGmc(const GammaCurve& curve) {
    Bytes out;
    out.reserve(kGmcSize);
    for (double v : curve)
        appendLe64(out, std::bit_cast<uint64_t>(v));
    return out;
}

Result<GammaCurve> decodeGmc(const Bytes& file) {
    if (file.size() != kGmcSize) return Result<GammaCurve>::failure(ErrorCode::InvalidFormat);
    GammaCurve curve{};
    for (size_t x = 0; x < curve.size(); ++x)
        curve[x] = std::bit_cast<double>(readLe64(file.data() + 8 * x));
    return Result<GammaCurve>::of(curve);
}

Status writeGmc(const std::string& path, const GammaCurve& curve) {
    return saveFileAtomic(path, encodeGmc(curve));
}

Result<GammaCurve> readGmc(const std::string& path) {
    const Result<Bytes> in = readFileBounded(path, kGmcSize);
    if (!in) {
        // A file that cannot be opened or is too long is not a curve file at all.
        const bool notACurve = in.code == ErrorCode::NotFound || in.code == ErrorCode::TooLarge;
        return Result<GammaCurve>::failure(notACurve ? ErrorCode::InvalidFormat
                                                     : ErrorCode::ReadFailed);
    }
    // A short file, or one that shrank while it was read.
    if (in->size() != kGmcSize) return Result<GammaCurve>::failure(ErrorCode::InvalidFormat);
    return decodeGmc(*in);
}

Status loadGmc(const std::string& path, GammaTable& g) {
    Result<GammaCurve> curve = readGmc(path);
    if (!curve) return curve.status();
    g.curve = *curve;
    deriveGammaTables(g);
    return Status::success();
}

} // namespace poku

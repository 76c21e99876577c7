// The run-length code stream walk that both programs' bitmap checks share.
#include "base/bmp_runs.h"

#include <cstring>

namespace poku {
namespace {

class MemorySource : public BmpCodeSource {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool read(uint8_t* out, size_t count) override {
        if (count > bytes_.size()) return false;
        std::memcpy(out, bytes_.data(), count);
        bytes_ = bytes_.subspan(count);
        return true;
    }
    bool skip(size_t count) override {
        if (count > bytes_.size()) return false;
        bytes_ = bytes_.subspan(count);
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
};

} // namespace

bool bmpRunsCover(BmpCodeSource& stream, int64_t width, int64_t height, bool rle4) {
    int64_t x = 0, y = 0;
    while (y < height) {
        uint8_t pair[2];
        if (!stream.read(pair, 2)) return false;
        const uint8_t count = pair[0], code = pair[1];
        if (count != 0) { // an encoded run
            x += count;
        } else if (code == 0) { // end of line
            if (x < width) return false;
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return y == height - 1 && x >= width;
        } else if (code == 2) { // delta: skips pixels
            return false;
        } else { // an absolute run of `code` pixels, padded to a 16-bit boundary
            if (x + code > width) return false;
            size_t bytes = rle4 ? (code + 1u) / 2u : code;
            bytes += bytes & 1u;
            if (!stream.skip(bytes)) return false;
            x += code;
        }
        if (x >= width && y == height - 1) return true;
    }
    return true;
}

bool bmpRunsCover(std::span<const uint8_t> stream, int64_t width, int64_t height, bool rle4) {
    MemorySource source(stream);
    return bmpRunsCover(source, width, height, rle4);
}

} // namespace poku

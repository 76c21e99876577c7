// The run-length code stream walk that both programs' bitmap checks share.
#include "base/bmp_runs.h"

#include <algorithm>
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

bool bmpRunsCover(BmpCodeSource& stream, int64_t width, int64_t height, bool rle4,
                  BmpRunReading reading) {
    const bool asQt = reading == BmpRunReading::AsQtReadsIt;
    // Qt decodes into one byte per pixel, rows padded to four bytes, through one pointer that it
    // stops only at the end of the first row decoded: a run in that row is cut at the row's end,
    // a run in a later one may go on over the padding into the row decoded before.
    const int64_t stride = (width + 3) / 4 * 4;
    int64_t x = 0, y = 0;
    // How many pixels a run may write from the current one.
    const auto room = [&](uint8_t run) -> int64_t {
        return asQt ? std::clamp<int64_t>(y * stride + width - x, 0, run) : run;
    };
    while (y < height) {
        uint8_t pair[2];
        if (!stream.read(pair, 2)) return false;
        const uint8_t count = pair[0], code = pair[1];
        if (count != 0) { // an encoded run
            x += room(count);
        } else if (code == 0) { // end of line
            if (x < width) return false;
            x = 0;
            ++y;
        } else if (code == 1) { // end of bitmap
            return y == height - 1 && x >= width;
        } else if (code == 2) { // delta: skips pixels
            return false;
        } else { // an absolute run of `code` pixels, padded to a 16-bit boundary
            // Qt reads only the bytes of the pixels it writes, and their padding; the rest of a
            // cut run it reads as codes.
            const int64_t pixels = room(code);
            size_t bytes = static_cast<size_t>(rle4 ? (pixels + 1) / 2 : pixels);
            bytes += bytes & 1u;
            if (!stream.skip(bytes)) return false;
            x += pixels;
        }
        if (x >= width && y == height - 1) return true;
    }
    return true;
}

bool bmpRunsCover(std::span<const uint8_t> stream, int64_t width, int64_t height, bool rle4,
                  BmpRunReading reading) {
    MemorySource source(stream);
    return bmpRunsCover(source, width, height, rle4, reading);
}

} // namespace poku

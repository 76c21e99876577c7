// Following the run-length code stream of an RLE8 or RLE4 bitmap as Qt's reader decodes it, to
// tell before decoding whether the stream sets every pixel: Qt returns a picture whose stream
// skips pixels with those pixels holding whatever memory held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace poku {

// The bytes of a code stream, taken in order.
class BmpCodeSource {
  public:
    virtual ~BmpCodeSource() = default;
    // The next `count` bytes into `out`; false when the stream ends first.
    virtual bool read(uint8_t* out, size_t count) = 0;
    // Passes over the next `count` bytes; false when the stream ends first.
    virtual bool skip(size_t count) = 0;
};

// True when the code stream sets every pixel of a width x height picture before it ends. A
// delta, an end of line or of bitmap before its row is full, and a stream that ends short all
// leave pixels unset. So does an absolute run past the end of its row: Qt cuts it at the row's
// end and reads the rest of its bytes as codes. The stream is read only as far as needed.
bool bmpRunsCover(BmpCodeSource& stream, int64_t width, int64_t height, bool rle4);

// The same for a stream held in memory.
bool bmpRunsCover(std::span<const uint8_t> stream, int64_t width, int64_t height, bool rle4);

} // namespace poku

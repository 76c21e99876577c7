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

// How a stream's runs are read. Qt's reader cuts a run that would go past the end of the first
// row it decodes (the bottom one) and reads only the bytes of the pixels it keeps, so the rest of
// an absolute run is read as codes; in later rows a run goes on over the row's padding into the
// row decoded before. AsWritten reads every run whole, as the stream frames it.
enum class BmpRunReading { AsQtReadsIt, AsWritten };

// True when the code stream, read as `reading` says, sets every pixel of a width x height
// picture before it ends. A delta, an end of line or of bitmap before its row is full, and a
// stream that ends short all leave pixels unset. The stream is read only as far as needed.
bool bmpRunsCover(BmpCodeSource& stream, int64_t width, int64_t height, bool rle4,
                  BmpRunReading reading = BmpRunReading::AsQtReadsIt);

// The same for a stream held in memory.
bool bmpRunsCover(std::span<const uint8_t> stream, int64_t width, int64_t height, bool rle4,
                  BmpRunReading reading = BmpRunReading::AsQtReadsIt);

} // namespace poku

// PNG files of pictures, without Qt: an 8-bit palette PNG when the picture has at most 256
// colours, else 8-bit RGB, deflated at a fast level in bands of rows that can be encoded side by
// side on several threads and written as they are done.
#pragma once

#include "base/atomic_file.h"
#include "base/byte_order.h"
#include "base/picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace poku::io {

// Most palette entries of a PNG.
inline constexpr size_t kMaxPngPalette = 256;

// The distinct colours (0x00RRGGBB; the top byte is ignored) of `picture` in ascending order, or
// nothing when it has more than kMaxPngPalette.
std::optional<std::vector<uint32_t>> pictureColours(const Picture& picture);

// One encoded band of rows: an IDAT chunk holding their piece of the compressed image data, and
// what the encoder needs to close the stream after the last band.
struct PngBand {
    Bytes chunk;
    uint32_t adler = 1;   // Adler-32 of the band's filtered rows
    size_t rawLength = 0; // length of the band's filtered rows
};

// A PNG of width x height pixels, written as head(), the bands of rows top to bottom, and
// tail() with the bands' checksums. The palette holds 1 to kMaxPngPalette distinct colours in
// the order their indices take; an empty palette writes RGB.
class PngEncoder {
  public:
    PngEncoder(int width, int height, const std::vector<uint32_t>& palette);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Whether a width x height picture has a PNG (both sides 1 to 2^31 - 1, and each filtered
    // row fits the sizes used here).
    static bool encodable(int width, int height);

    // Signature, IHDR, PLTE (with a palette), pHYs and the IDAT of the zlib header.
    Bytes head() const;

    // Encodes `count` rows, row i at rows + i * stride words, into `band`: the rows must follow the
    // previous band's (they are compressed on their own, so bands may be encoded side by side in
    // any order); `last` says they end the picture. False when a pixel's colour is not in the
    // palette, or zlib fails.
    bool encodeRows(const uint32_t* rows, ptrdiff_t stride, int count, bool last,
                    PngBand& band) const;

    // Folds a band's checksum into the stream's; call in band order.
    void addBand(const PngBand& band);
    // The IDAT of the zlib stream's checksum and IEND.
    Bytes tail() const;

  private:
    struct ColourIndex;
    int width_, height_;
    std::vector<uint32_t> palette_;
    std::unique_ptr<ColourIndex> index_; // null for RGB
    uint32_t adler_ = 1;
};

// The whole PNG of `picture` handed to `sink` band by band, encoded on up to `threads` threads;
// palette when pictureColours finds one. False when the picture has no PNG or the sink refused a
// piece.
bool writePng(const Picture& picture, const SaveSink& sink, int threads);

} // namespace poku::io

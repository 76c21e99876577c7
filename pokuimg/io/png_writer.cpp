// Each band of rows is filtered (None for palette indices, Sub for RGB) and
// deflated on its own as raw deflate ending on a byte boundary, so that bands compress side by
// side and their pieces simply follow each other in the zlib stream; the stream's Adler-32 is
// combined from the bands' in order.
#include "pokuimg/io/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace poku::io {
namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu; // no masked colour has its top byte set
constexpr int kDeflateLevel = 1;
// Pixels per band of writePng.
constexpr size_t kBandPixels = size_t{1} << 18;

void put32(Bytes& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

void put32At(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// Appends a chunk of `type` with `data`.
void putChunk(Bytes& out, const char* type, const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    put32(out,
          static_cast<uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// A set of at most kMaxPngPalette colours by open addressing: a multiplicative hash into 4096
// slots, so that a look-up is mostly one probe of a table that stays in the first-level cache.
class ColourSet {
  public:
    static constexpr int kBits = 12;
    static constexpr uint32_t kMask = (1u << kBits) - 1;

    ColourSet() { keys_.fill(kNoColour); }

    // The slot of `colour` (masked), or the empty slot where it would go.
    uint32_t find(uint32_t colour) const {
        uint32_t s = (colour * 0x9E3779B1u) >> (32 - kBits);
        while (keys_[s] != colour && keys_[s] != kNoColour)
            s = (s + 1) & kMask;
        return s;
    }
    bool holds(uint32_t slot) const { return keys_[slot] != kNoColour; }
    void put(uint32_t slot, uint32_t colour, uint8_t value) {
        keys_[slot] = colour;
        values_[slot] = value;
    }
    uint8_t value(uint32_t slot) const { return values_[slot]; }

  private:
    std::array<uint32_t, 1u << kBits> keys_;
    std::array<uint8_t, 1u << kBits> values_{};
};

// A raw deflate stream kept by each thread and reset for every band.
class Deflater {
  public:
    Deflater() {
        ok_ = deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ok_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses `raw` onto the end of `out`, closing the deflate stream when `last`, else
    // ending on a byte boundary so that the next band's piece can follow.
    bool compress(const uint8_t* raw, size_t size, bool last, Bytes& out) {
        if (!ok_ || deflateReset(&z_) != Z_OK) return false;
        const size_t start = out.size();
        // Room for incompressible data plus the flush markers; grown if ever short.
        out.resize(start + deflateBound(&z_, static_cast<uLong>(size)) + 16);
        z_.next_in = const_cast<uint8_t*>(raw);
        z_.avail_in = static_cast<uInt>(size);
        size_t done = start;
        for (;;) {
            z_.next_out = out.data() + done;
            z_.avail_out = static_cast<uInt>(out.size() - done);
            const int rc = deflate(&z_, last ? Z_FINISH : Z_SYNC_FLUSH);
            done = out.size() - z_.avail_out;
            if (rc == Z_STREAM_END || (!last && rc == Z_OK && z_.avail_out > 0)) break;
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            out.resize(out.size() + (size_t{1} << 16));
        }
        out.resize(done);
        return true;
    }

  private:
    z_stream z_{};
    bool ok_ = false;
};

} // namespace

struct PngEncoder::ColourIndex {
    ColourSet set;
};

std::optional<std::vector<uint32_t>> pictureColours(const Picture& picture) {
    ColourSet set;
    std::vector<uint32_t> colours;
    uint32_t previous = kNoColour;
    for (const uint32_t word : picture.pixels) {
        const uint32_t c = word & 0xFFFFFF;
        if (c == previous) continue;
        previous = c;
        const uint32_t slot = set.find(c);
        if (set.holds(slot)) continue;
        if (colours.size() == kMaxPngPalette) return std::nullopt;
        set.put(slot, c, 0);
        colours.push_back(c);
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

PngEncoder::PngEncoder(int width, int height, const std::vector<uint32_t>& palette)
    : width_(width), height_(height) {
    if (palette.empty() || palette.size() > kMaxPngPalette) return;
    palette_ = palette;
    index_ = std::make_unique<ColourIndex>();
    for (size_t i = 0; i < palette_.size(); ++i) {
        palette_[i] &= 0xFFFFFF;
        const uint32_t slot = index_->set.find(palette_[i]);
        if (!index_->set.holds(slot)) index_->set.put(slot, palette_[i], static_cast<uint8_t>(i));
    }
}

PngEncoder::~PngEncoder() = default;

bool PngEncoder::encodable(int width, int height) {
    return width >= 1 && height >= 1 &&
           int64_t{width} * 3 + 1 <= std::numeric_limits<int32_t>::max();
}

Bytes PngEncoder::head() const {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes out(kSignature, kSignature + 8);
    uint8_t ihdr[13];
    put32At(ihdr, static_cast<uint32_t>(width_));
    put32At(ihdr + 4, static_cast<uint32_t>(height_));
    ihdr[8] = 8;                        // bits per sample (palette index or channel)
    ihdr[9] = index_ ? 3 : 2;           // palette or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr, sizeof ihdr);
    if (index_) {
        Bytes plte;
        for (const uint32_t c : palette_) {
            plte.push_back(static_cast<uint8_t>(c >> 16));
            plte.push_back(static_cast<uint8_t>(c >> 8));
            plte.push_back(static_cast<uint8_t>(c));
        }
        putChunk(out, "PLTE", plte.data(), plte.size());
    }
    // 3937 pixels per metre (100 dpi) both ways, as the pictures Qt writes say.
    uint8_t phys[9];
    put32At(phys, 3937);
    put32At(phys + 4, 3937);
    phys[8] = 1;
    putChunk(out, "pHYs", phys, sizeof phys);
    const uint8_t zlibHeader[2] = {0x78, 0x01}; // deflate, 32 KiB window, fastest level
    putChunk(out, "IDAT", zlibHeader, sizeof zlibHeader);
    return out;
}

bool PngEncoder::encodeRows(const uint32_t* rows, ptrdiff_t stride, int count, bool last,
                            PngBand& band) const {
    const size_t w = static_cast<size_t>(width_);
    const size_t rowBytes = 1 + (index_ ? w : 3 * w);
    thread_local Bytes raw;
    raw.resize(static_cast<size_t>(count) * rowBytes);
    uint8_t* to = raw.data();
    for (int y = 0; y < count; ++y) {
        const uint32_t* row = rows + y * stride;
        *to++ = 0; // filter None
        if (index_) {
            const ColourSet& set = index_->set;
            uint32_t previous = kNoColour;
            uint8_t value = 0;
            for (size_t x = 0; x < w; ++x) {
                const uint32_t c = row[x] & 0xFFFFFF;
                if (c != previous) {
                    const uint32_t slot = set.find(c);
                    if (!set.holds(slot)) return false;
                    previous = c;
                    value = set.value(slot);
                }
                *to++ = value;
            }
        } else {
            // Filter Sub: each byte less the same channel of the pixel to its left.
            to[-1] = 1;
            uint32_t left = 0;
            for (size_t x = 0; x < w; ++x) {
                const uint32_t c = row[x];
                to[0] = static_cast<uint8_t>((c >> 16) - (left >> 16));
                to[1] = static_cast<uint8_t>((c >> 8) - (left >> 8));
                to[2] = static_cast<uint8_t>(c - left);
                left = c;
                to += 3;
            }
        }
    }
    band.rawLength = raw.size();
    band.adler = static_cast<uint32_t>(adler32(1, raw.data(), static_cast<uInt>(raw.size())));
    thread_local Deflater deflater;
    Bytes& chunk = band.chunk;
    chunk.assign({0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    if (!deflater.compress(raw.data(), raw.size(), last, chunk)) return false;
    const size_t length = chunk.size() - 8;
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    put32At(chunk.data(), static_cast<uint32_t>(length));
    put32(chunk, static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(length + 4))));
    return true;
}

void PngEncoder::addBand(const PngBand& band) {
    adler_ = static_cast<uint32_t>(
        adler32_combine(adler_, band.adler, static_cast<z_off_t>(band.rawLength)));
}

Bytes PngEncoder::tail() const {
    Bytes out;
    uint8_t adler[4];
    put32At(adler, adler_);
    putChunk(out, "IDAT", adler, sizeof adler);
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

bool writePng(const Picture& picture, const SaveSink& sink, int threads) {
    if (picture.empty() || !PngEncoder::encodable(picture.width, picture.height) ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        return false;
    const std::optional<std::vector<uint32_t>> colours = pictureColours(picture);
    PngEncoder encoder(picture.width, picture.height, colours ? *colours : std::vector<uint32_t>{});
    const Bytes head = encoder.head();
    if (!sink(head.data(), head.size())) return false;

    const int height = picture.height;
    const int bandRows = static_cast<int>(
        std::clamp<size_t>(kBandPixels / static_cast<size_t>(picture.width), 1, height));
    const int bands = (height + bandRows - 1) / bandRows;
    // Bands are encoded in groups of a few per thread, then handed over in order.
    const int workers = std::clamp(threads, 1, bands);
    const int group = 2 * workers;
    std::vector<PngBand> encoded(static_cast<size_t>(std::min(group, bands)));
    for (int first = 0; first < bands; first += group) {
        const int count = std::min(group, bands - first);
        std::atomic<int> next{0};
        std::atomic<bool> failed{false};
        const auto work = [&] {
            for (int i; (i = next.fetch_add(1)) < count && !failed;) {
                const int band = first + i;
                const int top = band * bandRows;
                const int rows = std::min(bandRows, height - top);
                if (!encoder.encodeRows(picture.row(top), picture.width, rows, band == bands - 1,
                                        encoded[static_cast<size_t>(i)]))
                    failed = true;
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < workers; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer threads
            }
        }
        work();
        for (std::thread& t : pool)
            t.join();
        if (failed) return false;
        for (int i = 0; i < count; ++i) {
            const PngBand& band = encoded[static_cast<size_t>(i)];
            if (!sink(band.chunk.data(), band.chunk.size())) return false;
            encoder.addBand(band);
        }
    }
    const Bytes tail = encoder.tail();
    return sink(tail.data(), tail.size());
}

} // namespace poku::io

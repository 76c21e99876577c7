// A small GIF89a writer for test inputs.
#include "tests/support/gif_writer.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace poku::test {

namespace {

// The low byte goes first, as GIF stores its 16-bit numbers; higher bits of `v` are dropped.
void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// LZW codes of 9 bits for 8-bit literals: a clear code before the table could grow past 9 bits.
std::vector<uint8_t> lzwLiterals(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the lowest bit up, and at most 7 bits wait between calls. The clear
    // code 256 puts out the byte 0x00 and leaves a single 1 bit; index 5 after it gives 5 << 1 | 1
    // = 0x0B as the next byte.
    auto emit = [&](uint32_t code) {
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr uint32_t kClear = 256, kEnd = 257;
    int sinceClear = 0;
    emit(kClear);
    for (uint8_t index : indices) {
        // A decoder adds a table entry, from 258 on, for each code after the first since a clear.
        // 250 literals take it to 506, short of 511, after which it would expect codes of 10 bits.
        if (sinceClear == 250) {
            emit(kClear);
            sinceClear = 0;
        }
        emit(index);
        ++sinceClear;
    }
    emit(kEnd);
    // The last code's remaining bits go out in a byte filled up with zeros.
    if (count > 0) bytes.push_back(static_cast<uint8_t>(bits & 0xFF));
    return bytes;
}

} // namespace

std::vector<uint8_t> composeGif(int width, int height, const std::vector<uint32_t>& palette,
                                const std::vector<GifFrame>& frames) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    out.push_back(0xF7); // global table of 256 entries, 8 bits of colour resolution
    out.push_back(0);    // background colour index
    out.push_back(0);    // no aspect ratio
    for (size_t i = 0; i < 256; ++i) {
        // The header promises 256 entries, so a shorter palette is filled up with black.
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    // Loop for ever (the NETSCAPE2.0 application extension).
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                            'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    out.insert(out.end(), std::begin(loop), std::end(loop));
    for (const GifFrame& f : frames) {
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        // The disposal method sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2
        // with a transparent index gives 0x09.
        out.push_back(static_cast<uint8_t>(((f.disposal & 7) << 2) | (f.transparent >= 0 ? 1 : 0)));
        put16(out, f.delay);
        out.push_back(static_cast<uint8_t>(f.transparent >= 0 ? f.transparent : 0));
        out.push_back(0);
        out.push_back(0x2C);
        put16(out, f.left);
        put16(out, f.top);
        put16(out, f.width);
        put16(out, f.height);
        out.push_back(0); // no local table, not interlaced
        out.push_back(8); // LZW minimum code size
        const std::vector<uint8_t> data = lzwLiterals(f.indices);
        // A length byte can announce at most 255 bytes, so 600 bytes are split into 255, 255 and
        // 90.
        for (size_t pos = 0; pos < data.size(); pos += 255) {
            const size_t n = std::min<size_t>(255, data.size() - pos);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<long>(pos),
                       data.begin() + static_cast<long>(pos + n));
        }
        // A block of length zero ends the frame's data.
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

} // namespace poku::test

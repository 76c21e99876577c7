// The run-length code of exported data blocks (literals, byte, word and dword runs),
// its encoder, the RLE block of an export, and a bounded decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace poku {

// Element controls: the top two bits give the kind, the low six bits a count c.
inline constexpr uint8_t kRleLiteral = 0x00;  // c + 1 literal bytes follow
inline constexpr uint8_t kRleByteRun = 0x40;  // 1 byte, repeated c + 3 times
inline constexpr uint8_t kRleWordRun = 0x80;  // 2 bytes, repeated c + 2 times
inline constexpr uint8_t kRleDwordRun = 0xC0; // 4 bytes, repeated c + 2 times

// The longest stream `encodeRleStream` can make of `length` bytes (all literals).
constexpr size_t maxRleStreamLength(size_t length) {
    return length + (length + 63) / 64;
}

// Encode `length` bytes from `src`. With `out` the stream is written there (it must have room for
// the length a measuring call returns, at most maxRleStreamLength(length)); with `out` null the
// call only measures. Returns the stream length; both kinds of call return the same length.
size_t encodeRleStream(const uint8_t* src, size_t length, uint8_t* out);

// The RLE block of a data block: the stream length N (16 bits, low byte first) and the N stream
// bytes. Empty when compressing does not pay (N + 2 not below `length`) or when N does not fit in
// 16 bits; the caller then keeps its block.
std::optional<std::vector<uint8_t>> compressRle(const uint8_t* data, size_t length);
std::optional<std::vector<uint8_t>> compressRle(const std::vector<uint8_t>& data);

enum class RleError {
    None,
    Truncated, // an element's operand bytes are missing
    TooLong,   // the expansion would pass the output limit
    BadLength, // an RLE block whose length word does not match its size
};

struct RleDecoded {
    RleError error = RleError::None;
    size_t length = 0; // bytes written to the output (up to the fault, if any)
};

// Expand a stream into `out`, writing at most `limit` bytes. Malformed input is reported, never
// written past the limit.
RleDecoded decodeRleStream(const uint8_t* stream, size_t streamLength, uint8_t* out, size_t limit);

// Expand a whole RLE block (length word and stream) into at most `limit` bytes.
struct RleExpanded {
    RleError error = RleError::None;
    std::vector<uint8_t> data;
};
RleExpanded expandRle(const uint8_t* block, size_t blockLength, size_t limit);

} // namespace poku

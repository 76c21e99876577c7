// "-" as a file name: pictures read from standard input and results written to standard output.
#pragma once

#include "base/byte_order.h"
#include "base/result.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace poku::cli {

// The file name that stands for standard input or output.
inline constexpr const char* kPipeName = "-";
inline bool isPipeName(const std::string& path) {
    return path == kPipeName;
}

// All of standard input, at most `maxBytes` bytes: ReadFailed, or TooLarge beyond that.
Result<Bytes> readStandardInput(uint64_t maxBytes);

// `content` written and flushed to `out`; false when the stream refuses it (a closed pipe).
bool writeAll(std::ostream& out, const uint8_t* data, size_t size);

} // namespace poku::cli

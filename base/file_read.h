// Whole-file reading with a size bound, for readers of files from outside.
#pragma once

#include "base/byte_order.h"
#include "base/result.h"

#include <cstdint>
#include <string>

namespace poku {

// The content of a regular file of at most `maxBytes` bytes. Failures: NotFound (no regular
// file at the path: missing, a folder, a device or a FIFO, which is never waited for), TooLarge
// (more than `maxBytes` bytes, also when it grows while read), ReadFailed.
Result<Bytes> readFileBounded(const std::string& path, uint64_t maxBytes);

// At most the first `maxBytes` bytes of a regular file (never TooLarge).
Result<Bytes> readFilePrefix(const std::string& path, uint64_t maxBytes);

bool fileExists(const std::string& path);

} // namespace poku

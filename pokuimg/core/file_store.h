// Whole-file reading with a size bound, and atomic saving (temporary file, fsync, rename).
#pragma once

#include "pokuimg/core/status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace poku {

using Bytes = std::vector<uint8_t>;

// Replace the file at `path` with `content` atomically. The content goes to a temporary file in
// the target's folder, is flushed and synced, then renamed over the target. A symbolic link is
// followed: the file it points to is replaced and keeps its permissions. On any failure the
// temporary file is removed, the target is left as it was, and "Unable to write file!" is returned.
Status saveFileAtomic(const std::string& path, const Bytes& content);
Status saveFileAtomic(const std::string& path, const std::string& content);

// The same save with content produced piece by piece, so that a large file need not be composed
// in memory first. `produce` hands the pieces, in order, to the sink it is given; the sink returns
// false once a piece could not be written, and `produce` then returns false at once (it may also
// return false on its own). Failure of either abandons the save as above.
using SaveSink = std::function<bool(const uint8_t* data, size_t size)>;
using SaveProducer = std::function<bool(const SaveSink& sink)>;
Status saveFileAtomicStreamed(const std::string& path, const SaveProducer& produce);

// Read a whole regular file of at most `maxBytes` bytes.
enum class ReadError { None, NotFound, TooLarge, ReadFailed };
struct ReadOutcome {
    ReadError error = ReadError::None;
    Bytes bytes;
};
ReadOutcome readFileBounded(const std::string& path, uint64_t maxBytes);

// Read at most the first `maxBytes` bytes of a regular file (never TooLarge).
ReadOutcome readFilePrefix(const std::string& path, uint64_t maxBytes);

bool fileExists(const std::string& path);

// Fault injection for tests: called at each stage of a save; returning true makes that stage fail.
enum class SaveStage { Open, Write, Sync, Rename };
using SaveFaultHook = std::function<bool(SaveStage)>;
void setSaveFaultHook(SaveFaultHook hook); // pass {} to remove

} // namespace poku

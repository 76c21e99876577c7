// Whole-file reading with a size bound, and atomic saving (temporary file, fsync, rename).
#pragma once

#include "pokuimg/core/status.h"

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

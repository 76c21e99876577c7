// Saving a file so that the old one is never lost: the complete content goes to a temporary file
// in the target's folder, is flushed and synced, then renamed over the target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glyphsmith {

// Replaces the file at `path` with `content`. A symbolic link is followed: the file it points to
// is replaced and keeps its permissions, as does a replaced plain file. On any failure the
// temporary file is removed, the target is left as it was, and false is returned.
bool saveFileAtomic(const std::string& path, const std::vector<uint8_t>& content);

// Fault injection for tests: called before each stage; returning true makes that stage fail.
enum class SaveStage { Create, Write, Sync, Rename };
void setSaveFaultHook(std::function<bool(SaveStage)> hook); // {} removes it

} // namespace glyphsmith

// Atomic saving for both programs: the content goes to a temporary file in the target's folder,
// is flushed and synced, then renamed over the target, so the old file is never lost.
#pragma once

#include "base/byte_order.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace poku {

// How the temporary file beside the target is named: "." + the target's name + a suffix + six
// random characters. The suffix decides the longest name that can be saved (NAME_MAX less 11 or
// 8 bytes); the converter uses ".tmp", the bitmap maker ".".
enum class TempName { DotTmp, Dot };

// Replace the file at `path` with `content` atomically. A symbolic link (or a chain of them) is
// followed: the file it points to is replaced and keeps its permissions, as does a replaced plain
// file. On any failure the temporary file is removed, the target is left as it was, and the
// failure is WriteFailed ("Unable to write file!").
Status saveFileAtomic(const std::string& path, const Bytes& content,
                      TempName temp = TempName::DotTmp);
Status saveFileAtomic(const std::string& path, const std::string& content);

// The same save with content produced piece by piece, so that a large file need not be composed
// in memory first. `produce` hands the pieces, in order, to the sink it is given; the sink returns
// false once a piece could not be written, and `produce` then returns false at once (it may also
// return false on its own). Failure of either abandons the save as above.
using SaveSink = std::function<bool(const uint8_t* data, size_t size)>;
using SaveProducer = std::function<bool(const SaveSink& sink)>;
Status saveFileAtomicStreamed(const std::string& path, const SaveProducer& produce);

// Fault injection for tests: called before each stage of every save; returning true makes that
// stage fail. Open is the creation of the temporary file.
enum class SaveStage { Open, Write, Sync, Rename };
using SaveFaultHook = std::function<bool(SaveStage)>;
void setSaveFaultHook(SaveFaultHook hook); // pass {} to remove

} // namespace poku

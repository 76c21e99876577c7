// VAM program text files: one editor line per file line, CR LF after every line when stored.
#pragma once

#include "base/atomic_file.h"
#include "base/result.h"

#include <string>
#include <vector>

namespace poku {

// Larger program files are refused as unreadable.
inline constexpr uint64_t kMaxProgramFileBytes = 1u << 20;

// The editor lines of a program file's content (8-bit characters, any line ends).
std::vector<std::string> programFileLines(const Bytes& content);
// The file content of editor lines.
Bytes programFileContent(const std::vector<std::string>& lines);

// "Unable to read file!" when the file is missing, unreadable or too large.
Result<std::vector<std::string>> readVamProgram(const std::string& path);
// Saved atomically; "Unable to write file!" on failure.
Status writeVamProgram(const std::string& path, const std::vector<std::string>& lines);

} // namespace poku

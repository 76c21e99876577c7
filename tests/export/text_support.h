// Text output helpers for tests: CR LF line splitting of a file's content.
#pragma once

#include "base/atomic_file.h"

#include <string>
#include <vector>

namespace poku::testing {

inline std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// The lines of CR LF text; a stray CR or LF shows as part of a line, the piece after the last
// CR LF (if any) as the last line.
inline std::vector<std::string> crlfLines(const std::string& t) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = t.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(t.substr(start, end - start));
        start = end + 2;
    }
    if (start < t.size()) lines.push_back(t.substr(start));
    return lines;
}

} // namespace poku::testing

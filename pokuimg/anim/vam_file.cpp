// Reading and storing VAM program text files.
#include "pokuimg/anim/vam_file.h"

#include "base/file_read.h"
#include "pokuimg/anim/vam_compiler.h"

#include <string_view>

namespace poku {

// Converts between a program file's bytes and editor lines, and wraps both directions with file
// access. Reading takes CR LF, LF or CR, whereas storing ends every line with CR LF, so storing
// what was read may change line ends and adds one to an unfinished last line.
std::vector<std::string> programFileLines(const Bytes& content) {
    const std::string_view text(reinterpret_cast<const char*>(content.data()), content.size());
    return splitProgramLines(text);
}

Bytes programFileContent(const std::vector<std::string>& lines) {
    Bytes out;
    // No lines give an empty file; a single empty line gives one CR LF, which reads back as one
    // empty line.
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

Result<std::vector<std::string>> readVamProgram(const std::string& path) {
    const Result<Bytes> read = readFileBounded(path, kMaxProgramFileBytes);
    // Whatever made the read fail, the caller gets ReadFailed.
    if (!read) return Result<std::vector<std::string>>::failure(ErrorCode::ReadFailed);
    return Result<std::vector<std::string>>::of(programFileLines(*read));
}

Status writeVamProgram(const std::string& path, const std::vector<std::string>& lines) {
    return saveFileAtomic(path, programFileContent(lines));
}

} // namespace poku

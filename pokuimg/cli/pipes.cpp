// Standard input read in bounded steps and standard output written with its failure kept.
#include "pokuimg/cli/pipes.h"

#include <cerrno>
#include <unistd.h>

namespace poku::cli {

// Grows the buffer by 64 KiB, reads into the new part and trims it to what arrived; a short read
// is normal on a pipe, so only 0 bytes ends the loop.
Result<Bytes> readStandardInput(uint64_t maxBytes) {
    Bytes content;
    constexpr size_t kStep = size_t{1} << 16;
    for (;;) {
        const size_t at = content.size();
        content.resize(at + kStep);
        const ssize_t n = ::read(STDIN_FILENO, content.data() + at, kStep);
        // A signal interrupted the read: drop the unfilled step and try again.
        if (n < 0 && errno == EINTR) {
            content.resize(at);
            continue;
        }
        if (n < 0) return Result<Bytes>::failure(ErrorCode::ReadFailed);
        content.resize(at + static_cast<size_t>(n));
        if (content.size() > maxBytes) return Result<Bytes>::failure(ErrorCode::TooLarge);
        if (n == 0) return Result<Bytes>::of(std::move(content));
    }
}

// Without the flush, bytes could still sit in the stream's buffer and their failure would go
// unnoticed here.
bool writeAll(std::ostream& out, const uint8_t* data, size_t size) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.flush();
    return static_cast<bool>(out);
}

} // namespace poku::cli

// Bounded reading through a descriptor opened without blocking, so that a FIFO without a writer
// is refused instead of waited for.
#include "base/file_read.h"

#include "base/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace poku {
namespace {

// A regular file opened for reading, with its size; nothing when there is none at `path`.
UniqueFd openRegular(const std::string& path, struct stat& st) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    return fd;
}

} // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

Result<Bytes> readFilePrefix(const std::string& path, uint64_t maxBytes) {
    struct stat st {};
    const UniqueFd fd = openRegular(path, st);
    if (!fd) return Result<Bytes>::failure(ErrorCode::NotFound);
    Bytes bytes(
        static_cast<size_t>(std::min<uint64_t>(maxBytes, static_cast<uint64_t>(st.st_size))));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Result<Bytes>::failure(ErrorCode::ReadFailed);
        if (n == 0) break; // the file shrank meanwhile
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return Result<Bytes>::of(std::move(bytes));
}

Result<Bytes> readFileBounded(const std::string& path, uint64_t maxBytes) {
    struct stat st {};
    const UniqueFd fd = openRegular(path, st);
    if (!fd) return Result<Bytes>::failure(ErrorCode::NotFound);
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return Result<Bytes>::failure(ErrorCode::TooLarge);
    // The size is only a hint: the file may shrink or grow while it is read.
    Bytes bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= maxBytes) {
                uint8_t probe;
                if (::read(fd.get(), &probe, 1) > 0)
                    return Result<Bytes>::failure(ErrorCode::TooLarge);
                break;
            }
            bytes.resize(std::min<uint64_t>(maxBytes, bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Result<Bytes>::failure(ErrorCode::ReadFailed);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return Result<Bytes>::of(std::move(bytes));
}

} // namespace poku

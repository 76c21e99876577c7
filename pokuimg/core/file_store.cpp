// Bounded whole-file reading, and atomic saving of whole or streamed content through a temporary
// file in the target's folder.
#include "pokuimg/core/file_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace poku {
namespace {

// One hook for the whole process, empty until a test sets it.
SaveFaultHook& faultHook() {
    static SaveFaultHook hook;
    return hook;
}

bool injected(SaveStage stage) {
    auto& hook = faultHook();
    return hook && hook(stage);
}

// The path that is really replaced: a symbolic link (or a chain of them) is followed.
std::string resolveTarget(const std::string& path) {
    std::string current = path;
    // The bound ends the walk when links form a cycle.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // A path that does not exist is returned as it is, so a new file, or the missing target of
        // a link, can be created there.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buf[PATH_MAX];
        // readlink adds no terminator, hence the byte kept free for it.
        ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return current;
        buf[n] = 0;
        std::string next(buf, static_cast<size_t>(n));
        // A relative link counts from the folder of the link, not from the working directory:
        // "/a/b" pointing to "c" gives "/a/c".
        if (next[0] != '/') {
            auto slash = current.rfind('/');
            next =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
        current = next;
    }
    return current;
}

// write may take just part of the data or be interrupted by a signal, so the loop goes on from the
// first byte not yet taken.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Bytes written between two requests to start writing back.
constexpr uint64_t kWritebackBytes = uint64_t{8} << 20;

// Starts the transfer without waiting for it and ignores the outcome, since this is a matter of
// speed alone. On other systems it does nothing.
void startWriteback(int fd, uint64_t offset, uint64_t size) {
#if defined(__linux__)
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
#endif
}

// The core of every save. The order matters: the temporary file gets its permissions, its content
// and its sync before the rename, so the target's name leads to either the old file or the
// complete new one.
Status saveWith(const std::string& path, const SaveProducer& produce) {
    const Status failed = Status::failure(kUnableToWrite);
    if (path.empty()) return failed;
    const std::string target = resolveTarget(path);

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    // Folders, devices and FIFOs are refused, as the rename would otherwise put a regular file in
    // place of a device or FIFO.
    if (exists && !S_ISREG(old.st_mode)) return failed;

    auto slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The path ended in a slash and names no file.
    if (base.empty()) return failed;
    // The temporary file sits beside the target because rename cannot cross file systems.
    // "/a/b.png" gives "/a/.b.png.tmpXXXXXX".
    std::string tmpl =
        (slash == std::string::npos ? std::string() : dir) + "." + base + ".tmpXXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, terminated buffer; from
    // then on `name` holds the real temporary path.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);

    if (injected(SaveStage::Open)) return failed;
    int fd = mkstemp(name.data());
    if (fd < 0) return failed;
    auto abandon = [&] {
        ::close(fd);
        ::unlink(name.data());
        return failed;
    };
    // mkstemp creates the file readable and writable by its owner alone. A replaced file passes on
    // its own mode; a new one gets the usual default, 0644 with a mask of 022. The mask can be
    // read only by setting it, hence the second call.
    mode_t mode = exists ? (old.st_mode & 07777) : [] {
        mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    if (fchmod(fd, mode) != 0) return abandon();
    if (injected(SaveStage::Write)) return abandon();
    bool written = true;
    uint64_t offset = 0, flushed = 0;
    // `written` stays false after the first failure, so later pieces are no longer written and the
    // producer is told again.
    const SaveSink sink = [&](const uint8_t* data, size_t size) {
        written = written && writeAll(fd, data, size);
        offset += size;
        // Large files are handed to the device while the rest is still being produced, so that
        // the final sync has less left to wait for; durability still rests on that sync.
        if (written && offset - flushed >= kWritebackBytes) {
            // With pieces of 3 MiB the third brings the distance to 9 MiB; all 9 are handed over
            // and counting restarts there.
            startWriteback(fd, flushed, offset - flushed);
            flushed = offset;
        }
        return written;
    };
    // A producer that ignores a failed piece still fails the save.
    if (!produce(sink) || !written) return abandon();
    // Syncing must come before the rename, or a crash could leave the target's name on incomplete
    // data.
    if (injected(SaveStage::Sync) || fsync(fd) != 0) return abandon();
    // From here on the descriptor must not be closed again, so failures remove the temporary file
    // themselves instead of calling abandon.
    if (::close(fd) != 0) {
        ::unlink(name.data());
        return failed;
    }
    if (injected(SaveStage::Rename) || rename(name.data(), target.c_str()) != 0) {
        ::unlink(name.data());
        return failed;
    }
    // Make the rename itself durable; a failure here no longer endangers either file.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return Status::success();
}

} // namespace

void setSaveFaultHook(SaveFaultHook hook) {
    faultHook() = std::move(hook);
}

Status saveFileAtomic(const std::string& path, const Bytes& content) {
    return saveWith(path,
                    [&](const SaveSink& sink) { return sink(content.data(), content.size()); });
}

Status saveFileAtomic(const std::string& path, const std::string& content) {
    return saveWith(path, [&](const SaveSink& sink) {
        return sink(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    });
}

Status saveFileAtomicStreamed(const std::string& path, const SaveProducer& produce) {
    // Calling an empty std::function would throw, so it is refused before any file is touched.
    if (!produce) return Status::failure(kUnableToWrite);
    return saveWith(path, produce);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Takes the size once, after opening, and reads no further, so data appended meanwhile is not
// seen. Any failure to open, a missing permission included, is reported as NotFound.
ReadOutcome readFilePrefix(const std::string& path, uint64_t maxBytes) {
    ReadOutcome out;
    // Non-blocking, so that a FIFO without a writer is refused below instead of waited for.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        out.error = ReadError::NotFound;
        return out;
    }
    // The minimum is taken in 64 bits, before the conversion to size_t can cut a large file size.
    out.bytes.resize(
        static_cast<size_t>(std::min<uint64_t>(maxBytes, static_cast<uint64_t>(st.st_size))));
    size_t got = 0;
    while (got < out.bytes.size()) {
        ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.bytes.clear();
            out.error = ReadError::ReadFailed;
            return out;
        }
        if (n == 0) break; // the file shrank meanwhile
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.bytes.resize(got);
    return out;
}

ReadOutcome readFileBounded(const std::string& path, uint64_t maxBytes) {
    ReadOutcome out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); // as in readFilePrefix
    if (fd < 0) {
        out.error = ReadError::NotFound;
        return out;
    }
    struct stat st {};
    // Checking the open descriptor rather than the path ensures that the file examined is the one
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        out.error = ReadError::NotFound;
        return out;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        out.error = ReadError::TooLarge;
        return out;
    }
    // The size is only a hint: the file may shrink or grow while it is read.
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // A full buffer does not prove the end of the file. Below the bound it grows by up to 64
        // KiB and reading goes on; at the bound, one more byte is tried, and getting it means
        // TooLarge. A 100-byte file with a bound of 1000 grows the buffer to 1000, then reads 0
        // bytes and stops.
        if (got == out.bytes.size()) {
            if (out.bytes.size() >= maxBytes) {
                uint8_t probe;
                ssize_t n = ::read(fd, &probe, 1);
                if (n > 0) {
                    ::close(fd);
                    out.bytes.clear();
                    out.error = ReadError::TooLarge;
                    return out;
                }
                break;
            }
            out.bytes.resize(std::min<uint64_t>(maxBytes, out.bytes.size() + 65536));
        }
        ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.bytes.clear();
            out.error = ReadError::ReadFailed;
            return out;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the part of the buffer that was never filled.
    out.bytes.resize(got);
    return out;
}

} // namespace poku

// Temporary file, fsync and rename on POSIX systems, for whole or streamed content.
#include "base/atomic_file.h"

#include "base/unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace poku {
namespace {

SaveFaultHook& faultHook() {
    static SaveFaultHook hook;
    return hook;
}

bool injected(SaveStage stage) {
    const SaveFaultHook& hook = faultHook();
    return hook && hook(stage);
}

// The folder part of a path, with its trailing slash ("" for a bare name).
std::string folderPrefix(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path that is really replaced: a symbolic link (or a chain of them) is followed.
std::string resolveTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buf[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return current;
        std::string next(buf, static_cast<size_t>(n));
        current = next[0] == '/' ? next : folderPrefix(current) + next;
    }
    return current;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Bytes written between two requests to start writing back.
constexpr uint64_t kWritebackBytes = uint64_t{8} << 20;

void startWriteback(int fd, uint64_t offset, uint64_t size) {
#if defined(__linux__)
    sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)size;
#endif
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

Status saveWith(const std::string& path, const SaveProducer& produce, TempName temp) {
    const Status failed = Status::failure(ErrorCode::WriteFailed);
    if (path.empty()) return failed;
    const std::string target = resolveTarget(path);

    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return failed;

    const std::string folder = folderPrefix(target);
    const std::string base = target.substr(folder.size());
    if (base.empty()) return failed;
    const std::string pattern =
        folder + "." + base + (temp == TempName::DotTmp ? ".tmp" : ".") + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);

    if (injected(SaveStage::Open)) return failed;
    UniqueFd fd(mkstemp(name.data()));
    if (!fd) return failed;
    // From here on every failure removes the temporary file.
    const auto abandon = [&] {
        fd.reset();
        ::unlink(name.data());
        return failed;
    };
    if (fchmod(fd.get(), exists ? (old.st_mode & 07777) : newFileMode()) != 0) return abandon();
    if (injected(SaveStage::Write)) return abandon();
    bool written = true;
    uint64_t offset = 0, flushed = 0;
    const SaveSink sink = [&](const uint8_t* data, size_t size) {
        written = written && writeAll(fd.get(), data, size);
        offset += size;
        // Large files are handed to the device while the rest is still being produced, so that
        // the final sync has less left to wait for; durability still rests on that sync.
        if (written && offset - flushed >= kWritebackBytes) {
            startWriteback(fd.get(), flushed, offset - flushed);
            flushed = offset;
        }
        return written;
    };
    // A producer that ignores a failed piece still fails the save.
    if (!produce(sink) || !written) return abandon();
    if (injected(SaveStage::Sync) || fsync(fd.get()) != 0) return abandon();
    if (!fd.close()) return abandon();
    if (injected(SaveStage::Rename) || std::rename(name.data(), target.c_str()) != 0)
        return abandon();
    // Make the rename itself durable; a failure here no longer endangers either file.
    const UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir) fsync(dir.get());
    return Status::success();
}

} // namespace

void setSaveFaultHook(SaveFaultHook hook) {
    faultHook() = std::move(hook);
}

Status saveFileAtomic(const std::string& path, const Bytes& content, TempName temp) {
    return saveWith(
        path, [&](const SaveSink& sink) { return sink(content.data(), content.size()); }, temp);
}

Status saveFileAtomic(const std::string& path, const std::string& content) {
    return saveWith(
        path,
        [&](const SaveSink& sink) {
            return sink(reinterpret_cast<const uint8_t*>(content.data()), content.size());
        },
        TempName::DotTmp);
}

Status saveFileAtomicStreamed(const std::string& path, const SaveProducer& produce) {
    if (!produce) return Status::failure(ErrorCode::WriteFailed);
    return saveWith(path, produce, TempName::DotTmp);
}

} // namespace poku

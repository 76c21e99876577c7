// Temporary file, fsync and rename on POSIX systems.
#include "glyphsmith/model/atomic_save.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphsmith {

namespace {

// Replaces a file's content in one step. The save follows links to the real target, fills a
// temporary file beside it, and renames that over the target only when every earlier step has
// succeeded. Before each stage it asks the hook kept here, one function-local static shared by the
// whole process, whether that stage is to fail.
std::function<bool(SaveStage)>& faultHook() {
    static std::function<bool(SaveStage)> hook;
    return hook;
}

bool injected(SaveStage stage) {
    return faultHook() && faultHook()(stage);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a chain of symbolic links ends at (the path itself when it is no link).
std::string resolveLinks(std::string path) {
    // The hop limit ends the walk when links form a loop; the path reached by then is returned.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        const ssize_t len = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (len <= 0) return path;
        std::string target(buffer, static_cast<size_t>(len));
        // A relative link counts from the folder holding the link: /a/b/link pointing to ../c
        // becomes /a/b/../c.
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return path;
}

bool writeAll(int fd, const std::vector<uint8_t>& content) {
    size_t done = 0;
    while (done < content.size()) {
        // A write may take only part of the bytes, so each round resumes at `done`.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void setSaveFaultHook(std::function<bool(SaveStage)> hook) {
    faultHook() = std::move(hook);
}

bool saveFileAtomic(const std::string& path, const std::vector<uint8_t>& content) {
    if (path.empty() || path.back() == '/') return false;
    const std::string target = resolveLinks(path);
    const std::string folder = folderOf(target);
    const auto slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    mode_t mode;
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) return false;
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, hence the immediate restore; a mask of 022
        // gives mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    // It shares the target's folder because rename cannot cross file systems; mkstemp then puts
    // the real name into this string.
    std::string temp = folder + "/." + base + ".XXXXXX";
    if (injected(SaveStage::Create)) return false;
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;

    bool ok = fchmod(fd, mode) == 0;
    ok = ok && !injected(SaveStage::Write) && writeAll(fd, content);
    ok = ok && !injected(SaveStage::Sync) && fsync(fd) == 0;
    // Closing comes first in the condition so that the descriptor is released even after a failed
    // stage.
    ok = (::close(fd) == 0) && ok;
    ok = ok && !injected(SaveStage::Rename) && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; a folder that cannot be synced does not undo the save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace glyphsmith

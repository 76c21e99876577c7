// The fault tests' helpers. The shrinking file works by standing in for the C library's fstat in
// this test program: the libraries linked statically into it call this one.
#include "fault_support.h"

#include "pokuimg/core/settings.h"
#include "pokuimg/core/state.h"
#include "pokuimg/export/driver.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace poku::faults {
namespace {

// The one-shot trap that shrinkAfterStat sets and the replaced fstat springs. The file's identity,
// path and size are read and written under lock; armed and happened are atomic so they can also be
// used without it.
struct Shrink {
    std::mutex lock;
    std::atomic<bool> armed{false};
    std::atomic<bool> happened{false};
    dev_t dev = 0;
    ino_t ino = 0;
    std::string path;
    off_t size = 0;
};

// Built on first use, so an fstat made during static initialisation still finds a constructed
// object.
Shrink& shrink() {
    static Shrink s;
    return s;
}

// Called with the result of every successful fstat in this process.
void afterFstat(const struct stat& st) {
    Shrink& s = shrink();
    // With nothing armed, an ordinary fstat takes no lock. The test is repeated under the lock
    // because another thread may have sprung the trap in between.
    if (!s.armed.load()) return;
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.armed.load() || st.st_dev != s.dev || st.st_ino != s.ino) return;
    // Disarmed before the cut, so one arming cuts the file at most once. The caller's st is
    // already filled and keeps the old size. If truncate fails, happened stays false and a test
    // can tell that no cut took place.
    s.armed = false;
    if (::truncate(s.path.c_str(), s.size) == 0) s.happened = true;
}

// Returns bytes, or 0 when no VmSize line is found. A line "VmSize: 5000 kB" gives 5000 * 1024 =
// 5120000.
uint64_t addressSpaceInUse() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmSize:") {
            uint64_t kib = 0;
            in >> kib;
            return kib * 1024;
        }
        // Drops the rest of the line, so the next word read is the following line's key.
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

} // namespace

// A file that cannot be opened reads as empty, just like a file of no bytes.
Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const Bytes& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    // Drops the file type but keeps the set-id and sticky bits beside the permissions.
    return st.st_mode & 07777;
}

void ScratchFolder::SetUp() {
    folder_.emplace("poku-faults");
    dir_ = folder_->path();
}

void ScratchFolder::TearDown() {
    // The hook and the trap outlast a test that stops at a failed ASSERT, so both are cleared here
    // before the next test can meet them.
    setSaveFaultHook({});
    disarmShrink();
    folder_.reset();
}

Status exportTo(const std::string& path, const std::string& format, bool append) {
    ConverterState state;
    state.settings.colorMode = ColorMode::Emulated; // black and white, one layer
    state.settings.scheme = 0;
    Picture picture(16, 8, 0xFFFFFF);
    picture.at(0, 0) = 0;
    picture.at(15, 7) = 0;
    ExportControls controls;
    controls.outputFormat = outputFormatFromText(format);
    controls.appendFile = append;
    state.geometry =
        computeGeometry(state.settings, state.modes, picture.width, picture.height, {1, 1});
    ScriptedPrompts prompts;
    prompts.saveAnswer = path;
    const ExportOutcome out = exportImage(state, picture, {1, 1}, controls, prompts).outcome;
    // A run that wrote its file but also showed a message counts as a failure. Several messages
    // are joined as "first | second".
    if (out == ExportOutcome::Written && prompts.messages.empty()) return Status::success();
    std::string text;
    for (const std::string& m : prompts.messages)
        text += (text.empty() ? "" : " | ") + m;
    return Status::failure(text.empty() ? "(no message)" : text);
}

void shrinkAfterStat(const std::string& path, off_t size) {
    struct stat st {};
    // A failed ASSERT returns from this helper only; the trap is then left as it was and the
    // calling test goes on.
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    Shrink& s = shrink();
    std::lock_guard<std::mutex> hold(s.lock);
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.path = path;
    s.size = size;
    s.happened = false;
    // Set last, once the fields describe the new file.
    s.armed = true;
}

bool shrinkHappened() {
    return shrink().happened.load();
}

void disarmShrink() {
    // Leaves happened alone, so shrinkHappened gives the same answer after disarming.
    shrink().armed = false;
}

std::string inChild(const std::function<bool()>& body, unsigned seconds, uint64_t headroom) {
    // Empties the stdio buffers before they are copied into the child, so pending output cannot
    // appear twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        // The default action of SIGALRM ends the child even while it is blocked in a system call;
        // the parent reports that as "timed out".
        alarm(seconds);
        if (headroom > 0) {
            // Measured in the child just before body runs: with 100 MiB in use and a headroom of
            // 64 MiB, the limit is 164 MiB.
            const rlim_t cap = addressSpaceInUse() + headroom;
            const struct rlimit limit = {cap, cap};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        }
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            _exit(4);
        }
        // _exit skips the exit handlers and static destructors inherited from the test program.
        // The codes 0, 1, 3 and 4 are turned into words by the switch below.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return "lost the child";
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "timed out"
                                           : "killed by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case 0:
        return "passed";
    case 1:
        return "failed";
    case 3:
        return "no address-space limit";
    case 4:
        return "threw";
    default:
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
}

void writeSparse(const fs::path& p, const Bytes& head, uint64_t size) {
    writeAll(p, head);
    // Extending by truncate leaves a hole that reads as zeros. A size below the length of head
    // would cut head.
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(size)), 0) << p;
}

} // namespace poku::faults

// The C library's fstat, followed by the shrink armed above.
extern "C" int fstat(int fd, struct stat* st) noexcept {
    using Fstat = int (*)(int, struct stat*);
    // RTLD_NEXT finds the next definition after this one; calling fstat by name would recurse. The
    // lookup is done once.
    static const Fstat real = reinterpret_cast<Fstat>(dlsym(RTLD_NEXT, "fstat"));
    const int result = real(fd, st);
    // Only a successful call has filled st, so a failed one must not be compared with the armed
    // file.
    if (result == 0) poku::faults::afterFstat(*st);
    return result;
}

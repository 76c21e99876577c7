// The affinity mask through sched_getaffinity.
#include "base/usable_cores.h"

#include <sched.h>
#include <thread>

namespace poku {

// Tries the affinity mask, then the online count, then 1, so callers never get zero.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // 0 means the calling thread; this fails where the kernel's mask outgrows cpu_set_t.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned online = std::thread::hardware_concurrency();
    // 0 means the count is unknown.
    return online == 0 ? 1 : static_cast<int>(online);
}

} // namespace poku

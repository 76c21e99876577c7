// How many processors this process may run on: the threads worth starting for work that
// keeps every one of them busy.
#pragma once

namespace poku {

// The processors in this process's affinity mask (taskset, cgroup cpusets), at least 1; the
// count of online processors where the mask cannot be read. Unlike
// std::thread::hardware_concurrency, a process limited to two processors gets 2.
int usableCores();

} // namespace poku

// How many threads a process should start: the processors of its affinity mask, which
// taskset, a cgroup's cpuset and an MPI launcher's binding narrow, rather than every
// processor of the machine. Header-only so that any room can count them.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace kestro {

// The most threads any pass or tool starts; --threads takes 1 to this.
inline constexpr int kMaxThreads = 256;

// The processors this process may run on, at least 1.
inline int UsableProcessors() {
  // The mask is asked for in growing sizes: a machine of more than 1024 processors
  // refuses the fixed cpu_set_t with EINVAL.
  for (int processors = 1024; processors <= (1 << 18); processors *= 8) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, set);
    const int got = sched_getaffinity(0, size, set);
    const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
    const bool tooSmall = got != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (count > 0) return count;
    if (!tooSmall) break;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The processors of the machine that are online, whatever this process is bound to.
inline int OnlineProcessors() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : UsableProcessors();
}

// The threads a tool starts when none are asked for: the usable processors, at most
// kMaxThreads.
inline int DefaultThreads() { return std::clamp(UsableProcessors(), 1, kMaxThreads); }

}  // namespace kestro

// How many cores this process may run on.
#pragma once

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vga {

// The cores of the process's affinity mask where the system keeps one
// (taskset, a container's cpuset), else the machine's. The standard library
// and the encoders count every core of the machine, so pinned to two cores
// they would start threads and buffers for all of them.
inline unsigned usable_cores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace vga

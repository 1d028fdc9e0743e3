// The limits a run sizes its threads by. The limit on this process's
// memory: its address space (ulimit -v), its
// data (ulimit -d) and its control group's (a container's memory limit),
// the tightest of them. A run sizes what it starts from it: a thread's
// stack and its heap are reserved address space that counts in full
// against ulimit -v even where nothing of them is ever touched.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace vga {

struct MemoryLimit {
    std::uint64_t bytes = 0;
    std::string name;  // as a user would set it: "ulimit -v 1000000"
};

namespace memory_limit_detail {

// The control group's memory.max (version 2) or memory.limit_in_bytes
// (version 1) of the group at `group` and of each group above it: the
// lowest that is set.
inline std::optional<std::uint64_t> control_group_limit(const std::string& root, std::string group,
                                                        const char* file) {
    std::optional<std::uint64_t> lowest;
    for (;;) {
        std::ifstream in(root + group + "/" + file);
        std::string value;
        if (in >> value && !value.empty() && value != "max" && value.find_first_not_of("0123456789") == std::string::npos) {
            const std::uint64_t bytes = std::stoull(value);
            // Version 1 writes "no limit" as a huge number near 2^63.
            if (bytes < (std::uint64_t{1} << 62) && (!lowest || bytes < *lowest)) lowest = bytes;
        }
        if (group.empty() || group == "/") return lowest;
        const std::size_t slash = group.find_last_of('/');
        group = slash == 0 || slash == std::string::npos ? "/" : group.substr(0, slash);
    }
}

}  // namespace memory_limit_detail

// The limit of the control group this process is in, read from the lines
// of /proc/self/cgroup (`groups`) and the group folders under `root`.
inline std::optional<std::uint64_t> control_group_memory_limit(std::istream& groups, const std::string& root) {
    // "N:memory:/path" where memory is a version 1 controller (hybrid
    // systems list the version 2 group too, without the controller), else
    // "0::/path".
    std::optional<std::string> unified, memory;
    std::string line;
    while (std::getline(groups, line)) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        if (controllers == ",,") unified = line.substr(second + 1);
        if (controllers.find(",memory,") != std::string::npos) memory = line.substr(second + 1);
    }
    if (memory) return memory_limit_detail::control_group_limit(root + "/memory", *memory, "memory.limit_in_bytes");
    if (unified) return memory_limit_detail::control_group_limit(root, *unified, "memory.max");
    return std::nullopt;
}

// The tightest limit on this process's memory, or none.
inline std::optional<MemoryLimit> memory_limit() {
    std::optional<MemoryLimit> tightest;
    const auto consider = [&tightest](std::uint64_t bytes, std::string name) {
        if (!tightest || bytes < tightest->bytes) tightest = MemoryLimit{bytes, std::move(name)};
    };
    for (const auto& [resource, option] : {std::pair{RLIMIT_AS, "-v"}, std::pair{RLIMIT_DATA, "-d"}}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            consider(limit.rlim_cur, std::string("ulimit ") + option + " " + std::to_string(limit.rlim_cur / 1024));
    }
    std::ifstream groups("/proc/self/cgroup");
    if (const std::optional<std::uint64_t> group = control_group_memory_limit(groups, "/sys/fs/cgroup"))
        consider(*group, "the control group's memory.max, " + std::to_string(*group / 1000000) + " MB");
    return tightest;
}

// The limit on this user's processes and threads (ulimit -u) where it
// holds for this process (the superuser is not held to it), as a user
// would set it; none where there is none.
inline std::optional<std::string> thread_limit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || geteuid() == 0) return std::nullopt;
    return "ulimit -u " + std::to_string(limit.rlim_cur);
}

// Under a limit, malloc keeps to two shared heaps. Left alone it gives each
// thread a heap of its own and reserves 64 MB of address space for each:
// fifteen threads took a gigabyte of ulimit -v, and where the limit was
// lower malloc fell back to a shared heap and the run went on, so a run
// failed under a larger limit where it succeeded under a smaller one.
inline void fit_heap_to_memory_limit() {
    if (memory_limit()) mallopt(M_ARENA_MAX, 2);
}

}  // namespace vga

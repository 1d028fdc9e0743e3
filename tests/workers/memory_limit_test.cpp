// A container's memory limit as the program reads it: from the group that
// /proc/self/cgroup names, or a group above it, whichever is lower, in
// version 2 and in version 1 of control groups (and hybrids of both).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "workers/memory_limit.hpp"

namespace vga {
namespace {

struct GroupFile {
    std::string path;  // below the root of the groups
    std::string value;
};

struct GroupCase {
    const char* name;
    const char* cgroup;  // what /proc/self/cgroup says
    std::vector<GroupFile> files;
    std::optional<std::uint64_t> limit;
};

// Named in a test's listing by its case.
void PrintTo(const GroupCase& group, std::ostream* out) { *out << group.name; }

class ControlGroupLimit : public testing::TestWithParam<GroupCase> {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("vgademo-groups-" + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        for (const GroupFile& file : GetParam().files) {
            const std::filesystem::path path = root_ / file.path;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << file.value << '\n';
        }
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_P(ControlGroupLimit, IsTheLowestSetOnTheWayUp) {
    std::istringstream groups(GetParam().cgroup);
    EXPECT_EQ(control_group_memory_limit(groups, root_.string()), GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ControlGroupLimit,
    testing::Values(
        GroupCase{"v2_own", "0::/box/run\n", {{"box/run/memory.max", "1000000000"}}, 1000000000},
        GroupCase{"v2_none", "0::/box/run\n", {{"box/run/memory.max", "max"}}, std::nullopt},
        GroupCase{"v2_parent_lower",
                  "0::/box/run\n",
                  {{"box/run/memory.max", "max"}, {"box/memory.max", "500000000"}},
                  500000000},
        GroupCase{"v2_own_lower",
                  "0::/box/run\n",
                  {{"box/run/memory.max", "200000000"}, {"box/memory.max", "500000000"}},
                  200000000},
        // Inside a container the group is the namespace's root.
        GroupCase{"v2_namespace_root", "0::/\n", {{"memory.max", "300000000"}}, 300000000},
        GroupCase{"v1", "5:cpu,cpuacct:/x\n4:memory:/box\n", {{"memory/box/memory.limit_in_bytes", "700000000"}},
                  700000000},
        // Version 1 writes "no limit" as a number near 2^63.
        GroupCase{"v1_unlimited",
                  "4:memory:/box\n",
                  {{"memory/box/memory.limit_in_bytes", "9223372036854771712"}},
                  std::nullopt},
        // A hybrid lists the version 2 group too; memory is version 1's.
        GroupCase{"hybrid",
                  "4:memory:/box\n0::/\n",
                  {{"memory/box/memory.limit_in_bytes", "800000000"}, {"memory.max", "100"}},
                  800000000},
        GroupCase{"no_groups", "", {}, std::nullopt}),
    [](const testing::TestParamInfo<GroupCase>& group) { return std::string(group.param.name); });

}  // namespace
}  // namespace vga

// The processors and memory a process may use, as its affinity, its cgroup
// and the system's memory figures say.
#include "platform/machine_resources.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(MachineResources, ReadsQuotasMemoryAndTheUnifiedCgroup)
{
    const struct {
        const char* cpuMax;
        std::optional<int> processors;
    } quotas[] = {
        {"max 100000\n", std::nullopt},
        {"200000 100000\n", 2},
        {"150000 100000\n", 2},  // a part of a processor counts as one
        {"50000 100000\n", 1},
        {"0 100000\n", std::nullopt},
        {"abc 100000\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& q : quotas)
        EXPECT_EQ(CpuQuotaProcessors(q.cpuMax), q.processors) << q.cpuMax;

    EXPECT_EQ(MemInfoAvailableBytes("MemTotal:       24680000 kB\nMemFree:  100 kB\nMemAvailable:   2048 kB\n"),
              2048LL * 1024);
    EXPECT_EQ(MemInfoAvailableBytes("MemTotal:       24680000 kB\n"), std::nullopt);

    EXPECT_EQ(UnifiedCgroupPath("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
    EXPECT_EQ(UnifiedCgroupPath("4:memory:/a\n1:cpu:/\n0::/\n"), "/");
    EXPECT_EQ(UnifiedCgroupPath("4:memory:/a\n1:cpu:/\n"), std::nullopt);
}

// `taskset -c 0` and the like: the processors of the affinity mask, not the
// machine's.
TEST(MachineResources, ProcessorsFollowTheAffinityMask)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int usable = UsableProcessors();
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(usable, 1);
    EXPECT_GE(UsableProcessors(), 1);
    EXPECT_LE(UsableProcessors(), CPU_COUNT(&all));
}

}  // namespace

// The processors and memory a process may use, as its affinity, its cgroup
// and the system's memory figures say.
#include "platform/machine_resources.h"
#include "tests/support/affinity.h"

#include <gtest/gtest.h>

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
    int processors = 0;
    {
        const OneProcessorAffinity one;
        ASSERT_TRUE(one.pinned());
        EXPECT_EQ(UsableProcessors(), 1);
        processors = one.before();
    }
    EXPECT_GE(UsableProcessors(), 1);
    EXPECT_LE(UsableProcessors(), processors);
}

}  // namespace

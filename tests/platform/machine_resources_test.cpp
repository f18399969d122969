// The processors and memory a process may use, as its affinity, its cgroup
// and the system's memory figures say.
#include "platform/machine_resources.h"
#include "tests/support/affinity.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

TEST(MachineResources, ReadsQuotasMemoryAndTheUnifiedCgroup)
{
    const struct {
        const char* cpuMax;
        std::optional<int> processors;
    } quotas[] = {
        {"max 100000\n", std::nullopt}, {"200000 100000\n", 2},
        {"150000 100000\n", 2},  // a part of a processor counts as one
        {"50000 100000\n", 1},          {"0 100000\n", std::nullopt},
        {"abc 100000\n", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& q : quotas)
        EXPECT_EQ(cpuQuotaProcessors(q.cpuMax), q.processors) << q.cpuMax;

    EXPECT_EQ(memInfoAvailableBytes("MemTotal:       24680000 kB\nMemFree:  100 kB\nMemAvailable:   2048 kB\n"),
              2048LL * 1024);
    EXPECT_EQ(memInfoAvailableBytes("MemTotal:       24680000 kB\n"), std::nullopt);

    EXPECT_EQ(unifiedCgroupPath("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
    EXPECT_EQ(unifiedCgroupPath("4:memory:/a\n1:cpu:/\n0::/\n"), "/");
    EXPECT_EQ(unifiedCgroupPath("4:memory:/a\n1:cpu:/\n"), std::nullopt);

    EXPECT_EQ(memoryCgroupV1Path("4:memory:/process_api/x\n0::/\n"), "/process_api/x");
    EXPECT_EQ(memoryCgroupV1Path("7:cpu,memory:/a\n"), "/a");
    EXPECT_EQ(memoryCgroupV1Path("7:memoryless:/a\n0::/b\n"), std::nullopt);

    // v1 counts the groups below too; v2 has no total_.
    EXPECT_EQ(reclaimableFileBytes("cache 9\ninactive_file 1\nactive_file 2\ntotal_inactive_file 10\n"
                                   "total_active_file 20\n"),
              30);
    EXPECT_EQ(reclaimableFileBytes("anon 5\nfile 100\nactive_file 40\ninactive_file 50\n"), 90);
    EXPECT_EQ(reclaimableFileBytes(""), 0);

    const std::optional<ProcessMemory> office =
        procStatusMemory("Name:\tsoffice.bin\nVmPeak:\t 3000 kB\nVmSize:\t 2048 kB\nVmRSS:\t 1024 kB\n");
    ASSERT_TRUE(office);
    EXPECT_EQ(office->residentBytes, 1024LL * 1024);
    EXPECT_EQ(office->addressBytes, 2048LL * 1024);
    // A process that has gone (a zombie has no VmRSS).
    EXPECT_EQ(procStatusMemory("Name:\tsoffice.bin\nState:\tZ (zombie)\n"), std::nullopt);
    EXPECT_TRUE(readProcessMemory(getpid()));
}

// The office watchdog reads an office's status as it may end: a process
// reaped between the open and the read is no memory, not an exception.
TEST(MachineResources, AProcessEndingAsItsMemoryIsReadIsNone)
{
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(0);
        std::atomic<bool> reaped{false};
        std::thread reader([&] {
            while (!reaped)
                readProcessMemory(child);
        });
        waitpid(child, nullptr, 0);
        reaped = true;
        reader.join();
        EXPECT_FALSE(readProcessMemory(child));
    }
}

// `taskset -c 0` and the like: the processors of the affinity mask, not the
// machine's.
TEST(MachineResources, ProcessorsFollowTheAffinityMask)
{
    int processors = 0;
    {
        const OneProcessorAffinity one;
        ASSERT_TRUE(one.pinned());
        EXPECT_EQ(usableProcessors(), 1);
        processors = one.before();
    }
    EXPECT_GE(usableProcessors(), 1);
    EXPECT_LE(usableProcessors(), processors);
}

}  // namespace

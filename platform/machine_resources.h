// What of the machine this process may use: the processors it may run on
// and the memory it may still take, as a container or `taskset` limits them,
// not as the hardware has them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// The processors of this process's affinity mask, capped by a CPU quota of
// its cgroup or of one above it (cgroup v2 cpu.max, rounded up); at least 1.
int usableProcessors();

// The memory the system says is available (MemAvailable), capped by what a
// cgroup memory limit above this process leaves (cgroup v2 memory.max, or the
// v1 memory controller's limit), page cache it may reclaim counted as free;
// nullopt when unknown.
std::optional<long long> availableMemoryBytes();

// The address space a process of ours may take (`ulimit -v`, inherited by
// the processes it starts); nullopt for no limit.
std::optional<long long> addressSpaceLimitBytes();

// The memory one process holds, from /proc/PID/status.
struct ProcessMemory {
    long long residentBytes = 0;  // VmRSS
    long long addressBytes = 0;   // VmSize
};
std::optional<ProcessMemory> readProcessMemory(pid_t pid);

// The readers of the files above, given their text.
// cpu.max: "QUOTA PERIOD" in microseconds, or "max PERIOD" for none.
std::optional<int> cpuQuotaProcessors(const std::string& cpuMax);
// /proc/meminfo: the MemAvailable line, in bytes.
std::optional<long long> memInfoAvailableBytes(const std::string& meminfo);
// /proc/self/cgroup: the cgroup v2 path ("0::/a/b" gives "/a/b").
std::optional<std::string> unifiedCgroupPath(const std::string& selfCgroup);
// /proc/self/cgroup: the path in the v1 memory controller ("4:memory:/a" gives "/a").
std::optional<std::string> memoryCgroupV1Path(const std::string& selfCgroup);
// memory.stat: the page cache on the file lists (active_file + inactive_file,
// or v1's total_ ones), which the kernel reclaims before it kills; 0 when absent.
long long reclaimableFileBytes(const std::string& memoryStat);
// /proc/PID/status: VmRSS and VmSize.
std::optional<ProcessMemory> procStatusMemory(const std::string& status);

// What of the machine this process may use: the processors it may run on
// and the memory it may still take, as a container or `taskset` limits them,
// not as the hardware has them.
#pragma once

#include <optional>
#include <string>

// The processors of this process's affinity mask, capped by a CPU quota of
// its cgroup or of one above it (cgroup v2 cpu.max, rounded up); at least 1.
int UsableProcessors();

// The memory the system says is available (MemAvailable), capped by what a
// cgroup memory limit above this process leaves; nullopt when unknown.
std::optional<long long> AvailableMemoryBytes();

// The readers of the files above, given their text.
// cpu.max: "QUOTA PERIOD" in microseconds, or "max PERIOD" for none.
std::optional<int> CpuQuotaProcessors(const std::string& cpuMax);
// /proc/meminfo: the MemAvailable line, in bytes.
std::optional<long long> MemInfoAvailableBytes(const std::string& meminfo);
// /proc/self/cgroup: the cgroup v2 path ("0::/a/b" gives "/a/b").
std::optional<std::string> UnifiedCgroupPath(const std::string& selfCgroup);

#include "platform/machine_resources.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<long long> number(const std::string& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0)
        return std::nullopt;
    return value;
}

// The process's cgroup and every one above it, innermost first, as folders
// under the unified hierarchy; empty without cgroup v2.
std::vector<std::string> cgroupFolders()
{
    std::vector<std::string> folders;
    const std::optional<std::string> path = UnifiedCgroupPath(readText("/proc/self/cgroup"));
    if (!path)
        return folders;
    std::string p = *path;
    for (;;) {
        folders.push_back("/sys/fs/cgroup" + (p == "/" ? std::string() : p));
        if (p == "/" || p.empty())
            break;
        const size_t slash = p.rfind('/');
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return folders;
}

}  // namespace

std::optional<int> CpuQuotaProcessors(const std::string& cpuMax)
{
    std::istringstream in(cpuMax);
    std::string quota, period;
    if (!(in >> quota >> period) || quota == "max")
        return std::nullopt;
    const std::optional<long long> q = number(quota), p = number(period);
    if (!q || !p || *q <= 0 || *p <= 0)
        return std::nullopt;
    return int(std::max(1LL, (*q + *p - 1) / *p));
}

std::optional<long long> MemInfoAvailableBytes(const std::string& meminfo)
{
    std::istringstream in(meminfo);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        const std::optional<long long> kib = number(line.substr(13));
        if (!kib)
            return std::nullopt;
        return *kib * 1024;
    }
    return std::nullopt;
}

std::optional<std::string> UnifiedCgroupPath(const std::string& selfCgroup)
{
    std::istringstream in(selfCgroup);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("0::", 0) == 0 && line.size() > 3 && line[3] == '/')
            return line.substr(3);
    return std::nullopt;
}

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (processors <= 0)
        processors = 1;
    for (const std::string& folder : cgroupFolders())
        if (const std::optional<int> quota = CpuQuotaProcessors(readText(folder + "/cpu.max")))
            processors = std::min(processors, *quota);
    return processors;
}

std::optional<long long> AvailableMemoryBytes()
{
    std::optional<long long> available = MemInfoAvailableBytes(readText("/proc/meminfo"));
    for (const std::string& folder : cgroupFolders()) {
        const std::optional<long long> limit = number(readText(folder + "/memory.max"));
        const std::optional<long long> used = number(readText(folder + "/memory.current"));
        if (!limit || !used)
            continue;
        const long long left = std::max(0LL, *limit - *used);
        available = available ? std::min(*available, left) : left;
    }
    return available;
}

#include "platform/machine_resources.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// What of the file could be read. Not with a stream: a read error (the
// status of a process that ends as it is read gives ESRCH) throws from it.
std::string readText(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(fd);
    return text;
}

std::optional<long long> number(const std::string& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || value < 0)
        return std::nullopt;
    return value;
}

// A cgroup and every one above it, innermost first, as folders below root.
std::vector<std::string> cgroupFoldersOf(const std::optional<std::string>& path, const std::string& root)
{
    std::vector<std::string> folders;
    if (!path)
        return folders;
    std::string p = *path;
    for (;;) {
        folders.push_back(root + (p == "/" ? std::string() : p));
        if (p == "/" || p.empty())
            break;
        const size_t slash = p.rfind('/');
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    return folders;
}

// The process's cgroup and every one above it under the unified hierarchy;
// empty without cgroup v2.
std::vector<std::string> cgroupFolders()
{
    return cgroupFoldersOf(unifiedCgroupPath(readText("/proc/self/cgroup")), "/sys/fs/cgroup");
}

// The memory a cgroup's limit still leaves: the limit less what is in use,
// with the page cache the kernel would reclaim first counted as free.
std::optional<long long> leftUnder(const std::optional<long long>& limit, const std::optional<long long>& used,
                                   const std::string& stat)
{
    if (!limit || !used)
        return std::nullopt;
    return std::max(0LL, *limit - std::max(0LL, *used - reclaimableFileBytes(stat)));
}

// The value after `key` on the line that starts with it ("VmRSS:\t 1234 kB").
std::optional<long long> field(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return number(line.substr(key.size()));
    return std::nullopt;
}

}  // namespace

std::optional<int> cpuQuotaProcessors(const std::string& cpuMax)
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

std::optional<long long> memInfoAvailableBytes(const std::string& meminfo)
{
    const std::optional<long long> kib = field(meminfo, "MemAvailable:");
    if (!kib)
        return std::nullopt;
    return *kib * 1024;
}

long long reclaimableFileBytes(const std::string& memoryStat)
{
    // v2 names the lists active_file and inactive_file; v1 gives them for
    // the group alone and, as total_, with the groups below it.
    if (const std::optional<long long> total = field(memoryStat, "total_inactive_file "))
        return *total + field(memoryStat, "total_active_file ").value_or(0);
    return field(memoryStat, "inactive_file ").value_or(0) + field(memoryStat, "active_file ").value_or(0);
}

std::optional<ProcessMemory> procStatusMemory(const std::string& status)
{
    const std::optional<long long> rss = field(status, "VmRSS:");
    const std::optional<long long> size = field(status, "VmSize:");
    if (!rss || !size)
        return std::nullopt;
    return ProcessMemory{*rss * 1024, *size * 1024};
}

std::optional<std::string> unifiedCgroupPath(const std::string& selfCgroup)
{
    std::istringstream in(selfCgroup);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("0::", 0) == 0 && line.size() > 3 && line[3] == '/')
            return line.substr(3);
    return std::nullopt;
}

std::optional<std::string> memoryCgroupV1Path(const std::string& selfCgroup)
{
    std::istringstream in(selfCgroup);
    for (std::string line; std::getline(in, line);) {
        // "ID:CONTROLLERS:PATH", the controllers separated by commas.
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos || second + 1 >= line.size() || line[second + 1] != '/')
            continue;
        std::istringstream controllers(line.substr(first + 1, second - first - 1));
        for (std::string c; std::getline(controllers, c, ',');)
            if (c == "memory")
                return line.substr(second + 1);
    }
    return std::nullopt;
}

int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    if (processors <= 0)
        processors = 1;
    for (const std::string& folder : cgroupFolders())
        if (const std::optional<int> quota = cpuQuotaProcessors(readText(folder + "/cpu.max")))
            processors = std::min(processors, *quota);
    return processors;
}

std::optional<long long> availableMemoryBytes()
{
    std::optional<long long> available = memInfoAvailableBytes(readText("/proc/meminfo"));
    auto cap = [&](const std::optional<long long>& left) {
        if (left)
            available = available ? std::min(*available, *left) : *left;
    };
    for (const std::string& folder : cgroupFolders())
        cap(leftUnder(number(readText(folder + "/memory.max")), number(readText(folder + "/memory.current")),
                      readText(folder + "/memory.stat")));
    // The v1 controller's limit counts the groups below it; no limit reads
    // as a number larger than any machine's memory.
    const std::string selfCgroup = readText("/proc/self/cgroup");
    for (const std::string& folder : cgroupFoldersOf(memoryCgroupV1Path(selfCgroup), "/sys/fs/cgroup/memory"))
        cap(leftUnder(number(readText(folder + "/memory.limit_in_bytes")),
                      number(readText(folder + "/memory.usage_in_bytes")), readText(folder + "/memory.stat")));
    return available;
}

std::optional<long long> addressSpaceLimitBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return (long long)(limit.rlim_cur);
}

std::optional<ProcessMemory> readProcessMemory(pid_t pid)
{
    return procStatusMemory(readText("/proc/" + std::to_string(pid) + "/status"));
}

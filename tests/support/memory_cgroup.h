// A memory cgroup of a test's own, below the one the test runs in, with a
// memory limit: on the unified hierarchy (cgroup v2) when its memory
// controller reaches below us, else in the v1 memory controller. Making one
// needs the right to (root, or a delegated cgroup); a test without it skips.
#pragma once

#include <string>
#include <vector>

class MemoryCgroup {
public:
    explicit MemoryCgroup(long long limitBytes);
    // Removes the group; every process in it must have ended.
    ~MemoryCgroup();
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    bool ok() const { return !m_folder.empty(); }
    // Why there is none.
    const std::string& problem() const { return m_problem; }
    // argv run inside the group, and everything it starts.
    std::vector<std::string> wrap(const std::vector<std::string>& argv) const;
    // The processes of the group the kernel's out-of-memory killer has ended.
    long long oomKills() const;

private:
    std::string m_folder;
    bool m_unified = false;
    std::string m_problem;
};

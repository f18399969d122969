/*
 * Makes a cgroup with a memory limit below the process's own, runs commands in it and counts its
 * out-of-memory kills, through the files of the cgroup filesystem. The constructor tries v2 and
 * then v1; m_folder stays empty when both fail, and wrap and oomKills build on it, so ok() has to
 * be asked first. m_unified keeps which hierarchy was used, since the kill count lies in a
 * different file in each.
 */
#include "tests/support/memory_cgroup.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path);
    out << text;
    out.flush();
    return bool(out);
}

// The path of this process's group in the hierarchy whose line matches.
std::string ownGroup(bool unified)
{
    std::istringstream in(readText("/proc/self/cgroup"));
    for (std::string line; std::getline(in, line);) {
        // A line reads id:controllers:path, as in 5:cpu,memory:/a. Without any colon first + 1
        // wraps to 0, the second search fails as well, and the line is skipped.
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        // The v2 line has id 0 and no controllers. The added commas make memory match as a whole
        // name, wherever it stands in the list.
        if (unified ? (line.compare(0, 2, "0:") == 0 && controllers.empty())
                    : ("," + controllers + ",").find(",memory,") != std::string::npos)
            return line.substr(second + 1);
    }
    return {};
}

long long counter(const std::string& text, const std::string& name)
{
    std::istringstream in(text);
    for (std::string key; in >> key;) {
        long long value = 0;
        in >> value;
        // The whole key must match, since v1 also has oom_kill_disable in the same file.
        if (key == name)
            return value;
    }
    return 0;
}

}  // namespace

MemoryCgroup::MemoryCgroup(long long limitBytes)
{
    const std::string name = "/slidora-test-" + std::to_string(getpid());
    std::error_code ec;
    // v2: the memory controller enabled for the groups below ours.
    const std::string unified = "/sys/fs/cgroup" + ownGroup(true);
    // create_directory answers true only for a folder it has made, so an existing group of this
    // name is not taken over.
    if (readText(unified + "/cgroup.subtree_control").find("memory") != std::string::npos &&
        std::filesystem::create_directory(unified + name, ec) &&
        std::filesystem::exists(unified + name + "/memory.max")) {
        if (writeText(unified + name + "/memory.max", std::to_string(limitBytes))) {
            // Without swap in the limit the kernel may swap instead of killing.
            writeText(unified + name + "/memory.swap.max", "0");
            m_folder = unified + name;
            m_unified = true;
            return;
        }
        std::filesystem::remove(unified + name, ec);
    }
    const std::string v1 = "/sys/fs/cgroup/memory" + ownGroup(false);
    if (!ownGroup(false).empty() && std::filesystem::create_directory(v1 + name, ec)) {
        // The order counts: v1 refuses a memsw limit below the memory limit, so the memory limit
        // is lowered first. memsw counts memory and swap together, so equal figures leave nothing
        // for swap; v2 counts swap by itself, hence the 0 there.
        if (writeText(v1 + name + "/memory.limit_in_bytes", std::to_string(limitBytes))) {
            // Without swap in the limit the kernel may swap instead of killing.
            writeText(v1 + name + "/memory.memsw.limit_in_bytes", std::to_string(limitBytes));
            m_folder = v1 + name;
            return;
        }
        std::filesystem::remove(v1 + name, ec);
    }
    m_problem = "no memory cgroup can be made here (cgroup v2 with the memory controller delegated, or v1 as root)";
}

// rmdir fails while the group still holds a process, so it is tried up to 200 times, 10 ms apart,
// about 2 seconds in all.
MemoryCgroup::~MemoryCgroup()
{
    if (m_folder.empty())
        return;
    // The last processes leave the group a moment after they are reaped.
    for (int tries = 0; tries < 200 && rmdir(m_folder.c_str()) != 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::vector<std::string> MemoryCgroup::wrap(const std::vector<std::string>& argv) const
{
    // The shell gets the procs file as $0 and argv as $@. It enters the group itself and then
    // becomes the program through exec, so the program is inside from its first instruction; if
    // the write fails, && keeps it from running outside the limit.
    std::vector<std::string> wrapped = {"sh", "-c", "echo $$ > \"$0\" && exec \"$@\"", m_folder + "/cgroup.procs"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

long long MemoryCgroup::oomKills() const
{
    return counter(readText(m_folder + (m_unified ? "/memory.events" : "/memory.oom_control")), "oom_kill");
}

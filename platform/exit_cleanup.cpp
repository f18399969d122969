#include "platform/exit_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    bool terminating = false;
    std::vector<std::string> paths;
    std::vector<pid_t> groups;
};

Registry& registry()
{
    // Never destroyed: the watcher may still use it while static objects go.
    static Registry* r = new Registry;
    return *r;
}

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void terminate(int sig)
{
    Registry& r = registry();
    // Held to the end, so nothing new is registered or created meanwhile.
    r.mutex.lock();
    r.terminating = true;
    for (const pid_t group : r.groups)
        killpg(group, SIGKILL);
    // Newest first: a file inside a registered folder goes before the folder.
    for (auto it = r.paths.rbegin(); it != r.paths.rend(); ++it) {
        std::error_code ec;
        std::filesystem::remove_all(*it, ec);
    }
    // End as the signal ends a program, so the caller sees which it was.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);
}

}  // namespace

bool RegisterCleanupPath(const std::string& path)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.terminating)
        return false;
    r.paths.push_back(path);
    return true;
}

void ForgetCleanupPath(const std::string& path)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = std::find(r.paths.rbegin(), r.paths.rend(), path);
    if (it != r.paths.rend())
        r.paths.erase(std::next(it).base());
}

void RegisterCleanupGroup(pid_t group)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.groups.push_back(group);
}

void ForgetCleanupGroup(pid_t group)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.groups.erase(std::remove(r.groups.begin(), r.groups.end(), group), r.groups.end());
}

void InstallTerminationCleanup()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int sig = 0;
        while (sigwait(&set, &sig) != 0) {
        }
        terminate(sig);
    }).detach();
}

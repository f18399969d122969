#include "platform/exit_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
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
    TerminationHook hook;
    // Changes with every hook set or removed, so the watcher can tell that
    // the hook it asked has gone.
    uint64_t hookGeneration = 0;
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

// With the registry's lock held, which stays held to the end, so that
// nothing new is registered or created meanwhile.
void undoEverything(Registry& r)
{
    r.terminating = true;
    for (const pid_t group : r.groups)
        killpg(group, SIGKILL);
    // Newest first: a file inside a registered folder goes before the folder.
    for (auto it = r.paths.rbegin(); it != r.paths.rend(); ++it) {
        std::error_code ec;
        std::filesystem::remove_all(*it, ec);
    }
    if (r.hook.removeFiles)
        r.hook.removeFiles();
}

[[noreturn]] void terminate(int sig)
{
    Registry& r = registry();
    r.mutex.lock();
    undoEverything(r);
    // End as the signal ends a program, so the caller sees which it was.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// Hands the signal to the program's hook; false when there is none.
bool askProgram(int sig, uint64_t& generation, int& graceMs)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.hook.request)
        return false;
    r.hook.request(sig);
    generation = r.hookGeneration;
    graceMs = r.hook.graceMs;
    return true;
}

bool hookGoneSince(uint64_t generation)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.hookGeneration != generation;
}

int waitForSignal(const sigset_t& set)
{
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    return sig;
}

// Whether the program takes away the hook it was asked through within
// graceMs. A signal that comes once it has is left in `next` (else 0), to be
// taken as a first one; a signal before then means the user will not wait.
bool programEndsRunWithin(const sigset_t& set, uint64_t generation, int graceMs, int& next)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    next = 0;
    for (;;) {
        if (hookGoneSince(generation))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        const timespec slice{0, long(std::min<int64_t>(left.count(), 20'000'000))};
        const int sig = sigtimedwait(&set, nullptr, &slice);
        if (sig > 0) {
            next = sig;
            return hookGoneSince(generation);
        }
    }
}

void watch(const sigset_t set)
{
    int sig = waitForSignal(set);
    for (;;) {
        uint64_t generation = 0;
        int graceMs = 0;
        int next = 0;
        if (!askProgram(sig, generation, graceMs) || !programEndsRunWithin(set, generation, graceMs, next))
            terminate(sig);
        // The program has ended its run and goes on to its own end.
        sig = next ? next : waitForSignal(set);
    }
}

}  // namespace

void EndAfterCleanup(int status)
{
    Registry& r = registry();
    // The thread that failed may hold the lock it will never release: then
    // the offices still end with this process (their parent-death signal)
    // and the next run removes the files.
    for (int tries = 0; tries < 100; ++tries) {
        if (r.mutex.try_lock()) {
            undoEverything(r);
            break;
        }
        usleep(10'000);
    }
    _exit(status);
}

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
    std::thread(watch, set).detach();
}

void SetTerminationHook(TerminationHook hook)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.hook = std::move(hook);
    ++r.hookGeneration;
}

void RemoveTerminationHook()
{
    SetTerminationHook({});
}

bool HasTerminationHook()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return bool(r.hook.request);
}

#include "platform/exit_cleanup.h"

#include "platform/run_record.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long the watcher waits for killed offices to die before it removes
// their sockets, which a dying office could otherwise still make.
constexpr auto kGroupsDieWithin = std::chrono::seconds(2);

struct CleanupPath {
    std::string path;
    CleanupKind kind;
};

bool recorded(CleanupKind kind)
{
    return kind != CleanupKind::emptyFolder;
}

struct Registry {
    std::mutex mutex;
    bool terminating = false;
    std::vector<CleanupPath> paths;
    std::vector<pid_t> groups;
    // The same paths on disk, but for the folders made under a name of the
    // user's kind: opened with the first path, removed at a clean end.
    std::unique_ptr<RunRecord> record;
    size_t recordedPaths = 0;
    TerminationHook hook;
    // Changes with every hook set or removed, so the watcher can tell that
    // the hook it asked has gone.
    uint64_t hookGeneration = 0;
    std::function<void(int)> report;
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

void removePath(const CleanupPath& p)
{
    std::error_code ec;
    switch (p.kind) {
    case CleanupKind::tree:
        std::filesystem::remove_all(p.path, ec);
        break;
    case CleanupKind::file:
    case CleanupKind::socket:
        unlink(p.path.c_str());
        break;
    case CleanupKind::emptyFolder:
        // Another run's files in it keep it.
        rmdir(p.path.c_str());
        break;
    }
}

// The group leaders are our children: dead once waitid sees them exit.
void waitForGroups(const std::vector<pid_t>& groups)
{
    const auto deadline = std::chrono::steady_clock::now() + kGroupsDieWithin;
    for (const pid_t group : groups)
        for (;;) {
            siginfo_t info{};
            if (waitid(P_PID, id_t(group), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0 ||
                std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
}

// At a clean end every path has been removed by its owner; one still
// registered stays named in the record for the next run.
void removeRecordAtExit()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.record && r.recordedPaths == 0)
        r.record->remove();
}

// With the registry's lock held, which stays held to the end, so that
// nothing new is registered or created meanwhile.
void undoEverything(Registry& r)
{
    r.terminating = true;
    for (const pid_t group : r.groups)
        killpg(group, SIGKILL);
    waitForGroups(r.groups);
    // Newest first: a file inside a registered folder goes before the folder.
    for (auto it = r.paths.rbegin(); it != r.paths.rend(); ++it)
        removePath(*it);
    if (r.hook.removeFiles)
        r.hook.removeFiles();
    if (r.record)
        r.record->remove();
}

// Taken out under the lock and called without it: the report registers
// its staged file like any other.
void tellTermination(int sig)
{
    Registry& r = registry();
    std::function<void(int)> report;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        report = std::move(r.report);
        r.report = nullptr;
    }
    if (report)
        report(sig);
}

[[noreturn]] void terminate(int sig)
{
    tellTermination(sig);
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

void endAfterCleanup(int status)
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

bool registerCleanupPath(const std::string& path, CleanupKind kind)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.terminating)
        return false;
    r.paths.push_back({path, kind});
    if (recorded(kind)) {
        if (!r.record || !r.record->ownedHere()) {
            // A forked child keeps its parent's paths in memory, not its record.
            if (!r.record)
                std::atexit(removeRecordAtExit);
            r.record = std::make_unique<RunRecord>(defaultRunRecordFolder());
            r.recordedPaths = 0;
        }
        r.record->add(kind == CleanupKind::tree     ? MadeKind::tree
                      : kind == CleanupKind::socket ? MadeKind::socket
                                                    : MadeKind::file,
                      path);
        ++r.recordedPaths;
    }
    return true;
}

void forgetCleanupPath(const std::string& path)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = std::find_if(r.paths.rbegin(), r.paths.rend(), [&](const CleanupPath& p) { return p.path == path; });
    if (it == r.paths.rend())
        return;
    if (recorded(it->kind) && r.record && r.recordedPaths > 0) {
        r.record->forget(path);
        --r.recordedPaths;
    }
    r.paths.erase(std::next(it).base());
}

void registerCleanupGroup(pid_t group)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.groups.push_back(group);
}

void forgetCleanupGroup(pid_t group)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.groups.erase(std::remove(r.groups.begin(), r.groups.end(), group), r.groups.end());
}

void installTerminationCleanup()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch, set).detach();
}

void setTerminationHook(TerminationHook hook)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.hook = std::move(hook);
    ++r.hookGeneration;
}

void setTerminationReport(std::function<void(int signal)> report)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.report = std::move(report);
}

void removeTerminationHook()
{
    setTerminationHook({});
}

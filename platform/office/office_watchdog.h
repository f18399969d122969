// A time limit on the calls into one office. A frozen office blocks a UNO
// call without end; this watchdog's own thread waits for the deadline of the
// call under way and, when it passes, ends the office's process group. The
// blocked call then returns with an exception, which the caller turns into a
// value, and the watchdog tells why the office went. The same end can be
// asked for from any thread, at once or once the call under way has had a
// moment to come back (a job cancelled by its user). While a
// call is under way it also asks, a few times a second, whether the office
// has outgrown the memory left to it, and ends it before the kernel's
// out-of-memory killer would pick some process of the machine.
#pragma once

#include <condition_variable>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class OfficeWatchdog {
public:
    enum class Cause {
        none,
        timedOut,     // a call took longer than its limit
        cancelled,    // ended on request
        outOfMemory,  // the office outgrew the memory left to it
    };

    // kill ends the office; it runs on the watchdog's thread or on the
    // caller's of end(), and must be safe there. outOfMemory, when given,
    // runs on the watchdog's thread every kMemoryPollMs while a call is
    // under way; true ends the office.
    explicit OfficeWatchdog(std::function<void()> kill, std::function<bool()> outOfMemory = {});
    static constexpr int kMemoryPollMs = 50;
    ~OfficeWatchdog();
    OfficeWatchdog(const OfficeWatchdog&) = delete;
    OfficeWatchdog& operator=(const OfficeWatchdog&) = delete;

    // The limit of one call, from construction to destruction: what, for
    // the diagnostics ("open"), and ms (0 or less: no limit).
    class Watch {
    public:
        Watch(OfficeWatchdog& dog, const char* what, int ms);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        OfficeWatchdog& m_dog;
    };

    // Ends the office now, remembering the cause; the first cause stays.
    void end(Cause cause);
    // Remembers the cause now and ends the office graceMs later, unless it
    // has been quit by then. An office killed in the middle of a call, or
    // while the bridge writes a release, takes the bridge into its error
    // paths, which now and then crash this process: the call under way
    // comes back, the calls after it are refused (cause() is set), and the
    // owner quits the office the orderly way; the kill is for one that does
    // not get there.
    void endAfter(Cause cause, int graceMs);
    Cause cause() const;
    // The office has been ended by this watchdog (not only asked to end).
    bool killed() const;
    // The call whose limit passed and the limit, e.g. "export (20000 ms)".
    std::string timedOutCall() const;

private:
    void arm(const char* what, int ms);
    void disarm();
    void run();
    void kill(std::unique_lock<std::mutex>& lock);

    std::function<void()> m_kill;
    std::function<bool()> m_outOfMemory;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = false;
    bool m_quit = false;
    std::chrono::steady_clock::time_point m_deadline;
    const char* m_what = "";
    int m_limitMs = 0;
    Cause m_cause = Cause::none;
    bool m_killed = false;
    bool m_endPending = false;
    std::chrono::steady_clock::time_point m_endBy;
    std::string m_timedOutCall;
    std::thread m_thread;  // last: started once everything above is ready
};

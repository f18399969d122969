/*
 * Runs one thread that sleeps until the nearest of three moments: the deadline of the call under
 * way, the next memory look, or a postponed end. A Watch arms the single slot for a call and
 * disarms it on destruction, so watches must not overlap. State is shared under m_mutex, but the
 * two callbacks run outside it, so other threads can still ask for the cause during a kill. The
 * cause is stored before the kill, so a call that fails because of it finds the reason.
 */
#include "platform/office/office_watchdog.h"

#include <algorithm>

OfficeWatchdog::OfficeWatchdog(std::function<void()> kill, std::function<bool()> outOfMemory)
    : m_kill(std::move(kill)), m_outOfMemory(std::move(outOfMemory)), m_thread([this] { run(); })
{
}

OfficeWatchdog::~OfficeWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    // Waits for a callback still running on the thread, so whatever the callbacks use must outlive
    // this. A postponed end not yet due is dropped.
    m_thread.join();
}

OfficeWatchdog::Watch::Watch(OfficeWatchdog& dog, const char* what, int ms) : m_dog(dog)
{
    m_dog.arm(what, ms);
}

OfficeWatchdog::Watch::~Watch()
{
    m_dog.disarm();
}

void OfficeWatchdog::arm(const char* what, int ms)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = true;
        // Only the pointer is kept: the text must outlive the watch.
        m_what = what;
        m_limitMs = ms;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    m_changed.notify_all();
}

void OfficeWatchdog::disarm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // No wake-up is needed: the thread finds the flag cleared when the old deadline comes.
    m_armed = false;
}

void OfficeWatchdog::end(Cause cause)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cause == Cause::none)
            m_cause = cause;
        m_killed = true;
        m_endPending = false;
    }
    m_kill();
}

void OfficeWatchdog::endAfter(Cause cause, int graceMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cause == Cause::none)
            m_cause = cause;
        if (m_killed)
            return;
        const auto by = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, graceMs));
        // The earlier end wins: with 2000 ms pending, a request for 500 ms brings it forward, and
        // a longer one changes nothing.
        if (!m_endPending || by < m_endBy)
            m_endBy = by;
        m_endPending = true;
    }
    m_changed.notify_all();
}

bool OfficeWatchdog::killed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_killed;
}

// Enters and returns with the lock held. The flags are cleared before unlocking, so a call armed
// during the kill stays armed.
void OfficeWatchdog::kill(std::unique_lock<std::mutex>& lock)
{
    m_killed = true;
    m_endPending = false;
    m_armed = false;
    lock.unlock();
    m_kill();
    lock.lock();
}

OfficeWatchdog::Cause OfficeWatchdog::cause() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cause;
}

std::string OfficeWatchdog::timedOutCall() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timedOutCall;
}

void OfficeWatchdog::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool polling = bool(m_outOfMemory);
    // The memory is looked at every kMemoryPollMs of calls, not at every
    // call: a slide's export takes a few milliseconds.
    auto nextLook = std::chrono::steady_clock::now();
    while (!m_quit) {
        if (m_endPending && std::chrono::steady_clock::now() >= m_endBy) {
            kill(lock);
            continue;
        }
        // A call without a time limit is still watched for its memory.
        if (!m_armed || (m_limitMs <= 0 && !polling)) {
            if (m_endPending)
                m_changed.wait_until(lock, m_endBy);
            else
                m_changed.wait(lock);
            continue;
        }
        const bool limited = m_limitMs > 0;
        // With a look due in 50 ms and a deadline in 20 ms, it wakes after 20.
        auto wake = !limited ? nextLook : polling ? std::min(nextLook, m_deadline) : m_deadline;
        if (m_endPending)
            wake = std::min(wake, m_endBy);
        if (m_changed.wait_until(lock, wake) != std::cv_status::timeout)
            continue;  // armed again, disarmed or ending: looked at anew
        const auto now = std::chrono::steady_clock::now();
        if (!m_armed || (m_endPending && now >= m_endBy))
            continue;
        Cause cause = Cause::none;
        if (limited && now >= m_deadline) {
            cause = Cause::timedOut;
        } else if (polling && now >= nextLook) {
            // Counted from now, so late looks don't pile up.
            nextLook = now + std::chrono::milliseconds(kMemoryPollMs);
            // Read without the lock: the files of /proc take a moment.
            lock.unlock();
            const bool outOfMemory = m_outOfMemory();
            lock.lock();
            // The call may have ended meanwhile; a new one is watched anew.
            if (outOfMemory && m_armed)
                cause = Cause::outOfMemory;
        }
        if (cause == Cause::none)
            continue;
        if (m_cause == Cause::none) {
            m_cause = cause;
            if (cause == Cause::timedOut)
                m_timedOutCall = std::string(m_what) + " (" + std::to_string(m_limitMs) + " ms)";
        }
        kill(lock);
    }
}

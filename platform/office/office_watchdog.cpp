/*
 * Holds calls to a time limit with one background thread and one shared deadline. A Watch arms the
 * deadline when it is built and disarms it when it goes; run() sleeps until then and calls m_kill
 * if the limit is still armed and past. end() calls m_kill directly on the caller's thread. The
 * limit and the cause are guarded by m_mutex.
 */
#include "platform/office/office_watchdog.h"

OfficeWatchdog::OfficeWatchdog(std::function<void()> kill) : m_kill(std::move(kill)), m_thread([this] { run(); })
{
}

OfficeWatchdog::~OfficeWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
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
        // There is one limit, so a nested Watch replaces the outer one and leaves none armed when
        // it goes.
        m_armed = ms > 0;
        m_what = what;
        m_limitMs = ms;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    m_changed.notify_all();
}

void OfficeWatchdog::disarm()
{
    // No notify is needed: the thread wakes at the old deadline, finds m_armed false and waits
    // again.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
}

void OfficeWatchdog::end(Cause cause)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cause == Cause::None)
            m_cause = cause;
    }
    m_kill();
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
    while (!m_quit) {
        if (!m_armed) {
            m_changed.wait(lock);
            continue;
        }
        if (m_changed.wait_until(lock, m_deadline) != std::cv_status::timeout)
            continue;
        // Armed again meanwhile, with a later deadline: wait for that one.
        if (!m_armed || std::chrono::steady_clock::now() < m_deadline)
            continue;
        m_armed = false;
        if (m_cause == Cause::None) {
            m_cause = Cause::TimedOut;
            m_timedOutCall = std::string(m_what) + " (" + std::to_string(m_limitMs) + " ms)";
        }
        // Unlocked, so that cause() or a new Watch on another thread need not wait for the kill.
        lock.unlock();
        m_kill();
        lock.lock();
    }
}

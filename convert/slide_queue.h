// The slides of one export handed out to its offices.
#pragma once

#include "convert/export_failure.h"
#include "convert/office_plan.h"
#include "convert/slide_export.h"
#include "platform/machine_resources.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace slide_export {

// What the offices of an export render: known once the first office has
// counted the slides.
struct SlideShare {
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The slides of one export handed out to its offices one at a time, so that
// an office that came up late or renders slowly takes fewer. The progress is
// reported as each slide is handed out, under the queue's lock, so it only
// moves forward and is never reported from two threads at once. The first
// failure is kept and ends the handing out. A helper is handed no more
// slides once the memory left runs short: rendering a heavy deck takes more
// than opening it did, and the first office renders the rest.
class SlideQueue {
public:
    explicit SlideQueue(const ExportProgress& progress) : m_progress(progress) {}

    // The slides to hand out.
    void open(const SlideShare& share)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_share = share;
        m_opened = true;
        m_decided = true;
        m_changed.notify_all();
    }
    // No slide will be handed out: the export ended before its slides were known.
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decided = true;
        m_changed.notify_all();
    }
    // Once decided: the slides, or none when none will be handed out.
    std::optional<SlideShare> wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_decided; });
        if (!m_opened || m_failure)
            return std::nullopt;
        return m_share;
    }

    // The next slide number, or 0 when every slide is taken or one failed;
    // for a helper also when the memory runs short.
    int32_t take(bool helper)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure || m_next > m_share.count)
            return 0;
        if (helper && memoryShort())
            return 0;
        if (m_progress)
            m_progress(m_next, m_share.count);
        return m_next++;
    }
    void fail(Failure failure)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failure)
            m_failure = std::move(failure);
    }
    std::optional<Failure> failure()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failure;
    }
    // An office rendered its first slide.
    void joined()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_offices;
    }
    int offices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_offices;
    }
    // A helper renders no more; it may still be closing.
    void helperDone()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_helpersDone;
        m_changed.notify_all();
    }
    void waitForHelpers(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_helpersDone >= count; });
    }

private:
    // Looked at no more than every kMemoryLookMs, under the lock.
    bool memoryShort()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= m_nextMemoryLook) {
            m_nextMemoryLook = now + std::chrono::milliseconds(kMemoryLookMs);
            const std::optional<long long> available = availableMemoryBytes();
            m_memoryShort = available && *available < kHelperMemoryFloor;
        }
        return m_memoryShort;
    }
    static constexpr int kMemoryLookMs = 50;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const ExportProgress& m_progress;
    std::chrono::steady_clock::time_point m_nextMemoryLook;
    bool m_memoryShort = false;
    SlideShare m_share;
    bool m_opened = false;
    bool m_decided = false;
    int32_t m_next = 1;
    int m_offices = 0;
    int m_helpersDone = 0;
    std::optional<Failure> m_failure;
};

}  // namespace slide_export

// The slides of one export handed out to its offices.
#pragma once

#include "convert/export_failure.h"
#include "convert/office_plan.h"
#include "convert/slide_export.h"
#include "platform/machine_resources.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace slide_export {

// What the offices of an export render: known once the first office has
// counted the slides and their build steps.
struct SlideShare {
    int32_t count = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> steps;  // slide i's build steps at i - 1; empty without builds

    int32_t stepsOf(int32_t slide) const
    {
        return slide >= 1 && size_t(slide) <= steps.size() ? steps[size_t(slide) - 1] : 0;
    }
};

// The slides of one export handed out to its offices one at a time, so that
// an office that came up late or renders slowly takes fewer. The progress
// counts the pictures rendered (a slide and its build steps), reported under
// the queue's lock as each one is done, so it only moves forward and is never
// reported from two threads at once; one office alone reports through it too. The first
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
        return m_next++;
    }

    // The pictures to render are known: reports nothing done yet.
    void countPictures(int32_t slides, int32_t pictures)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count = {0, slides, 0, pictures};
        report();
    }
    // One picture more is rendered, the last of its slide when slideDone.
    void rendered(bool slideDone)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count.picturesDone;
        if (slideDone)
            ++m_count.slidesDone;
        // A deck that grew under the export never reports past its end.
        m_count.pictures = std::max(m_count.pictures, m_count.picturesDone);
        m_count.slides = std::max(m_count.slides, m_count.slidesDone);
        report();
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
    void report()
    {
        if (m_progress)
            m_progress(m_count);
    }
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
    ExportCount m_count;
    int m_offices = 0;
    int m_helpersDone = 0;
    std::optional<Failure> m_failure;
};

}  // namespace slide_export

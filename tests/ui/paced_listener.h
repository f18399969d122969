// A FIFO the sound device plays into, emptied by a thread at a steady pace: a
// sound then takes its time to play and can be caught while it plays.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

class PacedListener {
public:
    explicit PacedListener(const std::string& path);
    ~PacedListener();
    PacedListener(const PacedListener&) = delete;
    PacedListener& operator=(const PacedListener&) = delete;

    bool ready() const { return m_fd >= 0; }

    // What has arrived so far.
    size_t received();
    // What has arrived, with what is still in the pipe.
    size_t played();
    // Everything once the pipe is empty; call when no device writes any more.
    std::string finish();

private:
    void listen();

    int m_fd = -1;
    std::mutex m_lock;
    std::string m_bytes;
    std::atomic<bool> m_quit = false;
    std::atomic<bool> m_draining = false;
    std::atomic<bool> m_drained = false;
    std::thread m_thread;
};

/*
 * A reader thread takes up to 4096 bytes from the FIFO about every 2 ms and appends them to
 * m_bytes under m_lock, where the other methods read them; atomic flags let finish() and the
 * destructor steer it.
 */
#include "tests/ui/paced_listener.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

using namespace std::chrono_literals;

PacedListener::PacedListener(const std::string& path)
{
    if (mkfifo(path.c_str(), 0600) == 0)
        m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);  // also a writer: never an end of file
    m_thread = std::thread([this] { listen(); });
}

PacedListener::~PacedListener()
{
    m_quit = true;
    m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t PacedListener::received()
{
    std::lock_guard lock(m_lock);
    return m_bytes.size();
}

size_t PacedListener::played()
{
    // Bytes leave the pipe for m_bytes under this same lock, so the sum neither misses a chunk nor
    // counts it twice.
    std::lock_guard lock(m_lock);
    int waiting = 0;
    ioctl(m_fd, FIONREAD, &waiting);
    return m_bytes.size() + size_t(waiting);
}

std::string PacedListener::finish()
{
    m_draining = true;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!m_drained && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    std::lock_guard lock(m_lock);
    return m_bytes;
}

void PacedListener::listen()
{
    char chunk[4096];
    while (!m_quit && m_fd >= 0) {
        std::unique_lock lock(m_lock);
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        // Once draining, a read that brings nothing ends the wait in finish().
        if (n > 0)
            m_bytes.append(chunk, size_t(n));
        else if (m_draining)
            m_drained = true;
        lock.unlock();
        std::this_thread::sleep_for(2ms);
    }
}

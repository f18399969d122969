/*
 * Counts inotify events per file, from the watches set up in the constructor to the queue that
 * take() empties.
 */
#include "tests/support/file_opens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

FileOpens::FileOpens(const std::vector<std::string>& files) : m_files(files)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    for (const std::string& file : files) {
        const int watch = inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_ACCESS);
        // A file that cannot be watched gets no entry, which makes ok() false.
        if (watch >= 0)
            m_watches[watch] = file;
    }
}

FileOpens::~FileOpens()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::map<std::string, int> FileOpens::take()
{
    std::map<std::string, int> seen;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        // The descriptor is non-blocking, so an empty queue ends the loop instead of waiting.
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (auto it = m_watches.find(event->wd); it != m_watches.end() && (event->mask & (IN_OPEN | IN_ACCESS)))
                ++seen[it->second];
            // Events vary in length: len bytes of name follow the fixed part.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return seen;
}

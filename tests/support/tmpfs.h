// A small tmpfs mounted on a folder for one test, to meet a full or a
// read-only file system for real. Mounting needs root (CAP_SYS_ADMIN); a test
// skips when it is not permitted. Unmounted, whatever happens, on destruction.
#pragma once

#include <cstddef>
#include <string>

class TmpfsMount {
public:
    // Creates `folder` if needed and mounts a tmpfs of `bytes` on it.
    TmpfsMount(const std::string& folder, size_t bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }
    const std::string& folder() const { return m_folder; }

    // Writes a filler file that leaves at most `bytes` free (rounded down to
    // whole blocks).
    bool fill(size_t bytes = 0);
    size_t freeBytes() const;
    // Mounts the same file system again read-only.
    bool makeReadOnly();

private:
    std::string m_folder;
    std::string m_error;
    bool m_mounted = false;
};

// The skip message for a test that needs a tmpfs it cannot mount.
#define SKIP_UNLESS_MOUNTED(mount)                                                                                 \
    if (!(mount).mounted())                                                                                        \
    GTEST_SKIP() << "needs a tmpfs mounted by the test (run as root, as CI does): " << (mount).error()

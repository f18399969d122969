/*
 * Mounts a size-limited tmpfs in the constructor, fills it or turns it read-only on request, and
 * detaches it in the destructor. A failed mount leaves mounted() false and the reason in error();
 * a caller checks that first, because the other calls would then act on the file system beneath
 * the folder.
 */
#include "tests/support/tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

TmpfsMount::TmpfsMount(const std::string& folder, size_t bytes) : m_folder(folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        m_error = std::string("mount: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

TmpfsMount::~TmpfsMount()
{
    // Lazily, so that a file a failed test left open cannot keep it mounted.
    if (m_mounted)
        umount2(m_folder.c_str(), MNT_DETACH);
}

size_t TmpfsMount::freeBytes() const
{
    struct statvfs info {};
    if (statvfs(m_folder.c_str(), &info) != 0)
        return 0;
    return size_t(info.f_bavail) * info.f_frsize;
}

bool TmpfsMount::fill(size_t bytes)
{
    // Appending lets a second call go on where the first one stopped.
    const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::vector<char> block(4096, 'x');
    // The loop test keeps freeBytes() - bytes above zero. With 4096-byte blocks, 8192 free and a
    // target of 1000, it writes 4096, then 3096, which takes a whole block and leaves 0.
    while (freeBytes() > bytes) {
        const size_t want = std::min(block.size(), freeBytes() - bytes);
        if (write(fd, block.data(), want) <= 0)
            break;
    }
    close(fd);
    return freeBytes() <= bytes;
}

bool TmpfsMount::makeReadOnly()
{
    // A remount replaces the flags of the mount, so nosuid and nodev are given again.
    if (mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
        m_error = std::string("remount read-only: ") + std::strerror(errno);
        return false;
    }
    return true;
}

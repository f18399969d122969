/*
 * Wraps POSIX file calls so that their outcome comes back as a plain value: an errno, a FileInfo
 * or an optional. Both look functions fill their result through infoOf, and copyAll writes through
 * writeFully. Nothing is shared between calls, and a descriptor from openToRead stays the caller's
 * to close.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Reads errno, so it must run straight after the stat call, with nothing between that could change
// it.
FileInfo infoOf(int result, const struct stat& st)
{
    FileInfo info;
    if (result != 0) {
        info.error = errno;
        return info;
    }
    info.kind = S_ISREG(st.st_mode)   ? FileKind::regular
                : S_ISDIR(st.st_mode) ? FileKind::folder
                : S_ISLNK(st.st_mode) ? FileKind::link
                                      : FileKind::other;
    info.size = uint64_t(st.st_size);
    info.mode = uint32_t(st.st_mode & 07777);
    info.device = uint64_t(st.st_dev);
    info.inode = uint64_t(st.st_ino);
    return info;
}

}  // namespace

FileInfo lookAtFile(const std::string& path)
{
    struct stat st {};
    const int result = stat(path.c_str(), &st);
    return infoOf(result, st);
}

FileInfo lookAtLink(const std::string& path)
{
    struct stat st {};
    const int result = lstat(path.c_str(), &st);
    return infoOf(result, st);
}

bool isSameFile(const FileInfo& a, const FileInfo& b)
{
    // Two failed looks both have device and inode 0 and would match without the check of a and b.
    return a && b && a.device == b.device && a.inode == b.inode;
}

std::string resolvedPath(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

std::optional<uint64_t> freeDiskBytes(const std::string& folder)
{
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0)
        return std::nullopt;
    // f_bavail counts units of f_frsize bytes, so 1000 units of 4096 are 4096000 bytes; it is
    // widened before the product is taken.
    return uint64_t(disk.f_bavail) * disk.f_frsize;
}

int openToRead(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void closeFile(int fd)
{
    close(fd);
}

int writeFully(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        // A write may take only part: with 60 of 100 bytes done, the next call offers the
        // remaining 40.
        done += size_t(n);
    }
    return 0;
}

int copyAll(int in, int out, int& readError)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            readError = n < 0 ? errno : 0;
            return readError ? EIO : 0;
        }
        // A failed write leaves readError untouched, so a caller that tells the two failures apart
        // by it must set it to 0 first.
        if (const int written = writeFully(out, buf, size_t(n)); written != 0)
            return written;
    }
}

int fillFile(const std::string& path, bool sync, const std::function<int(int fd)>& fill)
{
    // Without O_CREAT a missing file fails with ENOENT instead of being made.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fill(fd);
    if (error == 0 && sync && fsync(fd) != 0)
        error = errno;
    // Closed even when the fill or sync failed, but the earlier error is the one kept.
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int syncFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Saved before close, which may overwrite errno.
    const int synced = fsync(fd) == 0 ? 0 : errno;
    const int closed = close(fd) == 0 ? 0 : errno;
    return synced ? synced : closed;
}

void syncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int setFileMode(const std::string& path, uint32_t mode)
{
    return chmod(path.c_str(), mode_t(mode)) == 0 ? 0 : errno;
}

int removeFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

int makeFolder(const std::string& path)
{
    return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int removeEmptyFolder(const std::string& path)
{
    return rmdir(path.c_str()) == 0 ? 0 : errno;
}

#include "convert/staged_file.h"

#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path)
{
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A writer that failed without saying why may still have met a full disk.
bool folderIsFull(const std::string& folder)
{
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0 && info.f_bavail == 0;
}

// 0, or the errno of the open, sync or close that failed.
int syncFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = fsync(fd) == 0 ? 0 : errno;
    const int closed = close(fd) == 0 ? 0 : errno;
    return synced ? synced : closed;
}

// The rename itself is on disk only once the folder is.
void syncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// 0, or the errno of the write that failed; a write that takes nothing
// means a full disk.
int writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += size_t(n);
    }
    return 0;
}

// Empties the file at `path`, lets `fill` write into it (0, or the errno of
// its failure) and syncs it when asked: 0, or the first errno.
template <typename Fill>
int fillFile(const std::string& path, bool sync, Fill fill)
{
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fill(fd);
    if (error == 0 && sync && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

Fault folderInTheWay(const std::string& path, int error = 0)
{
    return MakeFault(FaultKind::folderInTheWay, path, error);
}

}  // namespace

Fault FileProblem(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return MakeFault(FaultKind::folderMissing, folderOf(path), error);
    case EACCES:
    case EPERM:
    case EROFS:
        return MakeFault(FaultKind::folderNotWritable, folderOf(path), error);
    case ENOSPC:
    case EDQUOT:
        return MakeFault(FaultKind::diskFull, path, error);
    default:
        return MakeFault(FaultKind::writeFailed, path, error);
    }
}

std::optional<Fault> OutputFileProblem(const std::string& path, std::string* writeTo)
{
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
        if (writeTo)
            *writeTo = path;
        return std::nullopt;
    }
    std::string target = path;
    if (S_ISLNK(link.st_mode)) {
        // A link to a file is written through: the file it names is replaced
        // in its own folder and the link stays.
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved)
            return MakeFault(FaultKind::danglingLink, path);
        target = resolved;
        std::free(resolved);
    }
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return MakeFault(FaultKind::danglingLink, path);
    if (S_ISDIR(info.st_mode))
        return folderInTheWay(path);
    if (!S_ISREG(info.st_mode))
        return MakeFault(FaultKind::notRegularFile, path);
    if (writeTo)
        *writeTo = target;
    return std::nullopt;
}

StagedFile::StagedFile(std::string target, StagedKind kind) : m_target(std::move(target)), m_kind(kind)
{
    if (std::optional<Fault> problem = OutputFileProblem(m_target, &m_target)) {
        m_status = *problem;
        return;
    }
    struct stat older {};
    const bool exists = stat(m_target.c_str(), &older) == 0;
    const fs::path t(m_target);
    m_temp = CreateTempFile(folderOf(m_target), StagedFilePrefix(t.filename().string()));
    if (m_temp.empty()) {
        const int error = errno;
        m_status = FileProblem(m_target, error);
        return;
    }
    if (exists && S_ISREG(older.st_mode))
        chmod(m_temp.c_str(), older.st_mode & 07777);
    m_status = {};
}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::discard()
{
    if (m_temp.empty())
        return;
    unlink(m_temp.c_str());
    ForgetTempPath(m_temp);
    m_temp.clear();
}

Result<> StagedFile::failure(int error)
{
    if (error != ENOSPC && error != EDQUOT && folderIsFull(folderOf(m_target)))
        error = ENOSPC;
    discard();
    return FileProblem(m_target, error);
}

Result<> StagedFile::write(const void* data, size_t size)
{
    if (m_temp.empty())
        return m_status.ok() ? Result<>(FileProblem(m_target, EINVAL)) : m_status;
    const int error = fillFile(m_temp, synced(), [&](int fd) { return writeAll(fd, data, size); });
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {};
}

Result<> StagedFile::copyFrom(const std::string& from)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return MakeFault(FaultKind::readFailed, from, errno);
    if (m_temp.empty()) {
        close(in);
        return m_status.ok() ? Result<>(FileProblem(m_target, EINVAL)) : m_status;
    }
    int readError = 0;
    const int error = fillFile(m_temp, synced(), [&](int out) {
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                readError = n < 0 ? errno : 0;
                return readError ? EIO : 0;
            }
            if (const int written = writeAll(out, buf, size_t(n)); written != 0)
                return written;
        }
    });
    close(in);
    if (readError != 0) {
        discard();
        return MakeFault(FaultKind::readFailed, from, readError);
    }
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {};
}

Result<> StagedFile::finish(int error)
{
    if (m_temp.empty())
        return m_status.ok() ? Result<>(FileProblem(m_target, EINVAL)) : m_status;
    if (error != 0)
        return failure(error);
    if (synced())
        if (const int syncError = syncFile(m_temp); syncError != 0)
            return failure(syncError);
    m_finished = true;
    return {};
}

Result<> StagedFile::commit()
{
    if (m_temp.empty() || !m_finished)
        return m_status.ok() ? Result<>(FileProblem(m_target, EINVAL)) : m_status;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        if (error == EISDIR)
            return folderInTheWay(m_target, error);
        return MakeFault(FaultKind::writeFailed, m_target, error);
    }
    ForgetTempPath(m_temp);
    m_temp.clear();
    if (synced())
        syncFolder(folderOf(m_target));
    return {};
}

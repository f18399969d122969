/*
 * Checks whether an output path may be written, builds the new content in a temporary file and
 * renames that over the target. The constructor settles the target and creates the temporary file;
 * write, copyFrom or finish must then succeed before commit will rename. An empty m_temp marks an
 * object with nothing left to write, after a failed start, a failed write, a discard or a commit.
 */
#include "convert/staged_file.h"

#include "platform/file_system.h"
#include "platform/temp_files.h"

#include <cerrno>
#include <cstdio>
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
    return freeDiskBytes(folder) == uint64_t(0);
}

Fault folderInTheWay(const std::string& path, int error = 0)
{
    return makeFault(FaultKind::folderInTheWay, path, error);
}

}  // namespace

Fault fileProblem(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return makeFault(FaultKind::folderMissing, folderOf(path), error);
    case EACCES:
    case EPERM:
    case EROFS:
        return makeFault(FaultKind::folderNotWritable, folderOf(path), error);
    case ENOSPC:
    case EDQUOT:
        return makeFault(FaultKind::diskFull, path, error);
    default:
        return makeFault(FaultKind::writeFailed, path, error);
    }
}

std::optional<Fault> outputFileProblem(const std::string& path, std::string* writeTo)
{
    // The path itself is looked at first, not what a link leads to, so that a link to nothing is
    // told apart from a path with no file yet.
    const FileInfo link = lookAtLink(path);
    if (!link) {
        if (writeTo)
            *writeTo = path;
        return std::nullopt;
    }
    std::string target = path;
    if (link.kind == FileKind::link) {
        // A link to a file is written through: the file it names is replaced
        // in its own folder and the link stays.
        target = resolvedPath(path);
        if (target.empty())
            return makeFault(FaultKind::danglingLink, path);
    }
    const FileInfo info = lookAtFile(target);
    if (!info)
        return makeFault(FaultKind::danglingLink, path);
    if (info.kind == FileKind::folder)
        return folderInTheWay(path);
    if (info.kind != FileKind::regular)
        return makeFault(FaultKind::notRegularFile, path);
    // The constructor passes the same string as path and as writeTo, so this assignment must stay
    // after the last use of path.
    if (writeTo)
        *writeTo = target;
    return std::nullopt;
}

StagedFile::StagedFile(std::string target, StagedKind kind) : m_target(std::move(target)), m_kind(kind)
{
    if (std::optional<Fault> problem = outputFileProblem(m_target, &m_target)) {
        m_status = *problem;
        return;
    }
    const FileInfo older = lookAtFile(m_target);
    const fs::path t(m_target);
    // The temporary file goes into the target's own folder because rename cannot move a file
    // across file systems.
    m_temp = createTempFile(folderOf(m_target), stagedFilePrefix(t.filename().string()));
    if (m_temp.empty()) {
        const int error = errno;
        m_status = fileProblem(m_target, error);
        return;
    }
    if (older && older.kind == FileKind::regular)
        setFileMode(m_temp, older.mode);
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
    removeFile(m_temp);
    forgetTempPath(m_temp);
    m_temp.clear();
}

Result<> StagedFile::failure(int error)
{
    // Free space is asked for before discard, since removing the temporary file could give back
    // the very space whose lack caused the failure. In a full folder any other error is reported
    // as ENOSPC.
    if (error != ENOSPC && error != EDQUOT && folderIsFull(folderOf(m_target)))
        error = ENOSPC;
    discard();
    return fileProblem(m_target, error);
}

Result<> StagedFile::write(const void* data, size_t size)
{
    // Without a temporary file an earlier fault from the constructor is returned again. After a
    // commit or discard the status is still ok, so EINVAL is used, which fileProblem turns into
    // writeFailed.
    if (m_temp.empty())
        return m_status.ok() ? Result<>(fileProblem(m_target, EINVAL)) : m_status;
    const int error = fillFile(m_temp, synced(), [&](int fd) { return writeFully(fd, data, size); });
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {};
}

Result<> StagedFile::copyFrom(const std::string& from)
{
    const int in = openToRead(from);
    if (in < 0)
        return makeFault(FaultKind::readFailed, from, errno);
    if (m_temp.empty()) {
        closeFile(in);
        return m_status.ok() ? Result<>(fileProblem(m_target, EINVAL)) : m_status;
    }
    int readError = 0;
    const int error = fillFile(m_temp, synced(), [&](int out) { return copyAll(in, out, readError); });
    closeFile(in);
    // The read error is looked at before the write error, so the fault names the source file and
    // not the target.
    if (readError != 0) {
        discard();
        return makeFault(FaultKind::readFailed, from, readError);
    }
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {};
}

Result<> StagedFile::finish(int error)
{
    if (m_temp.empty())
        return m_status.ok() ? Result<>(fileProblem(m_target, EINVAL)) : m_status;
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
        return m_status.ok() ? Result<>(fileProblem(m_target, EINVAL)) : m_status;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        // errno is saved before discard, whose own file calls may change it.
        const int error = errno;
        discard();
        if (error == EISDIR)
            return folderInTheWay(m_target, error);
        return makeFault(FaultKind::writeFailed, m_target, error);
    }
    forgetTempPath(m_temp);
    m_temp.clear();
    // The folder is synced after the rename so that the changed directory entry reaches the disk
    // too, not just the file's bytes.
    if (synced())
        syncFolder(folderOf(m_target));
    return {};
}

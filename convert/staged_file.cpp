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
    return FreeDiskBytes(folder) == uint64_t(0);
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
    const FileInfo link = LookAtLink(path);
    if (!link) {
        if (writeTo)
            *writeTo = path;
        return std::nullopt;
    }
    std::string target = path;
    if (link.kind == FileKind::link) {
        // A link to a file is written through: the file it names is replaced
        // in its own folder and the link stays.
        target = ResolvedPath(path);
        if (target.empty())
            return MakeFault(FaultKind::danglingLink, path);
    }
    const FileInfo info = LookAtFile(target);
    if (!info)
        return MakeFault(FaultKind::danglingLink, path);
    if (info.kind == FileKind::folder)
        return folderInTheWay(path);
    if (info.kind != FileKind::regular)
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
    const FileInfo older = LookAtFile(m_target);
    const fs::path t(m_target);
    m_temp = CreateTempFile(folderOf(m_target), StagedFilePrefix(t.filename().string()));
    if (m_temp.empty()) {
        const int error = errno;
        m_status = FileProblem(m_target, error);
        return;
    }
    if (older && older.kind == FileKind::regular)
        SetFileMode(m_temp, older.mode);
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
    RemoveFile(m_temp);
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
    const int error = FillFile(m_temp, synced(), [&](int fd) { return WriteAll(fd, data, size); });
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {};
}

Result<> StagedFile::copyFrom(const std::string& from)
{
    const int in = OpenToRead(from);
    if (in < 0)
        return MakeFault(FaultKind::readFailed, from, errno);
    if (m_temp.empty()) {
        CloseFile(in);
        return m_status.ok() ? Result<>(FileProblem(m_target, EINVAL)) : m_status;
    }
    int readError = 0;
    const int error = FillFile(m_temp, synced(), [&](int out) { return CopyAll(in, out, readError); });
    CloseFile(in);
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
        if (const int syncError = SyncFile(m_temp); syncError != 0)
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
        SyncFolder(folderOf(m_target));
    return {};
}

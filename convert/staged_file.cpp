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

std::string folderInTheWay(const std::string& path)
{
    return "같은 이름의 폴더가 있어 파일을 저장하지 못했습니다: " + path;
}

}  // namespace

std::string FileProblem(const std::string& path, int error)
{
    const std::string folder = folderOf(path);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "폴더가 없습니다: " + folder;
    case EACCES:
    case EPERM:
    case EROFS:
        return "폴더에 쓸 수 없습니다: " + folder;
    case ENOSPC:
    case EDQUOT:
        return "디스크에 남은 공간이 없어 파일을 쓰지 못했습니다: " + path;
    default:
        return "파일을 쓰지 못했습니다: " + path + " (" + std::strerror(error) + ")";
    }
}

std::optional<std::string> OutputFileProblem(const std::string& path, std::string* writeTo)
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
            return "링크가 가리키는 파일이 없습니다: " + path;
    }
    const FileInfo info = LookAtFile(target);
    if (!info)
        return "링크가 가리키는 파일이 없습니다: " + path;
    if (info.kind == FileKind::folder)
        return folderInTheWay(path);
    if (info.kind != FileKind::regular)
        return "일반 파일이 아닌 것(장치, 파이프 등)이 있어 바꾸지 않습니다: " + path;
    if (writeTo)
        *writeTo = target;
    return std::nullopt;
}

StagedFile::StagedFile(std::string target, StagedKind kind) : m_target(std::move(target)), m_kind(kind)
{
    if (std::optional<std::string> problem = OutputFileProblem(m_target, &m_target)) {
        m_status = {false, *problem};
        return;
    }
    const FileInfo older = LookAtFile(m_target);
    const fs::path t(m_target);
    m_temp = CreateTempFile(folderOf(m_target), StagedFilePrefix(t.filename().string()));
    if (m_temp.empty()) {
        const int error = errno;
        m_status = {false, FileProblem(m_target, error), error};
        return;
    }
    if (older && older.kind == FileKind::regular)
        SetFileMode(m_temp, older.mode);
    m_status = {true, ""};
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

FileOutcome StagedFile::failure(int error)
{
    if (error != ENOSPC && error != EDQUOT && folderIsFull(folderOf(m_target)))
        error = ENOSPC;
    discard();
    return {false, FileProblem(m_target, error), error};
}

FileOutcome StagedFile::write(const void* data, size_t size)
{
    if (m_temp.empty())
        return m_status.ok ? FileOutcome{false, FileProblem(m_target, EINVAL)} : m_status;
    const int error = FillFile(m_temp, synced(), [&](int fd) { return WriteAll(fd, data, size); });
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {true, ""};
}

FileOutcome StagedFile::copyFrom(const std::string& from)
{
    const int in = OpenToRead(from);
    if (in < 0)
        return {false, "파일을 읽을 수 없습니다: " + from, errno};
    if (m_temp.empty()) {
        CloseFile(in);
        return m_status.ok ? FileOutcome{false, FileProblem(m_target, EINVAL)} : m_status;
    }
    int readError = 0;
    const int error = FillFile(m_temp, synced(), [&](int out) { return CopyAll(in, out, readError); });
    CloseFile(in);
    if (readError != 0) {
        discard();
        return {false, "파일을 읽을 수 없습니다: " + from, readError};
    }
    if (error != 0)
        return failure(error);
    m_finished = true;
    return {true, ""};
}

FileOutcome StagedFile::finish(int error)
{
    if (m_temp.empty())
        return m_status.ok ? FileOutcome{false, FileProblem(m_target, EINVAL)} : m_status;
    if (error != 0)
        return failure(error);
    if (synced())
        if (const int syncError = SyncFile(m_temp); syncError != 0)
            return failure(syncError);
    m_finished = true;
    return {true, ""};
}

FileOutcome StagedFile::commit()
{
    if (m_temp.empty() || !m_finished)
        return m_status.ok ? FileOutcome{false, FileProblem(m_target, EINVAL)} : m_status;
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        if (error == EISDIR)
            return {false, folderInTheWay(m_target), error};
        return {false, "파일을 저장하지 못했습니다: " + m_target + " (" + std::strerror(error) + ")", error};
    }
    ForgetTempPath(m_temp);
    m_temp.clear();
    if (synced())
        SyncFolder(folderOf(m_target));
    return {true, ""};
}

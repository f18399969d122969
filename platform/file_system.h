// The file system as the layers above see it: what a path names, the room
// left on a disk, and the descriptor-level writes, syncs and removals that
// a safely replaced file needs. Every failure comes back as its errno (0 when
// the call worked), for the caller to turn into a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class FileKind { regular, folder, link, other };

struct FileInfo {
    int error = 0;  // the errno of a failed look; the fields below are then empty
    FileKind kind = FileKind::other;
    uint64_t size = 0;
    uint32_t mode = 0;  // the permission bits (07777)
    uint64_t device = 0;
    uint64_t inode = 0;

    explicit operator bool() const { return error == 0; }
};

// What `path` names; a link stands for the file it points to.
FileInfo lookAtFile(const std::string& path);
// The same, but a link is reported as a link.
FileInfo lookAtLink(const std::string& path);
// Both name the one file (the same device and inode).
bool isSameFile(const FileInfo& a, const FileInfo& b);
// The absolute path with every link resolved; "" with errno set when some
// part of it names nothing.
std::string resolvedPath(const std::string& path);

// The bytes an unprivileged writer may still put on the disk of `folder`;
// none when the disk cannot be asked.
std::optional<uint64_t> freeDiskBytes(const std::string& folder);

// Opens a file for reading: its descriptor, or -1 with errno set.
int openToRead(const std::string& path);
void closeFile(int fd);
// 0, or the errno of the write that failed; a write that takes nothing
// means a full disk.
int writeFully(int fd, const void* data, size_t size);
// Reads `in` to its end into `out`: 0, or the errno of the write that
// failed. A read that fails puts its errno into readError and ends the copy
// with EIO.
int copyAll(int in, int out, int& readError);
// Empties the existing file at `path`, lets `fill` write into its descriptor
// (0, or the errno of its failure) and syncs it when asked: 0, or the first
// errno of the open, fill, sync or close.
int fillFile(const std::string& path, bool sync, const std::function<int(int fd)>& fill);
// 0, or the errno of the open, sync or close that failed.
int syncFile(const std::string& path);
// A rename in `folder` is on disk only once the folder is; best effort.
void syncFolder(const std::string& folder);

// 0, or the errno of the call.
int setFileMode(const std::string& path, uint32_t mode);
int removeFile(const std::string& path);
int makeFolder(const std::string& path);  // mode 0777 less the umask
// Removes the folder only while it is empty.
int removeEmptyFolder(const std::string& path);

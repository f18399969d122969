#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Reads up to `size` bytes at `into`; how many, or -1 with errno set.
ssize_t readFully(int fd, uint8_t* into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

WholeFile readOpen(int fd, std::vector<uint8_t>& bytes, uint64_t maxBytes, std::string_view start)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return {WholeFile::unreadable, errno};
    // A folder opens for reading too, but holds no bytes.
    if (!S_ISREG(info.st_mode))
        return {WholeFile::unreadable, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    const uint64_t size = uint64_t(info.st_size);
    if (size > maxBytes)
        return {WholeFile::tooLong};
    bytes.resize(size_t(size));
    // The first bytes alone decide whether the rest is worth reading.
    const size_t head = std::min(start.size(), bytes.size());
    ssize_t got = readFully(fd, bytes.data(), head);
    if (got < 0)
        return {WholeFile::unreadable, errno};
    // (An empty start may have no data at all: memcmp must not see it.)
    if (size_t(got) < start.size() ||
        (!start.empty() && std::memcmp(bytes.data(), start.data(), start.size()) != 0))
        return {WholeFile::otherStart};
    got = readFully(fd, bytes.data() + head, bytes.size() - head);
    if (got < 0)
        return {WholeFile::unreadable, errno};
    if (bytes.empty() || head + size_t(got) != bytes.size())
        return {WholeFile::unreadable};
    return {WholeFile::read};
}

}  // namespace

WholeFile readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes,
                        std::string_view start)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        bytes.clear();
        return {WholeFile::unreadable, errno};
    }
    const WholeFile result = readOpen(fd, bytes, maxBytes, start);
    close(fd);
    if (!result)
        bytes.clear();
    return result;
}

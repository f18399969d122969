/*
 * Writes a list of memory blocks to one file with gathered writes. writeFilePieces turns the
 * caller's blocks into an iovec array, which writePieces uses up and edits in place as the system
 * takes bytes; the blocks themselves are only read.
 */
#include "platform/file_pieces.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace {

// Every piece written, however the system splits the writes; false with
// errno set when one fails, ENOSPC when the disk takes nothing more.
bool writePieces(int fd, std::vector<iovec>& pieces)
{
    size_t next = 0;
    while (next < pieces.size()) {
        const int count = int(std::min<size_t>(pieces.size() - next, IOV_MAX));
        const ssize_t written = ::writev(fd, &pieces[next], count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        size_t left = size_t(written);
        // Skips the pieces written whole, then trims the one cut short: of pieces of 10, 20 and 30
        // bytes with 25 written, the next call starts at the last 5 bytes of the second.
        while (next < pieces.size() && left >= pieces[next].iov_len)
            left -= pieces[next++].iov_len;
        if (left > 0) {
            pieces[next].iov_base = static_cast<uint8_t*>(pieces[next].iov_base) + left;
            pieces[next].iov_len -= left;
        }
    }
    return true;
}

}  // namespace

int writeFilePieces(const std::string& path, const std::vector<FilePiece>& pieces)
{
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    // Empty pieces are left out: a list of nothing else would make writev return 0, which
    // writePieces takes for a full disk.
    for (const FilePiece& piece : pieces)
        if (piece.size)
            vectors.push_back({const_cast<void*>(piece.data), piece.size});
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno ? errno : EIO;
    errno = 0;
    int error = writePieces(fd, vectors) ? 0 : errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno ? errno : EIO;
    return error;
}

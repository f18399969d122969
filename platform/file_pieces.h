// Writing a file from pieces of memory in order, in few system calls: a
// movie is hundreds of JPEG blocks between short runs of tag bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FilePiece {
    const void* data;
    size_t size;
};

// Creates or truncates the file at `path` (mode 0666 less the umask), writes
// every piece in order and closes it. Returns 0, or the errno of the open,
// write or close that failed (ENOSPC when the disk takes nothing more); a
// file that was opened is left as far as it was written.
int writeFilePieces(const std::string& path, const std::vector<FilePiece>& pieces);

// Chunked input of RIFF files, in the shape of the multimedia file input:
// open a file, descend into a chunk (searching for it by id or form type if
// asked), read, ascend out of it again. Every id and size comes from the
// file and is trusted for nothing: a chunk header that does not fit inside
// its parent or the file fails the descent, and a chunk that ends past the
// end of the file cannot be ascended out of.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr uint32_t mmioFOURCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr uint32_t FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// Descent searches: a chunk with the given ckid, or a RIFF or LIST chunk with
// the given fccType. Without one of them the descent enters whatever chunk
// starts at the current position.
constexpr uint32_t MMIO_FINDCHUNK = 0x0010;
constexpr uint32_t MMIO_FINDRIFF = 0x0020;
constexpr uint32_t MMIO_FINDLIST = 0x0040;

struct ChunkInfo {
    uint32_t ckid = 0;
    uint32_t cksize = 0;        // bytes of data, without the header and the pad byte
    uint32_t fccType = 0;       // form type of a RIFF or LIST chunk
    uint32_t dwDataOffset = 0;  // file offset of the data (for RIFF and LIST, of the form type)
    uint32_t dwFlags = 0;
};

class RiffReader {
public:
    // Takes over an open file that can seek; the reader closes it.
    explicit RiffReader(std::FILE* file);
    ~RiffReader();
    RiffReader(const RiffReader&) = delete;
    RiffReader& operator=(const RiffReader&) = delete;

    // A regular file opened for reading, the name used as it stands
    // (relative names resolve against the current directory); empty if it
    // cannot be opened.
    static std::unique_ptr<RiffReader> open(const std::string& path);

    // Reads the chunk header at the current position, skipping chunks that do
    // not match the search in `flags`, within `parent` if given (else within
    // the file). On success `chunk` describes the chunk and the position is at
    // its data, past the form type of a RIFF or LIST chunk. On failure the
    // position is where it was and `chunk` is unchanged.
    bool descend(ChunkInfo& chunk, const ChunkInfo* parent, uint32_t flags);

    // Moves to the end of the chunk, past its pad byte if its size is odd.
    bool ascend(const ChunkInfo& chunk);

    // Reads up to `count` bytes from the current position, not bounded by the
    // chunk. Returns the bytes read, 0 at the end of the file, -1 on an error.
    int64_t read(void* buffer, uint32_t count);

private:
    bool seek(uint64_t offset);

    std::FILE* m_file;
    uint64_t m_size = 0;
    uint64_t m_pos = 0;
};

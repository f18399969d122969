/*
 * Walks the chunks of a RIFF file by their eight-byte headers. descend() searches forward from the
 * current position and stops at the contents of the first match; read() takes bytes from there,
 * and ascend() moves past the chunk for the next search. They share m_pos, which follows the
 * position of the FILE, so the order of calls decides what is found.
 */
#include "platform/riff_reader.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

uint32_t le32(const uint8_t* p)
{
    // Widened before the shift: a byte of 128 or more shifted by 24 would not fit an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

RiffReader::RiffReader(std::FILE* file) : m_file(file)
{
    if (m_file && fseeko(m_file, 0, SEEK_END) == 0) {
        const off_t end = ftello(m_file);
        if (end > 0)
            m_size = uint64_t(end);
    }
    if (m_file)
        fseeko(m_file, 0, SEEK_SET);
}

RiffReader::~RiffReader()
{
    if (m_file)
        std::fclose(m_file);
}

std::unique_ptr<RiffReader> RiffReader::open(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // A folder opens for reading here too, but holds no file to read.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<RiffReader>(file);
}

bool RiffReader::seek(uint64_t offset)
{
    if (fseeko(m_file, off_t(offset), SEEK_SET) != 0)
        return false;
    m_pos = offset;
    return true;
}

bool RiffReader::descend(ChunkInfo& chunk, const ChunkInfo* parent, uint32_t flags)
{
    uint64_t end = m_size;
    // A parent whose size runs past the file is cut to the file's end.
    if (parent)
        end = std::min<uint64_t>(end, uint64_t(parent->dwDataOffset) + parent->cksize);
    const uint64_t start = m_pos;
    uint64_t pos = start;
    while (pos + 8 <= end) {
        uint8_t header[12];
        if (pos + 8 > UINT32_MAX || !seek(pos) || std::fread(header, 1, 8, m_file) != 8)
            break;
        ChunkInfo found;
        found.ckid = le32(header);
        found.cksize = le32(header + 4);
        found.dwDataOffset = uint32_t(pos + 8);
        const bool hasForm = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (hasForm) {
            if (pos + 12 > end || std::fread(header + 8, 1, 4, m_file) != 4)
                break;
            found.fccType = le32(header + 8);
        }
        // Without a flag the next chunk matches, whatever its kind.
        bool match = true;
        if (flags & MMIO_FINDRIFF)
            match = found.ckid == FOURCC_RIFF && found.fccType == chunk.fccType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == FOURCC_LIST && found.fccType == chunk.fccType;
        else if (flags & MMIO_FINDCHUNK)
            match = found.ckid == chunk.ckid;
        if (match) {
            // The form type counts as part of cksize, so dwDataOffset stays at pos + 8 while
            // reading goes on four bytes later.
            if (!seek(pos + (hasForm ? 12 : 8)))
                break;
            chunk = found;
            return true;
        }
        // An odd size is followed by a pad byte: at pos 12 with cksize 5, the next header is at 12
        // + 8 + 5 + 1 = 26.
        pos += 8 + uint64_t(found.cksize) + (found.cksize & 1);
    }
    // Nothing matched: the search leaves chunk unchanged and returns to where it began.
    seek(start);
    return false;
}

bool RiffReader::ascend(const ChunkInfo& chunk)
{
    const uint64_t end = uint64_t(chunk.dwDataOffset) + chunk.cksize;
    if (end > m_size)
        return false;
    // A last chunk of odd size often comes without its pad byte.
    return seek(std::min(end + (chunk.cksize & 1), m_size));
}

int64_t RiffReader::read(void* buffer, uint32_t count)
{
    const size_t got = std::fread(buffer, 1, count, m_file);
    if (got < count && std::ferror(m_file))
        return -1;
    m_pos += got;
    return int64_t(got);
}

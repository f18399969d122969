/*
 * Pulls one entry out of a ZIP archive by name, reaching the archive only through the caller's
 * read callback, in bounded pieces. readZipEntry gets the central directory's record from
 * findEntry, uses the local header it points at to find where the data begins, then reads stored
 * bytes directly or has inflateAt unpack deflated ones. A missing entry, a failed read and a
 * malformed header give the same empty optional, so callers can't tell them apart.
 */
#include "platform/zip_package.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kLocalHeader = 0x04034B50;
constexpr uint32_t kCentralHeader = 0x02014B50;
constexpr uint32_t kEndOfDirectory = 0x06054B50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndSize = 22;
constexpr size_t kMaxComment = 0xFFFF;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncryptedFlag = 1;
constexpr size_t kChunk = 64 * 1024;

// ZIP numbers are little-endian; building them byte by byte works at odd offsets and on any host.
uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
// reach the sign bit of an int.
uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Entry {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t compressedSize = 0;
    uint32_t localOffset = 0;
};

// The central directory's record of `name`: the end record is the last one
// in the archive's final 22 bytes and comment.
std::optional<Entry> findEntry(uint64_t size, const ZipReadAt& read, const std::string& name)
{
    // A comment of up to 65535 bytes may follow the end record, so at most the last 65557 bytes
    // are searched.
    const size_t tail = size_t(std::min<uint64_t>(size, kEndSize + kMaxComment));
    if (tail < kEndSize)
        return std::nullopt;
    std::vector<uint8_t> end(tail);
    if (!read(size - tail, end.data(), tail))
        return std::nullopt;
    // Starts one too high because the loop lowers `at` before looking: with a tail of 22 it checks
    // offset 0, then gives up.
    size_t at = tail - kEndSize + 1;
    do {
        if (at-- == 0)
            return std::nullopt;
    } while (u32(end.data() + at) != kEndOfDirectory);
    const uint8_t* record = end.data() + at;
    const uint16_t entries = u16(record + 10);
    const uint64_t directorySize = u32(record + 12);
    const uint64_t directoryOffset = u32(record + 16);
    // Both values come from 32-bit fields, so their 64-bit sum cannot wrap.
    if (directoryOffset + directorySize > size)
        return std::nullopt;

    const uint64_t stop = directoryOffset + directorySize;
    std::vector<uint8_t> entryName;
    for (uint64_t pos = directoryOffset, i = 0; i < entries; ++i) {
        uint8_t header[kCentralHeaderSize];
        if (pos + kCentralHeaderSize > stop || !read(pos, header, sizeof header) || u32(header) != kCentralHeader)
            return std::nullopt;
        const uint16_t nameLength = u16(header + 28);
        // Name, extra field and comment follow the fixed 46 bytes: an 11-byte name with neither of
        // the others puts the next record 57 bytes on.
        const uint64_t next = pos + kCentralHeaderSize + nameLength + u16(header + 30) + u16(header + 32);
        if (next > stop)
            return std::nullopt;
        // Comparing lengths first spares a read for most mismatches; the bytes must then match
        // exactly, case included.
        if (nameLength == name.size()) {
            entryName.resize(nameLength);
            if (!read(pos + kCentralHeaderSize, entryName.data(), nameLength))
                return std::nullopt;
            if (std::equal(entryName.begin(), entryName.end(), name.begin(), name.end(),
                           [](uint8_t a, char b) { return a == uint8_t(b); }))
                return Entry{u16(header + 8), u16(header + 10), u32(header + 20), u32(header + 42)};
        }
        pos = next;
    }
    return std::nullopt;
}

// Inflates raw deflate data of `size` bytes at `offset` into up to maxBytes.
std::optional<std::vector<uint8_t>> inflateAt(const ZipReadAt& read, uint64_t offset, uint64_t size,
                                              size_t maxBytes)
{
    z_stream z{};
    // Negative window bits tell zlib to expect raw deflate data, as ZIP stores it, without a zlib
    // header.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    std::vector<uint8_t> in(size_t(std::min<uint64_t>(size, kChunk)));
    std::vector<uint8_t> out;
    bool ok = true, ended = false;
    uint64_t done = 0;
    while (ok && !ended && out.size() < maxBytes) {
        if (z.avail_in == 0) {
            const size_t n = size_t(std::min<uint64_t>(size - done, in.size()));
            // Leaves the loop instead of returning, so that inflateEnd still frees zlib's state.
            if (n == 0 || !read(offset + done, in.data(), n)) {
                ok = false;
                break;
            }
            done += n;
            z.next_in = in.data();
            z.avail_in = uInt(n);
        }
        const size_t have = out.size();
        // Grows by a chunk but never past the cap: for maxBytes 100000 the first round offers
        // 65536 bytes, and if it fills them the second offers 34464.
        out.resize(have + std::min(kChunk, maxBytes - have));
        z.next_out = out.data() + have;
        z.avail_out = uInt(out.size() - have);
        const int status = inflate(&z, Z_NO_FLUSH);
        // Drops the part zlib left unfilled, so the size is again the exact count of bytes
        // produced.
        out.resize(out.size() - z.avail_out);
        // Z_BUF_ERROR means no progress was possible. With the input used up the next round reads
        // more; with input left it would repeat forever, so it counts as failure.
        if (status == Z_STREAM_END)
            ended = true;
        else if (status != Z_OK && status != Z_BUF_ERROR)
            ok = false;
        else if (status == Z_BUF_ERROR && z.avail_in != 0)
            ok = false;
    }
    inflateEnd(&z);
    if (!ok)
        return std::nullopt;
    return out;
}

}  // namespace

bool hasZipSignature(const uint8_t* bytes, size_t size)
{
    return size >= 4 && u32(bytes) == kLocalHeader;
}

std::optional<std::vector<uint8_t>> readZipEntry(uint64_t archiveSize, const ZipReadAt& read,
                                                 const std::string& name, size_t maxBytes)
{
    const std::optional<Entry> entry = findEntry(archiveSize, read, name);
    if (!entry || (entry->flags & kEncryptedFlag) != 0)
        return std::nullopt;
    uint8_t local[kLocalHeaderSize];
    if (uint64_t(entry->localOffset) + sizeof local > archiveSize ||
        !read(entry->localOffset, local, sizeof local) || u32(local) != kLocalHeader)
        return std::nullopt;
    // The sizes in the local header may be left to a descriptor after the
    // data; the central directory's are the ones to go by.
    const uint64_t data = uint64_t(entry->localOffset) + sizeof local + u16(local + 26) + u16(local + 28);
    // The first test must come before the subtraction, which would otherwise wrap around.
    if (data > archiveSize || entry->compressedSize > archiveSize - data)
        return std::nullopt;
    if (entry->method == kStored) {
        std::vector<uint8_t> bytes(size_t(std::min<uint64_t>(entry->compressedSize, maxBytes)));
        // An empty entry, or a maxBytes of 0, gives an empty vector without a read, which differs
        // from the nothing of a failure.
        if (!bytes.empty() && !read(data, bytes.data(), bytes.size()))
            return std::nullopt;
        return bytes;
    }
    if (entry->method == kDeflated)
        return inflateAt(read, data, entry->compressedSize, maxBytes);
    return std::nullopt;
}

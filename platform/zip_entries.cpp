/*
 * Takes a ZIP package apart into entries and puts entries together into a new package, all in
 * memory. Entries keep their stored form, so an unchanged one can pass from readZipEntries to
 * writeZipPackage without being unpacked. To change one, unpack it with readZipEntryData, pass the
 * new bytes to a ZipEntryWriter made from the old entry, and put the result of finish() in its
 * place. ZIP64, encrypted and split packages are refused.
 */
#include "platform/zip_entries.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint16_t kEncryptedFlag = 0x0001;
constexpr uint16_t kUtf8NameFlag = 0x0800;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kZip64Mark = 0xFFFFFFFF;
constexpr size_t kPiece = 64 * 1024;

// Little-endian, as ZIP stores its numbers: 34 12 reads as 0x1234. There is no bounds check, so
// the caller must have made sure that the bytes exist.
uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::optional<std::vector<ZipEntry>> readZipEntries(const std::vector<uint8_t>& package, std::string& error)
{
    // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
    if (package.size() < 22) {
        error = "too short for a ZIP package";
        return std::nullopt;
    }
    // Searches backwards from the last place the record fits. A package of 100,000 bytes is
    // searched from 99,978 down to 34,443.
    size_t end = package.size() - 22;
    const size_t lowest = package.size() > 22 + 0xFFFF ? package.size() - 22 - 0xFFFF : 0;
    while (u32(package, end) != kEndOfDirectory) {
        if (end == lowest) {
            error = "no end of central directory";
            return std::nullopt;
        }
        --end;
    }
    const uint16_t disk = u16(package, end + 4), directoryDisk = u16(package, end + 6);
    const uint16_t here = u16(package, end + 8), count = u16(package, end + 10);
    const uint32_t directorySize = u32(package, end + 12), directoryOffset = u32(package, end + 16);
    if (disk != 0 || directoryDisk != 0 || here != count) {
        error = "a package split over several disks";
        return std::nullopt;
    }
    if (count == 0xFFFF || directoryOffset == kZip64Mark || directorySize == kZip64Mark) {
        error = "a ZIP64 package";
        return std::nullopt;
    }
    // Added in 64 bits so that two large values cannot wrap round to a small sum.
    if (uint64_t(directoryOffset) + directorySize > end) {
        error = "the central directory lies outside the file";
        return std::nullopt;
    }

    std::vector<ZipEntry> entries;
    entries.reserve(count);
    size_t at = directoryOffset;
    // Entries that share their bytes would make a copy many times the package.
    uint64_t storedTotal = 0;
    for (uint16_t k = 0; k < count; ++k) {
        if (at + 46 > end || u32(package, at) != kCentralHeader) {
            error = "a damaged central directory";
            return std::nullopt;
        }
        ZipEntry entry;
        entry.flags = u16(package, at + 8);
        entry.method = u16(package, at + 10);
        entry.time = u16(package, at + 12);
        entry.date = u16(package, at + 14);
        entry.crc = u32(package, at + 16);
        const uint32_t storedSize = u32(package, at + 20), size = u32(package, at + 24);
        const size_t nameLength = u16(package, at + 28), extraLength = u16(package, at + 30),
                     commentLength = u16(package, at + 32);
        const uint16_t entryDisk = u16(package, at + 34);
        const uint32_t localOffset = u32(package, at + 42);
        if (at + 46 + nameLength + extraLength + commentLength > end) {
            error = "a damaged central directory";
            return std::nullopt;
        }
        entry.name.assign(reinterpret_cast<const char*>(&package[at + 46]), nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (storedSize == kZip64Mark || size == kZip64Mark || localOffset == kZip64Mark || entryDisk != 0) {
            error = "a ZIP64 entry: " + entry.name;
            return std::nullopt;
        }
        if (entry.flags & kEncryptedFlag) {
            error = "an encrypted entry: " + entry.name;
            return std::nullopt;
        }
        if (entry.method != kStored && entry.method != kDeflated) {
            error = "an entry compressed by method " + std::to_string(entry.method) + ": " + entry.name;
            return std::nullopt;
        }
        if (uint64_t(localOffset) + 30 > directoryOffset || u32(package, localOffset) != kLocalHeader) {
            error = "no local header for " + entry.name;
            return std::nullopt;
        }
        // The local header has name and extra lengths of its own, which may differ from the
        // directory's, so the data is located by these. A header at 0 with a 19-byte name and no
        // extra field puts it at 49. The sizes come from the directory, as a local header may
        // leave them zero.
        const uint64_t data =
            uint64_t(localOffset) + 30 + u16(package, localOffset + 26) + u16(package, localOffset + 28);
        if (data + storedSize > directoryOffset) {
            error = "the bytes of " + entry.name + " lie outside the file";
            return std::nullopt;
        }
        storedTotal += storedSize;
        // Two entries that claim the same 1,000 bytes before a directory at 1,500 add up to 2,000
        // and are refused here.
        if (storedTotal > directoryOffset) {
            error = "entries that overlap";
            return std::nullopt;
        }
        entry.size = size;
        // Of the flags, the one for the name's encoding is kept. The flag for sizes that follow
        // the data must go, since writeZipPackage puts the sizes in the local header.
        entry.flags &= kUtf8NameFlag;
        entry.stored.assign(package.begin() + ptrdiff_t(data), package.begin() + ptrdiff_t(data + storedSize));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Pieces go out as they are unpacked, so a false answer can come after some were delivered: rely
// on them only once it returns true. False also means that `piece` asked to stop.
bool readZipEntryData(const ZipEntry& entry, const std::function<bool(const uint8_t*, size_t)>& piece)
{
    if (entry.method == kStored) {
        if (entry.stored.size() != entry.size)
            return false;
        for (size_t at = 0; at < entry.stored.size(); at += kPiece)
            if (!piece(entry.stored.data() + at, std::min(kPiece, entry.stored.size() - at)))
                return false;
        return true;
    }
    z_stream z{};
    // Negative window bits select raw deflate data, which is what ZIP holds, without the zlib
    // header and checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    std::vector<uint8_t> out(kPiece);
    z.next_in = const_cast<Bytef*>(entry.stored.data());
    z.avail_in = uInt(entry.stored.size());
    uint64_t total = 0;
    int status = Z_OK;
    bool ok = true;
    while (ok && status != Z_STREAM_END) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = false;
            break;
        }
        const size_t made = out.size() - z.avail_out;
        total += made;
        // More than the entry says it holds is a package that lies about it.
        if (total > entry.size || (made > 0 && !piece(out.data(), made)))
            ok = false;
        if (status == Z_OK && made == 0 && z.avail_in == 0)
            ok = false;
    }
    inflateEnd(&z);
    return ok && total == entry.size;
}

// Starts a replacement with the old entry's name, method, flags and time; size, checksum and
// stored bytes are built up by add() and finish().
ZipEntryWriter::ZipEntryWriter(const ZipEntry& old)
{
    m_entry.name = old.name;
    m_entry.method = old.method;
    m_entry.flags = old.flags;
    m_entry.time = old.time;
    m_entry.date = old.date;
    m_crc = uint32_t(crc32(0, nullptr, 0));
    if (m_entry.method != kDeflated)
        return;
    auto* z = new z_stream{};
    m_stream = z;
    m_ok = deflateInit2(z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

ZipEntryWriter::~ZipEntryWriter()
{
    if (auto* z = static_cast<z_stream*>(m_stream)) {
        deflateEnd(z);
        delete z;
    }
}

// Calls deflate until it leaves room in the buffer, since a full one may mean more output is
// waiting, and for the last piece until the stream has ended. If the output filled the buffer
// exactly, the next call may return Z_BUF_ERROR with nothing written; that is no failure, so the
// test is for Z_STREAM_ERROR.
bool ZipEntryWriter::deflatePiece(const uint8_t* bytes, size_t size, bool last)
{
    auto* z = static_cast<z_stream*>(m_stream);
    std::vector<uint8_t> out(kPiece);
    z->next_in = const_cast<Bytef*>(bytes);
    z->avail_in = uInt(size);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
        z->next_out = out.data();
        z->avail_out = uInt(out.size());
        status = deflate(z, flush);
        if (status == Z_STREAM_ERROR)
            return false;
        m_entry.stored.insert(m_entry.stored.end(), out.begin(), out.end() - z->avail_out);
    } while (z->avail_out == 0 || (last && status != Z_STREAM_END));
    return true;
}

void ZipEntryWriter::add(const uint8_t* bytes, size_t size)
{
    // An empty piece stops here because crc32 given a null pointer returns its starting value,
    // which would lose the checksum so far.
    if (!m_ok || size == 0)
        return;
    m_crc = uint32_t(crc32(m_crc, bytes, uInt(size)));
    m_entry.size += size;
    if (m_entry.method == kStored)
        m_entry.stored.insert(m_entry.stored.end(), bytes, bytes + size);
    else
        m_ok = deflatePiece(bytes, size, false);
}

// Call it once, after the last add(): it ends the compressed stream and moves the entry out. A
// size of 0xFFFFFFFF is refused because in a ZIP header that value marks ZIP64.
std::optional<ZipEntry> ZipEntryWriter::finish()
{
    if (m_ok && m_entry.method == kDeflated)
        m_ok = deflatePiece(nullptr, 0, true);
    if (!m_ok || m_entry.size >= kZip64Mark || m_entry.stored.size() >= kZip64Mark)
        return std::nullopt;
    m_entry.crc = m_crc;
    return std::move(m_entry);
}

// Fills two buffers in one pass: `out` takes each local header and its data, `directory` the
// matching record. One entry with a 5-byte name and 10 stored bytes takes 45 bytes, its directory
// record 51 and the end record 22, 118 in all. Offsets are 32 bits and the count 16, so the caller
// must keep the package within them.
std::vector<uint8_t> writeZipPackage(const std::vector<ZipEntry>& entries)
{
    std::vector<uint8_t> out, directory;
    for (const ZipEntry& e : entries) {
        // Taken before the header is written, because the directory points at the header and not
        // at the data.
        const uint32_t offset = uint32_t(out.size());
        put32(out, kLocalHeader);
        put16(out, 20);  // version needed: deflate
        put16(out, e.flags);
        put16(out, e.method);
        put16(out, e.time);
        put16(out, e.date);
        put32(out, e.crc);
        put32(out, uint32_t(e.stored.size()));
        put32(out, uint32_t(e.size));
        put16(out, uint32_t(e.name.size()));
        put16(out, 0);  // extra field length
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.stored.begin(), e.stored.end());

        put32(directory, kCentralHeader);
        put16(directory, 20);  // version made by
        put16(directory, 20);  // version needed
        put16(directory, e.flags);
        put16(directory, e.method);
        put16(directory, e.time);
        put16(directory, e.date);
        put32(directory, e.crc);
        put32(directory, uint32_t(e.stored.size()));
        put32(directory, uint32_t(e.size));
        put16(directory, uint32_t(e.name.size()));
        put16(directory, 0);  // extra field length
        put16(directory, 0);  // comment length
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // Noted before the directory is appended, when the size of `out` is where it will start.
    const uint32_t directoryOffset = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, kEndOfDirectory);
    put16(out, 0);  // this disk
    put16(out, 0);  // the directory's disk
    // Entries on this disk, then in all; readZipEntries refuses a package where the two differ.
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);  // comment length
    return out;
}

// A reader of compound files, the structured storage (OLE2, [MS-CFB]) that
// .ppt files and password-encrypted OOXML packages are kept in: the streams
// of the root storage, read in part. Every sector number, chain and size is
// checked against the file; a damaged file gives no stream, never a read
// outside it. What it keeps grows with the bytes it has read, not with the
// counts a header claims: the allocation table is read a sector at a time
// as chains need it, and a chain that loops is found without storing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The eight bytes every compound file starts with.
bool hasCompoundFileSignature(const uint8_t* bytes, size_t size);

class CompoundFile {
public:
    // Reads size bytes at offset of the file; false when they are not all there.
    using ReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t size)>;

    struct Stream {
        uint32_t firstSector = 0;
        uint64_t size = 0;
        bool mini = false;  // kept in the mini stream, in 64-byte sectors
    };

    // Nothing when the header or the allocation table cannot be read.
    static std::optional<CompoundFile> open(uint64_t fileSize, ReadAt read);

    // A stream directly in the root storage; names compare as the format
    // says, without regard to ASCII case.
    std::optional<Stream> findStream(const std::string& name) const;
    // size bytes of the stream from offset; false when the stream is shorter
    // or its chain is broken.
    bool read(const Stream& stream, uint64_t offset, uint8_t* out, size_t size) const;

private:
    struct Entry {
        std::string name;  // ASCII; other characters as '?'
        uint8_t type = 0;  // 1 storage, 2 stream, 5 root
        uint32_t left = 0, right = 0, child = 0;
        uint32_t firstSector = 0;
        uint64_t size = 0;
    };

    // The next sector of a chain, from the allocation table or the mini one;
    // nothing when the sector has no entry or the entry cannot be read.
    using Next = std::function<std::optional<uint32_t>(uint32_t sector)>;

    CompoundFile() = default;
    bool loadAllocationTable();
    bool loadDirectory();
    bool loadMiniTable();
    std::optional<uint32_t> nextSector(uint32_t sector) const;
    std::optional<uint32_t> nextMiniSector(uint32_t sector) const;
    // The sectors of the chain from first, which must end within limit sectors.
    std::optional<std::vector<uint32_t>> chain(uint32_t first, const Next& next, uint64_t limit) const;
    bool readSector(uint32_t sector, uint32_t offset, uint8_t* out, size_t size) const;

    ReadAt m_read;
    uint64_t m_fileSize = 0;
    uint32_t m_sectorSize = 512;
    uint32_t m_sectorCount = 0;  // whole or partial sectors after the header
    uint32_t m_majorVersion = 3;
    uint32_t m_miniCutoff = 4096;
    uint32_t m_fatSectors = 0, m_firstDirectory = 0, m_firstMiniFat = 0, m_miniFatSectors = 0;
    uint32_t m_firstDifat = 0, m_difatSectors = 0;
    std::vector<uint32_t> m_headerDifat;
    std::vector<uint32_t> m_fatSectorNumbers;  // where the allocation table's sectors are
    // The allocation table sector read last: chains mostly stay in one.
    mutable std::vector<uint8_t> m_fatCache;
    mutable size_t m_fatCacheIndex = SIZE_MAX;
    std::vector<uint32_t> m_miniFat;
    std::vector<uint32_t> m_miniStreamSectors;  // the root entry's chain
    std::vector<Entry> m_entries;
};

#include "platform/compound_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniSectorSize = 64;
constexpr size_t kEntrySize = 128;
// More directory entries than any real document holds: a bound on memory.
constexpr size_t kMaxEntries = 1 << 20;

// Assembled byte by byte because the format is little-endian and a field may sit at any address;
// this holds on every host.
uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t u64(const uint8_t* p)
{
    return uint64_t(u32(p)) | uint64_t(u32(p + 4)) << 32;
}

char foldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

}  // namespace

bool hasCompoundFileSignature(const uint8_t* bytes, size_t size)
{
    return size >= kSignature.size() && std::memcmp(bytes, kSignature.data(), kSignature.size()) == 0;
}

std::optional<CompoundFile> CompoundFile::open(uint64_t fileSize, ReadAt read)
{
    uint8_t header[512];
    if (fileSize < sizeof header || !read(0, header, sizeof header) ||
        !hasCompoundFileSignature(header, sizeof header))
        return std::nullopt;
    CompoundFile file;
    file.m_read = std::move(read);
    file.m_fileSize = fileSize;
    file.m_majorVersion = u16(header + 26);
    const uint16_t byteOrder = u16(header + 28);
    const uint16_t sectorShift = u16(header + 30);
    const uint16_t miniSectorShift = u16(header + 32);
    if (byteOrder != 0xFFFE || miniSectorShift != 6)
        return std::nullopt;
    if (!((file.m_majorVersion == 3 && sectorShift == 9) || (file.m_majorVersion == 4 && sectorShift == 12)))
        return std::nullopt;
    file.m_sectorSize = 1u << sectorShift;
    // The header takes the place of sector -1.
    const uint64_t sectors = (fileSize + file.m_sectorSize - 1) / file.m_sectorSize - 1;
    file.m_sectorCount = uint32_t(std::min<uint64_t>(sectors, kMaxRegularSector));
    file.m_fatSectors = u32(header + 44);
    file.m_firstDirectory = u32(header + 48);
    file.m_miniCutoff = u32(header + 56);
    file.m_firstMiniFat = u32(header + 60);
    file.m_miniFatSectors = u32(header + 64);
    file.m_firstDifat = u32(header + 68);
    file.m_difatSectors = u32(header + 72);
    for (size_t i = 0; i < 109; ++i)
        file.m_headerDifat.push_back(u32(header + 76 + 4 * i));
    // No table may claim more sectors than it takes to describe every
    // sector the file has: the allocation table one entry per sector, the
    // mini table one per 64 bytes.
    const uint64_t perSector = file.m_sectorSize / 4;
    const uint64_t fatNeeded = (uint64_t(file.m_sectorCount) + perSector - 1) / perSector;
    const uint64_t miniFatNeeded =
        (uint64_t(file.m_sectorCount) * (file.m_sectorSize / kMiniSectorSize) + perSector - 1) / perSector;
    if (file.m_miniCutoff != 4096 || file.m_fatSectors > fatNeeded || file.m_difatSectors > file.m_sectorCount ||
        file.m_miniFatSectors > miniFatNeeded)
        return std::nullopt;
    if (!file.loadAllocationTable() || !file.loadDirectory() || !file.loadMiniTable())
        return std::nullopt;
    return file;
}

bool CompoundFile::readSector(uint32_t sector, uint32_t offset, uint8_t* out, size_t size) const
{
    // The offset is tested first, so the subtraction cannot wrap. A request may not cross the
    // sector's end.
    if (sector >= m_sectorCount || offset > m_sectorSize || size > m_sectorSize - offset)
        return false;
    // Sector 0 starts one full sector into the file: at byte 512 in version 3, at 4096 in version
    // 4.
    return m_read((uint64_t(sector) + 1) * m_sectorSize + offset, out, size);
}

bool CompoundFile::loadAllocationTable()
{
    // The allocation table's own sectors: 109 in the header, the rest in the
    // DIFAT chain, whose sectors end with the number of the next one. Only
    // their numbers are kept; the table is read as chains are followed.
    for (uint32_t i = 0; i < m_fatSectors && i < m_headerDifat.size(); ++i)
        m_fatSectorNumbers.push_back(m_headerDifat[i]);
    const uint32_t perSector = m_sectorSize / 4;
    std::vector<uint8_t> buffer(m_sectorSize);
    uint32_t difat = m_firstDifat;
    for (uint32_t n = 0; n < m_difatSectors && m_fatSectorNumbers.size() < m_fatSectors; ++n) {
        if (!readSector(difat, 0, buffer.data(), m_sectorSize))
            return false;
        for (uint32_t i = 0; i + 1 < perSector && m_fatSectorNumbers.size() < m_fatSectors; ++i)
            m_fatSectorNumbers.push_back(u32(buffer.data() + 4 * i));
        difat = u32(buffer.data() + 4 * (perSector - 1));
    }
    return m_fatSectorNumbers.size() == m_fatSectors;
}

std::optional<uint32_t> CompoundFile::nextSector(uint32_t sector) const
{
    const uint32_t perSector = m_sectorSize / 4;
    const size_t index = sector / perSector;
    if (index >= m_fatSectorNumbers.size())
        return std::nullopt;
    if (index != m_fatCacheIndex) {
        m_fatCache.resize(m_sectorSize);
        m_fatCacheIndex = SIZE_MAX;
        if (!readSector(m_fatSectorNumbers[index], 0, m_fatCache.data(), m_sectorSize))
            return std::nullopt;
        m_fatCacheIndex = index;
    }
    return u32(m_fatCache.data() + 4 * (sector % perSector));
}

std::optional<uint32_t> CompoundFile::nextMiniSector(uint32_t sector) const
{
    if (sector >= m_miniFat.size())
        return std::nullopt;
    return m_miniFat[sector];
}

namespace {

// Follows a chain one sector at a time and tells a loop from a long chain
// without storing it: the sector reached at each power of two is kept, and
// only a loop comes back to it (Brent's method), within twice the loop's
// length and start. So a chain that loops costs about as many steps as it
// has distinct sectors, whatever the file's size claims.
class ChainWalk {
public:
    ChainWalk(uint32_t first, uint64_t limit) : m_sector(first), m_limit(limit) {}

    uint32_t sector() const { return m_sector; }
    bool ended() const { return m_sector == kEndOfChain; }

    // To the next sector; false when the chain breaks, loops or passes limit.
    template <class Next>
    bool advance(const Next& next)
    {
        if (ended() || ++m_steps >= m_limit)
            return false;
        const std::optional<uint32_t> following = next(m_sector);
        if (!following)
            return false;
        if (m_steps == m_lap) {
            m_mark = m_sector;
            m_lap *= 2;
        }
        m_sector = *following;
        return m_sector != m_mark && (ended() || m_sector <= kMaxRegularSector);
    }

private:
    uint32_t m_sector;
    uint64_t m_limit;
    uint64_t m_steps = 0;
    uint64_t m_lap = 1;
    uint32_t m_mark = kEndOfChain;
};

}  // namespace

std::optional<std::vector<uint32_t>> CompoundFile::chain(uint32_t first, const Next& next, uint64_t limit) const
{
    if (first > kMaxRegularSector && first != kEndOfChain)
        return std::nullopt;
    std::vector<uint32_t> sectors;
    ChainWalk walk(first, limit + 1);
    while (!walk.ended()) {
        sectors.push_back(walk.sector());
        if (!walk.advance(next))
            return std::nullopt;
    }
    return sectors;
}

bool CompoundFile::loadDirectory()
{
    const std::optional<std::vector<uint32_t>> sectors = chain(
        m_firstDirectory, [this](uint32_t s) { return nextSector(s); }, kMaxEntries * kEntrySize / m_sectorSize);
    if (!sectors || sectors->empty())
        return false;
    std::vector<uint8_t> buffer(m_sectorSize);
    for (uint32_t sector : *sectors) {
        if (!readSector(sector, 0, buffer.data(), m_sectorSize))
            return false;
        for (size_t at = 0; at + kEntrySize <= m_sectorSize; at += kEntrySize) {
            const uint8_t* e = buffer.data() + at;
            Entry entry;
            const uint16_t nameBytes = std::min<uint16_t>(u16(e + 64), 64);
            for (size_t i = 0; i + 1 < nameBytes; i += 2) {
                const uint16_t c = u16(e + i);
                if (c == 0)
                    break;
                entry.name.push_back(c < 0x80 ? char(c) : '?');
            }
            entry.type = e[66];
            entry.left = u32(e + 68);
            entry.right = u32(e + 72);
            entry.child = u32(e + 76);
            entry.firstSector = u32(e + 116);
            // Version 3 files may leave junk in the size's upper half.
            entry.size = m_majorVersion == 3 ? u32(e + 120) : u64(e + 120);
            m_entries.push_back(std::move(entry));
        }
    }
    return m_entries[0].type == 5;
}

bool CompoundFile::loadMiniTable()
{
    if (m_miniFatSectors == 0)
        return true;
    const Next next = [this](uint32_t s) { return nextSector(s); };
    const std::optional<std::vector<uint32_t>> sectors = chain(m_firstMiniFat, next, m_miniFatSectors);
    if (!sectors)
        return false;
    std::vector<uint8_t> buffer(m_sectorSize);
    for (uint32_t sector : *sectors) {
        if (!readSector(sector, 0, buffer.data(), m_sectorSize))
            return false;
        for (uint32_t i = 0; i < m_sectorSize / 4; ++i)
            m_miniFat.push_back(u32(buffer.data() + 4 * i));
    }
    const Entry& root = m_entries[0];
    std::optional<std::vector<uint32_t>> miniStream =
        chain(root.firstSector, next, (root.size + m_sectorSize - 1) / m_sectorSize);
    if (!miniStream)
        return false;
    m_miniStreamSectors = std::move(*miniStream);
    return true;
}

std::optional<CompoundFile::Stream> CompoundFile::findStream(const std::string& name) const
{
    // The root's children form a tree through their left and right siblings.
    std::vector<uint32_t> pending = {m_entries[0].child};
    // Marking visited entries ends the walk even if damaged sibling links form a loop. Both sides
    // are searched, so the result does not depend on the tree being sorted.
    std::vector<bool> seen(m_entries.size(), false);
    while (!pending.empty()) {
        const uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoStream || id >= m_entries.size() || seen[id])
            continue;
        seen[id] = true;
        const Entry& entry = m_entries[id];
        // A storage's child is not followed, so a stream nested in one is not found. The size
        // decides where the bytes live: 4095 is mini, 4096 has sectors of its own.
        if (entry.type == 2 && sameName(entry.name, name))
            return Stream{entry.firstSector, entry.size, entry.size < m_miniCutoff};
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return std::nullopt;
}

bool CompoundFile::read(const Stream& stream, uint64_t offset, uint8_t* out, size_t size) const
{
    if (offset > stream.size || size > stream.size - offset)
        return false;
    const uint32_t unit = stream.mini ? kMiniSectorSize : m_sectorSize;
    const auto next = [this, &stream](uint32_t s) { return stream.mini ? nextMiniSector(s) : nextSector(s); };
    // Walk the chain to the sector that holds offset, then copy sector by
    // sector; the chain holds the stream's bytes and no more.
    ChainWalk walk(stream.firstSector, (stream.size + unit - 1) / unit + 1);
    for (uint64_t skip = offset / unit; skip > 0; --skip)
        if (!walk.advance(next))
            return false;
    uint32_t within = uint32_t(offset % unit);
    while (size > 0) {
        const uint32_t s = walk.sector();
        if (walk.ended())
            return false;
        const size_t n = std::min<size_t>(size, unit - within);
        if (stream.mini) {
            // Mini sector s sits at s * 64 in the mini stream, itself a chain of sectors.
            const uint64_t at = uint64_t(s) * kMiniSectorSize + within;
            const uint64_t index = at / m_sectorSize;
            if (index >= m_miniStreamSectors.size())
                return false;
            if (!readSector(m_miniStreamSectors[index], uint32_t(at % m_sectorSize), out, n))
                return false;
        } else if (!readSector(s, within, out, n)) {
            return false;
        }
        out += n;
        size -= n;
        within = 0;
        if (size > 0 && !walk.advance(next))
            return false;
    }
    return true;
}

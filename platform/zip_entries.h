// The entries of a ZIP package (ODF and OOXML decks) as its central
// directory lists them, their bytes read in pieces, and a package written
// back from entries. What a reader of the package sees is what the central
// directory says, so a package written from it holds nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ZipEntry {
    std::string name;
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint16_t flags = 0;   // only the UTF-8 name flag is kept
    uint32_t crc = 0;
    uint64_t size = 0;  // the bytes of the entry itself
    uint16_t time = 0, date = 0;
    std::vector<uint8_t> stored;  // as stored: deflated for method 8
};

// The entries of a package in the order of its central directory; nothing
// and a reason when it is not a ZIP file this reader can vouch for (split,
// ZIP64, encrypted entries, methods other than stored and deflated).
std::optional<std::vector<ZipEntry>> readZipEntries(const std::vector<uint8_t>& package, std::string& error);

// Hands the entry's own bytes to `piece` in order; false when they cannot be
// inflated, do not add up to its size or `piece` says stop.
bool readZipEntryData(const ZipEntry& entry, const std::function<bool(const uint8_t*, size_t)>& piece);

// An entry of the same name, method and time holding other bytes, given in
// pieces.
class ZipEntryWriter {
public:
    explicit ZipEntryWriter(const ZipEntry& old);
    ~ZipEntryWriter();
    ZipEntryWriter(const ZipEntryWriter&) = delete;
    ZipEntryWriter& operator=(const ZipEntryWriter&) = delete;

    void add(const uint8_t* bytes, size_t size);
    // Nothing when the bytes could not be compressed or are too many for a
    // package without ZIP64.
    std::optional<ZipEntry> finish();

private:
    bool deflatePiece(const uint8_t* bytes, size_t size, bool last);

    ZipEntry m_entry;
    uint32_t m_crc = 0;
    void* m_stream = nullptr;  // zlib's, for deflated entries
    bool m_ok = true;
};

std::vector<uint8_t> writeZipPackage(const std::vector<ZipEntry>& entries);

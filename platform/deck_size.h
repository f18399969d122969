// What a deck's file says of its size before any office opens it: the bytes
// its parts expand to (a ZIP package's entries as its central directory
// gives them, else the file itself) and, for a .pptx, its slide count. Only
// the directory is read, never an entry; the sizes are the file's claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct DeckSize {
    // The bytes the deck's parts expand to; nullopt when the file cannot be
    // read or claims more than 32-bit sizes tell (ZIP64).
    std::optional<long long> expandedBytes;
    // The entries ppt/slides/slideN.xml of a ZIP package; nullopt for every
    // other kind of deck.
    std::optional<int> slides;
};

DeckSize MeasureDeckFile(const std::string& path);
// The same for a ZIP package's last bytes (at most 64 KiB and the 22 of
// its end record, where the end record is) and its central directory.
// `tail` is the file from offset fileSize - tail.size(); `directory` the
// bytes the end record points at, read by the caller.
struct ZipEnd {
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
};
std::optional<ZipEnd> FindZipEnd(const std::string& tail, uint64_t fileSize);
DeckSize ZipDirectorySize(const std::string& directory);

// What a deck's file says of its size before any office opens it: the bytes
// its parts expand to (a ZIP package's entries as its central directory
// gives them, else the file itself) and its slide count: a .pptx's slide
// parts, the pages of a small .odp's content or a small flat .fodp. The
// sizes are the file's claims; no more than kMaxCountedBytes is read or
// inflated to count pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct DeckSize {
    // The bytes the deck's parts expand to; nullopt when the file cannot be
    // read or claims more than 32-bit sizes tell (ZIP64).
    std::optional<long long> expandedBytes;
    // The entries ppt/slides/slideN.xml of a ZIP package, or the
    // <draw:page> elements of its content.xml or of a flat file; nullopt
    // when there are none or too much to read.
    std::optional<int> slides;
};

inline constexpr long long kMaxCountedBytes = 16LL << 20;

DeckSize measureDeckFile(const std::string& path);
// The same for a ZIP package's last bytes (at most 64 KiB and the 22 of
// its end record, where the end record is) and its central directory.
// `tail` is the file from offset fileSize - tail.size(); `directory` the
// bytes the end record points at, read by the caller.
struct ZipEnd {
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
};
std::optional<ZipEnd> findZipEnd(const std::string& tail, uint64_t fileSize);
DeckSize zipDirectorySize(const std::string& directory);
// The <draw:page> elements in the text, which may go on in a next piece:
// counts pieces given one after another, a tag cut between two included.
class PageCounter {
public:
    void add(const std::string& piece);
    int pages() const { return m_pages; }

private:
    std::string m_carry;
    int m_pages = 0;
};

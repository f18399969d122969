/*
 * Measures a deck while reading little of it. measureDeckFile goes by the first four bytes:
 * without a ZIP signature the file's own length is the size, and its pages are counted if it is
 * small XML. For a ZIP it reads the tail, finds the end record there, reads the directory that
 * record points at and walks its entries for sizes and slide parts. When that walk finds no
 * slides, content.xml is unpacked and passed through PageCounter.
 */
#include "platform/deck_size.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr size_t kEndBytes = 22;
constexpr size_t kEntryBytes = 46;
constexpr size_t kMaxComment = 0xFFFF;
// A directory larger than this is no deck's: its claims are not trusted.
constexpr uint64_t kMaxDirectory = 64u << 20;

// Takes width bytes, least significant first, with no bounds check: callers make sure that at +
// width stays inside bytes. The bytes 50 4B 01 02 give 0x02014b50.
uint32_t le(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// "ppt/slides/slide12.xml", not its _rels or another folder's.
bool isSlidePart(const std::string& name)
{
    const std::string prefix = "ppt/slides/slide", suffix = ".xml";
    // The <= asks for at least one character between prefix and suffix; all_of is true for an
    // empty string and would accept slide.xml.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(uint8_t(c)) != 0; });
}

std::string readAt(std::ifstream& in, uint64_t offset, uint64_t size)
{
    std::string bytes(size, '\0');
    // An earlier short read leaves the stream's fail bit set, and seekg would then not move. The
    // result is cut to the bytes really read, so its length tells a caller whether the file ended
    // early.
    in.clear();
    in.seekg(std::streamoff(offset));
    in.read(bytes.data(), std::streamsize(size));
    bytes.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

// Where a directory entry's data is, as the entry and its local header say.
struct ZipPart {
    uint16_t method = 0;
    uint32_t compressed = 0;
    uint32_t size = 0;
    uint32_t localHeader = 0;
};

std::optional<ZipPart> findPart(const std::string& directory, const std::string& wanted)
{
    size_t at = 0;
    while (at + kEntryBytes <= directory.size() && le(directory, at, 4) == kEntrySignature) {
        const size_t nameLength = le(directory, at + 28, 2);
        if (at + kEntryBytes + nameLength > directory.size())
            break;
        if (directory.compare(at + kEntryBytes, nameLength, wanted) == 0)
            return ZipPart{uint16_t(le(directory, at + 10, 2)), le(directory, at + 20, 4),
                           le(directory, at + 24, 4), le(directory, at + 42, 4)};
        // An entry is 46 fixed bytes, then name, extra field and comment. With a name of 11 bytes,
        // 9 extra bytes and no comment, the next entry starts 66 bytes on.
        at += kEntryBytes + nameLength + le(directory, at + 30, 2) + le(directory, at + 32, 2);
    }
    return std::nullopt;
}

// The pages of a package's content.xml, stored or deflated, when it is small.
std::optional<int> countContentPages(std::ifstream& in, const std::string& directory, uint64_t fileSize)
{
    const std::optional<ZipPart> part = findPart(directory, "content.xml");
    // The claimed sizes are checked before any buffer is made from them, and the offset is widened
    // to 64 bits so that one near 4 GiB cannot wrap.
    if (!part || part->size > kMaxCountedBytes || part->compressed > kMaxCountedBytes ||
        uint64_t(part->localHeader) + 30 > fileSize)
        return std::nullopt;
    const std::string local = readAt(in, part->localHeader, 30);
    if (local.size() < 30 || le(local, 0, 4) != 0x04034b50)
        return std::nullopt;
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data's start is worked out from them: a header at 100 with an 11-byte name and no
    // extra field puts the data at 141.
    const uint64_t data = uint64_t(part->localHeader) + 30 + le(local, 26, 2) + le(local, 28, 2);
    if (data + part->compressed > fileSize)
        return std::nullopt;
    std::string packed = readAt(in, data, part->compressed);
    PageCounter counter;
    if (part->method == 0) {
        counter.add(packed);
    } else if (part->method == 8) {
        z_stream z{};
        // Negative window bits mean raw deflate data, without the zlib header and checksum, which
        // is how ZIP entries are stored.
        if (inflateInit2(&z, -15) != Z_OK)
            return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(packed.data());
        z.avail_in = uInt(packed.size());
        std::string piece(1 << 16, '\0');
        uint64_t inflated = 0;
        int status = Z_OK;
        // Bounds what is really inflated, whatever size the directory claims. Output can pass the
        // limit by at most one 64 KiB piece; a status still at Z_OK after the loop gives no count.
        while (status == Z_OK && inflated <= uint64_t(kMaxCountedBytes)) {
            z.next_out = reinterpret_cast<Bytef*>(piece.data());
            z.avail_out = uInt(piece.size());
            status = inflate(&z, Z_NO_FLUSH);
            const size_t got = piece.size() - z.avail_out;
            inflated += got;
            counter.add(piece.substr(0, got));
            if (got == 0 && status == Z_OK)
                break;  // no progress: the data ends early
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return counter.pages() > 0 ? std::optional<int>(counter.pages()) : std::nullopt;
}

// The pages of a flat XML file, when it is small.
std::optional<int> countFlatPages(std::ifstream& in, uint64_t fileSize)
{
    const std::string start = readAt(in, 0, 3) == "\xEF\xBB\xBF" ? readAt(in, 3, 1) : readAt(in, 0, 1);
    if (fileSize > uint64_t(kMaxCountedBytes) || start != "<")
        return std::nullopt;
    PageCounter counter;
    counter.add(readAt(in, 0, fileSize));
    return counter.pages() > 0 ? std::optional<int>(counter.pages()) : std::nullopt;
}

}  // namespace

// Searches the kept end of the earlier text joined to the new piece. If a piece ends right after
// the 10 characters of the tag, all 10 are kept and the next piece decides whether it counts.
// Otherwise at most 9 are kept, too few to hold a whole tag, so no page is counted twice.
void PageCounter::add(const std::string& piece)
{
    static const std::string tag = "<draw:page";
    const std::string text = m_carry + piece;
    size_t at = 0;
    for (; (at = text.find(tag, at)) != std::string::npos; at += tag.size()) {
        // A tag whose next character is yet to come is counted with the next piece.
        if (at + tag.size() >= text.size())
            break;
        // <draw:page-thumbnail> and the like are other elements.
        const char next = text[at + tag.size()];
        m_pages += next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r';
    }
    // Keep what may be the start of a tag cut at the end.
    const size_t keep = at != std::string::npos ? text.size() - at : std::min(text.size(), tag.size() - 1);
    m_carry = text.substr(text.size() - keep);
}

std::optional<ZipEnd> findZipEnd(const std::string& tail, uint64_t fileSize)
{
    if (tail.size() < kEndBytes)
        return std::nullopt;
    // The last end record whose comment reaches the end of the file.
    for (size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
        if (le(tail, at, 4) != kEndSignature)
            continue;
        // Passes over a signature that merely occurs in other data. In a tail of 100 bytes with a
        // 10-byte comment, the record must be at 68, as 68 + 22 + 10 = 100.
        if (at + kEndBytes + le(tail, at + 20, 2) != tail.size())
            continue;
        const ZipEnd end{le(tail, at + 16, 4), le(tail, at + 12, 4)};
        if (end.directoryOffset + end.directorySize > fileSize)
            return std::nullopt;
        return end;
    }
    return std::nullopt;
}

DeckSize zipDirectorySize(const std::string& directory)
{
    DeckSize size;
    long long expanded = 0;
    int slides = 0;
    size_t at = 0;
    while (at + kEntryBytes <= directory.size() && le(directory, at, 4) == kEntrySignature) {
        const uint32_t entrySize = le(directory, at + 24, 4);
        const size_t nameLength = le(directory, at + 28, 2);
        const size_t extraLength = le(directory, at + 30, 2);
        const size_t commentLength = le(directory, at + 32, 2);
        if (at + kEntryBytes + nameLength > directory.size())
            break;
        // ZIP64 keeps the real size elsewhere: more than this reader tells.
        if (entrySize == 0xFFFFFFFFu)
            return {};
        expanded += entrySize;
        slides += isSlidePart(directory.substr(at + kEntryBytes, nameLength));
        at += kEntryBytes + nameLength + extraLength + commentLength;
    }
    size.expandedBytes = expanded;
    // Left unset at zero, which is what sends measureDeckFile on to content.xml.
    if (slides > 0)
        size.slides = slides;
    return size;
}

DeckSize measureDeckFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const uint64_t fileSize = uint64_t(info.st_size);
    std::ifstream in(path, std::ios::binary);
    if (!in || readAt(in, 0, 4) != std::string("PK\x03\x04", 4))
        return {(long long)(fileSize), countFlatPages(in, fileSize)};
    // The end record is 22 bytes and its comment at most 65535, so the last 65557 bytes are
    // enough; a shorter file is read whole.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndBytes + kMaxComment);
    const std::optional<ZipEnd> end = findZipEnd(readAt(in, fileSize - tailSize, tailSize), fileSize);
    if (!end || end->directorySize > kMaxDirectory)
        return {};
    const std::string directory = readAt(in, end->directoryOffset, end->directorySize);
    DeckSize size = zipDirectorySize(directory);
    if (size.expandedBytes && !size.slides)
        size.slides = countContentPages(in, directory, fileSize);
    return size;
}

#include "platform/deck_size.h"

#include <sys/stat.h>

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
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(uint8_t(c)) != 0; });
}

std::string readAt(std::ifstream& in, uint64_t offset, uint64_t size)
{
    std::string bytes(size, '\0');
    in.seekg(std::streamoff(offset));
    in.read(bytes.data(), std::streamsize(size));
    bytes.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

}  // namespace

std::optional<ZipEnd> FindZipEnd(const std::string& tail, uint64_t fileSize)
{
    if (tail.size() < kEndBytes)
        return std::nullopt;
    // The last end record whose comment reaches the end of the file.
    for (size_t at = tail.size() - kEndBytes + 1; at-- > 0;) {
        if (le(tail, at, 4) != kEndSignature)
            continue;
        if (at + kEndBytes + le(tail, at + 20, 2) != tail.size())
            continue;
        const ZipEnd end{le(tail, at + 16, 4), le(tail, at + 12, 4)};
        if (end.directoryOffset + end.directorySize > fileSize)
            return std::nullopt;
        return end;
    }
    return std::nullopt;
}

DeckSize ZipDirectorySize(const std::string& directory)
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
    if (slides > 0)
        size.slides = slides;
    return size;
}

DeckSize MeasureDeckFile(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const uint64_t fileSize = uint64_t(info.st_size);
    std::ifstream in(path, std::ios::binary);
    if (!in || readAt(in, 0, 4) != std::string("PK\x03\x04", 4))
        return {(long long)(fileSize), std::nullopt};
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndBytes + kMaxComment);
    const std::optional<ZipEnd> end = FindZipEnd(readAt(in, fileSize - tailSize, tailSize), fileSize);
    if (!end || end->directorySize > kMaxDirectory)
        return {};
    return ZipDirectorySize(readAt(in, end->directoryOffset, end->directorySize));
}

// Small compound files made by the tests: a version 3 file (512-byte
// sectors) whose root storage holds the given streams. Every stream is kept
// in regular sectors, so each is padded with zeros to the 4096 bytes below
// which the format would want it in the mini stream.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace compound_file_builder {

inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

}  // namespace compound_file_builder

using CompoundStreams = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

inline std::vector<uint8_t> buildCompoundFile(CompoundStreams streams)
{
    using namespace compound_file_builder;
    constexpr uint32_t kSector = 512, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
    std::vector<uint32_t> first;
    uint32_t next = 0;
    for (auto& [name, data] : streams) {
        if (data.size() < 4096)
            data.resize(4096, 0);
        first.push_back(next);
        next += uint32_t((data.size() + kSector - 1) / kSector);
    }
    const uint32_t directoryFirst = next;
    const uint32_t directorySectors = uint32_t((streams.size() + 1 + 3) / 4);
    next += directorySectors;
    uint32_t fatSectors = 1;
    while ((next + fatSectors) > fatSectors * (kSector / 4))
        ++fatSectors;
    const uint32_t fatFirst = next;
    const uint32_t total = next + fatSectors;

    std::vector<uint32_t> fat(fatSectors * (kSector / 4), kFree);
    for (size_t i = 0; i < streams.size(); ++i) {
        const uint32_t n = uint32_t((streams[i].second.size() + kSector - 1) / kSector);
        for (uint32_t k = 0; k < n; ++k)
            fat[first[i] + k] = k + 1 < n ? first[i] + k + 1 : kEnd;
    }
    for (uint32_t k = 0; k < directorySectors; ++k)
        fat[directoryFirst + k] = k + 1 < directorySectors ? directoryFirst + k + 1 : kEnd;
    for (uint32_t k = 0; k < fatSectors; ++k)
        fat[fatFirst + k] = kFatSect;

    std::vector<uint8_t> file((size_t(total) + 1) * kSector, 0);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, file.begin());
    put16(file, 24, 0x003E);  // minor version
    put16(file, 26, 3);       // major version
    put16(file, 28, 0xFFFE);  // byte order
    put16(file, 30, 9);       // sector shift
    put16(file, 32, 6);       // mini sector shift
    put32(file, 44, fatSectors);
    put32(file, 48, directoryFirst);
    put32(file, 56, 4096);  // mini stream cutoff
    put32(file, 60, kEnd);  // no mini FAT
    put32(file, 64, 0);
    put32(file, 68, kEnd);  // no DIFAT sectors
    put32(file, 72, 0);
    for (uint32_t i = 0; i < 109; ++i)
        put32(file, 76 + 4 * i, i < fatSectors ? fatFirst + i : kFree);

    auto sectorAt = [&](uint32_t s) { return size_t(s + 1) * kSector; };
    for (size_t i = 0; i < streams.size(); ++i)
        std::copy(streams[i].second.begin(), streams[i].second.end(), file.begin() + long(sectorAt(first[i])));
    for (uint32_t i = 0; i < fat.size(); ++i)
        put32(file, sectorAt(fatFirst) + 4 * i, fat[i]);

    // Directory: the root, then the streams as a chain of right siblings.
    auto entry = [&](size_t index, const std::string& name, uint8_t type, uint32_t right, uint32_t child,
                     uint32_t start, uint32_t size) {
        const size_t at = sectorAt(directoryFirst) + index * 128;
        for (size_t c = 0; c < name.size() && c < 31; ++c)
            put16(file, at + 2 * c, uint8_t(name[c]));
        put16(file, at + 64, uint32_t(2 * (name.size() + 1)));
        file[at + 66] = type;
        file[at + 67] = 1;  // black
        put32(file, at + 68, 0xFFFFFFFF);
        put32(file, at + 72, right);
        put32(file, at + 76, child);
        put32(file, at + 116, start);
        put32(file, at + 120, size);
    };
    for (size_t i = streams.size() + 1; i < size_t(directorySectors) * 4; ++i) {
        const size_t at = sectorAt(directoryFirst) + i * 128;
        put32(file, at + 68, 0xFFFFFFFF);
        put32(file, at + 72, 0xFFFFFFFF);
        put32(file, at + 76, 0xFFFFFFFF);
    }
    entry(0, "Root Entry", 5, 0xFFFFFFFF, streams.empty() ? 0xFFFFFFFF : 1, kEnd, 0);
    for (size_t i = 0; i < streams.size(); ++i)
        entry(i + 1, streams[i].first, 2, i + 1 < streams.size() ? uint32_t(i + 2) : 0xFFFFFFFF, 0xFFFFFFFF,
              first[i], uint32_t(streams[i].second.size()));
    return file;
}

// The two streams of a PowerPoint 97-2003 document that tell whether it is
// encrypted: "Current User" with its CurrentUserAtom, and "PowerPoint
// Document" with the UserEditAtom it points to (28 bytes, or 32 with the
// encryption session reference). The rest of the document is left out.
inline CompoundStreams powerPointStreams(uint32_t headerToken, bool withEncryptionSession)
{
    using namespace compound_file_builder;
    std::vector<uint8_t> currentUser(8 + 20, 0);
    put16(currentUser, 0, 0);       // recVer, recInstance
    put16(currentUser, 2, 0x0FF6);  // RT_CurrentUserAtom
    put32(currentUser, 4, 20);
    put32(currentUser, 8, 0x14);  // size
    put32(currentUser, 12, headerToken);
    const uint32_t editAt = 64;
    put32(currentUser, 16, editAt);  // offsetToCurrentEdit
    put16(currentUser, 20, 0);       // lenUserName
    put16(currentUser, 22, 0x03F4);  // docFileVersion
    currentUser[24] = 3;             // majorVersion
    currentUser[25] = 0;             // minorVersion

    std::vector<uint8_t> document(editAt + 8 + 32, 0);
    const size_t at = editAt;
    put16(document, at, 0);
    put16(document, at + 2, 0x0FF5);  // RT_UserEditAtom
    put32(document, at + 4, withEncryptionSession ? 0x20 : 0x1C);
    put32(document, at + 8, 256);  // lastSlideIdRef
    put16(document, at + 12, 0);   // version
    document[at + 14] = 0;         // minorVersion
    document[at + 15] = 3;         // majorVersion
    put32(document, at + 16, 0);   // offsetLastEdit
    put32(document, at + 20, 0);   // offsetPersistDirectory
    put32(document, at + 24, 1);   // docPersistIdRef
    put32(document, at + 28, 2);   // persistIdSeed
    if (withEncryptionSession)
        put32(document, at + 36, 2);  // encryptSessionPersistIdRef
    return {{"Current User", currentUser}, {"PowerPoint Document", document}};
}

inline constexpr uint32_t kPlainHeaderToken = 0xE391C05F;
inline constexpr uint32_t kEncryptedHeaderToken = 0xF3D1C4DF;

// ZIP packages of stored entries, made for the tests without the code they
// test: decks of ODF and OOXML parts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An entry is recorded twice: header, name and data in out, and a directory record in a second
// buffer that is appended at the end. Nothing is compressed, so both size fields hold data.size().
// One entry "a" with data "hi" gives 30 + 1 + 2 bytes, a directory record of 46 + 1 and an end
// record of 22, 102 in all; an empty list gives the end record alone.
inline std::vector<uint8_t> storedZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<uint8_t> out, directory;
    // Lowest byte first: 0x04034b50 in 4 bytes becomes 50 4b 03 04. Higher bytes are dropped, so
    // name lengths and the entry count must fit in 16 bits.
    auto put = [](std::vector<uint8_t>& to, uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            to.push_back(uint8_t(v >> (8 * k)));
    };
    for (const auto& [name, data] : entries) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        // Taken before the local header is written, because the directory record points to that
        // header's first byte.
        const uint32_t offset = uint32_t(out.size());
        // signature, version, flags, method, time, date, crc, sizes, name and extra lengths
        put(out, 0x04034b50, 4), put(out, 10, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0x21, 2);
        put(out, crc, 4), put(out, uint32_t(data.size()), 4), put(out, uint32_t(data.size()), 4);
        put(out, uint32_t(name.size()), 2), put(out, 0, 2);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), data.begin(), data.end());
        put(directory, 0x02014b50, 4), put(directory, 10, 2), put(directory, 10, 2), put(directory, 0, 2);
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0x21, 2), put(directory, crc, 4);
        put(directory, uint32_t(data.size()), 4), put(directory, uint32_t(data.size()), 4);
        put(directory, uint32_t(name.size()), 2), put(directory, 0, 2), put(directory, 0, 2);
        put(directory, 0, 2), put(directory, 0, 2), put(directory, 0, 4), put(directory, offset, 4);
        directory.insert(directory.end(), name.begin(), name.end());
    }
    const uint32_t start = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2);
    put(out, uint32_t(entries.size()), 2), put(out, uint32_t(entries.size()), 2);
    put(out, uint32_t(directory.size()), 4), put(out, start, 4), put(out, 0, 2);
    return out;
}

// Reading a file whole into memory: the slides' JPEGs, the player's files, a
// finished movie for its page, a mark file.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct [[nodiscard]] WholeFile {
    enum Verdict { read, unreadable, tooLong, otherStart };

    Verdict verdict = unreadable;
    int error = 0;  // the errno behind unreadable, where there is one

    explicit operator bool() const { return verdict == read; }
};

// Reads the regular file at `path` into `bytes`. A file longer than maxBytes
// is refused from its size and one that does not begin with `start` from its
// first bytes, in both cases before the rest is read. An empty file, or one
// that ends before its size said, is unreadable.
WholeFile readWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                        uint64_t maxBytes = std::numeric_limits<uint64_t>::max(), std::string_view start = {});

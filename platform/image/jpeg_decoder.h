// The one place that drives libjpeg's decompressor. A stream in memory is
// read up to its first scan; the caller looks at the header and says what
// comes next: nothing more, the pixels row by row in the colours it asks
// for, or the coefficients of every scan written again as one baseline
// Huffman stream. Trusts none of the bytes.
#pragma once

#include "platform/image/jpeg_errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
    bool grey = false;  // one component, stored as greyscale
    bool progressive = false;
    bool arithmetic = false;
    // Where the first scan's entropy-coded data begins: the header reader
    // stops there.
    size_t scanData = 0;
};

enum class JpegColours {
    stored,      // the stored components as they are
    rgb,         // three: red, green, blue
    palette128,  // one index per pixel into a palette of at most 128 colours (two passes)
};

struct JpegWork {
    enum Kind {
        refuse,    // the header is reason enough to stop; the decode is refused
        header,    // the header was all that was wanted
        pixels,    // the rows in `colours`, handed to onRow
        baseline,  // the coefficients rewritten as a baseline stream
    };
    Kind kind = header;
    JpegColours colours = JpegColours::stored;
};

struct JpegRows {
    int width = 0;
    int height = 0;
    int channels = 0;  // bytes per pixel in a row
    // The palette's components (palette[c][index], red, green, blue) for
    // palette128; null otherwise.
    const uint8_t* const* palette = nullptr;
};

struct JpegReading {
    JpegErrors::Warnings warnings = JpegErrors::kept;
    int maxScans = 0;  // a stream of more scans is refused as soon as the next is met; 0: any number
    std::function<JpegWork(const JpegHeader&)> afterHeader;
    // Once the output size and palette are known, before the first row:
    // false refuses the decode.
    std::function<bool(const JpegRows&)> beforeRows;
    // Row `row` (0 = top) of width * channels bytes.
    std::function<void(int row, const uint8_t* samples)> onRow;
};

struct [[nodiscard]] JpegDecoded {
    enum Verdict { done, refused, damaged };

    Verdict verdict = damaged;
    // libjpeg's message when damaged: an error, or with warnings kept the
    // first corrupt-data warning, after which the work went on to its end.
    std::string error;
    JpegHeader header;              // as far as it was read
    std::vector<uint8_t> baseline;  // the rewritten stream of a baseline work that was done

    explicit operator bool() const { return verdict == done; }
};

JpegDecoded decodeJpeg(const uint8_t* data, size_t size, const JpegReading& reading);

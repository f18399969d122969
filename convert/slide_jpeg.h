// The check every slide image of a folder passes before it goes into a
// movie: a complete JPEG stream. A baseline one goes in as it is, so its
// markers are walked to the end of the image without decoding its scans; a
// progressive or arithmetic-coded one is read to its last coefficient and
// rewritten as a baseline stream (the movie's JPEG tags take baseline
// Huffman data only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A progressive image made of more scans is refused: each scan costs a pass
// over every coefficient, and common encoders write about ten.
constexpr int kMaxJpegScans = 1000;

struct SlideJpeg {
    enum Verdict { notJpeg, unreadable, tooLarge, readable };

    Verdict verdict = notJpeg;
    std::string error;  // libjpeg's message when unreadable
    int width = 0;      // known once the header was read
    int height = 0;
    bool rewritten = false;         // baseline holds the rewritten stream
    std::vector<uint8_t> baseline;  // empty unless rewritten
};

// The pixel size in a JPEG stream's frame header, from its markers alone;
// 0 x 0 when no frame header comes before the first scan or the data ends.
struct JpegPixelSize {
    int width = 0;
    int height = 0;
};
JpegPixelSize readJpegPixelSize(const uint8_t* data, size_t size);

// Trusts none of the bytes: any stream, however damaged, gives a verdict.
// An image wider or taller than maxSide pixels is refused from its header,
// before its coefficients (2 bytes a pixel and component) are allocated; one
// of more than kMaxJpegScans scans as soon as the scan after the last is met.
SlideJpeg readSlideJpeg(const uint8_t* data, size_t size, int maxSide);

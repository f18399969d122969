#include "convert/slide_jpeg.h"

#include "platform/image/jpeg_decoder.h"

#include <cstring>
#include <string>

namespace {

// Walks a baseline stream from the start of its first scan's data to the end
// of the image: each scan's entropy-coded data up to the marker after it
// (stuffed zeros and restart markers belong to the data), then the segments
// up to the next scan or the end marker. The coefficients are left to the
// player: a complete stream of whole segments is what the movie needs.
bool walkToEndOfImage(const uint8_t* p, size_t n, std::string& error)
{
    static const char* const kPremature = "Premature end of JPEG file";
    size_t i = 0;
    bool inScan = true;
    for (;;) {
        if (inScan) {
            for (;;) {
                const void* mark = i < n ? std::memchr(p + i, 0xFF, n - i) : nullptr;
                if (!mark) {
                    error = kPremature;
                    return false;
                }
                i = size_t(static_cast<const uint8_t*>(mark) - p) + 1;
                while (i < n && p[i] == 0xFF)
                    ++i;
                if (i >= n) {
                    error = kPremature;
                    return false;
                }
                if (p[i] != 0x00 && (p[i] < 0xD0 || p[i] > 0xD7))
                    break;
                ++i;
            }
        } else {
            if (i >= n) {
                error = kPremature;
                return false;
            }
            if (p[i] != 0xFF) {
                error = "Corrupt JPEG data: no marker between scans";
                return false;
            }
            while (i < n && p[i] == 0xFF)
                ++i;
            if (i >= n) {
                error = kPremature;
                return false;
            }
        }
        const uint8_t code = p[i++];
        if (code == 0xD9)
            return true;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            inScan = false;  // markers without a length
            continue;
        }
        if (code == 0xD8 || code == 0x00) {
            error = "Corrupt JPEG data: a marker out of place";
            return false;
        }
        if (n - i < 2) {
            error = kPremature;
            return false;
        }
        const size_t length = size_t(p[i]) << 8 | p[i + 1];
        if (length < 2 || length > n - i) {
            error = length < 2 ? "Corrupt JPEG data: a segment too short" : kPremature;
            return false;
        }
        i += length;
        inScan = code == 0xDA;
    }
}

}  // namespace

// Reads the header and, for a baseline image, walks its markers to the end;
// for a progressive or arithmetic-coded one, reads every scan's coefficients
// and writes them again as a baseline Huffman stream.
SlideJpeg readSlideJpeg(const uint8_t* data, size_t size, int maxSide)
{
    SlideJpeg image;
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return image;
    image.verdict = SlideJpeg::unreadable;
    JpegReading reading;
    // Every corrupt-data warning (a truncated file among them) is kept as a failure.
    reading.warnings = JpegErrors::kept;
    reading.maxScans = kMaxJpegScans;
    reading.afterHeader = [&](const JpegHeader& header) {
        image.width = header.width;
        image.height = header.height;
        image.rewritten = header.progressive || header.arithmetic;
        if (image.width > maxSide || image.height > maxSide)
            return JpegWork{JpegWork::refuse};
        return JpegWork{image.rewritten ? JpegWork::baseline : JpegWork::header};
    };
    JpegDecoded decoded = decodeJpeg(data, size, reading);
    if (decoded.verdict == JpegDecoded::refused) {
        image.verdict = SlideJpeg::tooLarge;
        return image;
    }
    if (!decoded) {
        image.error = decoded.error;
        return image;
    }
    if (image.rewritten) {
        image.baseline = std::move(decoded.baseline);
    } else {
        const size_t scanData = decoded.header.scanData;
        if (!walkToEndOfImage(data + scanData, size - scanData, image.error))
            return image;
    }
    image.verdict = SlideJpeg::readable;
    return image;
}

JpegPixelSize readJpegPixelSize(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return {};
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return {};
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return {};
        // Every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7)
                return {};
            const uint8_t* header = data + at + 4;
            return {int(header[3]) << 8 | header[4], int(header[1]) << 8 | header[2]};
        }
        if (marker == 0xDA)
            return {};
        at += 2 + length;
    }
    return {};
}

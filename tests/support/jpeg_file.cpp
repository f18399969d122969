/*
 * Loads a JPEG for tests to inspect: a walk over the segment headers finds the frame type, then
 * decodeJpeg fills in the size and RGB samples through callbacks.
 */
#include "tests/support/jpeg_file.h"

#include "platform/image/jpeg_decoder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

int firstStartOfFrame(const std::vector<uint8_t>& bytes)
{
    size_t at = 2;  // after SOI
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const int marker = bytes[at + 1];
        // C4, C8 and CC lie in this range but do not start a frame.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        at += 2 + ((size_t(bytes[at + 2]) << 8) | bytes[at + 3]);
    }
    return -1;
}

bool decode(const std::vector<uint8_t>& bytes, JpegFile& file)
{
    JpegReading reading;
    reading.afterHeader = [&](const JpegHeader& header) {
        file.components = header.components;
        return JpegWork{JpegWork::pixels, JpegColours::rgb};
    };
    reading.beforeRows = [&](const JpegRows& rows) {
        file.width = rows.width;
        file.height = rows.height;
        // Must be sized before the first row, which is copied straight into it.
        file.rgb.resize(size_t(file.width) * size_t(file.height) * 3);
        return true;
    };
    reading.onRow = [&](int row, const uint8_t* samples) {
        // At width 10, row 2 starts at byte 60.
        std::copy_n(samples, size_t(file.width) * 3, file.rgb.begin() + ptrdiff_t(row) * file.width * 3);
    };
    return bool(decodeJpeg(bytes.data(), bytes.size(), reading));
}

}  // namespace

std::array<int, 3> JpegFile::pixel(int x, int y) const
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

JpegFile readJpegFile(const std::string& path)
{
    JpegFile file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return file;
    // Found apart from decoding, so it is set even when decoding fails.
    file.startOfFrame = firstStartOfFrame(bytes);
    file.decoded = decode(bytes, file);
    return file;
}

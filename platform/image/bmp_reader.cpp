/*
 * Decodes an uncompressed 24-bit BMP in memory into packed RGB rows, top row first. The layout,
 * the sides and the amount of pixel data are checked in that order before the image is allocated,
 * and the copy loop relies on those checks for its bounds. A failure returns no image and puts the
 * reason in error.
 */
#include "platform/image/rgb_image.h"

#include <string>

namespace {

// Built from single bytes, so it works at unaligned offsets such as 10 and on any byte order.
uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::optional<RgbImage> readBmpBytes(const uint8_t* data, size_t size, std::string& error)
{
    // BITMAPFILEHEADER (14 bytes), then a BITMAPINFOHEADER or a later, longer one.
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP image";
        return std::nullopt;
    }
    const uint32_t pixelsAt = readU32(data + 10);
    const uint8_t* info = data + 14;
    const uint32_t infoSize = readU32(info);
    const int32_t width = int32_t(readU32(info + 4));
    const int32_t rawHeight = int32_t(readU32(info + 8));
    const uint16_t planes = readU16(info + 12);
    const uint16_t bitCount = readU16(info + 14);
    const uint32_t compression = readU32(info + 16);
    if (infoSize < 40 || planes != 1 || bitCount != 24 || compression != 0) {
        error = "unexpected BMP layout (" + std::to_string(bitCount) + " bits, compression " +
                std::to_string(compression) + ")";
        return std::nullopt;
    }
    // A negative height stores the rows top to bottom.
    const bool topDown = rawHeight < 0;
    // Widened before the negation, as -2147483648 has no positive int32_t.
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > kMaxRgbSide || height > kMaxRgbSide) {
        error = "BMP image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return std::nullopt;
    }
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    // Dividing avoids a product that could overflow. The last row must have its padding too.
    if (pixelsAt < 14 + infoSize || pixelsAt > size || (size - pixelsAt) / stride < size_t(height)) {
        error = "BMP image cut short";
        return std::nullopt;
    }
    RgbImage image;
    image.width = width;
    image.height = int(height);
    image.pixels.resize(size_t(width) * size_t(height) * 3);
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 3, output row 0 comes from stored
        // row 2.
        const uint8_t* row = data + pixelsAt + size_t(topDown ? y : height - 1 - y) * stride;
        uint8_t* out = image.pixels.data() + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x, row += 3, out += 3) {
            out[0] = row[2];  // stored blue, green, red
            out[1] = row[1];
            out[2] = row[0];
        }
    }
    return image;
}

// The office's slide picture as we read it: rows in either order, padded to
// four bytes, blue first; anything else refused without reading past the end.
#include "platform/image/rgb_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stores v lowest byte first, as BMP headers need: 54 becomes 36 00 00 00 in hex. The four bytes
// from at on must already exist.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A 3 x 2 picture: pixel (x, y) is red 10x + y, green 100 + y, blue 200 + x.
std::vector<uint8_t> bmp(int32_t height, uint16_t bits = 24, uint32_t compression = 0)
{
    const int width = 3;
    const size_t stride = 12;  // 9 bytes of pixels and 3 of padding
    // 54 bytes of headers and two rows of 12 make 78. The 0xEE filler stays in the padding, so a
    // reader that takes padding for pixels gives wrong colours.
    std::vector<uint8_t> b(54 + stride * 2, 0xEE);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, width);
    // A negative height is stored in two's complement, -2 as 0xFFFFFFFE, and means that the top
    // row comes first.
    put32(b, 22, uint32_t(height));
    b[26] = 1;
    b[27] = 0;
    b[28] = uint8_t(bits);
    b[29] = uint8_t(bits >> 8);
    put32(b, 30, compression);
    for (int row = 0; row < 2; ++row) {
        // With height 2 the first stored row is y = 1, the bottom one; with -2 it is y = 0.
        const int y = height < 0 ? row : 1 - row;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + row * stride + x * 3];
            p[0] = uint8_t(200 + x);
            p[1] = uint8_t(100 + y);
            p[2] = uint8_t(10 * x + y);
        }
    }
    return b;
}

// Both files hold the same picture, so one expected result serves the two row orders.
TEST(BmpReader, ReadsRowsInEitherOrderAsRgbTopToBottom)
{
    for (const int32_t height : {2, -2}) {
        std::string error;
        const std::vector<uint8_t> file = bmp(height);
        const std::optional<RgbImage> image = readBmpBytes(file.data(), file.size(), error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        std::vector<uint8_t> expected;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                expected.insert(expected.end(), {uint8_t(10 * x + y), uint8_t(100 + y), uint8_t(200 + x)});
        EXPECT_EQ(image->pixels, expected) << "height " << height;
    }
}

TEST(BmpReader, RefusesOtherLayoutsAndShortFiles)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Only the last padding byte is lost, 77 bytes of 78, yet the file must be refused: a row
    // counts with its padding.
    std::vector<uint8_t> cut = bmp(2);
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> notBmp = bmp(2);
    notBmp[0] = 'X';
    std::vector<uint8_t> tall = bmp(2);
    put32(tall, 22, 0x7FFFFFFF);
    std::vector<uint8_t> pixelsPastEnd = bmp(2);
    // In 32 bits this offset plus the 24 bytes of rows wraps round to 8, which would seem to fit
    // in the file.
    put32(pixelsPastEnd, 10, 0xFFFFFFF0);
    std::vector<uint8_t> header = bmp(2);
    // 20 bytes end in the middle of the width field, which starts at 18.
    header.resize(20);
    const Case cases[] = {
        {"32 bits", bmp(2, 32)},
        {"8 bits", bmp(2, 8)},
        {"run-length coded", bmp(2, 24, 1)},
        {"a row missing", cut},
        {"no BM", notBmp},
        {"a height past any slide", tall},
        {"pixels past the end", pixelsPastEnd},
        {"half a header", header},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readBmpBytes(c.bytes.data(), c.bytes.size(), error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace

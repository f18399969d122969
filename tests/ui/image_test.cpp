/*
 * Checks the loading of JPEG pictures into device-independent bitmaps and their drawing through a
 * device context. Most tests write a known picture with Qt, load it into a CImage and look at its
 * header, its raw bytes or the canvas it was painted on. The bitmap's rows are stored bottom up,
 * so the helpers turn picture coordinates into byte positions without using the drawing code.
 * Drawn pixels must equal the stored ones exactly, while comparisons with the source picture's
 * colours allow a tolerance, since JPEG is lossy.
 */
#include "ui/device_context.h"
#include "ui/image.h"

#include "jpeg_fixture.h"
#include "tests/support/temp_dir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// Copies the header out, so callers hold a value of their own and not a pointer into the image.
BITMAPINFOHEADER HeaderOf(const CImage& image)
{
    BITMAPINFOHEADER header;
    std::memcpy(&header, image.GetBitmapInfo(), sizeof header);
    return header;
}

// Picture pixel (x, y), y = 0 at the top, read straight from the DIB bytes.
QRgb DibPixel(const CImage& image, int x, int y)
{
    const BITMAPINFOHEADER h = HeaderOf(image);
    // Rows are padded to four bytes: a width of 5 at 24 bits is 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const int stride = ((h.biWidth * h.biBitCount / 8) + 3) & ~3;
    // Picture row 0 is the last one stored; with a height of 30, y = 0 reads row 29 and y = 29
    // reads row 0.
    const uint8_t* p = image.GetBits() + (h.biHeight - 1 - y) * stride;
    // The byte is a palette index and serves as the grey level directly, which holds only while
    // the palette is the ramp that maps each index to itself.
    if (h.biBitCount == 8)
        return qRgb(p[x], p[x], p[x]);
    return qRgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
}

bool Near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Four solid quadrants: red, green / blue, white.
QImage Quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // The right and lower parts take what the halving leaves, so an odd size is covered too: a
    // width of 5 splits into 2 and 3.
    p.fillRect(0, 0, width / 2, height / 2, QColor(255, 0, 0));
    p.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(0, 255, 0));
    p.fillRect(0, height / 2, width / 2, height - height / 2, QColor(0, 0, 255));
    p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(255, 255, 255));
    return image;
}

class ImageTest : public testing::Test {
protected:
    TempDir dir;
};

TEST(DibLayout, StrideRoundsWholePixelsUpToFourBytes)
{
    struct Case {
        int32_t width;
        int bits;
        int32_t stride;
    };
    // 162 pixels at 24 bits are 486 bytes and round up to 488; 392 pixels are 1176 bytes, already
    // a multiple of four, and get no padding.
    const Case cases[] = {{162, 24, 488}, {392, 24, 1176}, {1, 24, 4},   {3, 24, 12},
                          {4, 8, 4},      {5, 8, 8},       {162, 8, 164}};
    for (const auto& c : cases)
        EXPECT_EQ(DibStride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}

TEST(DibLayout, CreateDibFillsHeaderAndGreyRamp)
{
    CImage grey;
    ASSERT_TRUE(grey.CreateDib(5, 3, 8));
    // The 40-byte header, 256 palette entries of four bytes, then three rows of 5 bytes padded to
    // 8.
    EXPECT_EQ(grey.GetDibSize(), 40u + 1024u + 8u * 3u);
    const BITMAPINFOHEADER h = HeaderOf(grey);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 24u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biClrImportant, 0u);
    const auto* table = reinterpret_cast<const uint8_t*>(grey.GetBitmapInfo()) + 40;
    for (int i : {0, 1, 127, 255}) {
        const uint8_t entry[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        EXPECT_EQ(std::memcmp(table + 4 * i, entry, 4), 0) << i;
    }
    EXPECT_EQ(grey.GetBits(), table + 1024);
    EXPECT_EQ(grey.GetImageRect(), (CRect{0, 0, 5, 3}));

    CImage colour;
    ASSERT_TRUE(colour.CreateDib(3, 2, 24));
    EXPECT_EQ(colour.GetDibSize(), 40u + 12u * 2u);
    EXPECT_EQ(HeaderOf(colour).biClrUsed, 0u);
    EXPECT_EQ(colour.GetBits(), reinterpret_cast<const uint8_t*>(colour.GetBitmapInfo()) + 40);
    // A new bitmap must start out zeroed, padding bytes included.
    for (size_t i = 40; i < colour.GetDibSize(); ++i)
        EXPECT_EQ(colour.GetBits()[i - 40], 0) << i;

    // Depths other than 8 and 24 are not taken on trust: 16 bits is refused, and so is a width of
    // zero.
    EXPECT_FALSE(colour.CreateDib(3, 2, 16));
    EXPECT_FALSE(colour.CreateDib(0, 2, 24));
}

TEST_F(ImageTest, GreyscaleBecomesEightBitsOnTheGreyRamp)
{
    // Dark top half, light bottom half.
    QImage picture(20, 10, QImage::Format_Grayscale8);
    picture.fill(230);
    for (int y = 0; y < 5; ++y)
        std::memset(picture.scanLine(y), 20, 20);
    const std::string path = dir.file("grey.jpg");
    ASSERT_TRUE(WriteJpeg(picture, path));

    CImage image;
    ASSERT_TRUE(image.LoadJpeg(path));
    const BITMAPINFOHEADER h = HeaderOf(image);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biSizeImage, 20u * 10u);
    EXPECT_EQ(image.GetDibSize(), 40u + 1024u + 200u);
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 10);
    // The first decoded row (the dark top) is the last stored row.
    const uint8_t* bits = image.GetBits();
    // Rows are 20 bytes, as the width needs no padding, so this is column 3 of row 9. The margin
    // of 8 allows for the JPEG loss.
    EXPECT_NEAR(bits[9 * 20 + 3], 20, 8);
    EXPECT_NEAR(bits[0 * 20 + 3], 230, 8);
}

TEST_F(ImageTest, ColourBecomesTwentyFourBitsOfAtMost128Colours)
{
    // 162 x 113 with far more than 128 colours: a hue and brightness sweep
    // over a red top band.
    QImage picture(162, 113, QImage::Format_RGB32);
    for (int y = 0; y < 113; ++y)
        for (int x = 0; x < 162; ++x)
            picture.setPixel(x, y, y < 8 ? qRgb(255, 0, 0) : QColor::fromHsv(x * 2, 255, 80 + y).rgb());
    const std::string path = dir.file("colour.jpg");
    ASSERT_TRUE(WriteJpeg(picture, path));

    CImage image;
    ASSERT_TRUE(image.LoadJpeg(path));
    const BITMAPINFOHEADER h = HeaderOf(image);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biSizeImage, 488u * 113u);
    EXPECT_EQ(image.GetDibSize(), 40u + 488u * 113u);

    std::set<QRgb> colours;
    for (int y = 0; y < 113; ++y)
        for (int x = 0; x < 162; ++x)
            colours.insert(DibPixel(image, x, y));
    EXPECT_LE(colours.size(), 128u);
    // The lower bound keeps a reduction that flattens the sweep to a handful of colours from
    // passing.
    EXPECT_GT(colours.size(), 32u);

    // The red top band is in the last stored row, as blue, green, red bytes.
    const uint8_t* lastRow = image.GetBits() + 112 * 488;
    EXPECT_LT(lastRow[3 * 80], 60);
    EXPECT_LT(lastRow[3 * 80 + 1], 60);
    EXPECT_GT(lastRow[3 * 80 + 2], 200);
}

TEST_F(ImageTest, MissingDamagedAndTruncatedFilesGiveFalse)
{
    CImage untouched;
    EXPECT_FALSE(untouched.LoadJpeg(dir.file("missing.jpg")));
    EXPECT_TRUE(untouched.IsEmpty());
    // An empty image reports a size of 1 x 1, but its rectangle is empty, so the size alone
    // doesn't tell whether a picture is loaded; IsEmpty does.
    EXPECT_EQ(untouched.GetWidth(), 1);
    EXPECT_EQ(untouched.GetHeight(), 1);
    EXPECT_EQ(untouched.GetImageRect(), CRect{});

    const std::string whole = dir.file("whole.jpg");
    ASSERT_TRUE(WriteJpeg(Quadrants(64, 48), whole));
    CImage good;
    ASSERT_TRUE(good.LoadJpeg(whole));

    const size_t size = std::filesystem::file_size(whole);
    // Inside the header, inside the scan, and short of only the end marker.
    for (size_t bytes : {size_t(60), size / 2, size - 2}) {
        const std::string cut = dir.file("cut.jpg");
        ASSERT_TRUE(WriteTruncatedCopy(whole, cut, bytes));
        CImage image;
        EXPECT_FALSE(image.LoadJpeg(cut)) << bytes << " bytes";
    }

    const std::string text = dir.file("text.jpg");
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture at all", f);
    std::fclose(f);
    CImage image;
    EXPECT_FALSE(image.LoadJpeg(text));

    // A header that claims 9000 x 9000 pixels is refused before its DIB is made
    // (a grey picture: its decoding allocates nothing before the DIB).
    const std::string grey = dir.file("grey.jpg");
    QImage small(64, 48, QImage::Format_Grayscale8);
    small.fill(128);
    ASSERT_TRUE(WriteJpeg(small, grey));
    std::ifstream in(grey, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Finds the baseline frame header. After the two marker bytes come two of length and one of
    // precision, which puts the height at offset 5 and the width at offset 7.
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Both fields are big-endian: 0x23 * 256 + 0x28 = 8960 + 40 = 9000.
    for (size_t at : {sof + 5, sof + 7}) {
        bytes[at] = char(0x23);
        bytes[at + 1] = char(0x28);
    }
    const std::string huge = dir.file("huge.jpg");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(huge, std::ios::binary) << bytes;
    CImage refused;
    EXPECT_FALSE(refused.LoadJpeg(huge));
    EXPECT_TRUE(refused.IsEmpty());
}

// Gives each test a loaded 40 x 30 picture and a larger canvas in one flat colour that is in none
// of the quadrants, so a pixel painted outside the destination shows up.
class DrawTest : public ImageTest {
protected:
    void SetUp() override
    {
        const std::string path = dir.file("quadrants.jpg");
        ASSERT_TRUE(WriteJpeg(Quadrants(40, 30), path, 100));
        ASSERT_TRUE(image.LoadJpeg(path));
        canvas = QImage(120, 100, QImage::Format_RGB32);
        canvas.fill(qRgb(10, 20, 30));
    }

    int Draw(const CRect& source, const CRect& destination)
    {
        // The painter lives only for this call and has finished with the canvas when the test
        // reads its pixels.
        QPainter painter(&canvas);
        CDC dc(painter);
        const int result = image.Draw(dc, source, destination);
        EXPECT_EQ(dc.GetStretchBltMode(), COLORONCOLOR);
        return result;
    }

    CImage image;
    QImage canvas;
};

TEST_F(DrawTest, SameSizeCopiesThePixelsUnscaled)
{
    // The rectangles give left, top, right and bottom, so the destination is 40 x 30 like the
    // source. The result is the number of source rows, 30.
    EXPECT_EQ(Draw(image.GetImageRect(), {10, 20, 50, 50}), 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.pixel(10 + x, 20 + y), DibPixel(image, x, y)) << x << "," << y;
    // These three pixels lie just outside the left, right and bottom edges: the right and bottom
    // bounds of a rectangle are not painted.
    EXPECT_EQ(canvas.pixel(9, 20), qRgb(10, 20, 30));
    EXPECT_EQ(canvas.pixel(50, 49), qRgb(10, 20, 30));
    EXPECT_EQ(canvas.pixel(10, 50), qRgb(10, 20, 30));
    EXPECT_TRUE(Near(canvas.pixel(12, 22), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(canvas.pixel(48, 48), qRgb(255, 255, 255)));
}

// Stored rows run bottom up but source rectangles do not: picture rows 0 to 14 are stored rows 29
// to 15. Mixing the two up would draw the white quadrant in place of the green one.
TEST_F(DrawTest, SourcePartIsCountedFromTheTop)
{
    // The top-right quadrant alone.
    EXPECT_GT(Draw({20, 0, 40, 15}, {0, 0, 20, 15}), 0);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.pixel(x, y), DibPixel(image, 20 + x, y)) << x << "," << y;
    EXPECT_TRUE(Near(canvas.pixel(10, 7), qRgb(0, 255, 0)));

    // The bottom-left quadrant, stretched to twice its size.
    EXPECT_GT(Draw({0, 15, 20, 30}, {60, 0, 100, 30}), 0);
    EXPECT_TRUE(Near(canvas.pixel(80, 15), qRgb(0, 0, 255)));
}

TEST_F(DrawTest, OtherSizeStretchesNearestNeighbour)
{
    // The result counts source rows, so it stays 30 although 60 rows are painted.
    EXPECT_EQ(Draw(image.GetImageRect(), {0, 0, 80, 60}), 30);
    // Each source pixel becomes a 2 x 2 block of exactly its colour.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(canvas.pixel(2 * x + d % 2, 2 * y + d / 2), DibPixel(image, x, y)) << x << "," << y;
    EXPECT_EQ(canvas.pixel(80, 10), qRgb(10, 20, 30));
}

TEST_F(DrawTest, EmptyImageDrawsNothing)
{
    CImage empty;
    QPainter painter(&canvas);
    CDC dc(painter);
    EXPECT_EQ(empty.Draw(dc, {0, 0, 1, 1}, {0, 0, 50, 50}), 0);
    // The painter is still in scope here, so it is ended by hand before the canvas is read.
    painter.end();
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(10, 20, 30));
}

}  // namespace

/*
 * Holds a picture as one packed DIB block, fills it from a JPEG file and draws it on a device
 * context. Loading is driven by the decoder's callbacks: the header decides the pixel format, the
 * block is created before the first row, and each row is then written straight into its place.
 * Drawing passes the same block on, converting top-based rectangles to the DIB's bottom-based
 * source coordinates.
 */
#include "ui/image.h"

#include "platform/image/jpeg_decoder.h"
#include "platform/whole_file.h"
#include "ui/device_context.h"

#include <cstring>
#include <new>
#include <vector>

// Replaces the current bitmap with a zeroed one. The members change only after the new block is
// complete, so a refused format or a failed allocation leaves the old picture as it was.
bool CImage::CreateDib(int32_t width, int32_t height, int bitCount)
{
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 24))
        return false;
    const size_t stride = size_t(DibStride(width, bitCount));
    const size_t tableBytes = bitCount == 24 ? 0 : 256 * sizeof(RGBQUAD);
    // A 24-bit picture of 5 x 2 pixels takes 40 + 0 + 2 * 16 = 72 bytes; an 8-bit one has 1024
    // bytes of colour table as well.
    const size_t size = sizeof(BITMAPINFOHEADER) + tableBytes + stride * size_t(height);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]());
    if (!block)
        return false;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = uint16_t(bitCount);
    header.biCompression = BI_RGB;
    header.biSizeImage = uint32_t(stride * size_t(height));
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = bitCount == 8 ? 256 : 0;
    header.biClrImportant = 0;
    std::memcpy(block.get(), &header, sizeof header);

    // Entry i is the grey of intensity i, so grey samples can be stored directly as indices.
    if (bitCount == 8) {
        uint8_t* table = block.get() + sizeof(BITMAPINFOHEADER);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD grey = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
            std::memcpy(table + 4 * i, &grey, sizeof grey);
        }
    }

    m_pDib = std::move(block);
    m_nDibSize = size;
    m_nWidth = width;
    m_nHeight = height;
    m_rcImage = {0, 0, width, height};
    return true;
}

const BITMAPINFO* CImage::GetBitmapInfo() const
{
    return reinterpret_cast<const BITMAPINFO*>(m_pDib.get());
}

const uint8_t* CImage::GetBits() const
{
    if (!m_pDib)
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, m_pDib.get(), sizeof header);
    // The pixels begin after header and table: at byte 1064 for the 8-bit bitmaps made here, at
    // byte 40 for the 24-bit ones.
    return m_pDib.get() + header.biSize + DibColorTableEntries(header) * sizeof(RGBQUAD);
}

// Failures before beforeRows keep the previous picture. From then on the new bitmap is in place,
// so a false result can come with rows still unfilled.
bool CImage::LoadJpeg(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, kMaxJpegFileBytes))
        return false;

    JpegReading reading;
    // A damaged file gives false; a warning (most often a file that ends
    // early, which the library would fill up with grey) counts as damage.
    reading.warnings = JpegErrors::fatal;
    bool grey = false;
    reading.afterHeader = [&](const JpegHeader& header) {
        // Thumbnails are slide-sized: a header claiming more is a broken file,
        // not a reason to allocate gigabytes before the data turns out missing.
        if (uint64_t(header.width) * uint64_t(header.height) > kMaxDibPixels)
            return JpegWork{JpegWork::refuse};
        // Remembered because the later callbacks choose bit depth and row copying by it.
        grey = header.grey;
        return JpegWork{JpegWork::pixels, grey ? JpegColours::stored : JpegColours::palette128};
    };
    const uint8_t* const* palette = nullptr;
    uint8_t* pixels = nullptr;
    size_t stride = 0;
    reading.beforeRows = [&](const JpegRows& rows) {
        const int bitCount = grey ? 8 : 24;
        if (!CreateDib(int32_t(rows.width), int32_t(rows.height), bitCount))
            return false;
        palette = rows.palette;
        // Taken only after CreateDib, which replaces the block and would leave an earlier pointer
        // dangling.
        pixels = const_cast<uint8_t*>(GetBits());
        stride = size_t(DibStride(m_nWidth, bitCount));
        return true;
    };
    // The padding at the end of a row is not written and keeps the zeros from the allocation.
    reading.onRow = [&](int r, const uint8_t* samples) {
        // Picture row r (0 = top) is stored row height - 1 - r.
        uint8_t* row = pixels + size_t(m_nHeight - 1 - r) * stride;
        const size_t width = size_t(m_nWidth);
        if (grey) {
            std::memcpy(row, samples, width);
            return;
        }
        // Each sample is an index into three colour arrays. They are read in reverse because a DIB
        // stores blue first and red last.
        for (size_t i = 0; i < width; ++i) {
            const int k = samples[i];
            row[3 * i] = palette[2][k];
            row[3 * i + 1] = palette[1][k];
            row[3 * i + 2] = palette[0][k];
        }
    };
    return bool(decodeJpeg(bytes.data(), bytes.size(), reading));
}

// Returns the rows drawn when unscaled and the source rows when scaled; 0 means nothing was drawn.
// The stretch mode set here stays on the device context.
int CImage::Draw(CDC& dc, const CRect& source, const CRect& destination) const
{
    if (!m_pDib)
        return 0;
    dc.SetStretchBltMode(COLORONCOLOR);
    // Equal sizes take the unscaled path. In a picture 100 rows high, a source from 20 to 50 gives
    // ySrc 100 - 50 = 50, which the device context turns back into image row 20.
    if (destination.Width() == source.Width() && destination.Height() == source.Height())
        return dc.SetDIBitsToDevice(destination.left, destination.top, destination.Width(), destination.Height(),
                                    source.left, m_nHeight - source.bottom, 0, m_nHeight, GetBits(),
                                    GetBitmapInfo(), DIB_RGB_COLORS);
    return dc.StretchDIBits(destination.left, destination.top, destination.Width(), destination.Height(),
                            source.left, m_nHeight - source.bottom, source.Width(), source.Height(), GetBits(),
                            GetBitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
}

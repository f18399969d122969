/*
 * Decodes a JPEG file into one packed DIB block and draws parts of it through a device context.
 * LoadJpeg reads the header, has CreateDib allocate and describe the block, then writes the
 * decoded rows into it through the pointer from GetBits; Draw later passes the same block on. Rows
 * are stored bottom first, so LoadJpeg and Draw both convert from top-down positions. Library
 * errors jump back into LoadJpeg, which must release the decoder and the file on every way out.
 */
#include "ui/image.h"

#include "platform/image/jpeg_errors.h"
#include "ui/device_context.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

bool CImage::CreateDib(int32_t width, int32_t height, int bitCount)
{
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 24))
        return false;
    const size_t stride = size_t(DibStride(width, bitCount));
    const size_t tableBytes = bitCount == 24 ? 0 : 256 * sizeof(RGBQUAD);
    const size_t size = sizeof(BITMAPINFOHEADER) + tableBytes + stride * size_t(height);
    // The trailing parentheses zero the block. For 5 x 2 pixels at 24 bits the stride is 16 and
    // the size 40 + 0 + 32 = 72 bytes.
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
    // GetBits finds the pixels through this count: 256 puts them 40 + 1024 = 1064 bytes into the
    // block, 0 puts them right after the header.
    header.biClrUsed = bitCount == 8 ? 256 : 0;
    header.biClrImportant = 0;
    std::memcpy(block.get(), &header, sizeof header);

    if (bitCount == 8) {
        uint8_t* table = block.get() + sizeof(BITMAPINFOHEADER);
        // Entry i is grey i, so a decoded brightness can be stored unchanged as a palette index.
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD grey = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
            std::memcpy(table + 4 * i, &grey, sizeof grey);
        }
    }

    // The members change only once nothing can fail any more, so a false return leaves the earlier
    // picture whole; this move frees it.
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
    return m_pDib.get() + header.biSize + DibColorTableEntries(header) * sizeof(RGBQUAD);
}

bool CImage::LoadJpeg(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;

    // Only trivially destructible objects live across the jump below.
    jpeg_decompress_struct cinfo;
    // A damaged file gives false; a warning (most often a file that ends
    // early, which the library would fill up with grey) counts as damage.
    JpegErrors errors;
    cinfo.err = UseJpegErrors(errors, JpegErrors::fatal);
    // file was set before setjmp and isn't changed after it, so it still holds its value when an
    // error jumps back here.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Thumbnails are slide-sized: a header claiming more is a broken file,
    // not a reason to allocate gigabytes before the data turns out missing.
    if (uint64_t(cinfo.image_width) * cinfo.image_height > kMaxDibPixels) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (!grey) {
        // Quantizing must be requested after the header is read and before decompression starts;
        // each sample is then an index into cinfo.colormap.
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 128;
    }
    jpeg_start_decompress(&cinfo);

    const int bitCount = grey ? 8 : 24;
    if (!CreateDib(int32_t(cinfo.image_width), int32_t(cinfo.image_height), bitCount)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }

    // This row and the table of row pointers come from the decoder's image pool, so
    // jpeg_destroy_decompress frees them even after an error jump.
    JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
        cinfo.output_width * JDIMENSION(cinfo.output_components), 1);

    // Picture row r (0 = top) is stored row height - 1 - r.
    const size_t stride = size_t(((m_nWidth * bitCount + 31) / 32) * 4);
    uint8_t* pixels = const_cast<uint8_t*>(GetBits());
    auto** rows = static_cast<uint8_t**>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, size_t(m_nHeight) * sizeof(uint8_t*)));
    for (int32_t r = 0; r < m_nHeight; ++r)
        rows[r] = pixels + size_t(m_nHeight - 1 - r) * stride;

    const JDIMENSION width = cinfo.output_width;
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is picked first.
        uint8_t* row = rows[cinfo.output_scanline];
        jpeg_read_scanlines(&cinfo, buffer, 1);
        const JSAMPLE* samples = buffer[0];
        if (grey) {
            std::memcpy(row, samples, width);
        } else {
            for (JDIMENSION i = 0; i < width; ++i) {
                const int k = samples[i];
                // DIB pixels are stored blue, green, red, while the colormap planes run red,
                // green, blue.
                row[3 * i] = cinfo.colormap[2][k];
                row[3 * i + 1] = cinfo.colormap[1][k];
                row[3 * i + 2] = cinfo.colormap[0][k];
            }
        }
    }

    // Finishing can still read from the file, so the file is closed last.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return true;
}

// source counts rows from the top, the DIB calls from the bottom: in a picture 100 high, rows 10
// to 30 start at 100 - 30 = 70.
int CImage::Draw(CDC& dc, const CRect& source, const CRect& destination) const
{
    if (!m_pDib)
        return 0;
    dc.SetStretchBltMode(COLORONCOLOR);
    if (destination.Width() == source.Width() && destination.Height() == source.Height())
        return dc.SetDIBitsToDevice(destination.left, destination.top, destination.Width(),
                                    destination.Height(), source.left, m_nHeight - source.bottom,
                                    0, m_nHeight, GetBits(), GetBitmapInfo(), DIB_RGB_COLORS);
    return dc.StretchDIBits(destination.left, destination.top, destination.Width(),
                            destination.Height(), source.left, m_nHeight - source.bottom,
                            source.Width(), source.Height(), GetBits(), GetBitmapInfo(),
                            DIB_RGB_COLORS, SRCCOPY);
}

/*
 * Draws bottom-up DIBs through a QPainter. Both drawing calls first turn the stored rows into a
 * top-down QImage, then convert the source y from a distance above the bottom into one below the
 * top. The unscaled call clips to the rows it was given; the scaled call takes the whole bitmap
 * and picks its filtering from the stretch mode set earlier.
 */
#include "ui/device_context.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// The first `rows` stored rows of a bottom-up DIB as a top-down image; null
// for a layout this device does not draw.
QImage TopDownImage(const BITMAPINFO* info, const void* bits, int rows)
{
    // The caller must supply at least `rows` full strides of pixels; only the header is checked
    // here.
    if (!info || !bits || rows <= 0)
        return {};
    // The header is copied out, so the block need not be aligned for it.
    BITMAPINFOHEADER header;
    std::memcpy(&header, &info->bmiHeader, sizeof header);
    if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight <= 0 || header.biPlanes != 1 ||
        header.biCompression != BI_RGB)
        return {};
    QImage::Format format;
    if (header.biBitCount == 8)
        format = QImage::Format_Indexed8;
    else if (header.biBitCount == 24)
        format = QImage::Format_BGR888;
    else
        return {};
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
    const int stride = DibStride(header.biWidth, header.biBitCount);
    const QImage bottomUp(static_cast<const uchar*>(bits), header.biWidth, rows, stride, format);
    QImage image = bottomUp.mirrored(false, true);
    if (format == QImage::Format_Indexed8) {
        // The table starts biSize bytes in, so headers longer than 40 bytes work too.
        const auto* table = reinterpret_cast<const uint8_t*>(info) + header.biSize;
        const uint32_t entries = std::min<uint32_t>(DibColorTableEntries(header), 256);
        // Starting with 256 black entries gives every 8-bit index a colour, even when the bitmap
        // brings only 16.
        QList<QRgb> colors(256, qRgb(0, 0, 0));
        for (uint32_t i = 0; i < entries; ++i) {
            RGBQUAD quad;
            std::memcpy(&quad, table + 4 * i, sizeof quad);
            colors[int(i)] = qRgb(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
        }
        image.setColorTable(colors);
    }
    return image;
}

// Needs a non-null info. A negative height passes through and is refused by TopDownImage.
int DibHeight(const BITMAPINFO* info)
{
    BITMAPINFOHEADER header;
    std::memcpy(&header, &info->bmiHeader, sizeof header);
    return header.biHeight;
}

}  // namespace

int CDC::SetStretchBltMode(int mode)
{
    // A refused mode leaves the current one in force.
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = m_nStretchMode;
    m_nStretchMode = mode;
    return previous;
}

int CDC::SetDIBitsToDevice(int xDest, int yDest, int width, int height, int xSrc, int ySrc, int startScan,
                           int lines, const void* bits, const BITMAPINFO* info, unsigned colorUse)
{
    if (colorUse != DIB_RGB_COLORS || width <= 0 || height <= 0 || startScan < 0)
        return 0;
    const QImage image = TopDownImage(info, bits, lines);
    if (image.isNull())
        return 0;
    // Row r of the DIB, counted from the bottom, is row startScan + lines - 1 - r here.
    int top = startScan + lines - ySrc - height;
    int rows = height;
    int destTop = yDest;
    if (top < 0) {
        rows += top;
        destTop -= top;
        top = 0;
    }
    rows = std::min(rows, lines - top);
    if (rows <= 0)
        return 0;
    m_painter.drawImage(QPoint(xDest, destTop), image, QRect(xSrc, top, width, rows));
    return rows;
}

int CDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                       int srcHeight, const void* bits, const BITMAPINFO* info, unsigned colorUse, uint32_t rop)
{
    if (colorUse != DIB_RGB_COLORS || rop != SRCCOPY || destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 ||
        srcHeight <= 0 || !info)
        return 0;
    const int dibHeight = DibHeight(info);
    const QImage image = TopDownImage(info, bits, dibHeight);
    if (image.isNull())
        return 0;
    // For a DIB 100 rows high, ySrc 10 and srcHeight 30 select the image rows from 60 on.
    const QRect source(xSrc, dibHeight - ySrc - srcHeight, srcWidth, srcHeight);
    const bool smooth = m_painter.testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, m_nStretchMode == HALFTONE);
    m_painter.drawImage(QRect(xDest, yDest, destWidth, destHeight), image, source);
    // The painter is borrowed, so its hint is put back as the caller had it.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    return srcHeight;
}

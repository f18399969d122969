// A JPEG picture decoded into a packed DIB and drawn into a device context:
// greyscale as 8 bits with a grey ramp, colour reduced to at most 128 colours
// and stored as 24 bits.
#pragma once

#include "ui/dib.h"
#include "ui/rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDC;

// The largest picture LoadJpeg decodes: 64 M pixels (a 8192 x 8192 slide).
constexpr uint64_t kMaxDibPixels = uint64_t(8192) * 8192;
// A longer file is refused unread: far more than such a picture takes.
constexpr uint64_t kMaxJpegFileBytes = 4 * kMaxDibPixels;

class CImage {
public:
    CImage() = default;
    virtual ~CImage() = default;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // A new zero-filled DIB of 8 (grey ramp) or 24 bits per pixel; false
    // when the memory cannot be had or the size is not drawable.
    bool CreateDib(int32_t width, int32_t height, int bitCount);

    // Decodes the file into a new DIB. False for a missing file (the object
    // is left as it was) or a damaged one (a DIB already made stays, with the
    // rows not yet decoded black).
    bool LoadJpeg(const std::string& path);

    // Draws the source part of the DIB into the destination rectangle;
    // returns the drawing call's result, 0 for an empty object.
    int Draw(CDC& dc, const CRect& source, const CRect& destination) const;

    bool IsEmpty() const { return !m_pDib; }
    const BITMAPINFO* GetBitmapInfo() const;
    const uint8_t* GetBits() const;
    size_t GetDibSize() const { return m_nDibSize; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    const CRect& GetImageRect() const { return m_rcImage; }

private:
    std::unique_ptr<uint8_t[]> m_pDib;
    size_t m_nDibSize = 0;
    int32_t m_nWidth = 1;
    int32_t m_nHeight = 1;
    CRect m_rcImage;
};

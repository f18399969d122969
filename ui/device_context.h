// A device context over a QPainter: the stretch mode and the two DIB drawing
// calls the image display uses, with their coordinate conventions (source y
// measured from the bottom of a bottom-up DIB).
#pragma once

#include "ui/dib.h"

class QPainter;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr unsigned DIB_RGB_COLORS = 0;
constexpr uint32_t SRCCOPY = 0x00CC0020;

class CDC {
public:
    // The painter is borrowed and must outlive the device context.
    explicit CDC(QPainter& painter) : m_painter(painter) {}

    // Returns the previous mode, or 0 for a mode that does not exist.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_nStretchMode; }

    // Copies a w x h block at source (xSrc, ySrc), lower-left origin, to
    // (xDest, yDest) unscaled. startScan and lines give the rows of the DIB
    // that bits holds. Returns the number of rows drawn, 0 on bad input.
    int SetDIBitsToDevice(int xDest, int yDest, int width, int height, int xSrc, int ySrc, int startScan, int lines,
                          const void* bits, const BITMAPINFO* info, unsigned colorUse);

    // Scales the source block into the destination block; nearest neighbour
    // unless the stretch mode is HALFTONE. Only SRCCOPY is drawn. Returns
    // the number of source rows, 0 on bad input.
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                      int srcHeight, const void* bits, const BITMAPINFO* info, unsigned colorUse, uint32_t rop);

private:
    QPainter& m_painter;
    int m_nStretchMode = BLACKONWHITE;
};

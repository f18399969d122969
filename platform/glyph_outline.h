// A glyph's quadratic contours laid out as the native (GGO_NATIVE) outline
// buffer: per contour a TTPOLYGONHEADER, then TTPOLYCURVE records.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t TT_POLYGON_TYPE = 24;
constexpr uint16_t TT_PRIM_LINE = 1;
constexpr uint16_t TT_PRIM_QSPLINE = 2;

constexpr uint32_t kPolygonHeaderSize = 16;  // cb, dwType, pfxStart
constexpr uint32_t kCurveHeaderSize = 4;     // wType, cpfx
constexpr uint32_t kPointFxSize = 8;         // two FIXED values

// One point of a TrueType contour: 26.6 fixed-point pixels, y up.
struct OutlinePoint {
    int32_t x;
    int32_t y;
    bool onCurve;
};
using OutlineContour = std::vector<OutlinePoint>;

// The records of all contours, little-endian, POINTFX as 16.16 FIXED
// (fraction UI16, then integer SI16). A line record holds consecutive
// on-curve points; a spline record holds consecutive off-curve points and
// ends with the on-curve point that follows them (the start point when the
// contour closes). A contour that starts off the curve starts at its first
// on-curve point, or at the implied midpoint when it has none.
std::vector<uint8_t> encodeNativeOutline(const std::vector<OutlineContour>& contours);

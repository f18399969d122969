/*
 * Serialises glyph contours into one flat byte buffer. For each contour encodeNativeOutline has
 * splitStart choose the start point and order the others, then cuts these into runs of on-curve or
 * off-curve points that writeCurve emits as records. The put helpers write single bytes, so the
 * layout depends on neither the host's byte order nor struct padding.
 */
#include "platform/glyph_outline.h"

#include <cstddef>

namespace {

// 16.16 fixed point from 26.6.
struct PointFx {
    int32_t x;
    int32_t y;
    bool onCurve;
};

PointFx toFixed(const OutlinePoint& p)
{
    // Going from 6 to 16 fraction bits is a shift by 10: 96 (1.5 pixels) becomes 0x18000. The
    // shift is done unsigned so that negative coordinates keep their bit pattern.
    return {int32_t(uint32_t(p.x) << 10), int32_t(uint32_t(p.y) << 10), p.onCurve};
}

void putU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    putU16(out, uint16_t(v));
    putU16(out, uint16_t(v >> 16));
}

void patchU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void putFixed(std::vector<uint8_t>& out, int32_t v)
{
    // -0.5 is 0xFFFF8000: fraction 0x8000 and integer -1, which add up to -0.5.
    putU16(out, uint16_t(uint32_t(v) & 0xFFFF));  // fract
    putU16(out, uint16_t(uint32_t(v) >> 16));     // value
}

void putPointFx(std::vector<uint8_t>& out, const PointFx& p)
{
    putFixed(out, p.x);
    putFixed(out, p.y);
}

// The contour rotated so that it begins with an on-curve start point, which
// is returned separately; the rest follows in order.
PointFx splitStart(const OutlineContour& contour, std::vector<PointFx>& rest)
{
    // The contour must not be empty, as the branch without on-curve points reads its first and
    // last element; the caller skips empty ones.
    const size_t n = contour.size();
    size_t first = 0;
    while (first < n && !contour[first].onCurve)
        ++first;
    if (first == n) {
        // Only off-curve points: the contour starts at the implied on-curve
        // point between the last and the first.
        const PointFx a = toFixed(contour[n - 1]);
        const PointFx b = toFixed(contour[0]);
        for (const auto& p : contour)
            rest.push_back(toFixed(p));
        return {int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), true};
    }
    // Wraps around the end: with 4 points and the first on-curve one at 1, the rest is 2, 3, 0.
    for (size_t i = 1; i < n; ++i)
        rest.push_back(toFixed(contour[(first + i) % n]));
    return toFixed(contour[first]);
}

void writeCurve(std::vector<uint8_t>& out, uint16_t type, const std::vector<PointFx>& points)
{
    putU16(out, type);                     // wType
    putU16(out, uint16_t(points.size()));  // cpfx
    for (const auto& p : points)
        putPointFx(out, p);  // apfx
}

}  // namespace

std::vector<uint8_t> encodeNativeOutline(const std::vector<OutlineContour>& contours)
{
    std::vector<uint8_t> out;
    for (const auto& contour : contours) {
        if (contour.empty())
            continue;
        std::vector<PointFx> rest;
        const PointFx start = splitStart(contour, rest);

        const size_t header = out.size();
        putU32(out, 0);                // cb, patched below
        putU32(out, TT_POLYGON_TYPE);  // dwType
        putPointFx(out, start);        // pfxStart

        size_t i = 0;
        while (i < rest.size()) {
            const bool on = rest[i].onCurve;
            std::vector<PointFx> points;
            do {
                points.push_back(rest[i++]);
            } while (i < rest.size() && rest[i].onCurve == on);
            // A spline run takes the next on-curve point as its end, so off, off, on, on gives a
            // spline of three points and a line of one. A run at the end closes on the start
            // point.
            if (!on)
                points.push_back(i < rest.size() ? rest[i++] : start);
            writeCurve(out, on ? TT_PRIM_LINE : TT_PRIM_QSPLINE, points);
        }
        // The length includes the header: 16 bytes plus one line record of 3 points (4 + 24) is
        // 44.
        patchU32(out, header, uint32_t(out.size() - header));
    }
    return out;
}

#include "platform/region.h"

#include <cstddef>

bool Region::contains(int32_t x, int32_t y) const
{
    const size_t n = m_corners.size();
    if (n < 3)
        return false;
    // A ray from (x, y) towards +x. An edge counts when it spans the row
    // half-open (its upper end included, its lower end not), and when it
    // crosses the row strictly right of x: a point on a left edge is inside,
    // on a right edge outside.
    int crossings = 0;
    int winding = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = m_corners[i];
        const Point& b = m_corners[(i + 1) % n];
        if ((a.y <= y) == (b.y <= y))
            continue;
        // x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), without division.
        const __int128 dy = int64_t(b.y) - a.y;
        const __int128 lhs = (__int128(x) - a.x) * dy;
        const __int128 rhs = (__int128(y) - a.y) * (int64_t(b.x) - a.x);
        const bool right = dy > 0 ? lhs < rhs : lhs > rhs;
        if (right) {
            ++crossings;
            winding += dy > 0 ? 1 : -1;
        }
    }
    return m_fillMode == WINDING ? winding != 0 : (crossings & 1) != 0;
}

Region CreatePolygonRgn(const Point* points, int count, int fillMode)
{
    std::vector<Point> corners;
    if (points && count > 0)
        corners.assign(points, points + count);
    return Region(std::move(corners), fillMode);
}

bool PtInRegion(const Region& region, int32_t x, int32_t y)
{
    return region.contains(x, y);
}

// Polygon regions and their point test, exact on the polygon's corners. A
// point on an edge is inside when the edge bounds the polygon on the left or
// at the top and outside when it bounds it on the right or at the bottom, as
// a GDI region includes its left and top edges and excludes the others.
#pragma once

#include <cstdint>
#include <vector>

struct Point {
    int32_t x;
    int32_t y;
};

constexpr int ALTERNATE = 1;  // even-odd rule
constexpr int WINDING = 2;    // non-zero rule

class Region {
public:
    Region(std::vector<Point> corners, int fillMode) : m_corners(std::move(corners)), m_fillMode(fillMode) {}

    bool contains(int32_t x, int32_t y) const;

private:
    std::vector<Point> m_corners;  // closed implicitly, last corner to first
    int m_fillMode;
};

Region CreatePolygonRgn(const Point* points, int count, int fillMode);
bool PtInRegion(const Region& region, int32_t x, int32_t y);

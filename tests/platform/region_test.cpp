#include "platform/region.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PointCase {
    int32_t x, y;
    bool inside;
};

void expectPoints(const Region& region, std::initializer_list<PointCase> cases, const char* what)
{
    for (const auto& c : cases)
        EXPECT_EQ(PtInRegion(region, c.x, c.y), c.inside) << what << " (" << c.x << ", " << c.y << ")";
}

TEST(PolygonRegion, SquareIncludesLeftAndTopEdgesOnly)
{
    const Point clockwise[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Point counter[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const auto* square : {clockwise, counter}) {
        const Region r = CreatePolygonRgn(square, 4, ALTERNATE);
        expectPoints(r,
                     {{5, 5, true},
                      {0, 0, true},
                      {0, 5, true},
                      {5, 0, true},
                      {9, 9, true},
                      {10, 5, false},
                      {5, 10, false},
                      {10, 10, false},
                      {0, 10, false},
                      {10, 0, false},
                      {-1, 5, false},
                      {5, -1, false},
                      {11, 5, false},
                      {5, 11, false}},
                     "square");
    }
}

TEST(PolygonRegion, SquareWithSquareHoleUsesEvenOddRule)
{
    // One polygon: the outer square, a bridge to the inner square traced the
    // other way, and back. The bridge is crossed twice and cancels.
    const Point ring[] = {{0, 0},   {100, 0}, {100, 100}, {0, 100}, {0, 0},
                          {25, 25}, {25, 75}, {75, 75},   {75, 25}, {25, 25}};
    const Region r = CreatePolygonRgn(ring, 10, ALTERNATE);
    expectPoints(r,
                 {{10, 10, true},
                  {50, 10, true},
                  {10, 50, true},
                  {90, 90, true},
                  {50, 50, false},
                  {30, 30, false},
                  {74, 74, false},
                  {24, 50, true},
                  {75, 50, true},
                  {25, 50, false},
                  {50, 25, false},
                  {50, 75, true},
                  {100, 50, false}},
                 "ring");
}

TEST(PolygonRegion, ConcavePolygons)
{
    // A "C": the notch between y 30 and 70 on the right is outside.
    const Point c[] = {{0, 0}, {100, 0}, {100, 30}, {40, 30}, {40, 70}, {100, 70}, {100, 100}, {0, 100}};
    expectPoints(CreatePolygonRgn(c, 8, ALTERNATE),
                 {{20, 50, true},
                  {60, 50, false},
                  {60, 20, true},
                  {60, 80, true},
                  {39, 50, true},
                  {40, 50, false},
                  {60, 30, false},
                  {60, 70, true}},
                 "C");

    // A pentagram: its centre is covered twice, so the even-odd rule leaves
    // it empty while the winding rule fills it.
    const Point star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const Region alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    const Region winding = CreatePolygonRgn(star, 5, WINDING);
    expectPoints(alternate, {{50, 50, false}, {50, 20, true}, {20, 40, true}, {50, 95, false}}, "star, alternate");
    expectPoints(winding, {{50, 50, true}, {50, 20, true}, {50, 95, false}}, "star, winding");
}

TEST(PolygonRegion, SlantedEdgesFollowTheSameRule)
{
    // A triangle: a point on its left edge is inside, on its right edge
    // outside; its apex spans no width, so it is outside too.
    const Point triangle[] = {{0, 10}, {10, 0}, {20, 10}};
    expectPoints(CreatePolygonRgn(triangle, 3, ALTERNATE),
                 {{5, 5, true}, {15, 5, false}, {10, 0, false}, {10, 5, true}, {4, 5, false}, {10, 10, false}},
                 "triangle");
}

TEST(PolygonRegion, LargeCoordinatesDoNotOverflow)
{
    const Point big[] = {{-2000000000, -2000000000},
                         {2000000000, -2000000000},
                         {2000000000, 2000000000},
                         {-2000000000, 2000000000}};
    expectPoints(CreatePolygonRgn(big, 4, ALTERNATE),
                 {{0, 0, true}, {1999999999, -1999999999, true}, {2000000000, 0, false}}, "big");
}

TEST(PolygonRegion, FewerThanThreeCornersCoverNothing)
{
    const Point line[] = {{0, 0}, {10, 10}};
    EXPECT_FALSE(PtInRegion(CreatePolygonRgn(line, 2, ALTERNATE), 0, 0));
    EXPECT_FALSE(PtInRegion(CreatePolygonRgn(nullptr, 0, ALTERNATE), 0, 0));
}

}  // namespace

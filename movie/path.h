// An outline of moves, straight segments and quadratic curves in sub-paths
// (groups): the navigation arrows and the glyphs of the page counter.
#pragma once

#include "movie/shape.h"

#include <array>
#include <cstdint>
#include <vector>

struct SwfPathRecord {
    enum Kind { move = 0, straight = 1, curve = 2 };

    int32_t kind = move;
    int32_t group = 0;
    // move: the absolute point; straight: the delta; curve: the anchor delta
    // (control point to end point).
    int32_t x = 0, y = 0;
    // curve only: current point to control point.
    int32_t controlX = 0, controlY = 0;
};

// Groups are written by nesting level, outer outlines first: even levels
// switch the fill on, odd levels (holes) keep the fill of the outline drawn
// before them, so a hole drawn against its outline's direction stays empty.
class SwfPath : public SwfShape {
public:
    static constexpr int kMaxGroups = 50;

    // groupCount groups are written (at most kMaxGroups); records in higher
    // groups are kept but never written.
    SwfPath(int32_t startX, int32_t startY, int32_t groupCount);

    void moveTo(int32_t x, int32_t y);
    void lineBy(int32_t dx, int32_t dy);
    void curveBy(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
    // Starts the next group; the caller then starts its sub-path with moveTo.
    void beginGroup() { ++m_currentGroup; }
    // One more group encloses `group`; groups outside 0..groupCount-1 are ignored.
    void raiseNesting(int32_t group);

    void addToFrame(SwfFrame& frame, SwfMovie& movie) override;

    const std::vector<SwfPathRecord>& records() const { return m_records; }
    int32_t groupCount() const { return m_groupCount; }

    bool useFillStyle0 = false;  // fill on the left side (fill style 0)

private:
    // Appends and widens the bounds by the record's end point.
    void append(const SwfPathRecord& record);

    std::vector<SwfPathRecord> m_records;
    int32_t m_currentGroup = 0;
    int32_t m_groupCount;
    std::array<int32_t, kMaxGroups> m_nesting{};
    int32_t m_pointX = 0, m_pointY = 0;
};

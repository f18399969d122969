/*
 * Collects the drawing steps of an outline as records and, at the first addToFrame, replays them
 * as one shape definition tag. Each step goes through append, which also follows the current point
 * and widens the bounds. The definition is made once, so drawing and raiseNesting calls belong
 * before the first addition; later ones no longer reach the written shape. Further additions only
 * place the same character again.
 */
#include "movie/path.h"

#include "movie/frame.h"
#include "movie/movie.h"
#include "swf/shape.h"

#include <algorithm>

SwfPath::SwfPath(int32_t startX, int32_t startY, int32_t groupCount)
    : SwfShape(0, 0, 0, 0), m_groupCount(std::clamp(groupCount, 0, kMaxGroups))
{
    m_records.reserve(32);
    m_pointX = startX;
    m_pointY = startY;
    // The base starts with bounds of 0, 0, 0, 0 and append only widens them, so they are first
    // collapsed onto the start point. A start at (500, 500) with a line by (100, 0) then gives x
    // from 500 to 600 instead of 0 to 600.
    setBounds(startX, startY, startX, startY);
    append(SwfPathRecord{SwfPathRecord::move, 0, startX, startY, 0, 0});
}

void SwfPath::moveTo(int32_t x, int32_t y)
{
    append(SwfPathRecord{SwfPathRecord::move, m_currentGroup, x, y, 0, 0});
}

void SwfPath::lineBy(int32_t dx, int32_t dy)
{
    append(SwfPathRecord{SwfPathRecord::straight, m_currentGroup, dx, dy, 0, 0});
}

void SwfPath::curveBy(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy)
{
    // The record keeps the anchor delta in x and y and the control delta in controlX and controlY,
    // the reverse of the parameter order.
    append(SwfPathRecord{SwfPathRecord::curve, m_currentGroup, anchorDx, anchorDy, controlDx, controlDy});
}

void SwfPath::raiseNesting(int32_t group)
{
    // m_groupCount is clamped to kMaxGroups, so this test also keeps the index inside the
    // m_nesting array.
    if (group >= 0 && group < m_groupCount)
        ++m_nesting[group];
}

// The bounds cover the end points of all records; curve control points and
// the line width are left out.
void SwfPath::append(const SwfPathRecord& record)
{
    m_records.push_back(record);
    switch (record.kind) {
    case SwfPathRecord::move:
        m_pointX = record.x;
        m_pointY = record.y;
        break;
    case SwfPathRecord::straight:
        m_pointX += record.x;
        m_pointY += record.y;
        break;
    case SwfPathRecord::curve:
        // The anchor delta starts at the control point, so both deltas add up. From (100, 100),
        // control (50, 0) and anchor (0, 50) end at (150, 150).
        m_pointX += record.controlX + record.x;
        m_pointY += record.controlY + record.y;
        break;
    }
    setBounds(std::min(bounds.xMin, m_pointX), std::min(bounds.yMin, m_pointY), std::max(bounds.xMax, m_pointX),
              std::max(bounds.yMax, m_pointY));
}

void SwfPath::addToFrame(SwfFrame& frame, SwfMovie& movie)
{
    if (!defined) {
        auto shape = std::make_unique<SwfDefineShape3Tag>(movie.nextCharacterId(), bounds);
        id = shape->characterId();
        // Must run before the records below: they use the style indexes it sets, and a bitmap fill
        // needs its picture tag in the frame ahead of this shape.
        setUpStyles(*shape, frame);

        // Groups by increasing nesting level, ties by group number.
        std::vector<int32_t> groups(m_groupCount);
        for (int32_t g = 0; g < m_groupCount; ++g)
            groups[g] = g;
        // Nesting levels 1, 0, 0 give the order 1, 2, 0. Groups can change places because moves
        // are absolute: a group that opens with its own move does not depend on where the group
        // before it ended.
        std::stable_sort(groups.begin(), groups.end(),
                         [&](int32_t a, int32_t b) { return m_nesting[a] < m_nesting[b]; });
        // The pointers refer into m_records, which must not grow while they are in use.
        std::vector<std::vector<const SwfPathRecord*>> byGroup(m_groupCount);
        for (const SwfPathRecord& record : m_records)
            if (record.group >= 0 && record.group < m_groupCount)
                byGroup[record.group].push_back(&record);

        for (int32_t group : groups) {
            const bool hole = m_nesting[group] % 2 != 0;
            for (const SwfPathRecord* r : byGroup[group]) {
                switch (r->kind) {
                case SwfPathRecord::move:
                    // A hole sets no fill flag, so the fill selected by an earlier record stays in
                    // force; the other two branches select it anew on the left or right side.
                    if (hole)
                        shape->addRecord(std::make_unique<SwfStyleChangeRecord>(
                            SwfStyleChange{.stateLineStyle = true,
                                           .stateMoveTo = true,
                                           .moveDeltaX = r->x,
                                           .moveDeltaY = r->y,
                                           .lineStyle = uint32_t(lineStyleIndex)}));
                    else if (useFillStyle0)
                        shape->addRecord(std::make_unique<SwfStyleChangeRecord>(
                            SwfStyleChange{.stateLineStyle = true,
                                           .stateFillStyle0 = true,
                                           .stateMoveTo = true,
                                           .moveDeltaX = r->x,
                                           .moveDeltaY = r->y,
                                           .fillStyle0 = uint32_t(fillStyleIndex),
                                           .lineStyle = uint32_t(lineStyleIndex)}));
                    else
                        shape->addRecord(std::make_unique<SwfStyleChangeRecord>(
                            SwfStyleChange{.stateLineStyle = true,
                                           .stateFillStyle1 = true,
                                           .stateMoveTo = true,
                                           .moveDeltaX = r->x,
                                           .moveDeltaY = r->y,
                                           .fillStyle1 = uint32_t(fillStyleIndex),
                                           .lineStyle = uint32_t(lineStyleIndex)}));
                    break;
                case SwfPathRecord::straight:
                    shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(r->x, r->y));
                    break;
                case SwfPathRecord::curve:
                    shape->addRecord(std::make_unique<SwfCurvedEdgeRecord>(r->controlX, r->controlY, r->x, r->y));
                    break;
                }
            }
        }
        shape->addRecord(std::make_unique<SwfEndShapeRecord>());
        frame.appendTag(std::move(shape));
        defined = true;
    }
    if (!defineOnly)
        placeInFrame(frame, movie);
}

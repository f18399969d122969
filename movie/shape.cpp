/*
 * Turns shape settings into the tags of a DefineShape3 and into the matrix and colour terms of
 * each placement. At its first addition a shape takes an id, sets up its styles, writes its
 * outline records and hands the finished tag to the frame; the `defined` flag keeps later
 * additions to the placement alone. A picture is a rectangle whose JPEG tag waits in the shape
 * until setUpStyles passes it on.
 */
#include "movie/shape.h"

#include "movie/frame.h"
#include "movie/movie.h"
#include "swf/shape.h"

#include <cmath>
#include <numbers>

SwfShape::SwfShape(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) : bounds(xMin, yMin, xMax, yMax) {}

void SwfShape::setBounds(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    bounds = SwfRect(xMin, yMin, xMax, yMax);
}

void SwfShape::setColorTransform(int32_t addRed, int32_t addGreen, int32_t addBlue, int32_t addAlpha)
{
    m_addRed = addRed;
    m_addGreen = addGreen;
    m_addBlue = addBlue;
    m_addAlpha = addAlpha;
    m_hasColorTransform = true;
}

bool SwfShape::hasMatrix() const
{
    // The centre of rotation is not tested, because without a rotation it moves nothing.
    return x != 0 || y != 0 || rotation != 0 || scaleX != 65536 || scaleY != 65536;
}

// The binary32 steps and the truncations toward zero fix the exact values
// written; they are kept as they are on purpose.
std::optional<SwfMatrix> SwfShape::makeMatrix() const
{
    const float sx = float(scaleX / 65536.0);
    const float sy = float(scaleY / 65536.0);
    const double angle = rotation / 65536.0 * std::numbers::pi / 180.0;
    // cos(0) and sin(0) are exactly 1 and 0: most placements are not rotated.
    const double cosA = rotation == 0 ? 1.0 : std::cos(angle);
    const double sinA = rotation == 0 ? 0.0 : std::sin(angle);
    // tx and ty tell how far a rotation about the origin would carry the centre; subtracting them
    // from the position holds the centre in place. With scale 1, centre (100, 0) and 90 degrees,
    // the centre would go to (0, 100), so tx is -100 and ty is 100, and the translation becomes x
    // + 100, y - 100.
    const float tx = float(cosA * centerX - sinA * centerY - centerX);
    const float ty = float(cosA * centerY + sinA * centerX - centerY);
    const float a = float(sx * cosA);
    const float b = float(sx * sinA);
    const float k = float(-sy * sinA);
    const float d = float(sy * cosA);
    return SwfMatrix(true, int32_t(a * 65536.0f), int32_t(d * 65536.0f), true, int32_t(b * 65536.0f),
                     int32_t(k * 65536.0f), x - int32_t(tx * sx), y - int32_t(ty * sy));
}

std::optional<SwfCxformWithAlpha> SwfShape::makeColorTransform() const
{
    return SwfCxformWithAlpha{.hasAddTerms = true,
                              .addRed = m_addRed,
                              .addGreen = m_addGreen,
                              .addBlue = m_addBlue,
                              .addAlpha = m_addAlpha};
}

// Scale of a bitmap fill that stretches `pixels` over `twips` + 1 twips, in
// 16.16 and signed 32-bit arithmetic.
static int32_t bitmapScale(int32_t twips, int32_t pixels)
{
    // The addition is done in 64 bits so that the largest `twips` cannot overflow, and the shift
    // is done unsigned. The span stays positive up to 32767 twips. For example, `twips` 10999 and
    // 550 pixels give 11000 * 65536 / 550 = 1310720, which is 20 twips per pixel.
    const int32_t span = int32_t(uint32_t(int64_t(twips) + 1) << 16);
    // A picture without pixels would divide by zero; take it as one pixel.
    return span / (pixels != 0 ? pixels : 1);
}

void SwfShape::setUpStyles(SwfDefineShape3Tag& shape, SwfFrame& frame)
{
    if (fillType == bitmapFill) {
        // The id is read before the tag moves to the frame, which leaves jpegTag null. A bitmap
        // fill without a picture gets 0xFFFF.
        const uint16_t bitmapId = jpegTag ? jpegTag->characterId() : 0xFFFF;
        if (jpegTag)
            frame.appendTag(std::move(jpegTag));
        shape.addFillStyle(
            std::make_unique<SwfBitmapFill>(false, 0xFFFF, SwfMatrix(true, 655360, 655360, false, 0, 0, 0, 0)));
        // Two bitmap styles are added, but only the index of this second one, which carries the
        // picture, is kept for the outline records. Its matrix starts the picture at the top left
        // corner of the bounds.
        fillStyleIndex = shape.addFillStyle(
            std::make_unique<SwfBitmapFill>(false, bitmapId,
                                            SwfMatrix(true, bitmapScale(bounds.xMax - bounds.xMin, bitmapWidth),
                                                      bitmapScale(bounds.yMax - bounds.yMin, bitmapHeight), false,
                                                      0, 0, bounds.xMin, bounds.yMin)));
    } else if (fillType == solidFill) {
        fillStyleIndex = shape.addFillStyle(std::make_unique<SwfSolidFill>(fillColor));
    }
    if (lineWidth > 0)
        lineStyleIndex = shape.addLineStyle(uint16_t(lineWidth), lineColor);
    // Comes after the last style; the callers add their outline records only once this has
    // returned.
    shape.finishStyles();
}

SwfRectangle::SwfRectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
    : SwfShape(xMin, yMin, xMax, yMax)
{
}

void SwfRectangle::addToFrame(SwfFrame& frame, SwfMovie& movie)
{
    if (!defined) {
        auto shape = std::make_unique<SwfDefineShape3Tag>(movie.nextCharacterId(), bounds);
        id = shape->characterId();
        setUpStyles(*shape, frame);
        const int32_t w = bounds.xMax - bounds.xMin;
        const int32_t h = bounds.yMax - bounds.yMin;
        shape->addRecord(
            std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateLineStyle = true,
                                                                  .stateFillStyle1 = true,
                                                                  .stateMoveTo = true,
                                                                  .moveDeltaX = bounds.xMin,
                                                                  .moveDeltaY = bounds.yMin,
                                                                  .fillStyle1 = uint32_t(fillStyleIndex),
                                                                  .lineStyle = uint32_t(lineStyleIndex)}));
        // The edges run right, down, left and up, so the inside lies on their right, the side of
        // fill style 1. Bounds from 0 to 100 give edges 101 long, and the four deltas add up to
        // zero, which closes the outline.
        shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(w + 1, 0));
        shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(0, h + 1));
        shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(-w - 1, 0));
        shape->addRecord(std::make_unique<SwfStraightEdgeRecord>(0, -h - 1));
        shape->addRecord(std::make_unique<SwfEndShapeRecord>());
        // The frame owns the tag from here on. The definition goes in before placeInFrame because
        // a character must be defined before it is placed.
        frame.appendTag(std::move(shape));
        defined = true;
    }
    if (!defineOnly)
        placeInFrame(frame, movie);
}

SwfImage::SwfImage(SwfMovie& movie, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t bitmapWidth,
                   int32_t bitmapHeight, const uint8_t* jpegData, uint32_t jpegLength)
    : SwfRectangle(xMin, yMin, xMax, yMax)
{
    fillType = bitmapFill;
    // The parameters hide the members of the same name, hence `this->`. The sizes must be set
    // before the first addition, when setUpStyles computes the scale from them.
    this->bitmapWidth = bitmapWidth;
    this->bitmapHeight = bitmapHeight;
    jpegTag = std::make_unique<SwfDefineBitsJpeg2Tag>(movie.nextCharacterId(), jpegData, jpegLength);
    lineWidth = 0;
}

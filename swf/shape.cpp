/*
 * Builds a vector outline and writes it as the bit-packed body of a DefineShape3 tag. The style
 * arrays come first, since their counts decide how many bits a record spends on a style index.
 * SwfShapeWithStyle hands the current widths to each record as it is added, so records have to
 * arrive in their final order. SwfDefineShape3Tag keeps the two phases apart by moving its arrays
 * into the shape when the styles are finished.
 */
#include "swf/shape.h"

namespace {
constexpr int kDefineShape3 = 32;

int largerOf(int a, int b)
{
    return a > b ? a : b;
}
}  // namespace

SwfSolidFill::SwfSolidFill(const SwfRgba& color) : m_color(color)
{
    // Colours in this tag are RGBA, so the stored copy is marked as having alpha whatever the
    // caller passed.
    m_color.hasAlpha = true;
}

void SwfSolidFill::write(SwfOutStream& out) const
{
    out.writeUI8(0x00);  // solid fill
    m_color.write(out);
}

SwfBitmapFill::SwfBitmapFill(bool repeat, uint16_t bitmapId, const SwfMatrix& matrix)
    : m_repeat(repeat), m_bitmapId(bitmapId), m_matrix(matrix)
{
}

void SwfBitmapFill::write(SwfOutStream& out) const
{
    out.writeUI8(m_repeat ? 0x40 : 0x41);  // repeating or clipped bitmap
    out.writeUI16(m_bitmapId);
    m_matrix.write(out);
}

SwfLineStyle::SwfLineStyle(uint16_t width, const SwfRgba& color) : m_width(width), m_color(color)
{
    m_color.hasAlpha = true;
}

void SwfLineStyle::write(SwfOutStream& out) const
{
    out.writeUI16(m_width);
    m_color.write(out);
}

void writeStyleCount(SwfOutStream& out, int count)
{
    // 255 itself needs the long form because the byte 0xFF announces it: a count of 254 takes one
    // byte, a count of 255 takes three.
    if (count < 0xFF) {
        out.writeUI8(count);
    } else {
        out.writeUI8(0xFF);
        out.writeUI16(count);
    }
}

// Equal styles are not merged, so adding one twice gives two indices. The pointer must not be
// null, as write() calls through it.
int SwfFillStyleArray::add(std::unique_ptr<SwfFillStyle> style)
{
    m_styles.push_back(std::move(style));
    return count();
}

void SwfFillStyleArray::write(SwfOutStream& out) const
{
    writeStyleCount(out, count());
    for (const auto& style : m_styles)
        style->write(out);
}

int SwfLineStyleArray::add(std::unique_ptr<SwfLineStyle> style)
{
    m_styles.push_back(std::move(style));
    return count();
}

void SwfLineStyleArray::write(SwfOutStream& out) const
{
    writeStyleCount(out, count());
    for (const auto& style : m_styles)
        style->write(out);
}

// Both move values share one width, taken from the larger magnitude. The 1 passed here marks
// signed values; the style counts, which are unsigned, pass 0.
SwfStyleChangeRecord::SwfStyleChangeRecord(const SwfStyleChange& c,
                                           std::unique_ptr<SwfFillStyleArray> newFillStyles,
                                           std::unique_ptr<SwfLineStyleArray> newLineStyles)
    : m_stateLineStyle(c.stateLineStyle),
      m_stateFillStyle1(c.stateFillStyle1),
      m_stateFillStyle0(c.stateFillStyle0),
      m_stateMoveTo(c.stateMoveTo),
      m_moveDeltaX(c.moveDeltaX),
      m_moveDeltaY(c.moveDeltaY),
      m_moveBits(bitsForMagnitude(maxMagnitude2(c.moveDeltaX, c.moveDeltaY), 1)),
      m_fillStyle0(c.fillStyle0),
      m_fillStyle1(c.fillStyle1),
      m_lineStyle(c.lineStyle)
{
    // Both arrays are taken or neither, which lets hasNewStyles() rely on the pointers alone. If
    // only one array is given, it is dropped and the record is written without new styles.
    if (c.newStyles && newFillStyles && newLineStyles) {
        m_newFillStyles = std::move(newFillStyles);
        m_newLineStyles = std::move(newLineStyles);
    }
}

// The highest index equals the count, so a width that holds the count holds every index, including
// 0 for none.
int SwfStyleChangeRecord::newFillBits() const
{
    return hasNewStyles() ? bitsForMagnitude(m_newFillStyles->count(), 0) : 0;
}

int SwfStyleChangeRecord::newLineBits() const
{
    return hasNewStyles() ? bitsForMagnitude(m_newLineStyles->count(), 0) : 0;
}

// At least one flag should be set: with none, the record is six zero bits, exactly what
// SwfEndShapeRecord writes, and a reader would stop there.
void SwfStyleChangeRecord::write(SwfOutStream& out) const
{
    out.writeBits(0, 1);  // non-edge record
    out.writeBits(hasNewStyles(), 1);
    out.writeBits(m_stateLineStyle, 1);
    out.writeBits(m_stateFillStyle1, 1);
    out.writeBits(m_stateFillStyle0, 1);
    out.writeBits(m_stateMoveTo, 1);
    if (m_stateMoveTo) {
        out.writeBits(m_moveBits, 5);
        out.writeBits(m_moveDeltaX, m_moveBits);
        out.writeBits(m_moveDeltaY, m_moveBits);
    }
    // These index widths come from addRecord() and belong to the arrays in force before this
    // record, even when it brings new ones. They are 0 until the record is added to a shape.
    if (m_stateFillStyle0)
        out.writeBits(m_fillStyle0, m_fillBits);
    if (m_stateFillStyle1)
        out.writeBits(m_fillStyle1, m_fillBits);
    if (m_stateLineStyle)
        out.writeBits(m_lineStyle, m_lineBits);
    if (hasNewStyles()) {
        // The new arrays start on a byte boundary.
        out.alignToByte();
        m_newFillStyles->write(out);
        m_newLineStyles->write(out);
        // A reader uses these widths for the records that follow, so they must match the ones
        // addRecord() switches to.
        out.writeBits(newFillBits(), 4);
        out.writeBits(newLineBits(), 4);
    }
}

// The width is at least 2 because write() stores it less 2 in an unsigned 4-bit field, which
// covers widths 2 to 17.
SwfStraightEdgeRecord::SwfStraightEdgeRecord(int32_t dx, int32_t dy)
    : m_numBits(largerOf(2, bitsForMagnitude(maxMagnitude2(dx, dy), 1)))
{
    // A delta of (0, 40) becomes a vertical line, (30, 40) a general line, and (30, 0) a
    // horizontal one with both flags left false. An edge of (0, 0) takes the vertical branch.
    if (dx == 0) {
        m_verticalLine = true;
        m_deltaY = dy;
    } else if (dy != 0) {
        m_generalLine = true;
        m_deltaX = dx;
        m_deltaY = dy;
    } else {
        m_deltaX = dx;
    }
}

void SwfStraightEdgeRecord::write(SwfOutStream& out) const
{
    out.writeBits(1, 1);  // edge record
    out.writeBits(1, 1);  // straight
    out.writeBits(m_numBits - 2, 4);
    out.writeBits(m_generalLine, 1);
    // Leaving out a zero delta saves space: at a width of 7, a general line takes 21 bits and a
    // horizontal or vertical one 15.
    if (m_generalLine) {
        out.writeBits(m_deltaX, m_numBits);
        out.writeBits(m_deltaY, m_numBits);
    } else {
        out.writeBits(m_verticalLine, 1);
        out.writeBits(m_verticalLine ? m_deltaY : m_deltaX, m_numBits);
    }
}

// One width serves all four deltas, so a single long delta widens the whole record.
SwfCurvedEdgeRecord::SwfCurvedEdgeRecord(int32_t controlDeltaX, int32_t controlDeltaY, int32_t anchorDeltaX,
                                         int32_t anchorDeltaY)
    : m_controlDeltaX(controlDeltaX),
      m_controlDeltaY(controlDeltaY),
      m_anchorDeltaX(anchorDeltaX),
      m_anchorDeltaY(anchorDeltaY),
      m_numBits(
          largerOf(2, bitsForMagnitude(maxMagnitude(controlDeltaX, controlDeltaY, anchorDeltaX, anchorDeltaY), 1)))
{
}

void SwfCurvedEdgeRecord::write(SwfOutStream& out) const
{
    out.writeBits(1, 1);  // edge record
    out.writeBits(0, 1);  // curved
    out.writeBits(m_numBits - 2, 4);
    out.writeBits(m_controlDeltaX, m_numBits);
    out.writeBits(m_controlDeltaY, m_numBits);
    out.writeBits(m_anchorDeltaX, m_numBits);
    out.writeBits(m_anchorDeltaY, m_numBits);
}

void SwfEndShapeRecord::write(SwfOutStream& out) const
{
    out.writeBits(0, 6);  // non-edge record with no state flags
    out.alignToByte();
}

// The widths read the members, not the parameters, which are already moved from. This depends on
// the arrays being declared before the widths in the class. Neither array may be null.
SwfShapeWithStyle::SwfShapeWithStyle(std::unique_ptr<SwfFillStyleArray> fillStyles,
                                     std::unique_ptr<SwfLineStyleArray> lineStyles)
    : m_fillStyles(std::move(fillStyles)),
      m_lineStyles(std::move(lineStyles)),
      m_numFillBits(bitsForMagnitude(m_fillStyles->count(), 0)),
      m_numLineBits(bitsForMagnitude(m_lineStyles->count(), 0)),
      m_currentFillBits(m_numFillBits),
      m_currentLineBits(m_numLineBits)
{
}

void SwfShapeWithStyle::addRecord(std::unique_ptr<SwfShapeRecord> record)
{
    // The record gets its widths before they change, since a record with new styles still writes
    // its own indices in the old widths. If the fill width goes from 1 to 3, this record uses 1
    // and the next one 3.
    record->setFillBits(m_currentFillBits);
    record->setLineBits(m_currentLineBits);
    if (const auto* change = dynamic_cast<const SwfStyleChangeRecord*>(record.get());
        change && change->hasNewStyles()) {
        m_currentFillBits = change->newFillBits();
        m_currentLineBits = change->newLineBits();
    }
    m_records.push_back(std::move(record));
}

void SwfShapeWithStyle::write(SwfOutStream& out) const
{
    m_fillStyles->write(out);
    m_lineStyles->write(out);
    // These are the widths of the initial arrays; the current ones may have moved on with later
    // style changes.
    out.writeBits(m_numFillBits, 4);
    out.writeBits(m_numLineBits, 4);
    for (const auto& record : m_records)
        record->write(out);
    out.alignToByte();
}

SwfDefineShape3Tag::SwfDefineShape3Tag(uint16_t id, const SwfRect& bounds)
    : m_id(id),
      m_bounds(bounds),
      m_fillStyles(std::make_unique<SwfFillStyleArray>()),
      m_lineStyles(std::make_unique<SwfLineStyleArray>())
{
}

int SwfDefineShape3Tag::addFillStyle(std::unique_ptr<SwfFillStyle> fillStyle)
{
    // After finishStyles() the array pointer is null, so this test also keeps the call below from
    // using it. The rejected style is destroyed.
    if (m_stylesFinished)
        return 0;
    return m_fillStyles->add(std::move(fillStyle));
}

int SwfDefineShape3Tag::addLineStyle(uint16_t width, SwfRgba color)
{
    if (m_stylesFinished)
        return 0;
    color.hasAlpha = true;
    return m_lineStyles->add(std::make_unique<SwfLineStyle>(width, color));
}

void SwfDefineShape3Tag::finishStyles()
{
    // A second call must not rebuild the shape, because the arrays have already been moved out.
    if (m_stylesFinished)
        return;
    m_stylesFinished = true;
    m_shape = std::make_unique<SwfShapeWithStyle>(std::move(m_fillStyles), std::move(m_lineStyles));
}

// The first record closes the styles for good; later attempts to add one return 0.
void SwfDefineShape3Tag::addRecord(std::unique_ptr<SwfShapeRecord> record)
{
    finishStyles();
    m_shape->addRecord(std::move(record));
}

void SwfDefineShape3Tag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_id);
    m_bounds.write(body);
    // The arrays have one owner at a time: the shape once styles are finished, this tag before
    // that.
    if (m_shape) {
        m_shape->write(body);
    } else {
        // Styles never finished: the styles and an empty outline.
        m_fillStyles->write(body);
        m_lineStyles->write(body);
        body.writeBits(bitsForMagnitude(m_fillStyles->count(), 0), 4);
        body.writeBits(bitsForMagnitude(m_lineStyles->count(), 0), 4);
        SwfEndShapeRecord().write(body);
    }
    out.writeTag(kDefineShape3, body.totalLength(), &body);
}

/*
 * Pins the exact bytes and bit widths that the shape classes write: edge and style-change records,
 * fill and line styles, style arrays, and the whole DefineShape3 tag. Records are first written on
 * their own, with index widths set by hand, and then inside a tag, which supplies the widths
 * itself. A tag is driven in a fixed order: add styles, call finishStyles, add records, write. The
 * style counts settle the fill and line index widths, so styles offered after finishStyles are
 * refused with index 0. Expected arrays hold fields packed from the most significant bit down.
 */
#include "swf/shape.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Aligning modifies the stream, hence the non-const reference: output that ends inside a byte is
// padded before it is copied. The end record test reads its streams directly, because aligning
// here would hide whether the record had done it.
Bytes bytesOf(SwfOutStream& out)
{
    out.alignToByte();
    return Bytes(out.data(), out.data() + out.length());
}

Bytes written(const SwfShapeRecord& record)
{
    SwfOutStream out;
    record.write(out);
    return bytesOf(out);
}

TEST(ShapeRecords, EdgesAndStyleChanges)
{
    struct RecordCase {
        const char* name;
        // Returning the base pointer lets edges, style changes and the end record share one loop.
        // Each record lives just for its own comparison.
        std::function<std::unique_ptr<SwfShapeRecord>()> make;
        Bytes bytes;
    };
    // The curve case shows the packing: 10 and -10 need 5 signed bits, stored as 3 because the
    // width field holds numBits - 2. The bits are 1 0, 0011, 01010, 10110, 00101, 00101, 26 in
    // all, and six zero bits fill up the fourth byte.
    const RecordCase cases[] = {
        // 1 1, numBits 8 (field 6), not general, vertical, SB[8] 100
        {"vertical", [] { return std::make_unique<SwfStraightEdgeRecord>(0, 100); }, {0xD9, 0x64}},
        {"horizontal", [] { return std::make_unique<SwfStraightEdgeRecord>(100, 0); }, {0xD8, 0x64}},
        {"general", [] { return std::make_unique<SwfStraightEdgeRecord>(100, 50); }, {0xDA, 0xC8, 0x64}},
        {"zero straight edge is vertical with 2 bits",
         [] { return std::make_unique<SwfStraightEdgeRecord>(0, 0); },
         {0xC1, 0x00}},
        {"minus one", [] { return std::make_unique<SwfStraightEdgeRecord>(-1, 0); }, {0xC0, 0xC0}},
        {"zero curve", [] { return std::make_unique<SwfCurvedEdgeRecord>(0, 0, 0, 0); }, {0x80, 0x00}},
        {"curve", [] { return std::make_unique<SwfCurvedEdgeRecord>(10, -10, 5, 5); }, {0x8D, 0x56, 0x29, 0x40}},
        {"move with fill 1 and line 1",
         [] {
             auto r = std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateLineStyle = true,
                                                                            .stateFillStyle1 = true,
                                                                            .stateMoveTo = true,
                                                                            .moveDeltaX = 20,
                                                                            .moveDeltaY = 40,
                                                                            .fillStyle1 = 1,
                                                                            .lineStyle = 1});
             // A record outside a tag has no shape to take its index widths from, so they are set
             // here.
             r->setFillBits(1);
             r->setLineBits(1);
             return r;
         },
         {0x34, 0xE5, 0x14, 0x60}},
        {"fill 0 only, 3 bits wide",
         [] {
             auto r =
                 std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateFillStyle0 = true, .fillStyle0 = 5});
             r->setFillBits(3);
             // This width adds nothing to the output, since the record does not set
             // stateLineStyle: six flags and three fill bits make nine bits.
             r->setLineBits(3);
             return r;
         },
         {0x0A, 0x80}},  // 0 0 0 0 1 0, UB[3] 5
        {"end", [] { return std::make_unique<SwfEndShapeRecord>(); }, {0x00}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written(*c.make()), c.bytes) << c.name;
}

TEST(ShapeRecords, WidthsOfEdges)
{
    EXPECT_TRUE(SwfStraightEdgeRecord(0, 0).verticalLine());
    // Two bits is the smallest edge width, because a stored width field of 0 means 2.
    EXPECT_EQ(SwfStraightEdgeRecord(0, 0).numBits(), 2);
    EXPECT_TRUE(SwfStraightEdgeRecord(100, 50).generalLine());
    EXPECT_EQ(SwfStraightEdgeRecord(100, 50).numBits(), 8);
    EXPECT_EQ(SwfStraightEdgeRecord(-1, 0).numBits(), 2);
    // The expected width is that of +4 (0100), although 100 would hold -4 in three bits. The move
    // below follows the same rule.
    EXPECT_EQ(SwfStraightEdgeRecord(0, -4).numBits(), 4);
    EXPECT_EQ(SwfCurvedEdgeRecord(0, 0, 0, 0).numBits(), 2);
    EXPECT_EQ(
        SwfStyleChangeRecord(SwfStyleChange{.stateMoveTo = true, .moveDeltaX = -4, .moveDeltaY = 3}).moveBits(), 4);
}

TEST(ShapeRecords, EndRecordAlwaysLeavesTheStreamAligned)
{
    SwfOutStream out;
    // Two one bits and the end record's six zero bits fill exactly one byte, 0xC0, so no padding
    // byte may follow.
    out.writeBits(3, 2);
    SwfEndShapeRecord().write(out);
    EXPECT_EQ(out.bitsFree(), 8);
    EXPECT_EQ(Bytes(out.data(), out.data() + out.length()), Bytes{0xC0});

    // Starting on a byte boundary, the six zero bits leave two bits to pad, which gives one extra
    // 0x00.
    SwfOutStream whole;
    whole.writeUI8(0x12);
    SwfEndShapeRecord().write(whole);
    EXPECT_EQ(Bytes(whole.data(), whole.data() + whole.length()), (Bytes{0x12, 0x00}));

    // Three bits plus six make nine, so the end record crosses into a second byte, which must be
    // padded too.
    SwfOutStream later;
    later.writeBits(1, 3);
    SwfEndShapeRecord().write(later);
    EXPECT_EQ(Bytes(later.data(), later.data() + later.length()), (Bytes{0x20, 0x00}));
}

TEST(ShapeStyles, FillAndLineStyles)
{
    SwfOutStream red;
    SwfSolidFill(SwfRgba(255, 0, 0)).write(red);
    EXPECT_EQ(bytesOf(red), (Bytes{0x00, 0xFF, 0x00, 0x00, 0xFF}));

    SwfOutStream clipped;
    // The id is written low byte first. The default matrix takes 7 bits, no scale, no rotation and
    // a translation width of 0, padded to one 0x00.
    SwfBitmapFill(false, 0x0102, SwfMatrix()).write(clipped);
    EXPECT_EQ(bytesOf(clipped), (Bytes{0x41, 0x02, 0x01, 0x00}));

    SwfOutStream repeated;
    SwfBitmapFill(true, 0xFFFF, SwfMatrix(true, 655360, 655360, false, 0, 0, 0, 0)).write(repeated);
    // scale 10.0 takes 21 bits: 1 10101 SB[21] SB[21], 0, 00001 0 0
    EXPECT_EQ(bytesOf(repeated), (Bytes{0x40, 0xFF, 0xFF, 0xD5, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x04}));

    SwfOutStream line;
    SwfRgba blue(0, 0, 255, 128);
    blue.hasAlpha = false;  // a line style is always RGBA
    SwfLineStyle(20, blue).write(line);
    EXPECT_EQ(bytesOf(line), (Bytes{0x14, 0x00, 0x00, 0x00, 0xFF, 0x80}));
}

TEST(ShapeStyles, StyleArrayCountEscapesFrom255)
{
    struct CountCase {
        int count;
        Bytes bytes;
    };
    // 254 is the last count that fits in one byte. 255 itself must escape, since 0xFF announces a
    // 16-bit count, low byte first: 300 is 0x012C, so 2C 01.
    const CountCase cases[] = {{0, {0x00}}, {254, {0xFE}}, {255, {0xFF, 0xFF, 0x00}}, {300, {0xFF, 0x2C, 0x01}}};
    for (const auto& c : cases) {
        SwfOutStream out;
        writeStyleCount(out, c.count);
        EXPECT_EQ(bytesOf(out), c.bytes) << c.count;
    }

    SwfFillStyleArray many;
    // add returns the 1-based index that style-change records use.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(many.add(std::make_unique<SwfSolidFill>(SwfRgba(1, 2, 3))), i + 1);
    SwfOutStream out;
    many.write(out);
    // Three count bytes, then one type byte and four RGBA bytes for each fill. A failure must stop
    // here, as the next check reads the first eight bytes.
    ASSERT_EQ(out.length(), 3u + 300u * 5u);
    EXPECT_EQ(Bytes(out.data(), out.data() + 8), (Bytes{0xFF, 0x2C, 0x01, 0x00, 1, 2, 3, 0xFF}));
}

TEST(ShapeStyles, BitWidthsFollowTheStyleCounts)
{
    struct WidthCase {
        int fills, lines, fillBits, lineBits;
    };
    // The width must hold the count itself, as indexes start at 1: 3 fits in 2 bits, 4 needs 3, 7
    // still fits in 3, and 8 needs 4. No styles means no bits.
    const WidthCase cases[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 0},
                               {3, 4, 2, 3}, {7, 8, 3, 4}, {255, 1, 8, 1}};
    for (const auto& c : cases) {
        SwfDefineShape3Tag tag(1, SwfRect(0, 0, 0, 0));
        for (int i = 0; i < c.fills; ++i)
            tag.addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(0, 0, 0)));
        for (int i = 0; i < c.lines; ++i)
            tag.addLineStyle(20, SwfRgba(0, 0, 0));
        tag.finishStyles();
        // Stops the test before the checks below would dereference a null shape.
        ASSERT_NE(tag.shape(), nullptr);
        EXPECT_EQ(tag.shape()->numFillBits(), c.fillBits) << c.fills;
        EXPECT_EQ(tag.shape()->numLineBits(), c.lineBits) << c.lines;
    }
}

TEST(DefineShape3, WholeTag)
{
    SwfDefineShape3Tag tag(1, SwfRect(0, 0, 20, 20));
    EXPECT_EQ(tag.characterId(), 1);
    EXPECT_EQ(tag.addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(255, 0, 0))), 1);
    tag.finishStyles();
    // The zero move is written with a width of 1, not the edges' minimum of 2: 0 0 0 1 0 1, 00001,
    // 0, 0, then fill index 1, which makes 14 bits.
    tag.addRecord(std::make_unique<SwfStyleChangeRecord>(
        SwfStyleChange{.stateFillStyle1 = true, .stateMoveTo = true, .fillStyle1 = 1}));
    tag.addRecord(std::make_unique<SwfStraightEdgeRecord>(20, 0));
    tag.addRecord(std::make_unique<SwfStraightEdgeRecord>(0, 20));
    tag.addRecord(std::make_unique<SwfCurvedEdgeRecord>(-10, -10, -10, -10));
    tag.addRecord(std::make_unique<SwfEndShapeRecord>());

    SwfOutStream out;
    tag.write(out);
    // The first two bytes are (32 << 6) | 24 = 0x0818, low byte first. The length excludes them: 2
    // + 4 + 6 + 1 + 1 + 10 = 24. The records run on without alignment between them, 74 bits in ten
    // bytes.
    const Bytes expected = {
        0x18, 0x08,                                                  // code 32, length 24
        0x01, 0x00,                                                  // id
        0x30, 0x0A, 0x00, 0xA0,                                      // bounds 0..20, 6-bit fields
        0x01, 0x00, 0xFF, 0x00, 0x00, 0xFF,                          // one solid red fill
        0x00,                                                        // no line styles
        0x10,                                                        // 1 fill bit, 0 line bits
        0x14, 0x27, 0x41, 0x4D, 0x15, 0x23, 0xB5, 0xAD, 0x60, 0x00,  // records
    };
    EXPECT_EQ(bytesOf(out), expected);
}

TEST(DefineShape3, StylesAfterFinishingAreRefused)
{
    SwfDefineShape3Tag tag(1, SwfRect(0, 0, 0, 0));
    EXPECT_EQ(tag.addLineStyle(20, SwfRgba(0, 0, 0)), 1);
    EXPECT_EQ(tag.addLineStyle(40, SwfRgba(0, 0, 0)), 2);
    tag.finishStyles();
    // Index 0 signals the refusal. The width check at the end shows that the shape still counts
    // two line styles.
    EXPECT_EQ(tag.addLineStyle(20, SwfRgba(0, 0, 0)), 0);
    EXPECT_EQ(tag.addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(0, 0, 0))), 0);
    EXPECT_EQ(tag.shape()->numLineBits(), 2);
}

TEST(DefineShape3, RecordsTakeTheShapesWidths)
{
    // No widths are set on the record here: addRecord has to pass on the shape's, 3 bits for four
    // fills and 1 bit for one line.
    SwfDefineShape3Tag tag(1, SwfRect(0, 0, 0, 0));
    for (int i = 0; i < 4; ++i)
        tag.addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(0, 0, 0)));
    tag.addLineStyle(20, SwfRgba(0, 0, 0));
    // Adding a record before finishStyles finishes them.
    tag.addRecord(std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateLineStyle = true,
                                                                        .stateFillStyle1 = true,
                                                                        .stateFillStyle0 = true,
                                                                        .fillStyle0 = 4,
                                                                        .fillStyle1 = 3,
                                                                        .lineStyle = 1}));
    tag.addRecord(std::make_unique<SwfEndShapeRecord>());
    EXPECT_TRUE(tag.stylesFinished());

    SwfOutStream out;
    tag.write(out);
    // ... 0x31 (3 fill bits, 1 line bit), then 0 0 1 1 1 0, UB[3] 4, UB[3] 3, UB[1] 1, end.
    const Bytes tail = {0x31, 0x3A, 0x38, 0x00};
    const Bytes bytes = bytesOf(out);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), tail);
}

TEST(DefineShape3, NewStylesSwitchTheWidthsOfLaterRecords)
{
    SwfDefineShape3Tag tag(1, SwfRect(0, 0, 0, 0));
    tag.addFillStyle(std::make_unique<SwfSolidFill>(SwfRgba(0, 0, 0)));
    tag.finishStyles();
    auto fills = std::make_unique<SwfFillStyleArray>();
    for (int i = 0; i < 2; ++i)
        fills->add(std::make_unique<SwfSolidFill>(SwfRgba(9, 9, 9)));
    // The record's own fill index still uses the old 1-bit width. Its new arrays start on a byte
    // boundary, followed by a byte with the new widths, and the empty line array still writes its
    // zero count.
    tag.addRecord(std::make_unique<SwfStyleChangeRecord>(
        SwfStyleChange{.newStyles = true, .stateFillStyle1 = true, .fillStyle1 = 1}, std::move(fills),
        std::make_unique<SwfLineStyleArray>()));
    // Index 2 needs two bits, so this record is readable just because the two new fills raised the
    // width from 1 to 2.
    tag.addRecord(std::make_unique<SwfStyleChangeRecord>(SwfStyleChange{.stateFillStyle1 = true, .fillStyle1 = 2}));
    tag.addRecord(std::make_unique<SwfEndShapeRecord>());

    SwfOutStream out;
    tag.write(out);
    const Bytes tail = {
        0x10,                                            // 1 fill bit
        0x52,                                            // 0 1 0 1 0 0, UB[1] 1, then padding
        0x02, 0x00, 9, 9, 9, 0xFF, 0x00, 9, 9, 9, 0xFF,  // two new fills
        0x00,                                            // no new line styles
        0x20,                                            // now 2 fill bits, 0 line bits
        0x12, 0x00,                                      // 0 0 0 1 0 0, UB[2] 2; end
    };
    const Bytes bytes = bytesOf(out);
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - tail.size(), bytes.end()), tail);
}

}  // namespace

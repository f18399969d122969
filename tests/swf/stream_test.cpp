/*
 * These tests pin the exact bytes that the SWF output stream and the small value records produce.
 * Bits fill a byte from its high end, and a byte counts towards the length once it is full or
 * padded by alignToByte. Large blocks are only referenced, with a position among the stream's own
 * bytes, and that position must shift when one stream is appended to another. The field width
 * helpers supply the bit counts the packed records are checked against.
 */
#include "swf/stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const SwfOutStream& s)
{
    return std::vector<uint8_t>(s.data(), s.data() + s.length());
}

TEST(SwfOutStream, BitWriter)
{
    SwfOutStream s;
    // A width of zero writes nothing, whatever the value holds.
    s.writeBits(0xFFFF, 0);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.bitsFree(), 8);

    s.writeBits(1, 1);
    s.writeBits(0, 1);
    s.writeBits(1, 1);
    // The bits 101 are padded with zeros on the right to 1010 0000, which is 0xA0.
    s.alignToByte();
    EXPECT_EQ(bytesOf(s), (std::vector<uint8_t>{0xA0}));
    s.alignToByte();  // aligned already: no padding byte
    EXPECT_EQ(s.length(), 1u);
}

TEST(SwfOutStream, ByteWritesAreLittleEndianAndDoNotAlign)
{
    SwfOutStream s;
    s.writeUI16(0x1234);
    s.writeUI32(0x01020304);
    EXPECT_EQ(bytesOf(s), (std::vector<uint8_t>{0x34, 0x12, 0x04, 0x03, 0x02, 0x01}));

    SwfOutStream t;
    t.writeBits(0, 3);
    // A byte write goes on from the current bit. Three zero bits and 0xFF give 000 11111, or 0x1F,
    // and leave 111 pending at the top of the next byte, 0xE0 with five bits free.
    t.writeUI8(0xFF);
    EXPECT_EQ(bytesOf(t), (std::vector<uint8_t>{0x1F}));
    EXPECT_EQ(t.pendingByte(), 0xE0);
    EXPECT_EQ(t.bitsFree(), 5);
}

TEST(SwfOutStream, WideFieldsSpanBytes)
{
    SwfOutStream s;
    s.writeBits(0x1, 1);
    // The leading 1 shifts the whole value right by one bit, so 33 bits fill four bytes and the
    // last one lands in 0x80.
    s.writeBits(0xDEADBEEF, 32);
    s.alignToByte();
    EXPECT_EQ(bytesOf(s), (std::vector<uint8_t>{0xEF, 0x56, 0xDF, 0x77, 0x80}));
}

TEST(SwfOutStream, TotalLengthCountsBlocksNotPendingBits)
{
    static const uint8_t block[100] = {};
    SwfOutStream s;
    for (int i = 0; i < 10; ++i)
        s.writeUI8(i);
    s.addDeferredBlock(block, 100);
    s.writeBits(5, 3);
    EXPECT_EQ(s.totalLength(), 110u);
}

TEST(SwfOutStream, AppendStreamMovesBlocksToTheirPlace)
{
    static const uint8_t block[3] = {7, 8, 9};
    SwfOutStream body;
    for (int i = 0; i < 4; ++i)
        body.writeUI8(i);
    body.addDeferredBlock(block, 3);
    body.writeUI8(4);

    SwfOutStream parent;
    for (int i = 0; i < 6; ++i)
        parent.writeUI8(0xAA);
    // The block sat at 4 in the body and the parent already holds 6 bytes, so it moves to 10. The
    // parent's own length is 6 + 5, and the block's 3 bytes count only in the total.
    parent.appendStream(body);

    ASSERT_EQ(parent.deferredBlocks().size(), 1u);
    EXPECT_EQ(parent.deferredBlocks()[0].position, 10u);
    // Comparing pointers shows that the block is passed on without a copy.
    EXPECT_EQ(parent.deferredBlocks()[0].data, block);
    EXPECT_TRUE(body.deferredBlocks().empty());
    EXPECT_EQ(parent.length(), 11u);
    EXPECT_EQ(parent.totalLength(), 14u);

    // Nested once more, the block keeps its place relative to its neighbours.
    SwfOutStream outer;
    outer.writeUI8(0x55);
    outer.appendStream(parent);
    EXPECT_EQ(outer.deferredBlocks()[0].position, 11u);
}

TEST(FieldWidth, BitsForMagnitude)
{
    struct WidthCase {
        uint32_t magnitude;
        int extra;
        int bits;
    };
    // The width is the bit length of the magnitude plus the extra bits, so 4 takes 3 + 1, and 0
    // takes just the extra.
    const WidthCase cases[] = {{0, 1, 1}, {1, 1, 2}, {4, 1, 4}, {255, 1, 9},         {0, 0, 0},
                               {1, 0, 1}, {3, 0, 2}, {4, 0, 3}, {0x80000000u, 1, 33}};
    for (const auto& c : cases)
        EXPECT_EQ(bitsForMagnitude(c.magnitude, c.extra), c.bits) << c.magnitude << "," << c.extra;
}

TEST(FieldWidth, MaxMagnitudeComparesAbsoluteValues)
{
    EXPECT_EQ(maxMagnitude(-4, 3, 0, 1), 4u);
    EXPECT_EQ(maxMagnitude2(-5, 5), 5u);
    // The absolute value of INT32_MIN does not fit an int32_t, so the result has to be unsigned.
    EXPECT_EQ(maxMagnitude2(INT32_MIN, 0), 0x80000000u);
    // -4 alone takes 4 bits, one more than the two's-complement minimum.
    EXPECT_EQ(bitsForMagnitude(maxMagnitude2(-4, 0), 1), 4);
}

struct RecordCase {
    const char* name;
    void (*write)(SwfOutStream&);
    std::vector<uint8_t> bytes;
};

TEST(ValueRecords, Bytes)
{
    // An empty rect still spends one bit on each side: 00001 and four zeros are nine bits, hence
    // two bytes. For the translation, 100 needs seven bits and a sign, so the width field holds 8.
    const RecordCase cases[] = {
        {"empty rect", [](SwfOutStream& s) { SwfRect(0, 0, 0, 0).write(s); }, {0x08, 0x00}},
        {"identity matrix", [](SwfOutStream& s) { SwfMatrix().write(s); }, {0x00}},
        {"translate (100,-100)",
         [](SwfOutStream& s) { SwfMatrix(false, 0, 0, false, 0, 0, 100, -100).write(s); },
         {0x10, 0xC9, 0x38}},
        {"zero translation still written",
         [](SwfOutStream& s) { SwfMatrix(false, 0, 0, false, 0, 0, 0, 0).write(s); },
         {0x02, 0x00}},
        {"scale 1.0 twice",
         [](SwfOutStream& s) { SwfMatrix(true, 65536, 65536, false, 0, 0, 0, 0).write(s); },
         // 1, UB5=18, SB18 65536, SB18 65536, 0, UB5 1, 0, 0
         {0xC9, 0x00, 0x00, 0x40, 0x00, 0x01, 0x00}},
        {"cxform without terms", [](SwfOutStream& s) { SwfCxformWithAlpha{}.write(s); }, {0x04}},
        {"cxform alpha multiply",
         [](SwfOutStream& s) {
             SwfCxformWithAlpha{.hasMultTerms = true,
                                .multRed = 256,
                                .multGreen = 256,
                                .multBlue = 256,
                                .multAlpha = 128}
                 .write(s);
         },
         // 0, 1, UB4 10, then four SB10: 256, 256, 256, 128
         {0x69, 0x00, 0x40, 0x10, 0x02, 0x00}},
        {"rgb",
         [](SwfOutStream& s) {
             SwfRgba c(1, 2, 3);
             c.hasAlpha = false;
             c.write(s);
         },
         {1, 2, 3}},
        {"rgba", [](SwfOutStream& s) { SwfRgba(255, 0, 0).write(s); }, {0xFF, 0, 0, 0xFF}},
        {"string terminated", [](SwfOutStream& s) { writeString(s, "ab", true); }, {'a', 'b', 0}},
        {"string unterminated", [](SwfOutStream& s) { writeString(s, "ab", false); }, {'a', 'b'}},
    };
    for (const auto& c : cases) {
        SwfOutStream s;
        c.write(s);
        // Each record must pad its own last byte, so that whatever follows starts on a byte
        // boundary.
        EXPECT_EQ(s.bitsFree(), 8) << c.name;
        EXPECT_EQ(bytesOf(s), c.bytes) << c.name;
    }
}

}  // namespace

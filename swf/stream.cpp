/*
 * Packs bit fields, little-endian integers and tags into one growing byte buffer, and writes the
 * shared records through it. An unfinished byte waits in m_pendingByte and counts in no length
 * until it fills up or alignToByte() stores it. Large data stays outside as deferred blocks that
 * note only their byte position, and pieces() weaves them in. Lengths, block positions and appends
 * are therefore right only on an aligned stream.
 */
#include "swf/stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

SwfOutStream::SwfOutStream()
{
    m_bytes.reserve(1024);
}

// Fills the pending byte from its high bit down. On a fresh stream, 5 in 3 bits leaves 0xA0
// pending with 5 bits free; 0x1FF in 9 bits then stores 0xBF and leaves 0xF0 with 4 free.
void SwfOutStream::writeBits(uint32_t value, int count)
{
    if (count == 0)
        return;
    // The mask cuts a negative number to its two's complement in count bits: -3 in 3 bits is 5.
    // Shifting a 32-bit one by 32 is undefined, hence the separate case.
    uint64_t field = count >= 32 ? value : (value & ((uint32_t(1) << count) - 1));
    while (count > m_bitsFree) {
        const int rest = count - m_bitsFree;
        m_pendingByte |= uint8_t(field >> rest);
        storeByte(m_pendingByte);
        field &= (uint64_t(1) << rest) - 1;
        m_pendingByte = 0;
        count = rest;
        m_bitsFree = 8;
    }
    m_pendingByte |= uint8_t(field << (m_bitsFree - count));
    m_bitsFree -= count;
    // A full byte goes out at once, so between calls m_bitsFree is 1 to 8, and 8 marks a byte
    // boundary.
    if (m_bitsFree == 0) {
        storeByte(m_pendingByte);
        m_pendingByte = 0;
        m_bitsFree = 8;
    }
}

void SwfOutStream::writeUI16(uint32_t value)
{
    writeUI8(value);
    writeUI8(value >> 8);
}

void SwfOutStream::writeUI32(uint32_t value)
{
    writeUI8(value);
    writeUI8(value >> 8);
    writeUI8(value >> 16);
    writeUI8(value >> 24);
}

void SwfOutStream::alignToByte()
{
    if (m_bitsFree == 8)
        return;
    storeByte(m_pendingByte);
    m_pendingByte = 0;
    m_bitsFree = 8;
}

// The position counts this stream's own stored bytes, without the sizes of earlier blocks. The
// data is borrowed and has to outlive the use of pieces().
void SwfOutStream::addDeferredBlock(const uint8_t* data, uint32_t size)
{
    m_blocks.push_back({m_length, data, size});
}

uint64_t SwfOutStream::totalLength() const
{
    uint64_t total = m_length;
    for (const auto& block : m_blocks)
        total += block.size;
    return total;
}

// Copies the runs between other's blocks and records each block anew: with 100 bytes here, a block
// at 4 of other's 10 bytes lands at 104 and the length ends at 110. The blocks move over, while
// other keeps its bytes.
void SwfOutStream::appendStream(SwfOutStream& other)
{
    uint32_t copied = 0;
    for (const auto& block : other.m_blocks) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin() + copied, other.m_bytes.begin() + block.position);
        // Has to come before addDeferredBlock, which takes m_length as the block's position.
        m_length += block.position - copied;
        addDeferredBlock(block.data, block.size);
        copied = block.position;
    }
    other.m_blocks.clear();
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin() + copied, other.m_bytes.begin() + other.m_length);
    m_length += other.m_length - copied;
}

// The code sits above a 6-bit length, where 0x3F announces a 32-bit one: code 6 with 100 bytes
// gives 0x01BF, then 100. The length is written as given, so it has to include the body's deferred
// blocks.
void SwfOutStream::writeTag(int code, uint32_t length, SwfOutStream* body)
{
    const uint16_t word = uint16_t(code << 6);
    if (length <= 62) {
        writeUI16(word | length);
    } else {
        writeUI16(word | 0x3F);
        writeUI32(length);
    }
    if (body)
        appendStream(*body);
}

// Block positions never descend, as m_length only grows, so one pass gives file order. The
// pointers into m_bytes go stale once the stream grows or is destroyed.
std::vector<SwfPiece> SwfOutStream::pieces() const
{
    std::vector<SwfPiece> pieces;
    pieces.reserve(2 * m_blocks.size() + 1);
    auto put = [&](const uint8_t* data, uint32_t size) {
        if (size)
            pieces.push_back({data, size});
    };
    uint32_t previous = 0;
    for (const auto& block : m_blocks) {
        if (block.position != previous)
            put(m_bytes.data() + previous, block.position - previous);
        put(block.data, block.size);
        previous = block.position;
    }
    if (previous < m_length)
        put(m_bytes.data() + previous, m_length - previous);
    return pieces;
}

void SwfOutStream::overwrite(uint32_t position, const uint8_t* src, uint32_t count)
{
    std::memcpy(m_bytes.data() + position, src, count);
}

// Counts the bits up to the highest one set: 320 needs 9, and an extra of 1 adds room for the
// sign.
int bitsForMagnitude(uint32_t magnitude, int extra)
{
    int bits = 0;
    while (bits < 32 && (magnitude >> bits) != 0)
        ++bits;
    return bits + extra;
}

static uint32_t magnitudeOf(int32_t v)
{
    // Negating as unsigned keeps the lowest int32_t defined; it gives 0x80000000.
    return v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v);
}

uint32_t maxMagnitude2(int32_t a, int32_t b)
{
    const uint32_t ma = magnitudeOf(a), mb = magnitudeOf(b);
    return ma > mb ? ma : mb;
}

uint32_t maxMagnitude(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const uint32_t ab = maxMagnitude2(a, b), cd = maxMagnitude2(c, d);
    return ab > cd ? ab : cd;
}

void writeString(SwfOutStream& out, const std::string& text, bool terminate)
{
    for (unsigned char c : text)
        out.writeUI8(c);
    if (terminate)
        out.writeUI8(0);
}

SwfRect::SwfRect(int32_t xMin_, int32_t yMin_, int32_t xMax_, int32_t yMax_)
    : xMin(xMin_), xMax(xMax_), yMin(yMin_), yMax(yMax_)
{
}

// One width serves all four: for x to 6400 and y to 4800 it is 13 bits plus sign, so 5 + 4 * 14 =
// 61 bits, padded to 8 bytes. The 5-bit width field needs magnitudes below 2^30.
void SwfRect::write(SwfOutStream& out) const
{
    const int n = bitsForMagnitude(maxMagnitude(xMin, xMax, yMin, yMax), 1);
    out.writeBits(n, 5);
    out.writeBits(xMin, n);
    out.writeBits(xMax, n);
    out.writeBits(yMin, n);
    out.writeBits(yMax, n);
    out.alignToByte();
}

SwfMatrix::SwfMatrix() : isIdentity(true) {}

// The widths are computed only here, so changing a value later leaves its width as it was.
SwfMatrix::SwfMatrix(bool hasScale_, int32_t scaleX_, int32_t scaleY_, bool hasRotate_, int32_t rotateSkew0_,
                     int32_t rotateSkew1_, int32_t translateX_, int32_t translateY_)
    : hasScale(hasScale_),
      scaleX(scaleX_),
      scaleY(scaleY_),
      hasRotate(hasRotate_),
      rotateSkew0(rotateSkew0_),
      rotateSkew1(rotateSkew1_),
      translateX(translateX_),
      translateY(translateY_),
      scaleBits(bitsForMagnitude(maxMagnitude2(scaleX_, scaleY_), 1)),
      rotateBits(bitsForMagnitude(maxMagnitude2(rotateSkew0_, rotateSkew1_), 1)),
      translateBits(bitsForMagnitude(maxMagnitude2(translateX_, translateY_), 1)),
      isIdentity(false)
{
}

void SwfMatrix::write(SwfOutStream& out) const
{
    if (isIdentity) {
        // Two clear flags and a translation width of 0 take 7 bits; the eighth is padding.
        out.writeUI8(0);
        return;
    }
    out.writeBits(hasScale, 1);
    if (hasScale) {
        out.writeBits(scaleBits, 5);
        out.writeBits(scaleX, scaleBits);
        out.writeBits(scaleY, scaleBits);
    }
    out.writeBits(hasRotate, 1);
    if (hasRotate) {
        out.writeBits(rotateBits, 5);
        out.writeBits(rotateSkew0, rotateBits);
        out.writeBits(rotateSkew1, rotateBits);
    }
    out.writeBits(translateBits, 5);
    out.writeBits(translateX, translateBits);
    out.writeBits(translateY, translateBits);
    out.alignToByte();
}

int SwfCxformWithAlpha::nBits() const
{
    uint32_t largest = maxMagnitude(multRed, multGreen, multBlue, multAlpha);
    const uint32_t adds = maxMagnitude(addRed, addGreen, addBlue, addAlpha);
    if (adds > largest)
        largest = adds;
    return bitsForMagnitude(largest, 1);
}

// The add flag goes first, but the mult terms do. The 4-bit width field holds at most 15, so
// magnitudes have to stay below 16384.
void SwfCxformWithAlpha::write(SwfOutStream& out) const
{
    const int nBits = this->nBits();
    out.writeBits(hasAddTerms, 1);
    out.writeBits(hasMultTerms, 1);
    out.writeBits(nBits, 4);
    if (hasMultTerms) {
        out.writeBits(multRed, nBits);
        out.writeBits(multGreen, nBits);
        out.writeBits(multBlue, nBits);
        out.writeBits(multAlpha, nBits);
    }
    if (hasAddTerms) {
        out.writeBits(addRed, nBits);
        out.writeBits(addGreen, nBits);
        out.writeBits(addBlue, nBits);
        out.writeBits(addAlpha, nBits);
    }
    out.alignToByte();
}

SwfRgba::SwfRgba(uint8_t red_, uint8_t green_, uint8_t blue_, uint8_t alpha_)
    : red(red_), green(green_), blue(blue_), alpha(alpha_)
{
}

void SwfRgba::write(SwfOutStream& out) const
{
    out.writeUI8(red);
    out.writeUI8(green);
    out.writeUI8(blue);
    if (hasAlpha)
        out.writeUI8(alpha);
}

// The byte and bit output stream of the encoder and the small value records
// (RECT, MATRIX, CXFORMWITHALPHA, RGB/RGBA) that many tags share.
#pragma once

#include "swf/sink.h"

#include <cstdint>
#include <string>
#include <vector>

// A reference to bytes owned elsewhere (JPEG or sound data); spliced into the
// file in its place when the file is written, never copied into a stream.
struct SwfDeferredBlock {
    uint32_t position;
    const uint8_t* data;
    uint32_t size;
};

class SwfOutStream {
public:
    SwfOutStream();

    void writeBits(uint32_t value, int count);
    // Whole bytes are most of what is written: on a byte boundary they go
    // straight in.
    void writeUI8(uint32_t value)
    {
        if (m_bitsFree == 8)
            storeByte(uint8_t(value));
        else
            writeBits(value & 0xFF, 8);
    }
    void writeUI16(uint32_t value);
    void writeUI32(uint32_t value);
    void alignToByte();

    void addDeferredBlock(const uint8_t* data, uint32_t size);
    // 64 bits wide: a movie's JPEG and sound data can sum past 4 GiB.
    uint64_t totalLength() const;
    void appendStream(SwfOutStream& other);

    // Tag header (short or long form) followed by the body, if any.
    void writeTag(int code, uint32_t length, SwfOutStream* body);
    // Completed bytes with the deferred blocks spliced in: the runs of bytes
    // between the blocks and the blocks themselves, in file order, borrowed.
    std::vector<SwfPiece> pieces() const;

    // Read access for the file writer's header patch and for tests.
    uint32_t length() const { return m_length; }
    int bitsFree() const { return m_bitsFree; }
    uint8_t pendingByte() const { return m_pendingByte; }
    const uint8_t* data() const { return m_bytes.data(); }
    const std::vector<SwfDeferredBlock>& deferredBlocks() const { return m_blocks; }
    void overwrite(uint32_t position, const uint8_t* src, uint32_t count);

private:
    // std::vector doubles its capacity when full, as the format writer expects.
    void storeByte(uint8_t byte)
    {
        m_bytes.push_back(byte);
        ++m_length;
    }

    std::vector<uint8_t> m_bytes;
    uint32_t m_length = 0;
    int m_bitsFree = 8;
    uint8_t m_pendingByte = 0;
    std::vector<SwfDeferredBlock> m_blocks;
};

int bitsForMagnitude(uint32_t magnitude, int extra);
uint32_t maxMagnitude(int32_t a, int32_t b, int32_t c, int32_t d);
uint32_t maxMagnitude2(int32_t a, int32_t b);
void writeString(SwfOutStream& out, const std::string& text, bool terminate);

struct SwfRect {
    SwfRect(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    void write(SwfOutStream& out) const;

    int32_t xMin, xMax, yMin, yMax;
};

struct SwfMatrix {
    SwfMatrix();  // identity
    SwfMatrix(bool hasScale, int32_t scaleX, int32_t scaleY, bool hasRotate, int32_t rotateSkew0,
              int32_t rotateSkew1, int32_t translateX, int32_t translateY);
    void write(SwfOutStream& out) const;

    bool hasScale = false;
    int32_t scaleX = 0, scaleY = 0;
    bool hasRotate = false;
    int32_t rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;
    int scaleBits = 0, rotateBits = 0, translateBits = 0;
    bool isIdentity = false;
};

// CXFORMWITHALPHA: the fields in the table's order. Terms are written only
// when their flag is set; all eight decide the width they are written in.
struct SwfCxformWithAlpha {
    bool hasAddTerms = false;
    bool hasMultTerms = false;
    int32_t multRed = 0, multGreen = 0, multBlue = 0, multAlpha = 0;
    int32_t addRed = 0, addGreen = 0, addBlue = 0, addAlpha = 0;

    int nBits() const;
    void write(SwfOutStream& out) const;
};

struct SwfRgba {
    SwfRgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);
    void write(SwfOutStream& out) const;

    uint8_t red, green, blue, alpha;
    bool hasAlpha = true;
};

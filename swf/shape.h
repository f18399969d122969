// DefineShape3: fill and line style arrays, the shape with styles and the four
// kinds of shape records. All colours are RGBA.
#pragma once

#include "swf/stream.h"
#include "swf/tags.h"

#include <memory>
#include <vector>

class SwfFillStyle {
public:
    virtual ~SwfFillStyle() = default;
    virtual void write(SwfOutStream& out) const = 0;
};

class SwfSolidFill : public SwfFillStyle {
public:
    explicit SwfSolidFill(const SwfRgba& color);
    void write(SwfOutStream& out) const override;

    const SwfRgba& color() const { return m_color; }

private:
    SwfRgba m_color;
};

class SwfBitmapFill : public SwfFillStyle {
public:
    // bitmapId is the character id of a bitmap tag; 0xFFFF names no bitmap.
    SwfBitmapFill(bool repeat, uint16_t bitmapId, const SwfMatrix& matrix);
    void write(SwfOutStream& out) const override;

    bool repeat() const { return m_repeat; }
    uint16_t bitmapId() const { return m_bitmapId; }
    const SwfMatrix& matrix() const { return m_matrix; }

private:
    bool m_repeat;
    uint16_t m_bitmapId;
    SwfMatrix m_matrix;
};

class SwfLineStyle {
public:
    SwfLineStyle(uint16_t width, const SwfRgba& color);
    virtual ~SwfLineStyle() = default;
    virtual void write(SwfOutStream& out) const;

    uint16_t width() const { return m_width; }
    const SwfRgba& color() const { return m_color; }

private:
    uint16_t m_width;
    SwfRgba m_color;
};

class SwfFillStyleArray {
public:
    virtual ~SwfFillStyleArray() = default;
    // Returns the new count, which is the 1-based index of the added style.
    int add(std::unique_ptr<SwfFillStyle> style);
    int count() const { return int(m_styles.size()); }
    virtual void write(SwfOutStream& out) const;

private:
    std::vector<std::unique_ptr<SwfFillStyle>> m_styles;
};

class SwfLineStyleArray {
public:
    virtual ~SwfLineStyleArray() = default;
    int add(std::unique_ptr<SwfLineStyle> style);
    int count() const { return int(m_styles.size()); }
    virtual void write(SwfOutStream& out) const;

private:
    std::vector<std::unique_ptr<SwfLineStyle>> m_styles;
};

// UI8 count below 255, else 0xFF and a UI16 count.
void writeStyleCount(SwfOutStream& out, int count);

class SwfShapeRecord {
public:
    virtual ~SwfShapeRecord() = default;
    virtual void write(SwfOutStream& out) const = 0;
    virtual void setFillBits(int bits) = 0;
    virtual void setLineBits(int bits) = 0;
};

// The flags and values of a style change record, in the table's order.
// Move deltas are absolute positions from the shape origin; style indices
// are 1-based with 0 for none.
struct SwfStyleChange {
    bool newStyles = false;
    bool stateLineStyle = false;
    bool stateFillStyle1 = false;
    bool stateFillStyle0 = false;
    bool stateMoveTo = false;
    int32_t moveDeltaX = 0, moveDeltaY = 0;
    uint32_t fillStyle0 = 0, fillStyle1 = 0, lineStyle = 0;
};

class SwfStyleChangeRecord : public SwfShapeRecord {
public:
    // New style arrays are written only when newStyles is set and both arrays
    // are given; the records after this one then use the widths of the new arrays.
    explicit SwfStyleChangeRecord(const SwfStyleChange& change,
                                  std::unique_ptr<SwfFillStyleArray> newFillStyles = nullptr,
                                  std::unique_ptr<SwfLineStyleArray> newLineStyles = nullptr);
    void write(SwfOutStream& out) const override;
    void setFillBits(int bits) override { m_fillBits = bits; }
    void setLineBits(int bits) override { m_lineBits = bits; }

    bool hasNewStyles() const { return m_newFillStyles && m_newLineStyles; }
    int newFillBits() const;
    int newLineBits() const;
    int moveBits() const { return m_moveBits; }

private:
    bool m_stateLineStyle, m_stateFillStyle1, m_stateFillStyle0, m_stateMoveTo;
    int32_t m_moveDeltaX, m_moveDeltaY;
    int m_moveBits;
    uint32_t m_fillStyle0, m_fillStyle1, m_lineStyle;
    int m_fillBits = 0, m_lineBits = 0;
    std::unique_ptr<SwfFillStyleArray> m_newFillStyles;
    std::unique_ptr<SwfLineStyleArray> m_newLineStyles;
};

class SwfStraightEdgeRecord : public SwfShapeRecord {
public:
    SwfStraightEdgeRecord(int32_t dx, int32_t dy);
    void write(SwfOutStream& out) const override;
    void setFillBits(int) override {}
    void setLineBits(int) override {}

    bool generalLine() const { return m_generalLine; }
    bool verticalLine() const { return m_verticalLine; }
    int numBits() const { return m_numBits; }

private:
    bool m_generalLine = false, m_verticalLine = false;
    int32_t m_deltaX = 0, m_deltaY = 0;
    int m_numBits;
};

class SwfCurvedEdgeRecord : public SwfShapeRecord {
public:
    SwfCurvedEdgeRecord(int32_t controlDeltaX, int32_t controlDeltaY, int32_t anchorDeltaX, int32_t anchorDeltaY);
    void write(SwfOutStream& out) const override;
    void setFillBits(int) override {}
    void setLineBits(int) override {}

    int numBits() const { return m_numBits; }

private:
    int32_t m_controlDeltaX, m_controlDeltaY, m_anchorDeltaX, m_anchorDeltaY;
    int m_numBits;
};

class SwfEndShapeRecord : public SwfShapeRecord {
public:
    void write(SwfOutStream& out) const override;
    void setFillBits(int) override {}
    void setLineBits(int) override {}
};

class SwfShapeWithStyle {
public:
    SwfShapeWithStyle(std::unique_ptr<SwfFillStyleArray> fillStyles, std::unique_ptr<SwfLineStyleArray> lineStyles);
    void addRecord(std::unique_ptr<SwfShapeRecord> record);
    void write(SwfOutStream& out) const;

    int numFillBits() const { return m_numFillBits; }
    int numLineBits() const { return m_numLineBits; }
    const std::vector<std::unique_ptr<SwfShapeRecord>>& records() const { return m_records; }

private:
    std::unique_ptr<SwfFillStyleArray> m_fillStyles;
    std::unique_ptr<SwfLineStyleArray> m_lineStyles;
    int m_numFillBits, m_numLineBits;
    // Widths for the next record: those of the newest style arrays.
    int m_currentFillBits, m_currentLineBits;
    std::vector<std::unique_ptr<SwfShapeRecord>> m_records;
};

// Built in two phases: styles, then finishStyles(), then records ending with
// an SwfEndShapeRecord.
class SwfDefineShape3Tag : public SwfCharacterTag {
public:
    SwfDefineShape3Tag(uint16_t id, const SwfRect& bounds);

    // Both return the 1-based index of the added style, or 0 (no style) once
    // the styles are finished.
    int addFillStyle(std::unique_ptr<SwfFillStyle> fillStyle);
    int addLineStyle(uint16_t width, SwfRgba color);
    void finishStyles();
    // Finishes the styles first if that has not happened yet.
    void addRecord(std::unique_ptr<SwfShapeRecord> record);

    void write(SwfOutStream& out) const override;
    uint16_t characterId() const override { return m_id; }

    const SwfRect& bounds() const { return m_bounds; }
    bool stylesFinished() const { return m_stylesFinished; }
    // Present once the styles are finished.
    const SwfShapeWithStyle* shape() const { return m_shape.get(); }

private:
    uint16_t m_id;
    SwfRect m_bounds;
    std::unique_ptr<SwfFillStyleArray> m_fillStyles;
    std::unique_ptr<SwfLineStyleArray> m_lineStyles;
    std::unique_ptr<SwfShapeWithStyle> m_shape;
    bool m_stylesFinished = false;
};

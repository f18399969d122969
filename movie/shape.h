// The drawable characters that turn into a DefineShape3: the common shape
// settings, the filled rectangle and the JPEG picture.
#pragma once

#include "movie/character.h"
#include "swf/display.h"
#include "swf/stream.h"

#include <cstdint>
#include <memory>

class SwfDefineShape3Tag;

// Position, scale, rotation and colour transform apply to every placement
// as they are at the moment of the add; bounds, colours, fill and line are
// frozen into the definition at the first add.
class SwfShape : public SwfCharacter {
public:
    SwfShape(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    void setBounds(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    void setFillColor(const SwfRgba& rgba) { fillColor = rgba; }
    void setLineColor(const SwfRgba& rgba) { lineColor = rgba; }
    // Add terms only; an alpha add of -255 hides the shape, 0 leaves it.
    void setColorTransform(int32_t addRed, int32_t addGreen, int32_t addBlue, int32_t addAlpha);

    bool hasMatrix() const override;
    std::optional<SwfMatrix> makeMatrix() const override;
    bool hasColorTransform() const override { return m_hasColorTransform; }
    std::optional<SwfCxformWithAlpha> makeColorTransform() const override;

    enum FillType { solidFill = 1, bitmapFill = 4 };

    SwfRect bounds;
    int32_t x = 0, y = 0;                    // twips
    int32_t scaleX = 65536, scaleY = 65536;  // 16.16
    int32_t rotation = 0;                    // degrees, 16.16
    int32_t centerX = 0, centerY = 0;        // centre of rotation, twips
    int32_t fillType = solidFill;            // outside 1..4: no fill
    SwfRgba fillColor{255, 255, 255, 255};
    int32_t lineWidth = 0;  // twips; 0 or less: no line
    SwfRgba lineColor{0, 0, 0, 255};
    int32_t fillStyleIndex = 1;                 // set at definition
    int32_t lineStyleIndex = 1;                 // set at definition
    int32_t bitmapWidth = 0, bitmapHeight = 0;  // pixels, bitmap fill only

protected:
    // Adds the fill and line styles to a new shape tag and finishes them; a
    // bitmap fill first hands the picture's tag to the frame.
    void setUpStyles(SwfDefineShape3Tag& shape, SwfFrame& frame);

    std::unique_ptr<SwfDefineBitsJpeg2Tag> jpegTag;  // until the first definition

private:
    bool m_hasColorTransform = false;
    int32_t m_addRed = 0, m_addGreen = 0, m_addBlue = 0, m_addAlpha = 0;
};

// A filled axis-aligned rectangle; its outline reaches one twip beyond the
// bounds on the right and at the bottom.
class SwfRectangle : public SwfShape {
public:
    SwfRectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
    void addToFrame(SwfFrame& frame, SwfMovie& movie) override;
};

// A rectangle filled with a JPEG picture of bitmapWidth x bitmapHeight
// pixels. The JPEG bytes are referenced, not copied: they must stay valid and
// unchanged until the movie's writeFile has returned. The picture takes its
// id from the movie it is made for at once, its shape at the first addition.
class SwfImage : public SwfRectangle {
public:
    SwfImage(SwfMovie& movie, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t bitmapWidth,
             int32_t bitmapHeight, const uint8_t* jpegData, uint32_t jpegLength);
};

// The "%d/%d" page counter of a resting frame, drawn as filled shapes made
// from the message font's glyph outlines.
#pragma once

#include "convert/settings.h"
#include "movie/path.h"
#include "platform/device_context.h"
#include "platform/font.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SwfMovie;

// The message font at 12 points, prepared once per build.
struct CounterFont {
    LogFont description;
    int32_t tmHeight = 0;
    int32_t lead = 0;  // internal + external leading, pixels
};

std::optional<CounterFont> prepareCounterFont(DeviceContext& dc);

struct MeasuredText {
    std::vector<uint32_t> codes;
    int count = 0;
    int32_t width = 0;  // A: the advances in twips at the counter size
};

MeasuredText MeasureText(DeviceContext& dc, const LogFont& font, const std::string& text);

struct GlyphShape {
    std::unique_ptr<SwfPath> shape;
    int32_t cx = 0, cy = 0;  // centre of the outline's bounding box
    int32_t incX = 0;        // advance at the ten-fold size, pixels
};

// The outline of one character at ten times the font's size, in twips, y down,
// moved by (f, g). Also used on arbitrary outline bytes, so it trusts none of them.
GlyphShape BuildGlyphShape(DeviceContext& dc, const LogFont& font, uint32_t code, int32_t f, int32_t g);

// An outline walked once: its points relative to their contour's previous
// point, the bounding box's centre and the contours nested in others. Only
// the start of each contour depends on where the glyph is moved to.
struct GlyphPoint {
    int32_t x, y;
    bool curve;
    int contour;
};
struct WalkedGlyph {
    std::vector<GlyphPoint> points;  // empty for an outline without points
    std::vector<int32_t> nested;     // contours raised by one level, in order
    int32_t cx = 0, cy = 0;
    int32_t incX = 0;
    bool wide = false;
};
WalkedGlyph walkGlyphOutline(const uint8_t* outline, uint32_t size, bool isSpace, bool wide, int32_t incX);
GlyphShape shapeWalkedGlyph(const WalkedGlyph& walked, int32_t f, int32_t g);

// The counter's font and glyphs for one build. Each character is measured and
// walked once, and its fonts are made once, so a movie of many slides pays
// for its few distinct characters only; the shapes come out as
// MeasureText and BuildGlyphShape make them.
class CounterGlyphs {
public:
    explicit CounterGlyphs(const CounterFont& font);
    ~CounterGlyphs();
    CounterGlyphs(const CounterGlyphs&) = delete;
    CounterGlyphs& operator=(const CounterGlyphs&) = delete;

    const CounterFont& font() const { return m_font; }
    MeasuredText measure(const std::string& text);
    GlyphShape shape(uint32_t code, int32_t f, int32_t g);

private:
    struct Measured {
        bool found = false;
        int16_t advance = 0;
    };
    Font* normalFont();
    Font* largeFont();

    CounterFont m_font;
    DeviceContext m_dc;
    std::unique_ptr<Font> m_normal, m_large;
    bool m_normalMade = false, m_largeMade = false;
    std::map<uint32_t, Measured> m_advances;
    std::map<uint32_t, WalkedGlyph> m_glyphs;
};

// Places the counter of slide `number` of `count` in `frame` and returns the
// measured width A (twips) that the navigation makes room for.
int32_t AddPageCounter(SwfMovie& movie, int frame, int number, int count, CounterGlyphs& glyphs,
                       const AppSettings& settings);

// The box the counter is laid out in, pixels.
struct CounterBox {
    int32_t left, top, right, bottom;
};
CounterBox pageCounterBox(int32_t corner, int32_t width, int32_t height, int32_t a, int32_t tmHeight);

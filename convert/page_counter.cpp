/*
 * Draws a counter such as 3/12 as vector shapes in a corner of a movie frame. The text becomes
 * character codes, whose advances are measured at the real font size and whose outlines are taken
 * at ten times that size and scaled down. walkGlyphOutline turns outline bytes into points, and
 * shapeWalkedGlyph makes a path of them for one shift. CounterGlyphs keeps advances, outlines and
 * both fonts for as long as it lives, so a repeated digit is fetched once, and AddPageCounter lays
 * out the text from it.
 */
#include "convert/page_counter.h"

#include "convert/color_value.h"
#include "movie/movie.h"
#include "movie/path.h"
#include "platform/region.h"

#include <cstdio>
#include <cstring>

namespace {

// Puts the value together byte by byte, lowest first, so p needs no alignment.
uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// POINTFX as one signed 16.16 value.
int32_t readFixed(const uint8_t* p)
{
    // The cast keeps the bits, so 0xFFFF0000 reads as -65536, which is -1.0.
    return int32_t(readU32(p));
}

// A pixel is 20 twips: 98304 is 1.5 pixels and gives 30. The cast cuts toward zero.
int32_t fixedToTwips(double value)
{
    return int32_t(value / 65536 * 20);
}

// The character codes of a code page 949 text, not yet measured.
MeasuredText textCodes(const std::string& text)
{
    MeasuredText measured;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t byte = uint8_t(text[i]);
        // A byte with the high bit set takes the next one with it: 0xB0 and 0xA1 become the code
        // 0xB0A1. As the last byte it has no partner and stands alone.
        if ((byte & 0x80) && i + 1 < text.size())
            measured.codes.push_back(uint32_t(byte) * 256 + uint8_t(text[++i]));
        else
            measured.codes.push_back(byte);
    }
    measured.count = int(measured.codes.size());
    return measured;
}

}  // namespace

std::optional<CounterFont> prepareCounterFont(DeviceContext& dc)
{
    std::optional<LogFont> message = GetMessageFont();
    if (!message)
        return std::nullopt;
    CounterFont counter;
    counter.description = *message;
    // A negative lfHeight asks for the character height without internal leading. At 96 dots an
    // inch, 12 points are 12 * 96 / 72 = 16, so -16.
    counter.description.lfHeight = -MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72);

    std::unique_ptr<Font> font = CreateFontIndirect(counter.description);
    if (!font)
        return std::nullopt;
    Font* previous = dc.SelectObject(font.get());
    TextMetric tm;
    const bool ok = dc.GetTextMetrics(&tm);
    // Comes before the test of ok, so the early return also leaves the font deselected before it
    // is destroyed.
    dc.SelectObject(previous);
    if (!ok)
        return std::nullopt;
    counter.tmHeight = tm.tmHeight;
    counter.lead = tm.tmInternalLeading + tm.tmExternalLeading;
    return counter;
}

MeasuredText MeasureText(DeviceContext& dc, const LogFont& description, const std::string& text)
{
    MeasuredText measured = textCodes(text);

    std::unique_ptr<Font> font = CreateFontIndirect(description);
    Font* previous = dc.SelectObject(font.get());
    for (uint32_t code : measured.codes) {
        GlyphMetrics gm;
        // Without a buffer the call only fills the metrics. A character that fails adds no width
        // but stays in codes.
        if (dc.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2) != GDI_ERROR)
            measured.width += 20 * gm.gmCellIncX;
    }
    dc.SelectObject(previous);
    return measured;
}

WalkedGlyph walkGlyphOutline(const uint8_t* outline, uint32_t size, bool isSpace, bool wide, int32_t incX)
{
    WalkedGlyph walked;
    walked.incX = incX;
    walked.wide = wide;
    std::vector<GlyphPoint>& points = walked.points;
    // A space has no outline; its single point keeps the result from being empty.
    if (isSpace) {
        points.push_back({0, 0, false, 1});
    } else {
        points.reserve(size_t(1.5 * size));
        uint32_t polygon = 0;
        int contour = 0;
        // A polygon header is cb, dwType and the start point: 16 bytes.
        while (polygon + 16 <= size) {
            const uint32_t cb = readU32(outline + polygon);
            // A cb of 0 would keep the loop in place for ever. The subtraction cannot wrap,
            // because the loop condition keeps polygon + 16 within size.
            if (cb < 16 || cb > size - polygon)
                break;
            ++contour;
            const uint8_t* start = outline + polygon + 8;
            const int32_t startX = readFixed(start), startY = readFixed(start + 4);
            const GlyphPoint first = {fixedToTwips(startX), fixedToTwips(startY), false, contour};
            points.push_back(first);

            uint32_t record = polygon + 16;
            const uint32_t end = polygon + cb;
            while (record + 4 <= end) {
                const uint16_t type = readU16(outline + record);
                const uint32_t cpfx = readU16(outline + record + 2);
                // The point count comes from the data, so it must fit in the polygon before its
                // points are read.
                if (record + 4 + 8 * cpfx > end)
                    break;
                const uint8_t* apfx = outline + record + 4;
                auto px = [&](uint32_t j) { return readFixed(apfx + 8 * j); };
                auto py = [&](uint32_t j) { return readFixed(apfx + 8 * j + 4); };
                if (type == 1) {
                    for (uint32_t j = 0; j < cpfx; ++j)
                        points.push_back({fixedToTwips(px(j)), fixedToTwips(py(j)), false, contour});
                } else if (type == 2) {
                    // Between two neighbouring control points the curve passes through their
                    // midpoint, which the format leaves out. Points A, B and C give two pairs: A
                    // with the middle of A and B, then B with C.
                    for (uint32_t j = 0; j < cpfx;) {
                        if (j + 1 >= cpfx) {
                            // A spline record ends on the curve; a lone point is a line.
                            points.push_back({fixedToTwips(px(j)), fixedToTwips(py(j)), false, contour});
                            break;
                        }
                        const GlyphPoint control = {fixedToTwips(px(j)), fixedToTwips(py(j)), true, contour};
                        GlyphPoint endPoint;
                        if (j + 1 == cpfx - 1) {
                            // The end point is flagged as curve too, since shapeWalkedGlyph takes
                            // control and end as a pair.
                            endPoint = {fixedToTwips(px(j + 1)), fixedToTwips(py(j + 1)), true, contour};
                            j += 2;
                        } else {
                            const int32_t mx = int32_t((double(px(j)) + px(j + 1)) * 0.5);
                            const int32_t my = int32_t((double(py(j)) + py(j + 1)) * 0.5);
                            endPoint = {fixedToTwips(mx), fixedToTwips(my), true, contour};
                            j += 1;
                        }
                        points.push_back(control);
                        points.push_back(endPoint);
                    }
                }
                record += 4 + 8 * cpfx;
            }
            // The format closes contours implicitly, so the line back to the start is added unless
            // the last point is already there.
            const GlyphPoint& last = points.back();
            if (last.x != first.x || last.y != first.y)
                points.push_back(first);
            polygon += cb;
        }
    }
    if (points.empty())
        return walked;

    // Font outlines count y upward, the movie downward.
    for (auto& p : points)
        p.y = -p.y;

    int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    walked.cx = int32_t((int64_t(minX) + maxX) / 2);
    walked.cy = int32_t((int64_t(minY) + maxY) / 2);

    // Holes: a contour whose start lies inside another contour is nested in it.
    const int contours = points.back().contour;
    // Entry c - 1 belongs to contour c, so the numbers in nested start at 0. Control points serve
    // as corners, which makes the regions approximate.
    std::vector<Region> regions;
    std::vector<Point> firsts;
    for (int c = 1; c <= contours; ++c) {
        std::vector<Point> corners;
        for (const auto& p : points)
            if (p.contour == c)
                corners.push_back({p.x, p.y});
        firsts.push_back(corners.empty() ? Point{0, 0} : corners.front());
        regions.push_back(CreatePolygonRgn(corners.data(), int(corners.size()), ALTERNATE));
    }
    // A contour is listed once for each contour around it, so one inside two others is raised
    // twice.
    for (int a = 0; a < contours; ++a)
        for (int b = 0; b < contours; ++b)
            if (a != b && PtInRegion(regions[a], firsts[b].x, firsts[b].y))
                walked.nested.push_back(b);

    // Runs from the back so that the previous point is still absolute when subtracted: x values
    // 10, 30, 60 become 10, 20, 30. The bounds and nesting tests need absolute points and must
    // come first.
    for (size_t i = points.size() - 1; i > 0; --i) {
        if (points[i].contour == points[i - 1].contour) {
            points[i].x -= points[i - 1].x;
            points[i].y -= points[i - 1].y;
        }
    }
    return walked;
}

// f and g are taken off each contour's first point; -1, -1 takes off the glyph's centre instead,
// and -2, -2 nothing. walked is only read, so one cached outline serves many shifts.
GlyphShape shapeWalkedGlyph(const WalkedGlyph& walked, int32_t f, int32_t g)
{
    GlyphShape glyph;
    glyph.incX = walked.incX;
    if (walked.points.empty()) {
        glyph.shape = std::make_unique<SwfPath>(0, 0, 1);
        return glyph;
    }
    glyph.cx = walked.cx;
    glyph.cy = walked.cy;

    int32_t shiftX = f, shiftY = g;
    if (f == -1 && g == -1) {
        shiftX = glyph.cx;
        shiftY = glyph.cy;
    } else if (f == -2 && g == -2) {
        shiftX = shiftY = 0;
    }
    // Only each contour's first point is absolute.
    const std::vector<GlyphPoint>& points = walked.points;
    auto at = [&](size_t i) {
        GlyphPoint p = points[i];
        if (i == 0 || p.contour != points[i - 1].contour) {
            p.x -= shiftX;
            p.y -= shiftY;
        }
        return p;
    };

    const int contours = points.back().contour;
    const GlyphPoint start = at(0);
    auto path = std::make_unique<SwfPath>(start.x, start.y, contours);
    for (size_t i = 1; i < points.size(); ++i) {
        const GlyphPoint p = at(i);
        if (p.contour != points[i - 1].contour) {
            path->beginGroup();
            path->moveTo(p.x, p.y);
        } else if (!p.curve) {
            path->lineBy(p.x, p.y);
        } else if (i + 1 < points.size()) {
            const GlyphPoint anchor = at(i + 1);
            path->curveBy(p.x, p.y, anchor.x, anchor.y);
            ++i;
        }
    }
    for (int32_t b : walked.nested)
        path->raiseNesting(b);
    path->useFillStyle0 = walked.wide;

    glyph.shape = std::move(path);
    return glyph;
}

namespace {

// Outlines cut to whole twips lose less at ten times the size; AddPageCounter scales the shapes
// back.
LogFont tenFold(const LogFont& description)
{
    LogFont large = description;
    large.lfHeight = description.lfHeight * 10;
    return large;
}

bool isWide(const LogFont& description, uint32_t code)
{
    return code > 0xFF || description.lfCharSet != 0;
}

// The outline bytes and advance of one character on the selected font.
WalkedGlyph walkOutline(DeviceContext& dc, const LogFont& description, uint32_t code)
{
    // description serves only the test for wide; the size comes from the selected font, which both
    // callers make ten times larger.
    GlyphMetrics gm;
    uint32_t size = dc.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2);
    std::vector<uint8_t> outline;
    // The first call gives the size, the second the bytes. If either fails the outline stays
    // empty, and a character other than a space gets no points.
    if (size != GDI_ERROR && size > 0) {
        outline.assign(size, 0);
        if (dc.GetGlyphOutline(code, GGO_NATIVE, &gm, size, outline.data(), &kIdentityMat2) == GDI_ERROR)
            outline.clear();
    }
    return walkGlyphOutline(outline.data(), uint32_t(outline.size()), code == 0x20, isWide(description, code),
                            gm.gmCellIncX);
}

}  // namespace

GlyphShape BuildGlyphShape(DeviceContext& dc, const LogFont& description, uint32_t code, int32_t f, int32_t g)
{
    std::unique_ptr<Font> font = CreateFontIndirect(tenFold(description));
    Font* previous = dc.SelectObject(font.get());
    const WalkedGlyph walked = walkOutline(dc, description, code);
    dc.SelectObject(previous);
    return shapeWalkedGlyph(walked, f, g);
}

CounterGlyphs::CounterGlyphs(const CounterFont& font) : m_font(font) {}

CounterGlyphs::~CounterGlyphs()
{
    // Deselects whatever font is left, so the order in which the members are destroyed does not
    // matter.
    m_dc.SelectObject(nullptr);
}

Font* CounterGlyphs::normalFont()
{
    // The flag and not the pointer tells that creation was tried, so a font that failed is not
    // tried again.
    if (!m_normalMade) {
        m_normal = CreateFontIndirect(m_font.description);
        m_normalMade = true;
    }
    return m_normal.get();
}

Font* CounterGlyphs::largeFont()
{
    if (!m_largeMade) {
        m_large = CreateFontIndirect(tenFold(m_font.description));
        m_largeMade = true;
    }
    return m_large.get();
}

MeasuredText CounterGlyphs::measure(const std::string& text)
{
    MeasuredText measured = textCodes(text);
    for (uint32_t code : measured.codes) {
        auto it = m_advances.find(code);
        // The font is the same for the object's whole life, so the code alone is the key. Failures
        // are kept too, with found false.
        if (it == m_advances.end()) {
            Measured entry;
            m_dc.SelectObject(normalFont());
            GlyphMetrics gm;
            entry.found = m_dc.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2) != GDI_ERROR;
            entry.advance = gm.gmCellIncX;
            m_dc.SelectObject(nullptr);
            it = m_advances.emplace(code, entry).first;
        }
        if (it->second.found)
            measured.width += 20 * it->second.advance;
    }
    return measured;
}

GlyphShape CounterGlyphs::shape(uint32_t code, int32_t f, int32_t g)
{
    // Keeps the outline before any shift, because f changes with the digit's place in the text.
    auto it = m_glyphs.find(code);
    if (it == m_glyphs.end()) {
        m_dc.SelectObject(largeFont());
        WalkedGlyph walked = walkOutline(m_dc, m_font.description, code);
        m_dc.SelectObject(nullptr);
        it = m_glyphs.emplace(code, std::move(walked)).first;
    }
    return shapeWalkedGlyph(it->second, f, g);
}

// Makes a box in pixels from a width in twips. With width 800 and a = 840, a right corner gives
// left = 800 - 84 - 75 = 641 and right = 641 + 42 = 683.
CounterBox pageCounterBox(int32_t corner, int32_t width, int32_t height, int32_t a, int32_t tmHeight)
{
    CounterBox box{};
    const bool right = corner == navTopRight || corner == navBottomRight;
    const bool bottom = corner == navBottomLeft || corner == navBottomRight;
    box.left = right ? width - a / 10 - 75 : 25;
    box.top = bottom ? height - 25 : 25;
    box.right = int32_t(0.05 * a + box.left);
    box.bottom = box.top + tmHeight;
    return box;
}

int32_t AddPageCounter(SwfMovie& movie, int frame, int number, int count, CounterGlyphs& glyphs,
                       const AppSettings& settings)
{
    char text[32];
    // Two ints of up to 11 characters, the slash and the closing zero need 24 bytes, so the text
    // always fits.
    std::snprintf(text, sizeof text, "%d/%d", number, count);
    const CounterFont& font = glyphs.font();
    const MeasuredText measured = glyphs.measure(text);
    const int32_t a = measured.width;

    const CounterBox box =
        pageCounterBox(settings.m_nNavCorner, settings.m_nMovieWidth, settings.m_nMovieHeight, a, font.tmHeight);
    // Ten times a size in pixels is half that size in twips.
    const int32_t w10 = 10 * (box.right - box.left);
    const int32_t h10 = 10 * (box.bottom - box.top);
    const int32_t l20 = 20 * box.left;
    const int32_t baseY = int32_t(20.0 * (box.top + font.tmHeight) - 0.9 * h10 - 20.0 * font.lead);

    const ColorParts c = splitColor(settings.m_clrArrow);
    const SwfRgba color(c.red, c.green, c.blue, 255);
    double pen = 0;
    for (uint32_t code : measured.codes) {
        const int32_t f = int32_t(w10 - pen);
        GlyphShape glyph = glyphs.shape(code, f, h10);
        SwfPath& shape = *glyph.shape;
        shape.setFillColor(color);
        shape.setLineColor(color);
        shape.scaleX = shape.scaleY = 6553;
        // The terms 0.45 * a and 0.9 * f nearly cancel for the first glyph: with l20 = 500, a =
        // 840, f = 420 and cx = 40 it gets 122 + 40 + 0.9 * 380 = 504, which is l20 plus a tenth
        // of cx.
        shape.x = int32_t(pen + int32_t(int32_t(l20 - 0.45 * a) + glyph.cx) + 0.9 * (f - glyph.cx));
        shape.y = int32_t(int32_t(glyph.cy + baseY) + 0.9 * (h10 - glyph.cy));
        movie.getFrame(frame).add(shape);
        // incX comes from the tenfold font, so pen runs ten times as fast as the drawn text.
        pen += 20 * glyph.incX;
    }
    return a;
}

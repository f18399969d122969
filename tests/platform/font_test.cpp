/*
 * Checks text measurement and glyph outlines against worked numbers and against FreeType itself.
 * Most tests start from the message font, set its height in pixels, create a font and query it.
 * For outlines, the native byte buffer is fetched in two calls and walked back into contours,
 * which are compared point by point with the same glyph loaded directly through FreeType. Both
 * sides use 16.16 fixed point and begin a contour on the curve, so equality can be exact. The
 * expected metrics hold for NanumGothic, so the message font has to resolve to it.
 */
#include "platform/device_context.h"
#include "platform/font.h"
#include "platform/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Coordinates are 16.16 fixed point, 65536 to the pixel. The defaulted comparison is exact and
// lets whole contours be compared with one EXPECT_EQ.
struct FxPoint {
    int32_t x, y;
    bool onCurve;
    bool operator==(const FxPoint&) const = default;
};
using FxContour = std::vector<FxPoint>;

// GoogleTest finds this by its name and argument type and uses it in failure messages, which then
// show pixels instead of raw fixed-point values.
void PrintTo(const FxPoint& p, std::ostream* os)
{
    *os << "(" << p.x / 65536.0 << ", " << p.y / 65536.0 << (p.onCurve ? ")" : " off)");
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at)
{
    // Assembled byte by byte, lowest first, so neither the alignment of `at` nor the machine's
    // byte order matters.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// POINTFX: fraction UI16, then integer SI16, for x and then y.
FxPoint pointFx(const std::vector<uint8_t>& b, size_t at, bool onCurve)
{
    // Only the integer half carries a sign; the fraction is always added. So -0.5 is stored as
    // integer -1 and fraction 0x8000, giving 0xFFFF8000, which is -32768. The shift is done
    // unsigned to keep the sign bits out of trouble.
    const auto fixed = [&](size_t p) { return int32_t(uint32_t(int16_t(u16(b, p + 2))) << 16 | u16(b, p)); };
    return {fixed(at), fixed(at + 4), onCurve};
}

// Walks the native layout back into contours (the start point first, each
// spline's control points off the curve, the closing repeat of the start
// dropped), checking every size field on the way.
std::vector<FxContour> walkOutline(const std::vector<uint8_t>& b)
{
    std::vector<FxContour> contours;
    size_t at = 0;
    while (at < b.size()) {
        EXPECT_LE(at + kPolygonHeaderSize, b.size());
        // `cb` counts the polygon's header together with its curve records, so it is also the step
        // to the next polygon.
        const uint32_t cb = u32(b, at);
        EXPECT_EQ(u32(b, at + 4), TT_POLYGON_TYPE);
        EXPECT_LE(at + cb, b.size());
        EXPECT_EQ(cb % 4, 0u);
        // The expectations above record a failure but don't stop the walk. Without this return a
        // `cb` of 0 would loop forever, and one too large would read past the buffer.
        if (cb < kPolygonHeaderSize || at + cb > b.size())
            return contours;
        // The start point follows the size and type fields, 4 bytes each, and is on the curve.
        FxContour contour = {pointFx(b, at + 8, true)};
        size_t record = at + kPolygonHeaderSize;
        uint16_t lastType = 0;
        while (record < at + cb) {
            const uint16_t type = u16(b, record);
            const uint16_t cpfx = u16(b, record + 2);
            EXPECT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE) << type;
            // A spline needs at least one control point and an end point; a line record needs one
            // point.
            EXPECT_GE(cpfx, type == TT_PRIM_QSPLINE ? 2 : 1);
            EXPECT_LE(record + kCurveHeaderSize + kPointFxSize * cpfx, at + cb);
            // All points of a line record are on the curve, but only the last of a spline's. A
            // spline of 3 points gives off, off, on; the on-curve point implied between the two
            // controls is not added, as FreeType doesn't list it either.
            for (uint16_t j = 0; j < cpfx; ++j)
                contour.push_back(pointFx(b, record + kCurveHeaderSize + kPointFxSize * j,
                                          type == TT_PRIM_LINE || j + 1 == cpfx));
            record += kCurveHeaderSize + kPointFxSize * cpfx;
            lastType = type;
        }
        EXPECT_EQ(record, at + cb) << "records must fill cb exactly";
        // A contour that ends off the curve closes with a spline to the start.
        if (lastType == TT_PRIM_QSPLINE && contour.size() > 1 && contour.back() == contour.front())
            contour.pop_back();
        contours.push_back(contour);
        at += cb;
    }
    EXPECT_EQ(at, b.size());
    return contours;
}

// The same glyph straight from FreeType, each contour rotated to begin on
// the curve, in 16.16.
std::vector<FxContour> freeTypeContours(const Font& font, uint32_t unicode)
{
    // If the library or the face can't be opened the result is empty, which then differs from any
    // outline that has contours.
    std::vector<FxContour> contours;
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        return contours;
    if (FT_New_Face(library, font.fileName().c_str(), 0, &face) == 0) {
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.pixelsPerEm()));
        // Hinting would move the points to fit the pixel grid; without it they are the design's
        // points scaled.
        FT_Load_Char(face, unicode, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
        const FT_Outline& o = face->glyph->outline;
        int first = 0;
        for (int c = 0; c < o.n_contours; ++c) {
            FxContour raw;
            // FreeType gives 26.6 fixed point, 64 to the pixel, and 64 * 1024 = 65536 makes it
            // 16.16. contours[c] is the index of the contour's last point, hence the inclusive
            // bound.
            for (int i = first; i <= o.contours[c]; ++i)
                raw.push_back({int32_t(o.points[i].x * 1024), int32_t(o.points[i].y * 1024),
                               FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON});
            // Finds the first on-curve point. If there is none, `start` equals the size and the
            // modulo below leaves the order unchanged.
            size_t start = 0;
            while (start < raw.size() && !raw[start].onCurve)
                ++start;
            FxContour rotated;
            // Points before `start` wrap round to the end: off, on, on becomes on, on, off.
            for (size_t i = 0; i < raw.size(); ++i)
                rotated.push_back(raw[(start + i) % raw.size()]);
            contours.push_back(rotated);
            first = o.contours[c] + 1;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return contours;
}

LogFont messageFontAt(int32_t pixels)
{
    const auto font = GetMessageFont();
    EXPECT_TRUE(font.has_value());
    // The expectation above isn't fatal, so a default LogFont stands in when there is no message
    // font.
    LogFont lf = font.value_or(LogFont{});
    // A negative height asks for the em size in pixels; a positive one asks for the whole cell.
    lf.lfHeight = -pixels;
    return lf;
}

std::vector<uint8_t> outlineOf(const Font& font, uint32_t code, GlyphMetrics& gm)
{
    // A null buffer of size 0 asks only for the size. The second call must return that same size
    // when it fills the buffer.
    const uint32_t size = font.GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2);
    EXPECT_NE(size, GDI_ERROR) << code;
    // GDI_ERROR comes back through the same unsigned result as a size and mustn't be used to
    // allocate.
    if (size == GDI_ERROR)
        return {};
    std::vector<uint8_t> buffer(size);
    EXPECT_EQ(font.GetGlyphOutline(code, GGO_NATIVE, &gm, size, buffer.data(), &kIdentityMat2), size);
    return buffer;
}

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    // Halves go away from zero: 3 * 1 / 2 = 1.5 gives 2, and -1.5 gives -2. A zero divisor or a
    // result beyond 32 bits gives -1. The product itself may be larger: 2147483647 * 2 overflows
    // 32 bits, but divided by 2 it fits again and must come out exact.
    const struct {
        int32_t n, num, den, result;
    } cases[] = {
        {12, 96, 72, 16},
        {9, 96, 72, 12},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {1, -1, 2, -1},
        {1, 1, -2, -1},
        {-1, -1, -2, -1},
        {3, 1, 2, 2},
        {-3, 1, 2, -2},
        {7, 1, 3, 2},
        {8, 1, 3, 3},
        {0, 5, 7, 0},
        {5, 1, 0, -1},
        {2147483647, 2, 1, -1},
        {2147483647, 2, 2, 2147483647},
        {-2147483647, 1, 1, -2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.result) << c.n << " " << c.num << " " << c.den;
}

// The metric and advance figures in the later tests are worked out for this face, so a failure
// here is likely to bring theirs with it.
TEST(MessageFont, IsKoreanTrueTypeSansWithHangulCharacterSet)
{
    const auto lf = GetMessageFont();
    ASSERT_TRUE(lf.has_value());
    EXPECT_EQ(lf->lfFaceName, "NanumGothic");
    EXPECT_EQ(lf->lfCharSet, HANGEUL_CHARSET);
    EXPECT_EQ(lf->lfWeight, FW_NORMAL);
    EXPECT_EQ(lf->lfHeight, -12);  // 9 points at 96 pixels per inch

    const auto font = CreateFontIndirect(*lf);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->fileName().find("NanumGothic.ttf"), std::string::npos) << font->fileName();
    EXPECT_EQ(font->pixelsPerEm(), 12);
}

TEST(TextMetrics, FollowTheWindowsCellOfNanumGothic)
{
    // NanumGothic: 1000 units per em, OS/2 win ascent 920 and descent 230,
    // hhea 920 / -230 with no line gap.
    const struct {
        // Ascent and descent are rounded separately and then added. At 16 pixels, 14.72 gives 15
        // and 3.68 gives 4, so the height is 19 and the internal leading 19 - 16 = 3.
        int32_t pixels, height, ascent, descent, internal;
    } cases[] = {{16, 19, 15, 4, 3}, {160, 184, 147, 37, 24}, {12, 14, 11, 3, 2}};
    for (const auto& c : cases) {
        const auto font = CreateFontIndirect(messageFontAt(c.pixels));
        ASSERT_NE(font, nullptr);
        const TextMetric tm = font->GetTextMetrics();
        EXPECT_EQ(tm.tmHeight, c.height) << c.pixels;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.pixels;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.pixels;
        EXPECT_EQ(tm.tmInternalLeading, c.internal) << c.pixels;
        EXPECT_EQ(tm.tmExternalLeading, 0) << c.pixels;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // The same request gives the same metrics.
        const TextMetric again = CreateFontIndirect(messageFontAt(c.pixels))->GetTextMetrics();
        EXPECT_EQ(again.tmHeight, tm.tmHeight);
        EXPECT_EQ(again.tmInternalLeading, tm.tmInternalLeading);
    }
}

TEST(TextMetrics, PositiveHeightAsksForTheCell)
{
    LogFont lf = messageFontAt(16);
    lf.lfHeight = 19;  // the cell of the 16-pixel font
    const auto font = CreateFontIndirect(lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixelsPerEm(), 17);  // 19 * 1000 / 1150 = 16.5, rounded up
    // Rounding the em up to 17 gives an ascent of 15.64 and a descent of 3.91, so 16 + 4 = 20: the
    // cell comes out one pixel taller than asked.
    EXPECT_EQ(font->GetTextMetrics().tmHeight, 20);
}

TEST(CounterFont, MeasuredOnTheDeviceContextAsTheCounterDoes)
{
    // With no font selected yet, both measuring calls must refuse.
    DeviceContext dc;
    TextMetric tm;
    EXPECT_FALSE(dc.GetTextMetrics(&tm));
    GlyphMetrics gm;
    EXPECT_EQ(dc.GetGlyphOutline('1', GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);

    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    LogFont lf = GetMessageFont().value_or(LogFont{});
    // 12 points at 96 pixels per inch: 12 * 96 / 72 = 16 pixels of em.
    lf.lfHeight = -MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72);
    EXPECT_EQ(lf.lfHeight, -16);
    const auto font = CreateFontIndirect(lf);
    ASSERT_NE(font, nullptr);
    // SelectObject returns the font it replaces: null the first time, and this font when it is
    // deselected at the end, before its owner goes out of scope.
    EXPECT_EQ(dc.SelectObject(font.get()), nullptr);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 19);
    EXPECT_EQ(tm.tmInternalLeading + tm.tmExternalLeading, 3);
    EXPECT_NE(dc.GetGlyphOutline('1', GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);
    // 606 units at 16 pixels is 9.7, rounded to 10.
    EXPECT_EQ(gm.gmCellIncX, 10);
    EXPECT_EQ(dc.SelectObject(nullptr), font.get());
}

TEST(GlyphOutline, LayoutWalksBackToFreeTypesContours)
{
    // The contour counts are fixed here because the comparison with FreeType alone would also pass
    // if both sides came back empty.
    const struct {
        char code;
        size_t contours;
    } cases[] = {{'0', 2}, {'/', 1}, {'1', 1}, {'8', 3}, {'4', 2}};
    for (int pixels : {16, 160}) {
        const auto font = CreateFontIndirect(messageFontAt(pixels));
        ASSERT_NE(font, nullptr);
        for (const auto& c : cases) {
            GlyphMetrics gm;
            const auto contours = walkOutline(outlineOf(*font, uint8_t(c.code), gm));
            EXPECT_EQ(contours.size(), c.contours) << c.code;
            EXPECT_EQ(contours, freeTypeContours(*font, uint8_t(c.code))) << c.code << " at " << pixels;
        }
    }
}

TEST(GlyphOutline, AdvancesInWholePixels)
{
    // Advance widths in NanumGothic's hmtx: digits 606, slash 375, space 280
    // units of 1000 per em; rounded to whole pixels.
    const struct {
        // At 160 pixels a digit is 96.96, so 97, not ten times the 10 it has at 16. A space is
        // 4.48 and 44.8, giving 4 and 45.
        char code;
        int16_t at16, at160;
    } cases[] = {{'0', 10, 97}, {'1', 10, 97}, {'5', 10, 97}, {'9', 10, 97}, {'/', 6, 60}, {' ', 4, 45}};
    const auto small = CreateFontIndirect(messageFontAt(16));
    const auto large = CreateFontIndirect(messageFontAt(160));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    for (const auto& c : cases) {
        GlyphMetrics gm;
        ASSERT_NE(small->GetGlyphOutline(uint8_t(c.code), GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);
        EXPECT_EQ(gm.gmCellIncX, c.at16) << c.code;
        EXPECT_EQ(gm.gmCellIncY, 0);
        ASSERT_NE(large->GetGlyphOutline(uint8_t(c.code), GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);
        EXPECT_EQ(gm.gmCellIncX, c.at160) << c.code;
    }
}

TEST(GlyphOutline, TenFoldOutlineIsTheNaturalOneScaled)
{
    const auto small = CreateFontIndirect(messageFontAt(16));
    const auto large = CreateFontIndirect(messageFontAt(160));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    GlyphMetrics gm;
    const auto a = walkOutline(outlineOf(*small, '0', gm));
    const auto b = walkOutline(outlineOf(*large, '0', gm));
    // Fatal, as are the size checks inside the loop, because both outlines are indexed with the
    // same numbers.
    ASSERT_EQ(a.size(), b.size());
    for (size_t c = 0; c < a.size(); ++c) {
        ASSERT_EQ(a[c].size(), b[c].size());
        // One step of 1/64 pixel is 1024 in 16.16. An error of one step in the small outline grows
        // to ten when multiplied, and one more is allowed for the large outline, hence 11 * 1024.
        for (size_t i = 0; i < a[c].size(); ++i) {
            // Each value is rounded to 1/64 pixel at its own size.
            EXPECT_NEAR(a[c][i].x * 10.0, b[c][i].x, 11 * 1024.0);
            EXPECT_NEAR(a[c][i].y * 10.0, b[c][i].y, 11 * 1024.0);
            EXPECT_EQ(a[c][i].onCurve, b[c][i].onCurve);
        }
    }
}

TEST(GlyphOutline, SizeQueryFetchAndRefusals)
{
    const auto font = CreateFontIndirect(messageFontAt(160));
    ASSERT_NE(font, nullptr);
    GlyphMetrics gm;
    const uint32_t size = font->GetGlyphOutline('0', GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2);
    ASSERT_NE(size, GDI_ERROR);
    // The '0' has two contours, so there must be two headers and some curve records besides.
    EXPECT_GT(size, 2 * kPolygonHeaderSize);
    // The '0' sits on the baseline, about 0.73 em tall.
    EXPECT_GT(gm.gmBlackBoxY, 100u);
    EXPECT_LT(gm.gmBlackBoxY, 130u);
    EXPECT_GT(gm.gmptGlyphOriginY, 100);
    EXPECT_GT(gm.gmBlackBoxX, 50u);

    // The size is exact, so a buffer claimed to be one byte shorter must be refused, not partly
    // filled.
    std::vector<uint8_t> buffer(size, 0xEE);
    EXPECT_EQ(font->GetGlyphOutline('0', GGO_NATIVE, &gm, size - 1, buffer.data(), &kIdentityMat2), GDI_ERROR);
    // Only the identity matrix is accepted; doubling one factor is enough to be refused, and so is
    // a null matrix.
    Mat2 scaled = kIdentityMat2;
    scaled.eM11.value = 2;
    EXPECT_EQ(font->GetGlyphOutline('0', GGO_NATIVE, &gm, 0, nullptr, &scaled), GDI_ERROR);
    EXPECT_EQ(font->GetGlyphOutline('0', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(font->GetGlyphOutline('0', 1, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);

    // A space has no outline at all.
    EXPECT_EQ(font->GetGlyphOutline(' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), 0u);
    // The size 0 is a success, distinct from GDI_ERROR, and the metrics are still filled in: 280
    // units at 160 pixels is 44.8, so 45.
    EXPECT_EQ(gm.gmCellIncX, 45);
}

TEST(GlyphOutline, DoubleByteCodesAreCodePage949)
{
    const auto font = CreateFontIndirect(messageFontAt(160));
    ASSERT_NE(font, nullptr);
    GlyphMetrics gm;
    // 0xB0A1 is U+AC00 (Hangul GA), a full-width glyph.
    const auto ga = walkOutline(outlineOf(*font, 0xB0A1, gm));
    // Checked first, since freeTypeContours also returns nothing when it fails and two empty
    // results would compare equal.
    EXPECT_FALSE(ga.empty());
    // The font is asked by its double-byte code and FreeType by the Unicode value, so equality
    // shows that the code was converted.
    EXPECT_EQ(ga, freeTypeContours(*font, 0xAC00));
    EXPECT_GT(gm.gmCellIncX, 120);
    // A lead byte alone and a code outside the code page are no characters.
    EXPECT_EQ(font->GetGlyphOutline(0xB0, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);
    // 0xB0 is the same lead byte as above, but 0x00 can't follow it as a trail byte.
    EXPECT_EQ(font->GetGlyphOutline(0xB000, GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2), GDI_ERROR);
}

}  // namespace

/*
 * Chooses an installed TrueType font through fontconfig, opens it with FreeType and answers metric
 * and outline queries in Windows GDI terms. GetMessageFont and CreateFontIndirect each build a
 * fontconfig request and give it up to findTrueTypeFont. CreateFontIndirect then sets the pixel
 * size on the opened face, and the const queries depend on that face and on m_ppem staying in
 * step. GetGlyphOutline maps a code page 949 code to Unicode, loads the glyph and has
 * encodeNativeOutline lay out its contours. Loading overwrites the face's one glyph slot, so const
 * calls on the same Font still share state.
 */
#include "platform/font.h"

#include "platform/glyph_outline.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Owns both FreeType handles. The face goes first, because FT_Done_FreeType also destroys the
// faces still open in the library. Either handle may still be null when CreateFontIndirect gives
// up early.
struct Font::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

namespace {

constexpr int32_t kDefaultPixelHeight = 12;

struct FontFile {
    std::string path;
    int index = 0;
    std::string family;
    int32_t weight = FW_NORMAL;
};

// Both properties must be present and match; a pattern that lacks either is rejected. CFF fonts
// fall out here, since their cubic curves have no place in the quadratic outlines GetGlyphOutline
// returns.
bool isTrueType(FcPattern* font)
{
    FcChar8* format = nullptr;
    FcBool outline = FcFalse;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0 &&
           FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

bool coversKorean(FcPattern* font)
{
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch)
        return false;
    // Anything but "different language" counts, so a font listed for Korean with another territory
    // is accepted too.
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ko")) != FcLangDifferentLang;
}

// The first TrueType font in fontconfig's order of preference for the
// request; the request is consumed.
std::optional<FontFile> findTrueTypeFont(FcPattern* request, bool korean)
{
    std::optional<FontFile> found;
    // With no request there is nothing to destroy, so callers may pass on a failed FcPatternCreate
    // unchecked.
    if (!request)
        return found;
    if (korean)
        FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
    FcPatternAddBool(request, FC_OUTLINE, FcTrue);
    FcPatternAddBool(request, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before the sort: the configuration's rules first, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // Untrimmed: a trimmed list may drop a TrueType font behind a CFF one.
    FcFontSet* fonts = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
    // A null set skips the loop, and the first font that passes every test ends it.
    for (int i = 0; fonts && i < fonts->nfont && !found; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (!isTrueType(font) || (korean && !coversKorean(font)) ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        // The strings fontconfig returns belong to the font set, so they are copied before the set
        // is destroyed below.
        FontFile f;
        f.path = reinterpret_cast<const char*>(file);
        // The index picks the face within a collection file; it stays 0 if the pattern has none.
        FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
            f.family = reinterpret_cast<const char*>(family);
        double weight = 0;
        // Fontconfig has its own weight scale, on which bold is 200; the conversion gives the 400
        // = normal, 700 = bold scale of lfWeight.
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
            f.weight = int32_t(FcWeightToOpenTypeDouble(weight));
        found = f;
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcPatternDestroy(request);
    return found;
}

// Code page 949 code (one byte, or first byte * 256 + second) to Unicode.
std::optional<uint32_t> unicodeOf(uint32_t code)
{
    if (code < 0x80)
        return code;
    if (code > 0xFFFF)
        return std::nullopt;
    char in[2];
    size_t inLeft = 0;
    // 0xB0A1 becomes the bytes B0 A1, which convert to U+AC00. A code from 0x80 to 0xFF goes in as
    // a single byte, and a lone lead byte fails as an incomplete sequence.
    if (code > 0xFF) {
        in[inLeft++] = char(code >> 8);
        in[inLeft++] = char(code & 0xFF);
    } else {
        in[inLeft++] = char(code);
    }
    // Naming the byte order keeps iconv from putting a byte order mark in front of the character.
    iconv_t cd = iconv_open("UTF-32LE", "CP949");
    if (cd == iconv_t(-1))
        return std::nullopt;
    unsigned char out[8];
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Exactly one character must come out. 0x0141 would be the two characters 01 and 41, which
    // give 8 bytes and are rejected.
    if (rc == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 4)
        return std::nullopt;
    return uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
}

// Font units; the cell is ascent + descent.
struct VerticalMetrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t hheaAscent = 0;
    int32_t hheaDescent = 0;  // positive, below the baseline
    int32_t lineGap = 0;
};

VerticalMetrics verticalMetrics(FT_Face face)
{
    VerticalMetrics m;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType uses version 0xFFFF to mark a font without an OS/2 table, so the test below treats
    // it like a null pointer.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (hhea) {
        m.hheaAscent = hhea->Ascender;
        // The table stores the descender as a negative number below the baseline: -300 becomes
        // 300, so that ascent + descent is the cell height.
        m.hheaDescent = -hhea->Descender;
        m.lineGap = hhea->Line_Gap;
    }
    // The Windows cell is the OS/2 win ascent and descent; hhea only stands
    // in when they are missing.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent != 0) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
    } else {
        m.ascent = m.hheaAscent;
        m.descent = m.hheaDescent;
    }
    return m;
}

// units * ppem / unitsPerEm rounded half up, for non-negative units.
int32_t scaleUnits(int64_t units, int32_t ppem, int32_t unitsPerEm)
{
    // Doubling both sides keeps the half exact for an odd unitsPerEm. 128 units at 12 ppem and
    // 1024 per em are 1.5 pixels: (3072 + 1024) / 2048 = 2. The division truncates toward zero, so
    // negative units would round wrongly.
    return int32_t((units * ppem * 2 + unitsPerEm) / (int64_t(unitsPerEm) * 2));
}

bool hasGlyfTable(FT_Face face)
{
    // With no buffer and a length of 0, FreeType only reports the table's size and loads nothing.
    FT_ULong length = 0;
    return FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

}  // namespace

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    int64_t a = number;
    int64_t d = denominator;
    // The sign moves to the product so that d is positive and the half below is added in the right
    // direction. In 64 bits, negating even the smallest int32_t cannot overflow.
    if (d < 0) {
        a = -a;
        d = -d;
    }
    const int64_t product = a * numerator;
    // Division truncates toward zero, so half the divisor is first added away from zero: -7 / 2
    // becomes (-7 - 1) / 2 = -4.
    const int64_t result = product >= 0 ? (product + d / 2) / d : (product - d / 2) / d;
    // The range is symmetric, so -2147483648 is refused as well. A true result of -1 looks the
    // same as a failure.
    if (result > 2147483647 || result < -2147483647)
        return -1;
    return int32_t(result);
}

std::optional<LogFont> GetMessageFont()
{
    FcPattern* request = FcPatternCreate();
    if (request)
        FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    const auto file = findTrueTypeFont(request, true);
    if (!file)
        return std::nullopt;
    LogFont font;
    // 9 * 96 / 72 = 12, negated to ask for a 12-pixel em rather than a 12-pixel cell.
    font.lfHeight = -MulDiv(9, 96, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = HANGEUL_CHARSET;
    // The family actually found, not "sans-serif", so that CreateFontIndirect can ask for it by
    // name.
    font.lfFaceName = file->family;
    return font;
}

std::unique_ptr<Font> CreateFontIndirect(const LogFont& description)
{
    FcPattern* request = FcPatternCreate();
    if (request) {
        if (!description.lfFaceName.empty())
            FcPatternAddString(request, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(description.lfFaceName.c_str()));
        // FW_DONTCARE leaves the weight out of the request, so fontconfig's substitutions settle
        // it.
        if (description.lfWeight != FW_DONTCARE)
            FcPatternAddDouble(request, FC_WEIGHT, FcWeightFromOpenTypeDouble(description.lfWeight));
    }
    const auto file = findTrueTypeFont(request, description.lfCharSet == HANGEUL_CHARSET);
    if (!file)
        return nullptr;

    // The constructor is private, so std::make_unique cannot reach it; this friend function can.
    std::unique_ptr<Font> font(new Font);
    font->m_ft = std::make_unique<Font::FreeType>();
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&font->m_ft->library) != 0 ||
        FT_New_Face(font->m_ft->library, file->path.c_str(), file->index, &face) != 0)
        return nullptr;
    // Handed over at once, so that each return below closes the face through the destructor.
    font->m_ft->face = face;
    // Checks the opened file itself, beyond what fontconfig recorded about it. unitsPerEm is a
    // divisor in all the scaling, so 0 is refused here.
    if (!hasGlyfTable(face) || face->units_per_EM == 0)
        return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    const VerticalMetrics v = verticalMetrics(face);
    // Height 0, or a positive height with an empty cell, keeps the default. A cell height is
    // converted to an em size: 16 pixels with 2048 units per em and a 2400-unit cell give 13.65,
    // so 14. The lower bound of 1 also catches MulDiv's -1.
    int32_t ppem = kDefaultPixelHeight;
    if (description.lfHeight < 0)
        ppem = -description.lfHeight;
    else if (description.lfHeight > 0 && v.ascent + v.descent > 0)
        ppem = std::max(1, MulDiv(description.lfHeight, face->units_per_EM, v.ascent + v.descent));
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) != 0)
        return nullptr;

    // The height and character set stay as requested, while face name and weight are replaced by
    // those of the font found.
    font->m_logFont = description;
    font->m_logFont.lfFaceName = file->family;
    font->m_logFont.lfWeight = file->weight;
    font->m_file = file->path;
    font->m_ppem = ppem;
    return font;
}

Font::~Font() = default;

TextMetric Font::GetTextMetrics() const
{
    const FT_Face face = m_ft->face;
    const VerticalMetrics v = verticalMetrics(face);
    const int32_t upem = face->units_per_EM;
    TextMetric tm;
    tm.tmAscent = scaleUnits(v.ascent, m_ppem, upem);
    tm.tmDescent = scaleUnits(v.descent, m_ppem, upem);
    // The sum of the two rounded parts, not the rounded sum, so that height is exactly ascent +
    // descent.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - m_ppem;
    // The line gap less what the win cell already adds over the hhea cell.
    const int32_t external = v.lineGap - ((v.ascent + v.descent) - (v.hheaAscent + v.hheaDescent));
    // Clamping also keeps scaleUnits to non-negative input. A line gap of 100 with a win cell of
    // 2400 and an hhea cell of 2350 leaves 50 units, which is 1 pixel at 40 ppem and 2048 units
    // per em.
    tm.tmExternalLeading = external > 0 ? scaleUnits(external, m_ppem, upem) : 0;
    return tm;
}

uint32_t Font::GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics, uint32_t cbBuffer,
                               void* buffer, const Mat2* transform) const
{
    if (format != GGO_NATIVE || !metrics || !transform || std::memcmp(transform, &kIdentityMat2, sizeof(Mat2)) != 0)
        return GDI_ERROR;
    const auto unicode = unicodeOf(code);
    if (!unicode)
        return GDI_ERROR;
    const FT_Face face = m_ft->face;
    // Glyph 0 (the missing-glyph box) for a character the font lacks.
    const FT_UInt index = FT_Get_Char_Index(face, *unicode);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return GDI_ERROR;

    const FT_Outline& outline = face->glyph->outline;
    std::vector<OutlineContour> contours;
    // FreeType stores each contour's last point index: ends of 3 and 9 mean points 0 to 3 and 4 to
    // 9.
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        OutlineContour contour;
        for (int i = first; i <= outline.contours[c]; ++i) {
            const char tag = FT_CURVE_TAG(outline.tags[i]);
            // The native records hold only lines and quadratic splines. The metrics are still
            // untouched at this point.
            if (tag == FT_CURVE_TAG_CUBIC)
                return GDI_ERROR;
            contour.push_back({int32_t(outline.points[i].x), int32_t(outline.points[i].y), tag == FT_CURVE_TAG_ON});
        }
        contours.push_back(std::move(contour));
        first = outline.contours[c] + 1;
    }

    *metrics = GlyphMetrics();
    if (outline.n_points > 0) {
        FT_BBox box;
        // The control box also encloses off-curve points, so it can be larger than the drawn
        // shape.
        FT_Outline_Get_CBox(&outline, &box);
        // Coordinates are in 1/64 pixel; the box grows outward to whole pixels. xMin -10 and xMax
        // 130 become -64 and 192: 4 pixels wide with its origin at -1.
        const FT_Pos left = box.xMin & ~63;
        const FT_Pos right = (box.xMax + 63) & ~63;
        const FT_Pos bottom = box.yMin & ~63;
        const FT_Pos top = (box.yMax + 63) & ~63;
        metrics->gmBlackBoxX = uint32_t(std::max<FT_Pos>(1, (right - left) >> 6));
        metrics->gmBlackBoxY = uint32_t(std::max<FT_Pos>(1, (top - bottom) >> 6));
        metrics->gmptGlyphOriginX = int32_t(left >> 6);
        metrics->gmptGlyphOriginY = int32_t(top >> 6);
    } else {
        // A glyph without points, such as a space, still reports a 1 by 1 box.
        metrics->gmBlackBoxX = 1;
        metrics->gmBlackBoxY = 1;
    }
    // The advance is 16.16 fixed point, and adding 0x8000 rounds it to the nearest pixel: 7.5
    // gives 8.
    metrics->gmCellIncX = int16_t((face->glyph->linearHoriAdvance + 0x8000) >> 16);

    const std::vector<uint8_t> bytes = encodeNativeOutline(contours);
    const auto size = uint32_t(bytes.size());
    if (!buffer || cbBuffer == 0)
        return size;
    // The metrics are already filled in when this fails, but nothing has been written to the
    // buffer.
    if (cbBuffer < size)
        return GDI_ERROR;
    std::memcpy(buffer, bytes.data(), size);
    return size;
}

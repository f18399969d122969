// Fonts as the page counter asks for them: the message font's description,
// fonts created from a description, their text metrics and native glyph
// outlines. Backed by fontconfig (which font) and FreeType (its outlines);
// only TrueType (quadratic) fonts are used.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t HANGEUL_CHARSET = 129;
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

constexpr uint32_t GGO_NATIVE = 2;
constexpr uint32_t GDI_ERROR = 0xFFFFFFFF;

// A font description. lfHeight < 0 asks for a character height (em size) of
// -lfHeight pixels, lfHeight > 0 for a cell height (ascent + descent).
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfCharSet = ANSI_CHARSET;
    std::string lfFaceName;
};

// Pixels, rounded as the Windows font mapper rounds them.
struct TextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
};

struct GlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    int32_t gmptGlyphOriginX = 0;
    int32_t gmptGlyphOriginY = 0;
    int16_t gmCellIncX = 0;  // advance in whole pixels
    int16_t gmCellIncY = 0;
};

// 16.16 fixed point as two fields, in their memory order.
struct Fixed {
    uint16_t fract;
    int16_t value;
};

struct Mat2 {
    Fixed eM11, eM12, eM21, eM22;
};

constexpr Mat2 kIdentityMat2 = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// number * numerator / denominator with a 64-bit product, rounded half away
// from zero; -1 when the denominator is 0 or the result does not fit.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The system's message-box font (the lfMessageFont of the non-client
// metrics): the best sans-serif TrueType font with Korean coverage, 9 points
// at 96 pixels per inch, normal weight, Hangul character set. Empty when no
// such font is installed.
std::optional<LogFont> GetMessageFont();

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LogFont& logFont() const { return m_logFont; }
    const std::string& fileName() const { return m_file; }
    int32_t pixelsPerEm() const { return m_ppem; }

    TextMetric GetTextMetrics() const;

    // The glyph of a character code of code page 949 (a one-byte code, or a
    // double-byte code as first byte * 256 + second byte). Fills the metrics;
    // with no buffer (or cbBuffer 0) returns the outline's size in bytes,
    // otherwise writes the outline and returns its size. GDI_ERROR for a code
    // that is not a character, a buffer that is too small, a format other
    // than GGO_NATIVE or a transform other than the identity. Outlines are
    // unhinted, so the ten-fold size is exactly ten times the natural one.
    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics, uint32_t cbBuffer, void* buffer,
                             const Mat2* transform) const;

private:
    friend std::unique_ptr<Font> CreateFontIndirect(const LogFont& description);
    Font() = default;

    struct FreeType;
    std::unique_ptr<FreeType> m_ft;
    LogFont m_logFont;
    std::string m_file;
    int32_t m_ppem = 0;
};

// The installed TrueType font that best matches the description (face name,
// weight, Korean coverage for the Hangul character set), at its size; null
// when there is none.
std::unique_ptr<Font> CreateFontIndirect(const LogFont& description);

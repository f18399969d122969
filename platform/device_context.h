// The drawing surface the page counter measures its font on: a screen of 96
// pixels per logical inch with one selected font.
#pragma once

#include "platform/font.h"

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

class DeviceContext {
public:
    int GetDeviceCaps(int index) const;

    // Selects a borrowed font and returns the one selected before (null at first).
    Font* SelectObject(Font* font);

    // False when no font is selected.
    bool GetTextMetrics(TextMetric* metrics) const;

    // As Font::GetGlyphOutline on the selected font; GDI_ERROR without one.
    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics, uint32_t cbBuffer, void* buffer,
                             const Mat2* transform) const;

private:
    Font* m_font = nullptr;
};

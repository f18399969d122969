/*
 * Text metrics and glyph outlines come from the font last selected, and without one these calls
 * fail. The font is not owned, so it must outlive its selection; selecting the returned pointer
 * again restores the previous font.
 */
#include "platform/device_context.h"

int DeviceContext::GetDeviceCaps(int index) const
{
    return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}

Font* DeviceContext::SelectObject(Font* font)
{
    Font* previous = m_font;
    m_font = font;
    return previous;
}

bool DeviceContext::GetTextMetrics(TextMetric* metrics) const
{
    if (!m_font || !metrics)
        return false;
    *metrics = m_font->GetTextMetrics();
    return true;
}

uint32_t DeviceContext::GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics, uint32_t cbBuffer,
                                        void* buffer, const Mat2* transform) const
{
    if (!m_font)
        return GDI_ERROR;
    return m_font->GetGlyphOutline(code, format, metrics, cbBuffer, buffer, transform);
}

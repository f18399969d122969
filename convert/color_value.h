// The colours of the settings (m_clrArrow) are 0x00BBGGRR values, red in the
// lowest byte: the one place that knows this order.
#pragma once

#include <cstdint>

struct ColorParts {
    uint8_t red, green, blue;
};

constexpr ColorParts splitColor(uint32_t color)
{
    return {uint8_t(color & 0xFF), uint8_t((color >> 8) & 0xFF), uint8_t((color >> 16) & 0xFF)};
}

constexpr uint32_t joinColor(ColorParts parts)
{
    return uint32_t(parts.red) | uint32_t(parts.green) << 8 | uint32_t(parts.blue) << 16;
}
